#include "about_window.h"
#include "app_paths.h"
#include "app_settings.h"
#include "application_end.h"
#include "call_exchange.h"
#include "desktop_shortcut.h"
#include "exit_window.h"
#include "home_sandbox.h"
#include "login_window.h"
#include "main_menu.h"
#include "main_window.h"
#include "scripted_messages.h"
#include "session.h"
#include "shop_fixture.h"
#include "text_formats.h"
#include "window_registry.h"

#include <QAction>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QSettings>
#include <QSqlQuery>
#include <QPointer>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

// What a window opened by the main window was given.
struct Opened
{
    QString className;
    // Read from the dialog's Var_GongNeng dynamic property at show time; plain pages always record
    // an invalid QVariant here.
    QVariant mode;
    QVariant category;
    // windowTitle() for dialogs; for pages it is the entry's check text, which the page factory
    // used as the title.
    QString caption;
    // Text of the dialog's Edit1 line edit at show time; pages record an empty string.
    QString edit1;
};

// A modal stand-in that records its fields when shown and closes at once.
class FakeDialog : public QDialog
{
public:
    // Creates the Edit1 child that showEvent looks up by name. The log pointer is borrowed and is
    // never deleted here.
    FakeDialog(const QString &className, QList<Opened> *log, QWidget *parent)
        : QDialog(parent), m_className(className), m_log(log)
    {
        auto *edit = new QLineEdit(this);
        edit->setObjectName("Edit1");
    }

protected:
    // Records after the base showEvent, so properties and the title the caller set before showing
    // are present. The queued reject closes the dialog on the next event loop pass, so a blocking
    // open returns without user input.
    void showEvent(QShowEvent *event) override
    {
        QDialog::showEvent(event);
        *m_log << Opened{m_className, property("Var_GongNeng"), property("LeiBieID"), windowTitle(),
                         findChild<QLineEdit *>("Edit1")->text()};
        QTimer::singleShot(0, this, &QDialog::reject);
    }

private:
    QString m_className;
    QList<Opened> *m_log;
};

// Flattens each group's sections into one list in menu order. A class can appear more than once
// and some entries have an empty className, which callers skip.
QList<MenuEntry> menuEntries()
{
    QList<MenuEntry> entries;
    for (const MenuGroup &group : mainMenu()) {
        for (const QList<MenuEntry> &section : group.sections)
            entries << section;
    }
    return entries;
}

} // namespace

// Each _data slot feeds rows to the test of the same name. All tests share the registrations made
// once in initTestCase and the m_opened log.
class tst_MainWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void refusedWithoutPermissionRows_data();
    void refusedWithoutPermissionRows();
    void administratorOpensEverything();
    void openingAPageTwiceActivatesIt();
    void pagesClose();
    void closingAsksAndEndsThroughTheExitWindow();
    void unregisteredWindowIsNotAvailable();
    void linkCommands_data();
    void linkCommands();
    void vendorLinesOnlyWhenConfigured_data();
    void vendorLinesOnlyWhenConfigured();
    void welcomeCardsOpenTheirWindows_data();
    void welcomeCardsOpenTheirWindows();
    void quickSearch_data();
    void quickSearch();
    void incomingCallNotice_data();
    void incomingCallNotice();
    void dateLine_data();
    void dateLine();
    void systemInformationStep_data();
    void systemInformationStep();

private:
    // Returns the first QAction child whose text equals caption, or nullptr; most callers
    // dereference the result at once, so the caption must exist.
    QAction *menuAction(const TQH &window, const QString &caption) const;

    // Lives as long as the test object; systemInformationStep checks that every shortcut folder
    // lies under its path.
    HomeSandbox m_home;
    // Filled by the registered factories; init clears it so each test counts only its own
    // openings.
    QList<Opened> m_opened;
};

// Runs once for the whole class. Only the first entry per class registers, so a class listed twice
// keeps the first entry's kind and caption.
void tst_MainWindow::initTestCase()
{
    const QList<MenuEntry> entries = menuEntries();
    QStringList registered;
    for (const MenuEntry &entry : entries) {
        if (entry.className.isEmpty() || registered.contains(entry.className))
            continue;
        registered << entry.className;
        const QString className = entry.className;
        if (entry.opens == MenuOpens::Modal) {
            WindowRegistry::add(className, [this, className](QWidget *parent) {
                return new FakeDialog(className, &m_opened, parent);
            });
            continue;
        }
        // Pages are titled with entry.check, not entry.caption.
        const QString caption = entry.check;
        WindowRegistry::add(className, [this, className, caption](QWidget *parent) {
            auto *page = new QWidget(parent);
            page->setWindowTitle(caption);
            // Logged when the page is built, so triggering an already open page leaves the count
            // unchanged.
            m_opened << Opened{className, {}, {}, caption, {}};
            return page;
        });
    }
    WindowRegistry::add("THKeHuHuiYuanXiangXi",
                        [this](QWidget *parent) { return new FakeDialog("THKeHuHuiYuanXiangXi", &m_opened, parent); });
}

