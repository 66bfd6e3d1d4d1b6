/*
 * Tests for the partner list window, the partner detail window and the partner picker. Each test
 * runs against its own ShopFixture database, with ScriptedMessages recording and answering message
 * boxes. The helpers at the top seed partner rows, read the partner numbers shown in column 2 of
 * the "ListView1" table, and open the detail window in a given mode, waiting for its modeApplied
 * signal. init resets the session and registers FakeSmsWindow under "THZaiXianDuanXinFaSong", so
 * group SMS can be checked without sending anything. Tests drive widgets by object name, then
 * compare the shown rows, the status label, the message texts and the stored rows.
 */
#include "app_paths.h"
#include "database.h"
#include "partner_list_window.h"
#include "partner_picker.h"
#include "partner_record_window.h"
#include "scripted_messages.h"
#include "session.h"
#include "shared_routines.h"
#include "shop_fixture.h"
#include "text_formats.h"
#include "widget_steps.h"
#include "window_registry.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>


namespace {

// Partner table name used by every query here; it is concatenated into the SQL text, so it must
// stay a plain identifier.
const QString Partners = "WLDW_WangLaiDanWeiXianXi_SJB";

// Numbers captured by every FakeSmsWindow; init clears the list so each test starts empty.
QStringList &smsNumbers()
{
    // Function-local static, so the list exists on first use and outlives the windows that fill
    // it.
    static QStringList numbers;
    return numbers;
}

// Stands in for the SMS window: records the numbers it was opened with.
class FakeSmsWindow : public QDialog
{
public:
    // Code under test fills the "MShouJiHao" box after construction; the text is read only later,
    // once the timer fires.
    explicit FakeSmsWindow(QWidget *parent)
        : QDialog(parent)
    {
        auto *box = new QPlainTextEdit(this);
        box->setObjectName("MShouJiHao");
        // A zero-delay single shot runs when control reaches the event loop, for example inside
        // exec(), so the text set by the caller is captured; accept() then ends the dialog.
        QTimer::singleShot(0, this, [this, box] {
            smsNumbers() << box->toPlainText();
            accept();
        });
    }
};

// One row of the partner table. A default-constructed mobile ({}) is a null string and is stored
// as SQL NULL, while "" stays an empty string.
struct Partner
{
    QString number;
    QString name;
    QString mobile;
    QString telephone;
    QString category;
    QString registered = "2026-12-01";
};

void addPartner(const ShopFixture &fixture, const Partner &p)
{
    // A null mobile is bound as a typed null QVariant so the column gets NULL; the contact person
    // is the same for every row.
    fixture.exec("INSERT INTO " + Partners
                     + "(DW_DanWeiID, DW_MingCheng, DW_ShouJi, DW_DianHua, DW_LeiBieID, DW_RiQi, DW_LianXiRen) "
                       "VALUES(?,?,?,?,?,?,?)",
                 {p.number, p.name, p.mobile.isNull() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(p.mobile),
                  p.telephone, p.category, p.registered, "张三"});
}

// Seeds category ID 4 and three partners: DW00001 and DW00003 are in category "4", and DW00002 has
// no category. The apostrophe in DW00001's name exercises quoting. DW00003 has a NULL mobile. The
// dates 12-01, 12-05 and 12-10 let the day and range searches pick subsets.
void addPartners(const ShopFixture &fixture)
{
    fixture.exec("INSERT INTO GG_GongGongShuXing_SJB(ID, PID, LB_LeiBieID, LB_MingCheng) VALUES(4, 0, '往来单位', '供应商')");
    addPartner(fixture, {"DW00001", "O'Hara 母婴", "13900000001", "010-8888 1234", "4", "2026-12-01"});
    addPartner(fixture, {"DW00002", "南京奶粉", "13800000002", "", "", "2026-12-05"});
    addPartner(fixture, {"DW00003", "上海湿巾", {}, "", "4", "2026-12-10"});
}

QTableWidget *list(const QWidget &window)
{
    // findChild returns nullptr when no child has that name.
    return window.findChild<QTableWidget *>("ListView1");
}

// Sorted so comparisons ignore display order: a range search gives {"DW00002", "DW00003"}
// whichever row comes first.
QStringList shownNumbers(const QWidget &window)
{
    QStringList numbers;
    for (int row = 0; row < list(window)->rowCount(); ++row)
        numbers << list(window)->item(row, 2)->text();
    numbers.sort();
    return numbers;
}

// First row whose column 2 equals the number, or -1 when none does.
int rowOf(const QWidget &window, const QString &number)
{
    for (int row = 0; row < list(window)->rowCount(); ++row) {
        if (list(window)->item(row, 2)->text() == number)
            return row;
    }
    return -1;
}

// Fires every action whose text matches exactly; when none matches, nothing happens and no error
// is raised.
void triggerMenu(QMenu *menu, const QString &text)
{
    for (QAction *action : menu->actions()) {
        if (action->text() == text)
            action->trigger();
    }
}

// The mode property and number are set before show() so they are in place when the window applies
// its mode. The spy exists before show(), so an emission during show() is caught. Returns false if
// modeApplied does not arrive within 5 s. Tests pass "1" where they expect the add title.
bool open(THWangLaiDanWeiXiangXi &window, const QString &mode, const QString &number = {})
{
    window.setProperty("Var_GongNeng", mode);
    window.findChild<QLineEdit *>("Edit1")->setText(number);
    QSignalSpy applied(&window, &THWangLaiDanWeiXiangXi::modeApplied);
    window.show();
    return applied.wait(5000);
}

// The column name goes into the SQL text; the number is bound as a parameter.
QVariant column(const ShopFixture &fixture, const QString &name, const QString &number)
{
    return fixture.value("SELECT " + name + " FROM " + Partners + " WHERE DW_DanWeiID=?", {number});
}

} // namespace

