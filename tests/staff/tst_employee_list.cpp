/*
 * Tests the employee list window and the employee picker against four seeded employees, one with
 * an apostrophe in the name and one without a mobile. Windows the list opens modally are replaced
 * through WindowRegistry by FakeWindow, which records what its opener set and then rejects itself,
 * so tests can check what was handed over and what the list does after the dialog returns. Message
 * boxes, save-file prompts and opened links go through ScriptedMessages. Each test starts with a
 * fresh session as YG001, a new fixture and an empty m_opened.
 */
#include "call_exchange.h"
#include "employee_list_window.h"
#include "employee_picker_window.h"
#include "scripted_messages.h"
#include "session.h"
#include "shared_routines.h"
#include "shop_fixture.h"
#include "window_registry.h"
#include "xlsx_reader.h"

#include <QAction>
#include <QCalendarWidget>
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
#include <QTableWidget>
#include <QTemporaryDir>
#include <QSqlQuery>
#include <QTest>
#include <QToolButton>

namespace {

// Stands in for a window the list opens modally: records the fields its
// opener set, runs an optional step, and closes at once.
class FakeWindow : public QDialog
{
public:
    // One record per showing: the Var_GongNeng, CaoZuoYuanID and MingCheng properties and the
    // texts of the two named fields, as they stand when the window is shown.
    struct Opened
    {
        QVariant mode;
        QString edit1;
        QString numbers;
        QVariant employee;
        QVariant name;
    };

    // The two children carry the object names openers fill, so findChild on the fake finds them
    // just as on the real windows.
    FakeWindow(QList<Opened> *opened, std::function<void()> step, QWidget *parent)
        : QDialog(parent)
        , m_opened(opened)
        , m_step(std::move(step))
    {
        (new QLineEdit(this))->setObjectName("Edit1");
        (new QPlainTextEdit(this))->setObjectName("MShouJiHao");
    }

protected:
    // Recording happens after the base showEvent, once the opener has set everything. The step
    // runs while the dialog is still open, standing for edits made in the real window, and the
    // reject is queued so that it arrives once the dialog's own event loop is running.
    void showEvent(QShowEvent *event) override
    {
        QDialog::showEvent(event);
        m_opened->append({property("Var_GongNeng"), findChild<QLineEdit *>("Edit1")->text(),
                          findChild<QPlainTextEdit *>("MShouJiHao")->toPlainText(), property("CaoZuoYuanID"),
                          property("MingCheng")});
        if (m_step)
            m_step();
        QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
    }

private:
    // Points at the test's list, which outlives every fake.
    QList<Opened> *m_opened;
    std::function<void()> m_step;
};

QMenu *contextMenu(QWidget *window)
{
    return window->findChild<QMenu *>("PopupMenu1");
}

// A press first: a view takes a double click only on the item last pressed.
void doubleClick(QTableWidget *table, int row, int column)
{
    const QPoint at = table->visualItemRect(table->item(row, column)).center();
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, at);
}

// Returns the first action whose text matches exactly, or nullptr when none does.
QAction *entry(QMenu *menu, const QString &text)
{
    const QList<QAction *> actions = menu->actions();
    for (QAction *action : actions) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

} // namespace

class tst_EmployeeList : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void loadsEveryEmployee();
    void fieldSearch_data();
    void fieldSearch();
    void dateSearches();
    void deleteOfTheAdministratorIsRefused();
    void deleteRemovesJournalLogAndPermissionRows();
    void permissionsOpenForOthersOnly();
    void changeOpensTheRecordAndRefreshesTheRow();
    void rowEntriesFollowTheSelection();
    void dialWritesTheNumberForTheTelephoneModule();
    void groupSmsCollectsCheckedMobiles();
    void exportWritesTheEmployeeColumns();
    void functionsNeedTheirPermission();
    void pickerSearchesIdAndNameRunTogether_data();
    void pickerSearchesIdAndNameRunTogether();
    void pickerHandsTheChoiceBack();
    void pickerSaysWhenItCannotRead();