void tst_MainWindow::init()
{
    // Session fields such as the operator are global; without this reset one test's operator would
    // carry into the next.
    session() = Session();
    m_opened.clear();
}

void tst_MainWindow::cleanup()
{
    // An empty function clears the clock that incomingCallNotice and dateLine fix through
    // TextFormats.
    TextFormats::setClock({});
}

QAction *tst_MainWindow::menuAction(const TQH &window, const QString &caption) const
{
    const QList<QAction *> actions = window.findChildren<QAction *>();
    for (QAction *action : actions) {
        if (action->text() == caption)
            return action;
    }
    return nullptr;
}

void tst_MainWindow::refusedWithoutPermissionRows_data()
{
    // One row for each way a window opens: a tabbed page, a modal window and a window given a
    // category ID.
    QTest::addColumn<QString>("caption");
    QTest::newRow("page") << "产品销售管理";
    QTest::newRow("modal") << "现金收支管理";
    QTest::newRow("category window") << "会员区域管理";
}

void tst_MainWindow::refusedWithoutPermissionRows()
{
    QFETCH(QString, caption);
    ScriptedMessages messages;
    ShopFixture fixture;
    // YG002 is expected to be refused all three captions; the count of 1 below is the tab present
    // before anything opens.
    session().CaoZuoYuanID = "YG002";
    TQH window;

    menuAction(window, caption)->trigger();

    QCOMPARE(messages.texts(), QStringList{"您没有当前权限，请与管理员联系"});
    QVERIFY(m_opened.isEmpty());
    QCOMPARE(window.findChild<QTabWidget *>("PageControl1")->count(), 1);
}

void tst_MainWindow::administratorOpensEverything()
{
    ScriptedMessages messages;
    ShopFixture fixture;
    session().CaoZuoYuanID = "YG001";
    TQH window;
    // The tab widget starts with one tab and each page entry adds one; with three page entries the
    // expected count is four.
    int pages = 1;

    for (const MenuEntry &entry : menuEntries()) {
        if (entry.className.isEmpty())
            continue;
        // Cleared per entry, so the size check proves this trigger created exactly one window.
        m_opened.clear();
        QAction *action = menuAction(window, entry.caption);
        QVERIFY2(action, qPrintable(entry.caption));
        action->trigger();
        QCOMPARE(m_opened.size(), 1);
        const Opened &opened = m_opened.first();
        QCOMPARE(opened.className, entry.className);
        // Mode and category values must reach the window as the menu's strings; category windows
        // must also take the entry's caption as their title.
        if (entry.field == "Var_GongNeng")
            QCOMPARE(opened.mode.toString(), entry.value);
        if (entry.field == "LeiBieID") {
            QCOMPARE(opened.category.toString(), entry.value);
            QCOMPARE(opened.caption, entry.caption);
        }
        if (entry.opens == MenuOpens::Page)
            ++pages;
    }

    // The administrator must see no refusal or not-available message for any entry.
    QVERIFY(messages.shown().isEmpty());
    QCOMPARE(window.findChild<QTabWidget *>("PageControl1")->count(), pages);
}

void tst_MainWindow::openingAPageTwiceActivatesIt()
{
    ScriptedMessages messages;
    ShopFixture fixture;
    session().CaoZuoYuanID = "YG001";
    TQH window;
    auto *pages = window.findChild<QTabWidget *>("PageControl1");

    // Image6 opens the same page as the menu item triggered below. Selecting tab 0 in between
    // shows that the second open reselects tab 1 instead of adding a tab.
    window.findChild<QToolButton *>("Image6")->click();
    pages->setCurrentIndex(0);
    menuAction(window, "产品销售管理")->trigger();

    QCOMPARE(m_opened.size(), 1);
    QCOMPARE(pages->count(), 2);
    QCOMPARE(pages->currentIndex(), 1);
    QCOMPARE(pages->tabText(1), "产品销售管理");
}