class tst_Partners : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void proposesTheNextNumber_data();
    void proposesTheNextNumber();
    void searches_data();
    void searches();
    void rowRefreshShowsTheStoredPartnerWithItsCategory();
    void deleteIsRefusedWhileReconciliationRowsExist_data();
    void deleteIsRefusedWhileReconciliationRowsExist();
    void continuousAddStoresOnlyTheCategoryShown();
    void numberSavedMeanwhileElsewhereShowsExists();
    void pickerSearchesFromPageOneAndHandsBackTheChoice();
    void dialledNumberKeepsDialCharactersOnly();
    void groupSmsSendsEachNumberOnce();
};

void tst_Partners::init()
{
    // A fresh Session per test keeps values set by earlier tests, such as Xing_shu or ShuJuID,
    // from leaking.
    session() = Session();
    session().CaoZuoYuanID = "YG001";
    smsNumbers().clear();
    // Any code that opens a window under this name gets a FakeSmsWindow instead.
    WindowRegistry::add("THZaiXianDuanXinFaSong", [](QWidget *parent) { return new FakeSmsWindow(parent); });
}

void tst_Partners::proposesTheNextNumber_data()
{
    QTest::addColumn<int>("largestId");
    QTest::addColumn<QString>("proposed");
    // The proposal is "DW" followed by the largest DW_ID + 1, padded to five digits; padding never
    // truncates, so 99999 gives DW100000.
    QTest::newRow("empty table") << 0 << "DW00001";
    QTest::newRow("after 41") << 41 << "DW00042";
    QTest::newRow("after 99999") << 99999 << "DW100000";
}

void tst_Partners::proposesTheNextNumber()
{
    QFETCH(int, largestId);
    QFETCH(QString, proposed);
    ScriptedMessages messages;
    ShopFixture fixture;
    // For 0 no row is inserted, so the table stays empty.
    if (largestId > 0)
        fixture.exec("INSERT INTO " + Partners + "(DW_ID, DW_DanWeiID) VALUES(?, 'X')", {largestId});
    THWangLaiDanWeiXiangXi window;
    QVERIFY(open(window, "1"));
    QCOMPARE(window.findChild<QLineEdit *>("Edit1")->text(), proposed);
    QCOMPARE(window.windowTitle(), "往来单位添加");
}