private:
    void addEmployee(const QString &id, const QString &name, const QString &mobile, const QString &date);
    std::unique_ptr<THGongSiYuanGongGuanLi> openWindow();
    void select(THGongSiYuanGongGuanLi &window, int row);
    void click(QWidget *window, const char *name);
    QTableWidget *list(QWidget *window) { return window->findChild<QTableWidget *>("ListView1"); }
    QString status(QWidget *window) { return window->findChild<QLabel *>("LTiShi")->text(); }
    QStringList column(QWidget *window, int column);
    void registerFake(const QString &className, std::function<void()> step = {});

    std::unique_ptr<ScriptedMessages> m_messages;
    std::unique_ptr<ShopFixture> m_fixture;
    // Cleared in init and appended to by every FakeWindow as it is shown.
    QList<FakeWindow::Opened> m_opened;
};

void tst_EmployeeList::init()
{
    session() = Session();
    session().CaoZuoYuanID = "YG001";
    m_opened.clear();
    m_messages = std::make_unique<ScriptedMessages>();
    m_fixture = std::make_unique<ShopFixture>();
    addEmployee("YG001", "超级管理员", "13800000001", "2026-01-05");
    addEmployee("YG002", "张三", "", "2026-02-10");
    // The apostrophe checks that searches and messages handle a quote in a name.
    addEmployee("YG003", "O'Neil", "13900000003", "2026-02-20");
    addEmployee("YG004", "李四", "13700000004", "2026-03-01");
}

void tst_EmployeeList::cleanup()
{
    m_fixture.reset();
    m_messages.reset();
}

void tst_EmployeeList::addEmployee(const QString &id, const QString &name, const QString &mobile, const QString &date)
{
    // Only YG002 gets initials, and an empty mobile is stored as NULL. The other columns come from
    // the last three digits of the ID: YG004 gets telephone 0571-004, QQ 10004 and identity card
    // 33010004.
    m_fixture->exec("INSERT INTO YGZL_YuanGongJibenXinXi_SJB(YG_YuanGongID,YG_XingMing,YG_JianMa,YG_ShouJi,YG_DianHua,"
                    "YG_QQ,YG_Email,YG_ShenFenZheng,YG_RiQi) VALUES(?,?,?,?,?,?,?,?,?)",
                    {id, name, id == "YG002" ? "ZS" : QVariant(), mobile.isEmpty() ? QVariant() : mobile,
                     "0571-" + id.right(3), "10" + id.right(3), id.toLower() + "@shop.cn", "33010" + id.right(3), date});
}

std::unique_ptr<THGongSiYuanGongGuanLi> tst_EmployeeList::openWindow()
{
    // The unique_ptr owns the window, so delete-on-close is turned off to avoid a second delete;
    // loadNow fills the list at once.
    auto window = std::make_unique<THGongSiYuanGongGuanLi>();
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    window->show();
    window->loadNow();
    return window;
}

void tst_EmployeeList::select(THGongSiYuanGongGuanLi &window, int row)
{
    list(&window)->selectRow(row);
}

void tst_EmployeeList::click(QWidget *window, const char *name)
{
    auto *button = window->findChild<QAbstractButton *>(name);
    // QVERIFY2 returns from click only, so the calling test goes on running after marking the
    // failure.
    QVERIFY2(button && button->isEnabled(), name);
    QTest::mouseClick(button, Qt::LeftButton);
}

QStringList tst_EmployeeList::column(QWidget *window, int column)
{
    QStringList texts;
    for (int row = 0; row < list(window)->rowCount(); ++row)
        texts << list(window)->item(row, column)->text();
    return texts;
}

void tst_EmployeeList::registerFake(const QString &className, std::function<void()> step)
{
    // The factory captures this and the step; each call builds a new FakeWindow that appends to
    // m_opened.
    WindowRegistry::add(className, [this, step](QWidget *parent) { return new FakeWindow(&m_opened, step, parent); });
}