void tst_MainWindow::pagesClose()
{
    ScriptedMessages messages;
    ShopFixture fixture;
    session().CaoZuoYuanID = "YG001";
    TQH window;
    auto *pages = window.findChild<QTabWidget *>("PageControl1");
    menuAction(window, "产品销售管理")->trigger();
    QTabBar *tabs = pages->tabBar();

    // Double-clicking a page tab asks for confirmation; with no answer queued the tab stays.
    QTest::mouseDClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
    QCOMPARE(messages.texts(), QStringList{"是否确定退出当前窗口"});
    QCOMPARE(pages->count(), 2);
    messages.queueAnswer(true);
    QTest::mouseDClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
    QCOMPARE(pages->count(), 1);

    // Closing the page widget itself also removes its tab. Deletion happens later, so QTRY_VERIFY
    // waits for the guarded pointer to clear.
    menuAction(window, "产品销售管理")->trigger();
    QPointer<QWidget> page = pages->widget(1);
    page->close();
    QCOMPARE(pages->count(), 1);
    QTRY_VERIFY(page.isNull());
}

void tst_MainWindow::closingAsksAndEndsThroughTheExitWindow()
{
    ScriptedMessages messages;
    ShopFixture fixture;
    int endRequests = 0;
    // Counts end requests instead of quitting the process; it is reset to empty before the checks
    // so later tests are unaffected.
    ApplicationEnd::setHandler([&] { ++endRequests; });
    TQH window;
    THTuiChu exitWindow(&window);
    window.setExitWindow(&exitWindow);
    window.show();

    // The first close asks, and with no answer queued it is refused and the window stays visible.
    window.close();
    QVERIFY(window.isVisible());
    QCOMPARE(messages.texts(), QStringList{"是否退出当前管理系统"});

    bool cancelEnabled = true;
    // Runs once the exit window is processing events: it records whether cancel is enabled during
    // shutdown, calls reject(), then presses the close button. Exactly one end request must
    // result.
    QTimer::singleShot(0, &exitWindow, [&] {
        cancelEnabled = exitWindow.findChild<QPushButton *>("IFangQi")->isEnabled();
        exitWindow.reject();
        exitWindow.findChild<QPushButton *>("IGuanBi")->click();
    });
    messages.queueAnswer(true);
    window.close();

    ApplicationEnd::setHandler({});
    QVERIFY(!cancelEnabled);
    QCOMPARE(endRequests, 1);
    QVERIFY(!window.isVisible());
    // Cancel is enabled again once the exit window has finished.
    QVERIFY(exitWindow.findChild<QPushButton *>("IFangQi")->isEnabled());
}

void tst_MainWindow::unregisteredWindowIsNotAvailable()
{
    ScriptedMessages messages;
    ShopFixture fixture;
    session().CaoZuoYuanID = "YG001";
    TQH window;
    // THNotBuiltYet has no factory in WindowRegistry, so openPage returns false and shows the
    // not-available message instead.
    QVERIFY(!window.openPage("THNotBuiltYet", "公司员工管理"));
    QCOMPARE(messages.texts(), QStringList{"该功能暂未开放，请与系统供应商联系。"});
}

void tst_MainWindow::linkCommands_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("setting");
    QTest::addColumn<bool>("browser");
    QTest::newRow("help") << "IBangZhu" << "系统帮助" << "HelpPage" << true;
    QTest::newRow("website") << "IWangZhan" << "公司网站" << "Website" << true;
    QTest::newRow("chat") << "IQQ" << "联系我们" << "Chat" << true;
    // Repeats the website row with opening failing, so each attempt shows the manual-visit message
    // followed by the address.
    QTest::newRow("no browser") << "IWangZhan" << "公司网站" << "Website" << false;
}

// The help menu and the picture buttons at the top hand the vendor's
// addresses to the desktop.
void tst_MainWindow::linkCommands()
{
    QFETCH(QString, button);
    QFETCH(QString, caption);
    QFETCH(QString, setting);
    QFETCH(bool, browser);
    ScriptedMessages messages;
    messages.setOpeningWorks(browser);
    ShopFixture fixture;
    // Appends the lower-cased setting name to a fixed base, so each row expects a different
    // address and a wrong settings key would show up as a mismatch.
    const QUrl opened("https://vendor.test/" + setting.toLower());
    AppSettings::setValue("Vendor/" + setting, opened.toString());
    TQH window;
    menuAction(window, caption)->trigger();
    window.findChild<QToolButton *>(button)->click();
    // The menu item and the toolbar button each open the address once, hence two entries; when
    // opening fails, each attempt adds the same message.
    QCOMPARE(messages.opened(), (QList<QUrl>{opened, opened}));
    const QString said = "无法打开网页，请在浏览器中访问：" + opened.toString();
    QCOMPARE(messages.texts(), (browser ? QStringList() : QStringList{said, said}));
}

