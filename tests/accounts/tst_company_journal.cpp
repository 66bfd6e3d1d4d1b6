/*
 * Drives the company journal window through its widgets against journal rows inserted straight
 * into the table, and checks the listing, paging, searches, date ranges, the two charts, chart
 * printing and export. Each test gets a fresh ScriptedMessages and AccountShop from init, with the
 * session's operator set to YG001, 30 rows per page and a delay of 0. Rows must be added before
 * openWindow, because it loads the list at once. The helpers then read the list's column 2 as the
 * row's number and the LTiShi label as the status line. Message texts, answers to questions, save
 * paths and picks all go through ScriptedMessages and PickerStandIn, so no dialog waits for a
 * user.
 */
#include "account_fixture.h"
#include "chart_panel.h"
#include "company_journal_window.h"
#include "print_output.h"
#include "printing_module.h"
#include "scripted_messages.h"
#include "session.h"
#include "shared_routines.h"
#include "text_formats.h"
#include "xlsx_reader.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

// The company journal window: listings, searches, export and the two charts.
class tst_CompanyJournal : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void listsTodayWithAmountsByKind();
    void searches_data();
    void searches();
    void operatorSearchUsesItsOwnPick();
    void dateRanges();
    void busyDaysSecondPage();
    void todaysSummary_data();
    void todaysSummary();
    void accountsChartAndItsPrint();
    void grantedEmployeeExports();

private:
    void addRow(const QString &number, const QString &kind, const QString &item, const QString &party,
                const QString &amount, const QString &channel, const QString &day, const QString &operatorId = "YG002");
    std::unique_ptr<THGongsiLiuShuiGuanLi> openWindow();
    QStringList numbers(THGongsiLiuShuiGuanLi *window) const;
    QString status(QWidget *window) const { return window->findChild<QLabel *>("LTiShi")->text(); }
    void search(THGongsiLiuShuiGuanLi *window, int mode, const QString &text);
    void drawChart(THGongsiLiuShuiGuanLi *window, const char *button);

    std::unique_ptr<ScriptedMessages> m_messages;
    std::unique_ptr<AccountShop> m_shop;
    QString m_today;
};

void tst_CompanyJournal::init()
{
    m_messages = std::make_unique<ScriptedMessages>();
    m_shop = std::make_unique<AccountShop>();
    PickerStandIn::install();
    session().CaoZuoYuanID = "YG001";
    session().Xing_shu = 30;
    session().YanChi = 0;
    m_today = TextFormats::today();
}

void tst_CompanyJournal::cleanup()
{
    // The print environment is cleared so that a PDF target set by one test does not carry into
    // the next.
    PrintOutput::setEnvironment({});
    // The shop goes before the messages, the reverse of the order init created them in.
    m_shop.reset();
    m_messages.reset();
}

void tst_CompanyJournal::addRow(const QString &number, const QString &kind, const QString &item, const QString &party,
                                const QString &amount, const QString &channel, const QString &day,
                                const QString &operatorId)
{
    // Only the kind "收入" fills the LS_ShouRuJinE side. Any other kind puts the amount in
    // LS_ZhiChuJine, and the other side gets "0". The time is always 10:00:00 on the given day, so
    // rows on the same day share one time.
    const bool income = kind == "收入";
    m_shop->fixture.exec("INSERT INTO XTWH_GongSiLiuShuiXiangXi_SJB(LS_YuanGongID,LS_DanHao,LS_LeiBie,LS_MingCheng,"
                         "LS_JSMingCheng,LS_ShouRuJinE,LS_ZhiChuJine,LS_JSFangShi,LS_ShuoMing,LS_ShiJian,LS_RiQi) "
                         "VALUES(?,?,?,?,?,?,?,?,?,?,?)",
                         {operatorId, number, kind, item, party, income ? amount : "0", income ? "0" : amount, channel,
                          "说明", day + " 10:00:00", day});
}

std::unique_ptr<THGongsiLiuShuiGuanLi> tst_CompanyJournal::openWindow()
{
    auto window = std::make_unique<THGongsiLiuShuiGuanLi>();
    // The unique_ptr owns the window. Without this, closing it would delete it a second time.
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    // The fixed width matters to listsTodayWithAmountsByKind, whose check on column 8 depends on
    // the list's width.
    window->resize(1366, 700);
    window->show();
    // The rows are loaded before returning, so a test can read the list right after opening.
    window->loadNow();
    return window;
}

