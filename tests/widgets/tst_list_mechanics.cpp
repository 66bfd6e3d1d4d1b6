/*
 * Exercises the shared list-window behaviour through the operation log window, against a fresh
 * shop database. init installs the scripted messages and a fixture, sets the operator to YG001
 * with 30 rows per page and YanChi at 0, and adds two employees. fillLog then writes log rows
 * whose authors, categories, days and numbers the tests count on. Each test opens the window
 * itself, drives its buttons with mouse clicks, and checks the list, the status line, the messages
 * shown and the database. cleanup clears the print handler and destroys the fixture before the
 * message presenter.
 */
#include "operation_log_window.h"
#include "print_tables.h"
#include "scripted_messages.h"
#include "session.h"
#include "shared_routines.h"
#include "shop_fixture.h"
#include "xlsx_reader.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QDir>
#include <QTest>
#include <QToolButton>

// The list-window mechanics, exercised on the operation log window.
class tst_ListMechanics : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void paging_data();
    void paging();
    void rowsPerPageHoldsForEveryList();
    void sortingAndCheckAll();
    void exportWritesCheckedRowsAtTheirPlaces();
    void printFillsThePrintTables();
    void searches_data();
    void searches();
    void deleteIsOneTransactionWithItsLogEntry();
    void functionsNeedTheirPermission();

private:
    void fillLog(int rows);
    std::unique_ptr<TQHCaoZuoJiLuChaXun> openWindow();
    void click(QWidget *window, const char *name);
    QTableWidget *list(QWidget *window) { return window->findChild<QTableWidget *>("ListView1"); }
    QString status(QWidget *window) { return window->findChild<QLabel *>("LTiShi")->text(); }

    std::unique_ptr<ScriptedMessages> m_messages;
    std::unique_ptr<ShopFixture> m_fixture;
};

void tst_ListMechanics::init()
{
    // The presenter is installed first, so every box the fixture or the window raises is answered
    // by the script; cleanup removes them in reverse order.
    m_messages = std::make_unique<ScriptedMessages>();
    m_fixture = std::make_unique<ShopFixture>();
    session().CaoZuoYuanID = "YG001";
    session().CaoZuoYuan = "管理员";
    session().Xing_shu = 30;
    session().YanChi = 0;
    m_fixture->exec("INSERT INTO YGZL_YuanGongJibenXinXi_SJB(YG_YuanGongID,YG_XingMing) VALUES(?,?)", {"YG001", "管理员"});
    // The apostrophe in this name has to come through intact in the list, the export and the print
    // tables.
    m_fixture->exec("INSERT INTO YGZL_YuanGongJibenXinXi_SJB(YG_YuanGongID,YG_XingMing) VALUES(?,?)", {"YG002", "O'Neil"});
}

void tst_ListMechanics::cleanup()
{
    TGGShiWu::setPrintHandler({});
    m_fixture.reset();
    m_messages.reset();
}

// Row i (1-based) is by YG002 when i is even; categories cycle through b, A, c.
void tst_ListMechanics::fillLog(int rows)
{
    // i % 3 picks the category, so rows 1 to 6 get A, c, b, A, c, b. i % 2 makes odd rows YG001
    // and even rows YG002. JL_ShuoMing holds i, and rows 1 to 5 share one day while later rows
    // share another.
    const QStringList categories = {"b", "A", "c"};
    for (int i = 1; i <= rows; ++i)
        m_fixture->exec("INSERT INTO YGZL_YuanGongCaoZuoJiLu_SJB(JL_YuanGongID,JL_CaoZuoLeiBie,JL_CaoZuoQingKuang,"
                        "JL_ChuLiJieGuo,JL_ShuoMing,JL_RiQi) VALUES(?,?,?,?,?,?)",
                        {i % 2 ? "YG001" : "YG002", categories.at(i % 3), QString("事%1").arg(i), "成功",
                         QString::number(i), i <= 5 ? "2026-12-01" : "2026-12-14"});
}

std::unique_ptr<TQHCaoZuoJiLuChaXun> tst_ListMechanics::openWindow()
{
    auto window = std::make_unique<TQHCaoZuoJiLuChaXun>();
    // With delete-on-close turned off, the unique_ptr stays the only owner, so closing the window
    // cannot delete it out from under the test.
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    window->show();
    window->loadNow();
    return window;
}