void tst_MainWindow::vendorLinesOnlyWhenConfigured_data()
{
    QTest::addColumn<bool>("configured");
    QTest::newRow("no vendor contact") << false;
    QTest::newRow("addresses and codes") << true;
}

// Without a configured vendor contact, no line, link or code points to a placeholder.
void tst_MainWindow::vendorLinesOnlyWhenConfigured()
{
    QFETCH(bool, configured);
    ScriptedMessages messages;
    ShopFixture fixture;
    if (configured) {
        QPixmap code(40, 40);
        code.fill(Qt::black);
        // Saves a small picture in the data root so both picture settings name a file that exists.
        QVERIFY(code.save(fixture.dataRoot() + "/code.png"));
        AppSettings::setValue("Vendor/Website", "https://vendor.test/");
        AppSettings::setValue("Vendor/Chat", "https://vendor.test/chat");
        AppSettings::setValue("Vendor/HelpPage", "https://vendor.test/help");
        AppSettings::setValue("Vendor/OfficialAccountPicture", "code.png");
        AppSettings::setValue("Vendor/SalesPicture", "code.png");
    }
    TQH window;
    const QLabel *support = window.findChild<QLabel *>("vendorLine");
    // The support line exists only when a vendor is configured, and then it shows the website
    // setting.
    QCOMPARE(support != nullptr, configured);
    if (support)
        QCOMPARE(support->text(), "技术支持：青禾软件服务中心  https://vendor.test/");
    for (const char *link : {"IWangZhan", "IQQ", "ILianXi", "IBangZhu"})
        QCOMPARE(window.findChild<QToolButton *>(link)->isHidden(), !configured);
    for (const char *command : {"公司网站", "联系我们", "系统帮助"})
        QCOMPARE(menuAction(window, command)->isEnabled(), configured);
    // The login, exit and about windows are built after the settings are written, so they read the
    // same configuration.
    THDengLu login;
    QCOMPARE(login.findChild<QPushButton *>("LWangZhan") != nullptr, configured);
    THTuiChu exitWindow;
    QCOMPARE(exitWindow.findChild<QPushButton *>("LWangZhi") != nullptr, configured);
    QCOMPARE(exitWindow.findChild<QLabel *>("IGongZhongHao") != nullptr, configured);
    QCOMPARE(exitWindow.findChild<QLabel *>("IXiaoShou") != nullptr, configured);
    THGuanYu about;
    // The about window has one more tab only when a vendor is configured.
    QCOMPARE(about.findChild<QTabWidget *>("PageControl1")->count(), configured ? 2 : 1);
}

void tst_MainWindow::welcomeCardsOpenTheirWindows_data()
{
    QTest::addColumn<int>("card");
    QTest::addColumn<QString>("className");
    QTest::newRow("members") << 0 << "THKeHuHuiYuanGuanLi";
    QTest::newRow("till") << 1 << "THChanPinXiaoShouGuanLi";
    QTest::newRow("stock-in") << 2 << "THChanPinRuKuGuanLi";
    QTest::newRow("my figures") << 3 << "THWoDeCaoWiFemXi";
}

void tst_MainWindow::welcomeCardsOpenTheirWindows()
{
    QFETCH(int, card);
    QFETCH(QString, className);
    ScriptedMessages messages;
    ShopFixture fixture;
    session().CaoZuoYuanID = "YG001";
    TQH window;
    // A fixed size keeps the layout stable, since every click point is worked out from the
    // picture's corner.
    window.resize(1366, 728);
    window.show();
    auto *welcome = window.findChild<QLabel *>("TabSheet1");
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QSize picture = welcome->pixmap().size();
    // The pixmap is centred in the label, so its top-left corner is half the free space in from
    // each side.
    const QPoint origin((welcome->width() - picture.width()) / 2, (welcome->height() - picture.height()) / 2);
    // Cards are 160 pixels apart starting at x 140, so card 2 has its centre at origin + (460,
    // 310).
    const QPoint centre = origin + QPoint(140 + 160 * card, 310);

    // A click at (380, 150) from the picture's corner misses every card and must open nothing.
    QTest::mouseClick(welcome, Qt::LeftButton, {}, origin + QPoint(380, 150));
    QVERIFY(m_opened.isEmpty());
    QTest::mouseClick(welcome, Qt::LeftButton, {}, centre);
    QCOMPARE(m_opened.size(), 1);
    QCOMPARE(m_opened.first().className, className);
}