QStringList tst_CompanyJournal::numbers(THGongsiLiuShuiGuanLi *window) const
{
    QStringList result;
    // This walks the rows in display order, so comparisons also check the sort order.
    for (int row = 0; row < window->list()->rowCount(); ++row)
        result << window->list()->item(row, 2)->text();
    return result;
}

void tst_CompanyJournal::search(THGongsiLiuShuiGuanLi *window, int mode, const QString &text)
{
    auto *modes = window->findChild<QComboBox *>("ComboBox1");
    // setCurrentIndex alone does not emit activated, which only a user's pick emits. The signal is
    // sent by hand so that the window switches its search box the way a real pick would.
    modes->setCurrentIndex(mode);
    Q_EMIT modes->activated(mode);
    auto *box = window->findChild<QComboBox *>("EChaXun");
    // The operator mode fills the box from its picker.
    if (text.isNull())
        return;
    // An editable box takes free text. A fixed list picks the entry whose text matches, and keeps
    // its old entry if none does.
    if (box->isEditable())
        box->setEditText(text);
    else
        box->setCurrentText(text);
    QTest::mouseClick(window->findChild<QPushButton *>("BChaXun"), Qt::LeftButton);
}

void tst_CompanyJournal::drawChart(THGongsiLiuShuiGuanLi *window, const char *button)
{
    // The spy is created before the click, so the signal raised by that click is counted. wait
    // fails the test if chartDrawn does not arrive within its default timeout.
    QSignalSpy drawn(window, &THGongsiLiuShuiGuanLi::chartDrawn);
    QTest::mouseClick(window->findChild<QToolButton *>(button), Qt::LeftButton);
    QVERIFY(drawn.wait());
}

void tst_CompanyJournal::listsTodayWithAmountsByKind()
{
    // Only two of the three rows are dated today, so the 2020 row must stay out of the opening
    // list.
    addRow("XJ1", "收入", "会员充值", "王五", "12.50", "现金", m_today);
    addRow("XJ2", "支出", "快递费", "", "3.20", "微信", m_today);
    addRow("XJ0", "收入", "昨日", "", "1.00", "现金", "2020-01-01");
    auto window = openWindow();
    QCOMPARE(window->windowTitle(), QString("公司流水管理"));
    // Both rows share the same time, and the list shows XJ2 above XJ1.
    QCOMPARE(numbers(window.get()), (QStringList{"XJ2", "XJ1"}));
    // Column 7 shows the amount whichever side it was booked on: 3.20 from the expense side and
    // 12.50 from the income side.
    QCOMPARE(window->list()->item(0, 7)->text(), QString("3.20"));
    QCOMPARE(window->list()->item(1, 7)->text(), QString("12.50"));
    // Column 9 shows a name rather than the YG002 ID stored in the row.
    QCOMPARE(window->list()->item(1, 9)->text(), QString("张三"));
    QCOMPARE(status(window.get()), "系统提示：" + m_today + " 日共登记 2 条记录，合计：1 页，每页30 条。 ");
    // Column 8 takes the list width less 832, but never less than 80. A list 1000 wide gives 168,
    // and one 900 wide gives 80.
    QCOMPARE(window->list()->columnWidth(8), std::max(80, window->list()->width() - 832));
    QCOMPARE(window->findChild<QTabWidget *>("PageControl1")->tabText(0), QString("详细"));
}

void tst_CompanyJournal::searches_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("found");
    // Each text holds a character that is special in a SQL LIKE pattern or a quoted string, and
    // each must match literally. "J_" finds only XJ_1, not XJA1, where _ would match A. "O'N"
    // finds O'Neil but not ONeil. "100%" finds "100%满减" but not "100 满减".
    QTest::newRow("number, underscore literal") << 0 << "J_" << QStringList{"XJ_1"};
    QTest::newRow("party, quote literal") << 1 << "O'N" << QStringList{"XJA1"};
    QTest::newRow("item, percent literal") << 2 << "100%" << QStringList{"ZZ9"};
    // Modes 3 and 5 choose from a fixed list instead of free text.
    QTest::newRow("kind from its list") << 3 << "支出" << QStringList{"ZZ9"};
    QTest::newRow("channel from its list") << 5 << "微信" << QStringList{"XJA1"};
}