void tst_Partners::searches_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QStringList>("found");
    QTest::addColumn<QString>("status");
    // Only DW00002 is registered on 2026-12-05.
    QTest::newRow("day") << "day" << "2026-12-05" << QStringList{"DW00002"}
                         << "系统提示：2026-12-05日共登记 1 家往来单位信息，合计：1 页，每页 30 家。 ";
    // The range 12-02..12-10 covers DW00002 (12-05) and DW00003 (12-10) but not DW00001 (12-01).
    QTest::newRow("range") << "range" << "2026-12-02" << QStringList{"DW00002", "DW00003"}
                           << "系统提示：从 2026-12-02 日到本2026-12-10人日共登记 2 家往来单位信息，合计：1 页，每页 30 家。 ";
    // Field 1 is searched case-insensitively with the apostrophe intact, so "o'hara" finds "O'Hara
    // 母婴".
    QTest::newRow("name with apostrophe") << "field:1" << "o'hara" << QStringList{"DW00001"}
                                          << "系统提示：系统共查询到 1 家单位信息，合计：1 页，每页 30 家。 ";
    // Field 3 matches a part of the telephone: "8888" is inside "010-8888 1234".
    QTest::newRow("telephone") << "field:3" << "8888" << QStringList{"DW00001"}
                               << "系统提示：系统共查询到 1 家单位信息，合计：1 页，每页 30 家。 ";
    // Clicking the only category finds the two partners whose category is 4.
    QTest::newRow("category") << "category" << "" << QStringList{"DW00001", "DW00003"}
                              << "系统提示：当前供应商类别共有 2 家往来单位信息，合计：1 页，每页 30 家。 ";
}

void tst_Partners::searches()
{
    QFETCH(QString, kind);
    QFETCH(QString, value);
    QFETCH(QStringList, found);
    QFETCH(QString, status);
    ScriptedMessages messages;
    ShopFixture fixture;
    addPartners(fixture);
    THWangLaiDanWeiGuanLi window;
    window.loadNow();
    // Precondition: all three seeded partners are listed after loading.
    QCOMPARE(shownNumbers(window).size(), 3);
    if (kind == "day") {
        auto *calendar = window.findChild<QCalendarWidget *>("MonthCalendar1");
        calendar->setSelectedDate(QDate::fromString(value, Qt::ISODate));
        // setSelectedDate does not emit clicked, so the signal is emitted by hand to run the day
        // search.
        Q_EMIT calendar->clicked(calendar->selectedDate());
    } else if (kind == "range") {
        window.findChild<QDateEdit *>("DateTimePicker1")->setDate(QDate::fromString(value, Qt::ISODate));
        window.findChild<QDateEdit *>("DateTimePicker2")->setDate(QDate(2026, 12, 10));
        click(window, "BRiQi");
    } else if (kind.startsWith("field")) {
        // The field index comes after the colon: "field:3" selects index 3.
        window.findChild<QComboBox *>("ComboBox1")->setCurrentIndex(kind.section(':', 1).toInt());
        window.findChild<QLineEdit *>("Edit1")->setText(value);
        click(window, "BChaXun");
    } else {
        // The tree is on the second tab; switching first gives it geometry, so visualItemRect
        // yields a point to click.
        window.findChild<QTabWidget *>()->setCurrentIndex(1);
        auto *tree = window.findChild<QTreeWidget *>("TreeView1");
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(tree->topLevelItem(0)).center());
    }
    QCOMPARE(shownNumbers(window), found);
    QCOMPARE(window.findChild<QLabel *>("LTiShi")->text(), status);
    // Every search variant leaves the delete button disabled.
    QVERIFY(!window.findChild<QToolButton *>("ShanChu")->isEnabled());
    QVERIFY(messages.texts().isEmpty());
}

void tst_Partners::rowRefreshShowsTheStoredPartnerWithItsCategory()
{
    ScriptedMessages messages;
    ShopFixture fixture;
    addPartners(fixture);
    THWangLaiDanWeiGuanLi window;
    window.loadNow();
    // The row is changed in the database after loading, so only the refresh can show the new name
    // and category.
    fixture.exec("UPDATE " + Partners + " SET DW_MingCheng='南京奶粉二厂', DW_LeiBieID='4' WHERE DW_DanWeiID='DW00002'");
    const int row = rowOf(window, "DW00002");
    list(window)->selectRow(row);
    // The refresh acts on the selected row and must turn category ID '4' into its name in column
    // 3.
    triggerMenu(window.findChild<QMenu *>("PopupMenu3"), "更新当前信息");
    QCOMPARE(list(window)->item(row, 3)->text(), "供应商");
    QCOMPARE(list(window)->item(row, 4)->text(), "南京奶粉二厂");
    QVERIFY(messages.texts().isEmpty());
}