void tst_EmployeeList::loadsEveryEmployee()
{
    auto window = openWindow();
    QCOMPARE(window->windowTitle(), QString("公司员工管理"));
    // Column 2 holds the IDs and column 1 the running numbers.
    QCOMPARE(column(window.get(), 2), (QStringList{"YG001", "YG002", "YG003", "YG004"}));
    QCOMPARE(column(window.get(), 1), (QStringList{"1", "2", "3", "4"}));
    QCOMPARE(list(window.get())->item(2, 7)->text(), QString("13900000003"));
    QCOMPARE(list(window.get())->item(2, 13)->text(), QString("2026-02-20"));
    QCOMPARE(status(window.get()), QString("系统提示：当前共有 4 位员工信息。"));
    QVERIFY(!window->findChild<QWidget *>("BShouYe")->isVisibleTo(window.get()));
}

void tst_EmployeeList::fieldSearch_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("found");
    // The text g00 matches every ID, so the ID search is a case-insensitive substring match.
    QTest::newRow("number") << "按员工编号查询" << "g00" << QStringList{"YG001", "YG002", "YG003", "YG004"};
    QTest::newRow("name with apostrophe") << "按员工姓名查询" << "o'n" << QStringList{"YG003"};
    QTest::newRow("initials") << "按员工简码查询" << "zs" << QStringList{"YG002"};
    // With empty text, the mobile search returns only the rows that have a mobile, leaving out
    // YG002.
    QTest::newRow("empty text: rows with a mobile") << "按员工手机查询" << "" << QStringList{"YG001", "YG003", "YG004"};
    // The blanks around the telephone text are trimmed before searching.
    QTest::newRow("telephone") << "按员工电话查询" << " 0571 " << QStringList{"YG001", "YG002", "YG003", "YG004"};
    QTest::newRow("identity card") << "按身份证号查询" << "33010004" << QStringList{"YG004"};
    // A percent sign is matched literally, so it finds no one.
    QTest::newRow("wildcard taken literally") << "按员工姓名查询" << "%" << QStringList{};
}

void tst_EmployeeList::fieldSearch()
{
    QFETCH(QString, kind);
    QFETCH(QString, text);
    QFETCH(QStringList, found);
    auto window = openWindow();
    // A row is selected before searching; after the search the change button is disabled, because
    // the search clears the selection.
    select(*window, 0);
    auto *kinds = window->findChild<QComboBox *>("ComboBox1");
    kinds->setCurrentIndex(kinds->findText(kind));
    QTest::keyClicks(window->findChild<QLineEdit *>("Edit2"), text);
    QTest::keyClick(window->findChild<QLineEdit *>("Edit2"), Qt::Key_Return);

    QVERIFY(m_messages->shown().isEmpty());
    QCOMPARE(column(window.get(), 2), found);
    QCOMPARE(status(window.get()), QString("系统提示：系统共查询到 %1 位员工信息。").arg(found.size()));
    QVERIFY(!window->findChild<QToolButton *>("XiuGai")->isEnabled());
}

void tst_EmployeeList::dateSearches()
{
    auto window = openWindow();
    auto *calendar = window->findChild<QCalendarWidget *>("MonthCalendar1");
    calendar->setSelectedDate(QDate(2026, 2, 10));
    // setSelectedDate alone does not emit clicked, so the signal is emitted by hand to run the day
    // search.
    Q_EMIT calendar->clicked(QDate(2026, 2, 10));
    QCOMPARE(column(window.get(), 2), QStringList{"YG002"});
    QCOMPARE(status(window.get()), QString("系统提示：2026-02-10日共登记 1 位公司员工信息。"));

    window->findChild<QDateEdit *>("DateTimePicker1")->setDate(QDate(2026, 2, 1));
    window->findChild<QDateEdit *>("DateTimePicker2")->setDate(QDate(2026, 3, 1));
    click(window.get(), "BChaXunRiQi");
    // Both ends are included: an employee registered on the end day is found, giving three rows.
    QCOMPARE(column(window.get(), 2), (QStringList{"YG002", "YG003", "YG004"}));
    QCOMPARE(status(window.get()), QString("系统提示：从2026-02-01到2026-03-01日共登记 3 位员工信息。"));

    window->findChild<QDateEdit *>("DateTimePicker1")->setDate(QDate(2026, 3, 2));
    click(window.get(), "BChaXunRiQi");
    // A start after the end is refused with a message, and the list keeps the previous three rows.
    QCOMPARE(m_messages->texts(), QStringList{"您输入的开始日期大于结束日期"});
    QCOMPARE(list(window.get())->rowCount(), 3);
}