void tst_CompanyJournal::searches()
{
    QFETCH(int, mode);
    QFETCH(QString, text);
    QFETCH(QStringList, found);
    addRow("XJ_1", "收入", "会员充值", "王五", "1", "现金", "2020-01-01");
    addRow("XJA1", "收入", "100 满减", "O'Neil", "1", "微信", "2020-01-02");
    addRow("ZZ9", "支出", "100%满减", "ONeil", "1", "银联", "2020-01-03");
    auto window = openWindow();
    // Through a fixed list first: the free-text box that follows still searches on Enter.
    auto *modes = window->findChild<QComboBox *>("ComboBox1");
    modes->setCurrentIndex(3);
    Q_EMIT modes->activated(3);
    // Mode 3 is picked first, so every row also covers leaving a fixed list for the mode under
    // test.
    modes->setCurrentIndex(mode);
    Q_EMIT modes->activated(mode);
    auto *box = window->findChild<QComboBox *>("EChaXun");
    // A free-text search is started with Enter in the box. A fixed-list search is started with the
    // search button.
    if (box->isEditable()) {
        box->setEditText(text);
        QTest::keyClick(box->lineEdit(), Qt::Key_Return);
    } else {
        box->setCurrentText(text);
        QTest::mouseClick(window->findChild<QPushButton *>("BChaXun"), Qt::LeftButton);
    }
    QCOMPARE(numbers(window.get()), found);
    // All three rows fit on one page of 30, so the page count is always 1.
    QCOMPARE(status(window.get()),
             QString("系统提示：系统共查询到 %1 条记录，合计：1 页，每页 30 条。 ").arg(found.size()));
    // No message box means no error was reported for any of these texts.
    QVERIFY(m_messages->texts().isEmpty());
}

// Another window's picker overwrites the session's ShuJuID meanwhile.
void tst_CompanyJournal::operatorSearchUsesItsOwnPick()
{
    addRow("XJ1", "收入", "甲", "", "1", "现金", "2020-01-01", "YG002");
    addRow("XJ2", "收入", "乙", "", "1", "现金", "2020-01-01", "YG003");
    auto window = openWindow();
    // A pick is queued as "ID|name". Mode 4 opens the picker, and the pick alone fills the box and
    // runs the search, because search returns before any click when text is null.
    PickerStandIn::queue({"YG003|李四"});
    search(window.get(), 4, QString());
    QCOMPARE(PickerStandIn::captions(), QStringList{"操作员工选择"});
    QCOMPARE(window->findChild<QComboBox *>("EChaXun")->currentText(), QString("李四"));
    QCOMPARE(numbers(window.get()), QStringList{"XJ2"});
    // The session's ShuJuID now names the other operator. A second search still finds only XJ2, so
    // the window searches on the pick it kept.
    session().ShuJuID = "YG002";
    QTest::mouseClick(window->findChild<QPushButton *>("BChaXun"), Qt::LeftButton);
    QCOMPARE(numbers(window.get()), QStringList{"XJ2"});

    // An empty pick leaves the box empty, and searching then only shows the prompt, without
    // querying.
    PickerStandIn::queue({""});
    search(window.get(), 4, QString());
    QCOMPARE(window->findChild<QComboBox *>("EChaXun")->currentText(), QString());
    QTest::mouseClick(window->findChild<QPushButton *>("BChaXun"), Qt::LeftButton);
    QCOMPARE(m_messages->texts(), QStringList{"请输入要查询的信息"});
}