void tst_ListMechanics::click(QWidget *window, const char *name)
{
    QWidget *button = window->findChild<QWidget *>(name);
    // A missing or disabled button fails the test with its name, because a click on a disabled
    // button would silently do nothing.
    QVERIFY2(button && button->isEnabled(), name);
    QTest::mouseClick(button, Qt::LeftButton);
    // Runs pending events so that the work the click queued is done before the test checks.
    QCoreApplication::processEvents();
}

void tst_ListMechanics::paging_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("pages");
    QTest::addColumn<int>("afterNext");      // rows shown after "下一页" from page 1
    QTest::addColumn<int>("onLast");         // rows shown on "尾页"
    // At 30 rows per page: 0 rows give 0 pages; 31 rows give 2 pages, the second holding 1 row; 61
    // rows give 3 pages, with page 2 full and the last holding 1 row.
    QTest::newRow("empty") << 0 << 0 << 0 << 0;
    QTest::newRow("one row") << 1 << 1 << 1 << 1;
    QTest::newRow("one full page") << 30 << 1 << 30 << 30;
    QTest::newRow("one over") << 31 << 2 << 1 << 1;
    QTest::newRow("three pages") << 61 << 3 << 30 << 1;
}

void tst_ListMechanics::paging()
{
    QFETCH(int, rows);
    QFETCH(int, pages);
    QFETCH(int, afterNext);
    QFETCH(int, onLast);
    fillLog(rows);
    auto window = openWindow();
    QCOMPARE(window->windowTitle(), QString("操作记录查询"));
    QCOMPARE(window->RowCount(), qint64(rows));
    QCOMPARE(window->MaxPageCount(), qint64(pages));
    QCOMPARE(status(window.get()), QString("系统提示：共有 %1 条操作记录，合计：%2 页，每页30 条。 ").arg(rows).arg(pages));
    QCOMPARE(list(window.get())->rowCount(), std::min(rows, 30));

    // On page 1 the previous-page button only shows its message and stays on page 1.
    click(window.get(), "BShangYiYe");
    QCOMPARE(m_messages->texts(), QStringList{"已经是第一页了"});
    QCOMPARE(window->currentPage(), 1);

    m_messages->clear();
    click(window.get(), "BXiaYiYe");
    // With one page or none, next-page stays put and says so, so the list keeps its rows and the
    // page box still reads 1.
    QCOMPARE(m_messages->texts(), pages > 1 ? QStringList() : QStringList{"已经是最后一页"});
    QCOMPARE(list(window.get())->rowCount(), afterNext);
    QCOMPARE(window->findChild<QLineEdit *>("Edit")->text(), QString::number(pages > 1 ? 2 : 1));

    click(window.get(), "BWeiYe");
    QCOMPARE(window->currentPage(), std::max(pages, 1));
    QCOMPARE(list(window.get())->rowCount(), onLast);
    if (rows > 0)
        QCOMPARE(list(window.get())->item(onLast - 1, 8)->text(), QString("1")); // the oldest row

    click(window.get(), "BShouYe");
    QCOMPARE(window->currentPage(), 1);

    m_messages->clear();
    auto *pageBox = window->findChild<QLineEdit *>("Edit");
    // First an empty page box, then 4, which is more than even the three-page case has. Each click
    // gives one of the two messages, and the page stays 1.
    pageBox->clear();
    click(window.get(), "BChaXunYe");
    QTest::keyClicks(pageBox, "4");
    click(window.get(), "BChaXunYe");
    QCOMPARE(m_messages->texts(), (QStringList{"请输入页数", "您输入的页数已大于最大页数"}));
    QCOMPARE(int(m_messages->shown().last().icon), int(Messages::Icon::Critical));
    QCOMPARE(window->currentPage(), 1);
}