void tst_MainWindow::quickSearch_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("operatorId");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("opened");
    QTest::newRow("member number") << "QH000007" << "YG001" << "" << "QH000007";
    QTest::newRow("card number") << " K1 " << "YG001" << "" << "QH000007";
    QTest::newRow("mobile") << "13800001111" << "YG001" << "" << "QH000007";
    // A minus sign and the row containing '=' are refused with the illegal-character message,
    // while a lone apostrophe is searched as text and simply matches no one.
    QTest::newRow("minus sign refused") << "138-0000-1111" << "YG001" << "数据输入有非法字符" << "";
    QTest::newRow("quote is only text") << "x' OR '1'='1" << "YG001" << "数据输入有非法字符" << "";
    QTest::newRow("apostrophe finds nothing") << "O'Brien" << "YG001" << "" << "";
    QTest::newRow("nobody") << "99999" << "YG001" << "" << "";
    QTest::newRow("no permission for details") << "QH000007" << "YG002" << "您没有当前权限，请与管理员联系" << "";
}

void tst_MainWindow::quickSearch()
{
    QFETCH(QString, typed);
    QFETCH(QString, operatorId);
    QFETCH(QString, message);
    QFETCH(QString, opened);
    ScriptedMessages messages;
    ShopFixture fixture;
    // One member matches on number, card K1 and mobile, so every row that finds someone expects
    // the same member number.
    fixture.exec("INSERT INTO KHZL_KeHuZiLiaoXiangXi_SJB(KH_BianHao,KH_KaHao,KH_ShouJi) VALUES(?,?,?)",
                 {"QH000007", "K1", "13800001111"});
    session().CaoZuoYuanID = operatorId;
    TQH window;

    QTest::keyClicks(window.findChild<QLineEdit *>("EChaXun"), typed);
    window.findChild<QPushButton *>("BChaXun")->click();

    // Rows that expect no message compare against an empty string.
    QCOMPARE(messages.lastText(), message);
    QCOMPARE(m_opened.size(), opened.isEmpty() ? 0 : 1);
    if (opened.isEmpty())
        return;
    QCOMPARE(m_opened.first().className, "THKeHuHuiYuanXiangXi");
    // The detail window must open with mode 0 and the member number in Edit1, both recorded by
    // FakeDialog at show time.
    QCOMPARE(m_opened.first().mode.toString(), "0");
    QCOMPARE(m_opened.first().edit1, opened);
}

void tst_MainWindow::incomingCallNotice_data()
{
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("notice");
    QTest::newRow("known member")
        << "13800001111" << "13800001111"
        << "系统提示：当前客户《王小丫》，联系人：《王妈妈》，时间：2026-12-19 09:30:00拨入电话，请注意查看。";
    QTest::newRow("known member, number with separators")
        << " 138 0000-1111\r" << "13800001111"
        << "系统提示：当前客户《王小丫》，联系人：《王妈妈》，时间：2026-12-19 09:30:00拨入电话，请注意查看。";
    QTest::newRow("unknown number")
        << "02188886666" << "02188886666"
        << "系统提示：当前最新客户来电《02188886666》，时间：2026-12-19 09:30:00 拨入电话，请注意查看。";
    // Nothing dialable leaves an empty number and the no-call notice.
    QTest::newRow("nothing dialable") << "'; DROP TABLE x" << "" << "当前没有来电信息。";
}