void tst_CompanyJournal::dateRanges()
{
    addRow("XJ1", "收入", "甲", "", "1", "现金", "2026-03-01");
    addRow("XJ2", "收入", "乙", "", "1", "现金", "2026-03-02");
    auto window = openWindow();
    auto *start = window->findChild<QDateEdit *>("KaiShi");
    auto *end = window->findChild<QDateEdit *>("JieShu");
    // Start and end on the same day still find that day, so both ends of the range are inclusive.
    start->setDate(QDate(2026, 3, 2));
    end->setDate(QDate(2026, 3, 2));
    QTest::mouseClick(window->findChild<QPushButton *>("BRiQiChaXun"), Qt::LeftButton);
    QCOMPARE(numbers(window.get()), QStringList{"XJ2"});
    QCOMPARE(status(window.get()), QString("系统提示：从 2026-03-02 到 2026-03-02 日共登记 1 条记录，合计：1 页，每页 30 条。 "));

    // With the end before the start, only a message is shown and the list keeps its earlier
    // result.
    end->setDate(QDate(2026, 3, 1));
    QTest::mouseClick(window->findChild<QPushButton *>("BRiQiChaXun"), Qt::LeftButton);
    QCOMPARE(m_messages->texts(), QStringList{"您输入的开始日期大于结束日期"});
    QCOMPARE(numbers(window.get()), QStringList{"XJ2"});

    // setSelectedDate does not emit clicked, so the signal is sent by hand. A click on the
    // calendar lists that single day, with the one-day wording in the status.
    window->findChild<QCalendarWidget *>("MonthCalendar1")->setSelectedDate(QDate(2026, 3, 1));
    Q_EMIT window->findChild<QCalendarWidget *>("MonthCalendar1")->clicked(QDate(2026, 3, 1));
    QCOMPARE(numbers(window.get()), QStringList{"XJ1"});
    QCOMPARE(status(window.get()), QString("系统提示：2026-03-01 日共登记 1 条记录，合计：1 页，每页 30 条。 "));
}

void tst_CompanyJournal::busyDaysSecondPage()
{
    for (int i = 1; i <= 31; ++i)
        addRow(QString("XJ%1").arg(i, 2, 10, QChar('0')), "收入", "甲", "", "1", "现金", m_today);
    auto window = openWindow();
    // At 30 per page, 31 rows make 2 pages. The second page holds only the one row left over,
    // XJ01.
    QCOMPARE(window->MaxPageCount(), qint64(2));
    QTest::mouseClick(window->findChild<QWidget *>("BXiaYiYe"), Qt::LeftButton);
    QCOMPARE(numbers(window.get()), QStringList{"XJ01"});
}

void tst_CompanyJournal::todaysSummary_data()
{
    QTest::addColumn<bool>("withRows");
    QTest::newRow("only cash income") << true;
    QTest::newRow("no rows today") << false;
}

void tst_CompanyJournal::todaysSummary()
{
    QFETCH(bool, withRows);
    if (withRows) {
        addRow("XJ1", "收入", "甲", "", "0.10", "现金", m_today);
        addRow("XJ2", "收入", "乙", "", "0.20", "现金", m_today);
    }
    // This 2020 row exists in both cases, so "no rows today" still has a table that is not empty,
    // just nothing dated today.
    addRow("XJ3", "支出", "丙", "", "5", "现金", "2020-01-01");
    auto window = openWindow();
    // The chart kind is chosen before drawing, and the drawn chart must report that same kind.
    window->findChild<QComboBox *>("LeiXingHuiZong")->setCurrentText("饼型图");
    drawChart(window.get(), "TongJiHuiZong");
    ChartPanel *chart = window->summaryChart();
    QCOMPARE(chart->title(), QString("今日财务分析图"));
    QCOMPARE(chart->kind(), QString("饼型图"));
    QVERIFY(!chart->isBusy());
    if (!withRows) {
        // With nothing dated today, only the message is shown and the chart gets no points.
        QCOMPARE(m_messages->texts(), QStringList{"当前没有统计数据"});
        QVERIFY(chart->points().isEmpty());
        return;
    }
    QStringList shown;
    for (const ChartPoint &point : chart->points())
        shown << QString("%1=%2 %3").arg(point.label).arg(point.value, 0, 'f', 2).arg(point.colour.name());
    // There are always eight points, an income and an expense for each of four channels, in a
    // fixed order with fixed colours. Cash income is 0.10 + 0.20 = 0.30, and every other point is
    // 0.00 even though it has no row.
    QCOMPARE(shown, (QStringList{"现金收入=0.30 #00ff00", "现金支出=0.00 #800080", "微信收入=0.00 #0000ff",
                                 "微信支出=0.00 #a6caf0", "支付宝收入=0.00 #ff6347", "支付宝支出=0.00 #800080",
                                 "银联收入=0.00 #9acd32", "银联支出=0.00 #87cefa"}));
}