void tst_ListMechanics::rowsPerPageHoldsForEveryList()
{
    fillLog(25);
    auto first = openWindow();
    auto *rowsPerPage = first->findChild<QLineEdit *>("Edits");
    // Typing 0, or clearing the box, must leave the shared rows-per-page setting at 30.
    for (const char *ignored : {"0", ""}) {
        rowsPerPage->clear();
        QTest::keyClicks(rowsPerPage, ignored);
        QCOMPARE(session().Xing_shu, 30);
    }
    // The box rejects letters, so "x" leaves it empty.
    QTest::keyClicks(rowsPerPage, "x");
    QCOMPARE(rowsPerPage->text(), QString());
    // "10" sets the session-wide value, so 25 rows need 3 pages of 10.
    QTest::keyClicks(rowsPerPage, "10");
    QCOMPARE(session().Xing_shu, 10);
    // QTRY_COMPARE lets the refill finish through later events.
    QTRY_COMPARE(list(first.get())->rowCount(), 10);
    QCOMPARE(first->MaxPageCount(), qint64(3));

    // A second window reads the same session value, so it starts with 10 rows and shows 10 in its
    // box.
    auto second = openWindow();
    QCOMPARE(list(second.get())->rowCount(), 10);
    QCOMPARE(second->findChild<QLineEdit *>("Edits")->text(), QString("10"));
}

void tst_ListMechanics::sortingAndCheckAll()
{
    fillLog(6);
    auto window = openWindow();
    QTableWidget *table = list(window.get());
    // Clicks 5 pixels inside the header of column 4, the category column; the result below is in
    // ascending order.
    QTest::mouseClick(table->horizontalHeader()->viewport(), Qt::LeftButton, {},
                      QPoint(table->horizontalHeader()->sectionViewportPosition(4) + 5, 5));
    QStringList categories;
    for (int row = 0; row < table->rowCount(); ++row)
        categories << table->item(row, 4)->text();
    // Shown newest first, the rows are 6 down to 1 with running numbers 1 to 6. Category A belongs
    // to rows 4 and 1, so after sorting row 4 comes first and still carries running number 3.
    QCOMPARE(categories, (QStringList{"A", "A", "b", "b", "c", "c"}));
    // Running numbers travel with their rows.
    QCOMPARE(table->item(0, 1)->text(), QString("3"));

    auto *checkAll = window->findChild<QCheckBox *>("CheckBox1");
    checkAll->click();
    for (int row = 0; row < table->rowCount(); ++row)
        QCOMPARE(table->item(row, 0)->checkState(), Qt::Checked);
    checkAll->click();
    for (int row = 0; row < table->rowCount(); ++row)
        QCOMPARE(table->item(row, 0)->checkState(), Qt::Unchecked);
}

void tst_ListMechanics::exportWritesCheckedRowsAtTheirPlaces()
{
    fillLog(4);
    auto window = openWindow();
    QTableWidget *table = list(window.get());
    // Rows 0 and 2 are checked and row 0 is also selected; only checked rows may be exported, each
    // on the sheet row that matches its list place.
    table->item(0, 0)->setCheckState(Qt::Checked);
    table->item(2, 0)->setCheckState(Qt::Checked);
    table->selectRow(0);
    QTemporaryDir folder;
    // The chosen name has a space and quotes and no extension; the export adds ".xlsx".
    const QString chosen = folder.filePath("导出 'log'");
    m_messages->queueSaveFile(chosen);
    // The queued yes answers the question about opening the file, which then reaches
    // openExternally.
    m_messages->queueAnswer(true);
    click(window.get(), "DaoChu");

    QCOMPARE(m_messages->texts(), QStringList{"数据导出成功，是否打开当前数据"});
    QCOMPARE(m_messages->opened(), QList<QUrl>{QUrl::fromLocalFile(chosen + ".xlsx")});
    const XlsxContent sheet = readXlsx(chosen + ".xlsx");
    QCOMPARE(sheet.sheetName, QString("数据库数据"));
    QCOMPARE(sheet.rows.value(0), (QStringList{"操作员", "操作类别", "操作情况", "处理结果", "发生时间", "说明", "备注"}));
    // List row 0 is log row 4, by YG002 and numbered 4, and lands on sheet row 1. List row 2 is
    // log row 2 and lands on sheet row 3, while unchecked list row 1 leaves sheet row 2 empty.
    QCOMPARE(sheet.rows.value(1).value(0), QString("O'Neil"));
    QCOMPARE(sheet.rows.value(1).value(2), QString("事4"));
    QVERIFY(!sheet.rows.contains(2));
    QCOMPARE(sheet.rows.value(3).value(5), QString("2"));
    QCOMPARE(sheet.rows.size(), 3);

    // Without a program for spreadsheets the user learns where the file is.
    m_messages->clear();
    // With opening failing, the same export must add a second message naming the file in native
    // separators.
    m_messages->setOpeningWorks(false);
    m_messages->queueSaveFile(chosen);
    m_messages->queueAnswer(true);
    click(window.get(), "DaoChu");
    QCOMPARE(m_messages->texts(), (QStringList{"数据导出成功，是否打开当前数据",
                                               "无法打开文件：" + QDir::toNativeSeparators(chosen + ".xlsx")}));
}