void tst_MainWindow::incomingCallNotice()
{
    QFETCH(QString, written);
    QFETCH(QString, number);
    QFETCH(QString, notice);
    ScriptedMessages messages;
    ShopFixture fixture;
    fixture.exec("INSERT INTO KHZL_KeHuZiLiaoXiangXi_SJB(KH_BianHao,KH_MingCheng,KH_LianXiRen,KH_ShouJi) "
                 "VALUES(?,?,?,?)",
                 {"QH000007", " 王小丫 ", "王妈妈", "13800001111"});
    // Fixing the clock makes the time shown in the notice predictable.
    TextFormats::setClock([] { return QDateTime(QDate(2026, 12, 19), QTime(9, 30)); });
    {
        // The inner scope destroys the QSettings so the value is written to the exchange file
        // before the window reads it.
        QSettings exchange(CallExchange::file(), QSettings::IniFormat);
        exchange.setValue("DHJianShi/LaiDian", written);
    }
    TQH window;

    window.SW_LaiDian();

    QCOMPARE(window.findChild<QLabel *>("LLaiDianTiXing")->text(), notice);
    QCOMPARE(window.findChild<QLineEdit *>("EChaXun")->text(), number);
    QCOMPARE(session().LaiDian, number);
    // The exchange entry must be empty once SW_LaiDian has read it.
    QCOMPARE(QSettings(CallExchange::file(), QSettings::IniFormat).value("DHJianShi/LaiDian").toString(), QString());
    QVERIFY(messages.shown().isEmpty());
}

void tst_MainWindow::dateLine_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("line");
    QTest::newRow("Saturday") << QDate(2026, 12, 19) << "今天是：2026年12月19日    星期六";
    QTest::newRow("Sunday") << QDate(2026, 12, 20) << "今天是：2026年12月20日    星期日";
    // Month and day are padded to two digits.
    QTest::newRow("Monday") << QDate(2027, 1, 4) << "今天是：2027年01月04日    星期一";
}

void tst_MainWindow::dateLine()
{
    QFETCH(QDate, date);
    QFETCH(QString, line);
    TextFormats::setClock([date] { return QDateTime(date, QTime(23, 59, 59)); });
    TQH window;
    QCOMPARE(window.findChild<QLabel *>("LRiLi")->text(), line);
}

void tst_MainWindow::systemInformationStep_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("rows");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("rowsPerPage");
    QTest::addColumn<QString>("colouring");
    QTest::addColumn<QString>("shortcut");
    // The title is trimmed for the caption, and '/' and ':' become '_' in the shortcut file name.
    QTest::newRow("title and rows") << " 青禾/测试:店 " << "20" << "青禾/测试:店" << 20 << "False" << "青禾_测试_店";
    // An empty title falls back to the default system name, and empty rows to 30 per page.
    QTest::newRow("empty title and rows") << "" << "" << "青禾母婴用品管理系统" << 30 << "False" << "青禾母婴用品管理系统";
    // Rows that are not a positive number give 30 per page; these two rows expect colouring True
    // although C_PeiZhi1 is stored as False.
    QTest::newRow("rows not a number") << "小店" << "abc" << "小店" << 30 << "True" << "小店";
    QTest::newRow("rows zero") << "小店" << "0" << "小店" << 30 << "True" << "小店";
}

void tst_MainWindow::systemInformationStep()
{
    QFETCH(QString, title);
    QFETCH(QString, rows);
    QFETCH(QString, caption);
    QFETCH(int, rowsPerPage);
    QFETCH(QString, colouring);
    QFETCH(QString, shortcut);
    ShopFixture fixture;
    // The row goes straight into the configuration table through TTData's connection, before the
    // window is built.
    QSqlQuery insert(TTData::instance().Bdata());
    QVERIFY(Sql::exec(insert, "INSERT INTO QH_XiTongPeiZhi_SJB(C_BiaoTi,I_ShuLiang,C_PeiZhi1) VALUES(?,?,?)",
                      {title, rows, "False"}));
    TQH window;

    window.SW_XiTongXinXiClick();

    QCOMPARE(window.windowTitle(), caption);
    QCOMPARE(session().MingCheng, caption);
    QCOMPARE(session().Xing_shu, rowsPerPage);
    QCOMPARE(session().XianShi, colouring);
    QCOMPARE(session().BanBen, "V.02.2.18.02");
    // Each folder is checked to lie inside the sandboxed home before its shortcut file is read.
    for (const QString &folder : DesktopShortcut::folders()) {
        QVERIFY2(folder.startsWith(m_home.path()), qPrintable(folder));
        QFile file(folder + "/" + shortcut + ".desktop");
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
        const QString entry = QString::fromUtf8(file.readAll());
        // The Name and Exec lines are matched together with their line breaks, so a longer value
        // cannot pass. Exec holds the test binary's path in quotes.
        QVERIFY(entry.contains("\nName=" + caption + "\n"));
        QVERIFY(entry.contains("\nExec=\"" + QCoreApplication::applicationFilePath() + "\"\n"));
    }
}

QTEST_MAIN(tst_MainWindow)
#include "tst_main_window.moc"