void tst_CompanyJournal::accountsChartAndItsPrint()
{
    registerPrinting();
    QTemporaryDir folder;
    const QString pdf = folder.filePath("chart.pdf");
    // The first callback returns false, and the file callback returns the temporary PDF path for
    // any widget, so the print lands in that file.
    PrintOutput::setEnvironment({[] { return false; }, [pdf](QWidget *, const QString &, const QString &) { return pdf; }});
    auto window = openWindow();
    drawChart(window.get(), "TongJiZhangHu");
    QStringList shown;
    for (const ChartPoint &point : window->accountsChart()->points())
        shown << QString("%1=%2").arg(point.label).arg(point.value, 0, 'f', 2);
    // No row is added in this test, so these four totals come from the accounts that AccountShop
    // sets up.
    QCOMPARE(shown, (QStringList{"现金总额=200.00", "银联总额=300.00", "微信总额=400.00", "支付宝总额=500.00"}));

    // This is the answer to the print confirmation that the click below asks for.
    m_messages->queueAnswer(true);
    QTest::mouseClick(window->findChild<QToolButton *>("DaYinZhangHu"), Qt::LeftButton);
    QCOMPARE(m_messages->texts(), QStringList{"是否打印当前分析图"});
    QFile written(pdf);
    QVERIFY(written.open(QIODevice::ReadOnly));
    // Both the "%PDF-" header and a size above 2000 bytes are checked, so an empty or header-only
    // file fails.
    QVERIFY(written.read(5) == "%PDF-");
    QVERIFY(written.size() > 2000);
}

void tst_CompanyJournal::grantedEmployeeExports()
{
    addRow("XJ1", "收入", "甲", "O'Neil", "1.50", "现金", m_today);
    // The operator becomes YG003, and YG003 is granted only the export permission ("导出") for
    // "公司账户流水".
    session().CaoZuoYuanID = "YG003";
    m_shop->fixture.exec("INSERT INTO YGZL_YuanGongCaoZuoQuanXian_SJB(QX_YuanGongID,QX_CaoZuoMingCheng,"
                         "QX_QuanXianMingCheng,QX_QuanXianID) VALUES(?,?,?,?)",
                         {"YG003", "公司账户流水", "导出", "1"});
    auto window = openWindow();
    window->list()->item(0, 0)->setCheckState(Qt::Checked);
    QTemporaryDir folder;
    // The save path is queued without an extension. The file is then read as journal.xlsx, so the
    // export adds ".xlsx".
    m_messages->queueSaveFile(folder.filePath("journal"));
    QTest::mouseClick(window->findChild<QToolButton *>("DaoChu"), Qt::LeftButton);
    QCOMPARE(m_messages->texts(), QStringList{"数据导出成功，是否打开当前数据"});
    const XlsxContent sheet = readXlsx(folder.filePath("journal.xlsx"));
    QCOMPARE(sheet.rows.value(0), (QStringList{"单号", "类型", "名称", "结算方式", "类别", "金额", "说明", "操作员", "发生时间"}));
    // The export's column order differs from the list's: number, party, item, channel, kind, then
    // amount.
    QCOMPARE(sheet.rows.value(1).mid(0, 6), (QStringList{"XJ1", "O'Neil", "甲", "现金", "收入", "1.50"}));
    // The amount sums in a spreadsheet, the time sorts as a date, the number stays text.
    QCOMPARE(sheet.types.value(1).value(0), CellType::Text);
    QCOMPARE(sheet.types.value(1).value(5), CellType::Number);
    QCOMPARE(sheet.types.value(1).value(8), CellType::Date);
    // The header's amount cell is text, unlike the amounts below it.
    QCOMPARE(sheet.types.value(0).value(5), CellType::Text);

    // The export message is cleared, so the next check sees only the print attempt. YG003 has no
    // print permission, and printing shows message "#002" instead.
    m_messages->clear();
    QTest::mouseClick(window->findChild<QToolButton *>("DaYin"), Qt::LeftButton);
    QCOMPARE(m_messages->texts(), QStringList{TGGShiWu::messageText("#002")});
}

QTEST_MAIN(tst_CompanyJournal)
#include "tst_company_journal.moc"