void tst_ListMechanics::printFillsThePrintTables()
{
    fillLog(3);
    auto window = openWindow();
    PrintRequest received;
    // The handler takes the printer's place and returns true; the captured request and the print
    // tables it left are checked next.
    TGGShiWu::setPrintHandler([&received](const PrintRequest &request) {
        received = request;
        return true;
    });
    list(window.get())->item(1, 0)->setCheckState(Qt::Checked);
    list(window.get())->selectRow(1);
    click(window.get(), "DaYin");
    QCOMPARE(received.GongNeng, QString("001"));
    QCOMPARE(received.MoBan, QString("操作记录详细"));
    QCOMPARE(received.TiShi, QString("是否打印当前选择操作记录"));
    // Only the length of ShuJu1 is checked here; the header table must then carry the same text.
    QCOMPARE(received.ShuJu1.size(), 14);

    // The print tables are read through TTData::instance().LSsjdb(), not through the fixture's
    // shop connection.
    QSqlQuery header(TTData::instance().LSsjdb());
    QVERIFY(header.exec("SELECT 模块名称, 子标题名称, 编号, 操作员 FROM 数据内容打印临时数据表"));
    QVERIFY(header.next());
    QCOMPARE(header.value(0).toString(), QString("青禾打印模板"));
    QCOMPARE(header.value(1).toString(), QString("操作记录详细表"));
    QCOMPARE(header.value(2).toString(), received.ShuJu1);
    QCOMPARE(header.value(3).toString(), QString("管理员"));
    QSqlQuery lines(TTData::instance().LSsjdb());
    QVERIFY(lines.exec("SELECT 内容1, 内容3, 内容6 FROM 数据详细打印临时数据表"));
    QVERIFY(lines.next());
    // List row 1 of three newest-first rows is log row 2, by YG002. Only the checked row is
    // written, so exactly one line exists.
    QCOMPARE(lines.value(0).toString(), QString("O'Neil"));
    QCOMPARE(lines.value(1).toString(), QString("事2"));
    QCOMPARE(lines.value(2).toString(), QString("2"));
    QVERIFY(!lines.next());

    // A handler that returns false must lead to the failure message.
    TGGShiWu::setPrintHandler([](const PrintRequest &) { return false; });
    m_messages->clear();
    click(window.get(), "DaYin");
    QCOMPARE(m_messages->texts(), QStringList{"打印失败"});
}

void tst_ListMechanics::searches_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("message");
    // Over 12 rows: "YG0" matches all of them, and "g002" matches the six even rows despite its
    // case. Category "a" matches rows 1, 4, 7 and 10. Blanks alone match every row, an apostrophe
    // or "%" is searched literally and finds nothing, and empty or refused text shows a message
    // instead of searching.
    QTest::newRow("employee number") << 0 << "YG0" << 12 << "";
    QTest::newRow("employee number, one") << 0 << "g002" << 6 << "";
    QTest::newRow("category") << 1 << "a" << 4 << "";
    QTest::newRow("blanks match every row") << 2 << "   " << 12 << "";
    QTest::newRow("apostrophe") << 2 << "'" << 0 << "";
    QTest::newRow("wildcard taken literally") << 2 << "%" << 0 << "";
    QTest::newRow("empty") << 0 << "" << -1 << "请输入要查询的信息";
    QTest::newRow("forbidden character") << 0 << "YG-1" << -1 << "数据输入有非法字符";
}