void tst_EmployeeList::deleteOfTheAdministratorIsRefused()
{
    auto window = openWindow();
    select(*window, 0);
    click(window.get(), "ShanChu");
    // Row 0 is YG001, the administrator, whose delete is refused without any confirmation
    // question.
    QCOMPARE(m_messages->texts(), QStringList{"当前超级管理员不能删除"});
    QCOMPARE(m_fixture->value("SELECT COUNT(*) FROM YGZL_YuanGongJibenXinXi_SJB").toInt(), 4);
}

void tst_EmployeeList::deleteRemovesJournalLogAndPermissionRows()
{
    // YG003 and YG004 both get journal, log and permission rows, so the test shows that the delete
    // removes only the selected employee's rows.
    for (const QString id : {"YG003", "YG004"}) {
        m_fixture->exec("INSERT INTO YGZL_YuanGongShouZhi_SJB(SH_YuanGongID,SH_ShouRuJinE) VALUES(?,?)", {id, "5"});
        m_fixture->exec("INSERT INTO YGZL_YuanGongCaoZuoJiLu_SJB(JL_YuanGongID,JL_CaoZuoQingKuang) VALUES(?,?)",
                        {id, "登录"});
        m_fixture->exec("INSERT INTO YGZL_YuanGongCaoZuoQuanXian_SJB(QX_YuanGongID,QX_QuanXianMingCheng) VALUES(?,?)",
                        {id, "会员管理"});
    }
    auto window = openWindow();
    select(*window, 2);
    // A refused confirmation leaves all four employees.
    m_messages->queueAnswer(false);
    click(window.get(), "ShanChu");
    QCOMPARE(m_fixture->value("SELECT COUNT(*) FROM YGZL_YuanGongJibenXinXi_SJB").toInt(), 4);

    m_messages->clear();
    m_messages->queueAnswer(true);
    click(window.get(), "ShanChu");
    QCOMPARE(m_messages->texts(), (QStringList{"是否确定删除当前员工《 O'Neil 》信息", "公司员工删除成功"}));
    // The confirmation question is shown without an icon.
    QCOMPARE(int(m_messages->shown().first().icon), int(Messages::Icon::None));
    QCOMPARE(column(window.get(), 2), (QStringList{"YG001", "YG002", "YG004"}));
    for (const auto &[table, column] : {std::pair{"YGZL_YuanGongShouZhi_SJB", "SH_YuanGongID"},
                                        std::pair{"YGZL_YuanGongCaoZuoQuanXian_SJB", "QX_YuanGongID"},
                                        std::pair{"YGZL_YuanGongJibenXinXi_SJB", "YG_YuanGongID"}}) {
        QCOMPARE(m_fixture->value(QString("SELECT COUNT(*) FROM %1 WHERE %2='YG003'").arg(table, column)).toInt(), 0);
        QCOMPARE(m_fixture->value(QString("SELECT COUNT(*) FROM %1 WHERE %2='YG004'").arg(table, column)).toInt(), 1);
    }
    // The deleted employee's log rows go too, and the delete itself is logged under operator
    // YG001.
    QCOMPARE(m_fixture->value("SELECT COUNT(*) FROM YGZL_YuanGongCaoZuoJiLu_SJB WHERE JL_YuanGongID='YG003'").toInt(), 0);
    QCOMPARE(m_fixture->value("SELECT JL_YuanGongID FROM YGZL_YuanGongCaoZuoJiLu_SJB WHERE JL_CaoZuoQingKuang=?",
                              {"删除员工信息"}).toString(),
             QString("YG001"));
}