void tst_Partners::deleteIsRefusedWhileReconciliationRowsExist_data()
{
    QTest::addColumn<bool>("reconciled");
    QTest::newRow("reconciliation row") << true;
    QTest::newRow("none") << false;
}

void tst_Partners::deleteIsRefusedWhileReconciliationRowsExist()
{
    QFETCH(bool, reconciled);
    ScriptedMessages messages;
    ShopFixture fixture;
    addPartners(fixture);
    // Contact rows for two partners; DW00003's must survive in both cases, showing that the delete
    // is limited to DW00002.
    for (const QString number : {"DW00002", "DW00003"})
        fixture.exec("INSERT INTO WLDW_DanWeiLianXiRen_SJB(LXR_DanWeiID) VALUES(?)", {number});
    if (reconciled)
        fixture.exec("INSERT INTO YWGL_YeWuDuiZhang_SJB(YW_LeiXing) VALUES('DW00002')");
    THWangLaiDanWeiGuanLi window;
    window.loadNow();
    list(window)->selectRow(rowOf(window, "DW00002"));
    messages.queueAnswer(true);
    window.findChild<QToolButton *>("ShanChu")->click();
    QCOMPARE(messages.texts().first(),
             "是否确定删除当前《 南京奶粉 》往来单位信息\r注意：系统将会自动删除当前往来单位全部信息");
    // left is 1 when the delete is refused. When reconciled, the partner row, its contact row and
    // all 3 listed rows stay, and no log row is written. Otherwise all are removed and one log row
    // exists.
    const int left = reconciled ? 1 : 0;
    QCOMPARE(messages.lastText(), reconciled ? "当前单位还有业务对账数据存在，请先处理或删除对账业务后再删除本单位"
                                             : "往来单位删除成功");
    QCOMPARE(fixture.value("SELECT COUNT(*) FROM " + Partners + " WHERE DW_DanWeiID='DW00002'").toInt(), left);
    QCOMPARE(fixture.value("SELECT COUNT(*) FROM WLDW_DanWeiLianXiRen_SJB WHERE LXR_DanWeiID='DW00002'").toInt(), left);
    QCOMPARE(fixture.value("SELECT COUNT(*) FROM WLDW_DanWeiLianXiRen_SJB WHERE LXR_DanWeiID='DW00003'").toInt(), 1);
    QCOMPARE(fixture.value("SELECT COUNT(*) FROM YGZL_YuanGongCaoZuoJiLu_SJB WHERE JL_CaoZuoLeiBie=? AND "
                           "JL_CaoZuoQingKuang=? AND JL_ShuoMing=?",
                           {"往来单位管理", "删除单位信息", "删除单位：南京奶粉"})
                 .toInt(),
             1 - left);
    QCOMPARE(shownNumbers(window).size(), 2 + left);
}