void tst_ListMechanics::searches()
{
    QFETCH(int, field);
    QFETCH(QString, text);
    QFETCH(int, rows);
    QFETCH(QString, message);
    fillLog(12);
    auto window = openWindow();
    window->findChild<QComboBox *>("ComboBox1")->setCurrentIndex(field);
    QTest::keyClicks(window->findChild<QLineEdit *>("Edit2"), text);
    click(window.get(), "BChaXun");
    if (rows < 0) {
        QCOMPARE(m_messages->texts(), QStringList{message});
        // A refused search must leave no condition behind.
        QCOMPARE(window->TiaoJian(), QString());
        return;
    }
    QVERIFY(m_messages->shown().isEmpty());
    QCOMPARE(window->RowCount(), qint64(rows));
    QCOMPARE(list(window.get())->rowCount(), rows);
    QCOMPARE(status(window.get()),
             QString("系统提示：系统共查询到 %1 位操作记录，合计：%2 页，每页 30 条。 ").arg(rows).arg(rows ? 1 : 0));

    // Clicking a day replaces the text search: rows 1 to 5 share the first fillLog day, so 5 rows
    // are found whatever the search was.
    auto *calendar = window->findChild<QCalendarWidget *>("MonthCalendar1");
    calendar->setSelectedDate(QDate(2026, 12, 1));
    Q_EMIT calendar->clicked(QDate(2026, 12, 1));
    QCOMPARE(window->RowCount(), qint64(5));
    QCOMPARE(status(window.get()), QString("系统提示：2026-12-01日共登记 5 条操作记录，合计：1 页，每页 30 条。 "));
}

void tst_ListMechanics::deleteIsOneTransactionWithItsLogEntry()
{
    fillLog(5);
    auto window = openWindow();
    // Of five rows shown newest first, list rows 0 and 3 are log rows 5 and 2. Those two are
    // deleted, and selecting row 1 adds nothing to the deletion.
    list(window.get())->item(0, 0)->setCheckState(Qt::Checked);
    list(window.get())->item(3, 0)->setCheckState(Qt::Checked);
    list(window.get())->selectRow(1);
    m_messages->queueAnswer(true);
    click(window.get(), "ShanChu");
    QCOMPARE(m_messages->texts(), (QStringList{"是否删除当前选择的操作记录", "操作记录删除完成"}));
    // The list counts again after the delete: three rows left and the delete's own entry.
    QCOMPARE(list(window.get())->rowCount(), 4);
    QCOMPARE(window->RowCount(), qint64(4));
    // Log rows 5 and 2 are gone.
    QCOMPARE(m_fixture->value("SELECT COUNT(*) FROM YGZL_YuanGongCaoZuoJiLu_SJB WHERE JL_ShuoMing IN ('5','2')").toInt(), 0);
    QCOMPARE(m_fixture->value("SELECT COUNT(*) FROM YGZL_YuanGongCaoZuoJiLu_SJB WHERE JL_CaoZuoQingKuang=?",
                              {"批量删除操作记录"}).toInt(), 1);
    QCOMPARE(m_fixture->value("SELECT COUNT(*) FROM YGZL_YuanGongCaoZuoJiLu_SJB").toInt(), 4);
}

void tst_ListMechanics::functionsNeedTheirPermission()
{
    fillLog(2);
    // YG002 holds a permission row only for "导出", so delete and print are refused and export goes
    // ahead.
    session().CaoZuoYuanID = "YG002";
    m_fixture->exec("INSERT INTO YGZL_YuanGongCaoZuoQuanXian_SJB(QX_YuanGongID,QX_CaoZuoMingCheng,QX_QuanXianMingCheng,"
                    "QX_QuanXianID) VALUES(?,?,?,?)", {"YG002", "操作记录查询", "导出", "1"});
    auto window = openWindow();
    list(window.get())->item(0, 0)->setCheckState(Qt::Checked);
    list(window.get())->selectRow(0);
    for (const char *button : {"ShanChu", "DaYin"}) {
        m_messages->clear();
        click(window.get(), button);
        QCOMPARE(m_messages->texts(), QStringList{"您没有当前权限，请与管理员联系"});
    }
    // Both refused actions left the two log rows in place.
    QCOMPARE(m_fixture->value("SELECT COUNT(*) FROM YGZL_YuanGongCaoZuoJiLu_SJB").toInt(), 2);
    m_messages->clear();
    click(window.get(), "DaoChu");   // permitted: the save dialog is cancelled
    QVERIFY(m_messages->shown().isEmpty());
}

QTEST_MAIN(tst_ListMechanics)
#include "tst_list_mechanics.moc"