void tst_EmployeeList::permissionsOpenForOthersOnly()
{
    // For the administrator row the permissions button only shows a message and opens nothing. For
    // any other row, the context-menu entry opens the permissions window with that row's ID and
    // name in its properties.
    registerFake("THCaoZuoQuanXianGuanLi");
    auto window = openWindow();
    select(*window, 0);
    click(window.get(), "QuanXian");
    QCOMPARE(m_messages->texts(), QStringList{"当前您是超级管理员，享有全部权限"});
    QVERIFY(m_opened.isEmpty());

    select(*window, 3);
    entry(contextMenu(window.get()), "员工操作权限")->trigger();
    QCOMPARE(m_opened.size(), 1);
    QCOMPARE(m_opened.first().employee.toString(), QString("YG004"));
    QCOMPARE(m_opened.first().name.toString(), QString("李四"));
}

void tst_EmployeeList::changeOpensTheRecordAndRefreshesTheRow()
{
    // The step changes the employee while the fake is open. Afterwards the list refreshes that
    // row: the new name and mobile appear and its running number stays 2.
    registerFake("THGongSiYuanGongXiangXi", [this] {
        m_fixture->exec("UPDATE YGZL_YuanGongJibenXinXi_SJB SET YG_XingMing=?, YG_ShouJi=? WHERE YG_YuanGongID=?",
                        {"张三丰", "18600000002", "YG002"});
    });
    auto window = openWindow();
    select(*window, 1);
    click(window.get(), "XiuGai");
    QCOMPARE(m_opened.size(), 1);
    // The change button opens the record in mode 2, and a double click on the row opens it in mode
    // 0.
    QCOMPARE(m_opened.first().mode.toString(), QString("2"));
    QCOMPARE(m_opened.first().edit1, QString("YG002"));
    QCOMPARE(list(window.get())->item(1, 3)->text(), QString("张三丰"));
    QCOMPARE(list(window.get())->item(1, 7)->text(), QString("18600000002"));
    QCOMPARE(list(window.get())->item(1, 1)->text(), QString("2"));

    doubleClick(list(window.get()), 1, 3);
    QCOMPARE(m_opened.size(), 2);
    QCOMPARE(m_opened.last().mode.toString(), QString("0"));
}

void tst_EmployeeList::rowEntriesFollowTheSelection()
{
    auto window = openWindow();
    QMenu *menu = contextMenu(window.get());
    // Without a selection, delete is disabled and add stays enabled; a search clears the selection
    // and disables the row entries again.
    QVERIFY(!entry(menu, "公司员工删除")->isEnabled());
    QVERIFY(entry(menu, "公司员工添加")->isEnabled());
    select(*window, 1);
    QVERIFY(entry(menu, "公司员工删除")->isEnabled());
    QVERIFY(window->findChild<QToolButton *>("LianXi")->isEnabled());
    click(window.get(), "BChaXun");
    QVERIFY(!entry(menu, "公司员工删除")->isEnabled());
    QVERIFY(!window->findChild<QToolButton *>("LianXi")->isEnabled());
}