void tst_Partners::continuousAddStoresOnlyTheCategoryShown()
{
    ScriptedMessages messages;
    ShopFixture fixture;
    // Only the category row exists, so the first proposed number is DW00001.
    fixture.exec("INSERT INTO GG_GongGongShuXing_SJB(ID, PID, LB_LeiBieID, LB_MingCheng) VALUES(4, 0, '往来单位', '供应商')");
    THWangLaiDanWeiXiangXi window;
    QVERIFY(open(window, "1"));
    // With CheckBox1 checked, the window stays open after a save for the next add.
    window.findChild<QCheckBox *>("CheckBox1")->setChecked(true);
    // BXuanZe before a category is chosen only prompts for one.
    click(window, "BXuanZe");
    QCOMPARE(messages.lastText(), "请选择单位类别");
    click(window, "BLeiBie");
    auto *tree = window.findChild<QTreeWidget *>("TreeView1");
    tree->setCurrentItem(tree->topLevelItem(0));
    click(window, "BXuanZe");
    // ComboBox1 is a QLineEdit here, despite its name.
    QCOMPARE(window.findChild<QLineEdit *>("ComboBox1")->text(), "供应商");
    window.findChild<QLineEdit *>("Edit2")->setText("甲'方");
    // The spaces around the mobile are trimmed before storage, as checked below.
    window.findChild<QComboBox *>("ComboBox4")->setCurrentText(" 13900000001 ");
    messages.queueAnswer(true);
    click(window, "BQueDing");
    QCOMPARE(messages.lastText(), "往来单位信息添加成功");
    // After a continuous save the category is cleared and DW00002 proposed, so the second partner
    // is stored without a category.
    QCOMPARE(window.findChild<QLineEdit *>("ComboBox1")->text(), "");
    QCOMPARE(window.findChild<QLineEdit *>("Edit1")->text(), "DW00002");
    window.findChild<QLineEdit *>("Edit2")->setText("乙");
    messages.queueAnswer(true);
    click(window, "BQueDing");
    QCOMPARE(messages.lastText(), "往来单位信息添加成功");
    QCOMPARE(column(fixture, "DW_LeiBieID", "DW00001").toString(), "4");
    QCOMPARE(column(fixture, "DW_MingCheng", "DW00001").toString(), "甲'方");
    QCOMPARE(column(fixture, "DW_ShouJi", "DW00001").toString(), "13900000001");
    // The registration date is today's date in the TextFormats format.
    QCOMPARE(column(fixture, "DW_RiQi", "DW00001").toString(), TextFormats::today());
    QCOMPARE(column(fixture, "DW_LeiBieID", "DW00002").toString(), "");
    // One log row per add, so two.
    QCOMPARE(fixture.value("SELECT COUNT(*) FROM YGZL_YuanGongCaoZuoJiLu_SJB WHERE JL_CaoZuoQingKuang=? AND JL_ShuoMing=?",
                           {"添加往来单位", "添加单位信息"})
                 .toInt(),
             2);
}


void tst_Partners::numberSavedMeanwhileElsewhereShowsExists()
{
    ScriptedMessages messages;
    ShopFixture fixture;
    // A second named connection to the same database acts as another workstation.
    const QString other = "second-workstation";
    QVERIFY(openShopConnection(other, fixture.settings()));
    // The hook runs before the answer to the confirmation, so DW00001 is inserted elsewhere
    // between the number check and the save.
    messages.beforeNextAnswer([&other] {
        QSqlQuery query(QSqlDatabase::database(other));
        QVERIFY(query.exec("INSERT INTO " + Partners + "(DW_DanWeiID, DW_MingCheng) VALUES('DW00001', 'elsewhere')"));
    });
    messages.queueAnswer(true);
    {
        THWangLaiDanWeiXiangXi window;
        QVERIFY(open(window, "1"));
        window.findChild<QLineEdit *>("Edit2")->setText("here");
        click(window, "BQueDing");
        // Exactly two messages: the confirmation, then the "number exists" notice; the window
        // stays open with the typed name kept.
        QCOMPARE(messages.texts(), QStringList({"是否添加当前往来单位信息", "当前单位编号已存在"}));
        QVERIFY(window.isVisible());
        QCOMPARE(window.findChild<QLineEdit *>("Edit2")->text(), "here");
        window.setProperty("Var_GongNeng", "0");
    }
    // The connection is closed only after the window's scope has ended.
    closeConnection(other);
}