void tst_EmployeeList::dialWritesTheNumberForTheTelephoneModule()
{
    auto window = openWindow();
    select(*window, 2);
    m_messages->queueAnswer(true);
    entry(contextMenu(window.get()), "拨打员工手机")->trigger();
    // With no exchange file, the confirmed dial reports an incomplete or missing configuration
    // file.
    QCOMPARE(m_messages->texts(),
             (QStringList{"是否确定拨打员工：《O'Neil》手机\n提示：请摘机当前电话", "配置文件不全或不存在"}));

    QFile file(CallExchange::file());
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Once the file exists with an empty number, dialling the telephone shows no error and writes
    // the number without its dash, so 0571-003 becomes 0571003.
    file.write("[DHJianShi]\nHaoMa=\n");
    file.close();
    m_messages->clear();
    m_messages->queueAnswer(true);
    window->findChild<QMenu *>("LianXiMenu")->actions().at(0)->trigger();
    QCOMPARE(m_messages->texts(), QStringList{"是否确定拨打员工：《O'Neil》电话\n提示：请摘机当前电话"});
    QCOMPARE(QSettings(CallExchange::file(), QSettings::IniFormat).value("DHJianShi/HaoMa").toString(),
             QString("0571003"));
}

void tst_EmployeeList::groupSmsCollectsCheckedMobiles()
{
    auto window = openWindow();
    // Rows 0, 1 and 3 are checked; row 1 has no mobile.
    for (const int row : {0, 1, 3})
        list(window.get())->item(row, 0)->setCheckState(Qt::Checked);
    select(*window, 0);
    QAction *groupSend = window->findChild<QMenu *>("DuanXinMenu")->actions().at(1);
    groupSend->trigger();
    // Before the SMS window is registered, the group send shows the #010 message and opens
    // nothing.
    QCOMPARE(m_messages->texts(), QStringList{TGGShiWu::messageText("#010")});

    registerFake("THZaiXianDuanXinFaSong");
    groupSend->trigger();
    groupSend->trigger();
    QCOMPARE(m_opened.size(), 2);
    // Each send opens a window. The group send lists the checked mobiles one per line, in the
    // order shown, leaving out the employee without a mobile; the single send, the menu's first
    // action, uses only the selected row's mobile.
    QCOMPARE(m_opened.last().numbers, QString("13700000004\n13800000001"));
    window->findChild<QMenu *>("DuanXinMenu")->actions().at(0)->trigger();
    QCOMPARE(m_opened.last().numbers, QString("13800000001"));
}

void tst_EmployeeList::exportWritesTheEmployeeColumns()
{
    auto window = openWindow();
    list(window.get())->item(1, 0)->setCheckState(Qt::Checked);
    select(*window, 1);
    QTemporaryDir folder;
    // The save-file answer carries no extension; the export adds .xlsx.
    m_messages->queueSaveFile(folder.filePath("员工"));
    click(window.get(), "DaoChu");
    const XlsxContent sheet = readXlsx(folder.filePath("员工.xlsx"));
    QCOMPARE(sheet.rows.value(0), (QStringList{"编号", "姓名", "性别", "民族", "电话", "手机", "QQ", "信箱", "身份证号",
                                               "地址", "在职情况", "创建日期"}));
    // Sheet row 0 is the header and row 2 holds YG002, so every listed employee is exported in
    // list order, not only the checked one; column 11 is the creation date.
    QCOMPARE(sheet.rows.value(2).value(0), QString("YG002"));
    QCOMPARE(sheet.rows.value(2).value(11), QString("2026-02-10"));
}

void tst_EmployeeList::functionsNeedTheirPermission()
{
    session().CaoZuoYuanID = "YG002";
    // YG002 holds only the delete permission on this window. Every other button and the QQ entry
    // show the #002 message and open no link, while delete still works.
    m_fixture->exec("INSERT INTO YGZL_YuanGongCaoZuoQuanXian_SJB(QX_YuanGongID,QX_CaoZuoMingCheng,QX_QuanXianMingCheng,"
                    "QX_QuanXianID) VALUES(?,?,?,?)", {"YG002", "公司员工管理", "删除", "1"});
    auto window = openWindow();
    select(*window, 3);
    for (const char *button : {"TianJia", "XiuGai", "XiangXi", "QuanXian", "LianXi", "DuanXin", "DaYin"}) {
        m_messages->clear();
        click(window.get(), button);
        QCOMPARE(m_messages->texts(), QStringList{TGGShiWu::messageText("#002")});
    }
    m_messages->clear();
    entry(contextMenu(window.get()), "联系员工QQ")->trigger();
    QCOMPARE(m_messages->texts(), QStringList{TGGShiWu::messageText("#002")});
    QVERIFY(m_messages->opened().isEmpty());

    m_messages->clear();
    m_messages->queueAnswer(true);
    click(window.get(), "ShanChu");
    QCOMPARE(m_messages->lastText(), QString("公司员工删除成功"));
}

void tst_EmployeeList::pickerSearchesIdAndNameRunTogether_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("found");
    QTest::addColumn<QString>("message");
    // The search runs over the ID and name written together, so text that spans the end of the ID
    // and the start of the name finds YG004.
    QTest::newRow("across ID and name") << "004李" << QStringList{"YG004"} << "";
    QTest::newRow("name") << "o'neil" << QStringList{"YG003"} << "";
    QTest::newRow("nothing") << "005" << QStringList{} << "";
    // Blank-only text and text with a hyphen are refused with messages, and the full list stays.
    QTest::newRow("empty") << "  " << QStringList{"YG001", "YG002", "YG003", "YG004"} << "请输入查询内容";
    QTest::newRow("forbidden character") << "YG-1" << QStringList{"YG001", "YG002", "YG003", "YG004"}
                                         << "数据输入有非法字符";
}

void tst_EmployeeList::pickerSearchesIdAndNameRunTogether()
{
    QFETCH(QString, text);
    QFETCH(QStringList, found);
    QFETCH(QString, message);
    THGongSiYuanGongXuanZe picker;
    picker.show();
    QCOMPARE(picker.findChild<QLabel *>("LTiShi")->text(), QString("系统提示：共有 4 位员工信息。"));
    picker.findChild<QLineEdit *>("Edit1")->setText(text);
    click(&picker, "BChaXun");
    QCOMPARE(m_messages->lastText(), message);
    QCOMPARE(column(&picker, 2), found);
    // The found-count status is checked only when no message was shown.
    if (message.isEmpty())
        QCOMPARE(picker.findChild<QLabel *>("LTiShi")->text(),
                 QString("系统提示：系统共查询到 %1 位员工信息。").arg(found.size()));
}

void tst_EmployeeList::pickerHandsTheChoiceBack()
{
    THGongSiYuanGongXuanZe picker;
    picker.show();
    QTableWidget *table = list(&picker);
    // A double click on row 3 puts the ID in ShuJuID and the name in LinShi, and accepts the
    // dialog.
    doubleClick(table, 3, 3);
    QCOMPARE(session().ShuJuID, QString("YG004"));
    QCOMPARE(session().LinShi, QString("李四"));
    QCOMPARE(picker.result(), int(QDialog::Accepted));

    picker.show();
    // BFangQi clears both session fields and hides the picker.
    click(&picker, "BFangQi");
    QCOMPARE(session().ShuJuID, QString());
    QCOMPARE(session().LinShi, QString());
    QVERIFY(!picker.isVisible());
}

// A failed read says so instead of showing a shop without employees.
void tst_EmployeeList::pickerSaysWhenItCannotRead()
{
    // Schema changes cannot be prepared on PostgreSQL: run them directly.
    QVERIFY(QSqlQuery(m_fixture->shop()).exec("ALTER TABLE YGZL_YuanGongJibenXinXi_SJB RENAME TO YGZL_Away"));
    THGongSiYuanGongXuanZe picker;
    picker.show();
    // The failed read shows its message, and the status never claims a count.
    QCOMPARE(m_messages->texts(), QStringList{"数据查询失败。"});
    QVERIFY(!picker.findChild<QLabel *>("LTiShi")->text().contains("共有"));
    // The table is renamed back so that the shop schema is as the fixture built it.
    QVERIFY(QSqlQuery(m_fixture->shop()).exec("ALTER TABLE YGZL_Away RENAME TO YGZL_YuanGongJibenXinXi_SJB"));
}

QTEST_MAIN(tst_EmployeeList)
#include "tst_employee_list.moc"