void tst_Partners::pickerSearchesFromPageOneAndHandsBackTheChoice()
{
    ScriptedMessages messages;
    ShopFixture fixture;
    // Pages of two rows.
    session().Xing_shu = 2;
    // Numbers padded to five digits: i = 3 gives "DW00003", named "单位3".
    for (int i = 1; i <= 7; ++i)
        addPartner(fixture, {QString("DW%1").arg(i, 5, 10, QChar('0')), QString("单位%1").arg(i), {}, "", ""});
    addPartner(fixture, {"DW00008", "O'Hara 母婴", {}, "", ""});
    // Stale values show that a choice overwrites them and a close without a choice clears them.
    session().ShuJuID = "stale";
    session().LinShi = "stale";
    {
        THWangLaiDanWeiXuanZe picker;
        picker.show();
        // QTRY_ polls, because the first page need not be filled right after show().
        QTRY_COMPARE(list(picker)->rowCount(), 2);
        auto *next = picker.findChild<QToolButton *>("BXiaYiYe");
        // Two clicks on the next page button move from page 1 to page 3, shown in "Edit".
        for (int i = 0; i < 2; ++i) {
            QTRY_VERIFY(next->isEnabled());
            next->click();
        }
        QCOMPARE(picker.findChild<QLineEdit *>("Edit")->text(), "3");
        // Editing the page-size box does not change the session's row count, which stays 2.
        picker.findChild<QLineEdit *>("Edits")->setText("50");
        Q_EMIT picker.findChild<QLineEdit *>("Edits")->textEdited("50");
        QCOMPARE(session().Xing_shu, 2);
        picker.findChild<QLineEdit *>("Edit1")->setText("单位");
        // A new search restarts at page 1: 7 matches at 2 per page make 4 pages, and page 1 holds
        // DW00006 and DW00007, the two highest numbers.
        click(picker, "BChaXun");
        QCOMPARE(picker.findChild<QLineEdit *>("Edit")->text(), "1");
        QCOMPARE(shownNumbers(picker), QStringList({"DW00006", "DW00007"}));
        QCOMPARE(picker.findChild<QLabel *>("LTiShi")->text(),
                 "系统提示：系统共查询到 7 家单位信息，合计：4 页，每页 2 家。 ");
        picker.findChild<QLineEdit *>("Edit1")->setText("o'hara");
        click(picker, "BChaXun");
        QCOMPARE(shownNumbers(picker), QStringList{"DW00008"});
        // Double-clicking a row accepts the picker and hands its number and name over through the
        // session.
        Q_EMIT list(picker)->cellDoubleClicked(0, 2);
        QCOMPARE(picker.result(), int(QDialog::Accepted));
        QCOMPARE(session().ShuJuID, "DW00008");
        QCOMPARE(session().LinShi, "O'Hara 母婴");
    }
    // A second picker closed without a choice clears both session values; close() returning true
    // means closing was not blocked.
    THWangLaiDanWeiXuanZe picker;
    picker.show();
    QVERIFY(picker.close());
    QCOMPARE(session().ShuJuID, "");
    QCOMPARE(session().LinShi, "");
}

void tst_Partners::dialledNumberKeepsDialCharactersOnly()
{
    ScriptedMessages messages;
    ShopFixture fixture;
    addPartners(fixture);
    // The ini file starts with an empty HaoMa, so the value read afterwards is the one the window
    // wrote.
    QFile ini(AppPaths::dataFile("QH_xtpz.ini"));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write("[DHJianShi]\nHaoMa=\n");
    ini.close();
    THWangLaiDanWeiGuanLi window;
    window.loadNow();
    list(window)->selectRow(rowOf(window, "DW00001"));
    messages.queueAnswer(true);
    // After the yes answer, DW00001's telephone "010-8888 1234" is stored without the dash and
    // space, as "01088881234".
    triggerMenu(window.contactMenu(), "拨打单位电话");
    QCOMPARE(messages.lastText(), "是否确定拨打：《O'Hara 母婴》单位电话\r提示：请摘机当前电话");
    QCOMPARE(QSettings(ini.fileName(), QSettings::IniFormat).value("DHJianShi/HaoMa").toString(), "01088881234");
    // The row menu's item with the same text ends with the shared message "#010" instead.
    triggerMenu(window.rowMenu(), "拨打单位电话");
    QCOMPARE(messages.lastText(), TGGShiWu::messageText("#010"));
}

void tst_Partners::groupSmsSendsEachNumberOnce()
{
    ScriptedMessages messages;
    ShopFixture fixture;
    addPartners(fixture);
    THWangLaiDanWeiGuanLi window;
    window.loadNow();
    // Checks column 0 for the listed numbers and unchecks every other row.
    const auto check = [&window](const QStringList &numbers) {
        for (int row = 0; row < list(window)->rowCount(); ++row)
            list(window)->item(row, 0)->setCheckState(
                numbers.contains(list(window)->item(row, 2)->text()) ? Qt::Checked : Qt::Unchecked);
    };
    // DW00003 has a NULL mobile, so this send records only "13900000001".
    check({"DW00001", "DW00003"});
    triggerMenu(window.smsMenu(), "会员短信群发");
    check({"DW00002"});
    triggerMenu(window.smsMenu(), "会员短信群发");
    // Each send opens one fake window that records its box text once, so two sends give two
    // entries and no number repeats.
    QCOMPARE(smsNumbers(), QStringList({"13900000001", "13800000002"}));
}

QTEST_MAIN(tst_Partners)
#include "tst_partners.moc"
