#include "account_fixture.h"
#include "account_postings.h"
#include "day_close.h"
#include "day_close_window.h"
#include "handover_window.h"
#include "ledger_snapshot.h"
#include "member_money.h"
#include "money_literal.h"
#include "print_test_support.h"
#include "print_window.h"
#include "printing_module.h"
#include "scripted_messages.h"
#include "session.h"
#include "text_formats.h"
#include "till_posting.h"
#include "xlsx_reader.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

// A day of two cashiers closed to the cent: the report's figures against the
// balances the postings moved.
class tst_DayClose : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void figuresMatchTheLedger();
    void ownFiguresWithoutAllEmployees();
    void printAndExportCarryTheFigures();

private:
    void runDay();
    DayClose::Report todaysReport(const QString &operatorId = {}) const;

    std::unique_ptr<ScriptedMessages> m_messages;
    std::unique_ptr<AccountShop> m_shop;
    std::unique_ptr<PrintTest::PdfPrinter> m_printer;
};

namespace {

const QString Member = QStringLiteral("QH000001");

// The order must match the report's rows, because each value indexes both an operator's list of
// cells and the table's rows. In the export it is offset by one for the header row.
enum Row { SaleCash, SaleWeChat, SaleAlipay, SaleCard, SaleAccount, Return, TopUp, Bonus, Withdrawal, CashEntry,
           Transfer, Handover, Opening, Expected, Counted, Difference };

void type(QLineEdit *box, const QString &text)
{
    // The box is cleared first, so the typed keys replace any text instead of adding to it.
    box->clear();
    QTest::keyClicks(box, text);
}

Till::Document sale(Till::Payment payment, const QString &operatorId, bool member = false)
{
    Till::Document d;
    d.payment = payment;
    d.operatorId = operatorId;
    if (member)
        d.memberNumber = Member, d.memberName = "王小丫";
    // The last field is 3 for member sales and 0 otherwise. The member sale on account is
    // therefore reported as 27.00, not 30.00.
    d.lines = {{"P30", "奶瓶", "", "个", 1_yuan, 30_yuan, member ? 3_yuan : 0_yuan}};
    return d;
}

void post(const PostingOutcome &outcome)
{
    QVERIFY2(outcome.isCommitted(), qPrintable(outcome.error));
}

int column(const DayClose::Report &report, const QString &operatorId)
{
    // This returns -1 when the operator has no column in the report.
    return int(report.operatorIds.indexOf(operatorId));
}

QString cell(const DayClose::Report &report, const QString &operatorId, Row row)
{
    // An empty ID picks the last column, the shop total. value() turns a missing column or row
    // into a default Cell instead of an out-of-range access.
    const int at = operatorId.isEmpty() ? int(report.columns.size()) - 1 : column(report, operatorId);
    const DayClose::Cell &c = report.columns.value(at).value(row);
    // The cell is read as "count|amount", for example "1|98.50", so one comparison checks both.
    return QString::number(c.count) + "|" + c.amount.toString();
}

} // namespace

void tst_DayClose::init()
{
    m_messages = std::make_unique<ScriptedMessages>();
    m_shop = std::make_unique<AccountShop>();
    // The printer writes under the shop's data root, which is where printAndExportCarryTheFigures
    // collects its PDF.
    m_printer = std::make_unique<PrintTest::PdfPrinter>(m_shop->fixture.dataRoot());
    registerPrinting();
    PickerStandIn::install();
    m_shop->fixture.exec("INSERT INTO KHZL_KeHuZiLiaoXiangXi_SJB(KH_BianHao,KH_MingCheng,KH_DangQianYuCun,KH_XiaoFeiZongE,"
                         "KH_DangQianJiFen,KH_ZongJiFen) VALUES(?,?,?,?,?,?)",
                         {Member, "王小丫", "100", "0", "0", "0"});
    m_shop->fixture.exec("INSERT INTO XSYW_ChanPinjiBenZiLiaoXiangXi_SJB(CP_BianHao,CP_MingCheng,CP_XiaoShouJia,"
                         "CP_PiFaJia,CP_ShuLiang) VALUES(?,?,?,?,?)",
                         {"P30", "奶瓶", "30", "27", "10"});
}

void tst_DayClose::cleanup()
{
    // runDay and printAndExportCarryTheFigures change the operator, so it is set back to YG002 for
    // the next test.
    session().CaoZuoYuanID = "YG002";
    m_printer.reset();
    m_shop.reset();
    m_messages.reset();
}

// 张三 (100.00) counts 98.50 and hands 30.00 to 李四 (50.00) in the window,
// then books a day at the till, the member desk and the money windows; 李四
// sells once.
void tst_DayClose::runDay()
{
    {
        // The block scope destroys the handover window before the day's postings are made.
        THYuanGongJiaoBanGuinLi window;
        QSignalSpy opened(&window, &THYuanGongJiaoBanGuinLi::opened);
        window.show();
        QVERIFY(opened.wait());
        // Printing is unchecked, so the handover does not produce a print.
        window.findChild<QCheckBox *>("CDaYin")->setChecked(false);
        PickerStandIn::queue({"YG003|李四"});
        QTest::mouseClick(window.findChild<QPushButton *>("BXuanZe"), Qt::LeftButton);
        // The handover moves 30 to YG003. The counted 98.50 against an opening of 100.00 gives the
        // -1.50 difference checked later.
        type(window.findChild<QLineEdit *>("JinE"), "30");
        type(window.findChild<QLineEdit *>("ShiDianJinE"), "98.50");
        // Two confirmations are queued for the questions the F1 submit asks.
        m_messages->queueAnswer(true);
        m_messages->queueAnswer(true);
        PasswordAnswer answer("li");
        QTest::keyClick(&window, Qt::Key_F1);
        // The window hides itself once the handover has gone through.
        QVERIFY(!window.isVisible());
    }
    const QSqlDatabase db = m_shop->fixture.shop();
    using Till::Payment;
    post(Till::post(db, sale(Payment::Cash, "YG002")));
    post(Till::post(db, sale(Payment::WeChat, "YG002")));
    post(Till::post(db, sale(Payment::Account, "YG002", true)));
    // This is a return of a cash sale with 5.00 refunded, reported as Return 1|5.00.
    Till::Document giveBack = sale(Payment::Cash, "YG002");
    giveBack.direction = Till::Direction::Return;
    giveBack.refund = 5_yuan;
    post(Till::post(db, giveBack));
    // The two top-ups make TopUp 2|80.00 (50 + 30), and the 10.00 bonus is counted apart.
    post(MemberMoney::postTopUp(db, {.memberNumber = Member, .memberName = "王小丫", .amount = 50_yuan,
                                     .bonus = 10_yuan, .operatorId = "YG002"}));
    post(MemberMoney::postTopUp(db, {.memberNumber = Member, .memberName = "王小丫", .amount = 30_yuan,
                                     .payment = MemberMoney::Payment::Alipay, .operatorId = "YG002"}));
    post(MemberMoney::postWithdrawal(db, {.memberNumber = Member, .memberName = "王小丫", .amount = 8_yuan,
                                          .operatorId = "YG002"}));
    post(AccountPostings::bookCash(db, {.kind = "收入", .operatorId = "YG002", .name = "废品", .amount = 12.34_yuan}));
    post(AccountPostings::bookTransfer(db, {.kind = "操作员转公司现金账户", .operatorId = "YG002",
                                            .operatorName = "张三", .amount = 20_yuan}));
    // Only the transfer to the company cash account shows as YG002's Transfer of -20.00. This
    // card-account transfer does not.
    post(AccountPostings::bookTransfer(db, {.kind = "公司银联账户业务转出", .operatorId = "YG002",
                                            .operatorName = "张三", .amount = 25_yuan}));
    // YG003's cash sale is posted while the session names YG003, then the session is set back.
    // Cash sales then total 2|60.00.
    session().CaoZuoYuanID = "YG003";
    post(Till::post(db, sale(Payment::Cash, "YG003")));
    session().CaoZuoYuanID = "YG002";
}

DayClose::Report tst_DayClose::todaysReport(const QString &operatorId) const
{
    const QDate today = QDate::fromString(TextFormats::today(), Qt::ISODate);
    const auto figures = DayClose::collect(m_shop->fixture.shop(), today, today, operatorId);
    // An empty Report is returned when collect fails.
    return figures ? DayClose::report(*figures, today) : DayClose::Report{};
}

void tst_DayClose::figuresMatchTheLedger()
{
    // The snapshot is taken before runDay, so `change` holds only what the day's postings moved.
    const LedgerSnapshot before = LedgerSnapshot::take(m_shop->fixture.shop());
    runDay();
    const LedgerSnapshot after = LedgerSnapshot::take(m_shop->fixture.shop());
    const LedgerChange change(before, after);
    const QDate today = QDate::fromString(TextFormats::today(), Qt::ISODate);
    const auto figures = DayClose::collect(m_shop->fixture.shop(), today, today, {});
    QVERIFY(figures);
    const DayClose::Report report = DayClose::report(*figures, today);

    for (const QString id : {"YG002", "YG003"}) {
        QVERIFY(column(report, id) >= 0);
        const QList<DayClose::Cell> &own = report.columns.at(column(report, id));
        // For each cashier, the expected cash less the opening equals the change in that
        // employee's cash. The two ends also match the snapshots one by one.
        QCOMPARE((own.at(Expected).amount - own.at(Opening).amount).toString(), change.employeeCash.value(id).toString());
        QCOMPARE(own.at(Expected).amount.toString(), after.employeeCash.value(id).toString());
        QCOMPARE(own.at(Opening).amount.toString(), before.employeeCash.value(id).toString());
    }
    QCOMPARE(cell(report, "YG002", Counted), QString("1|98.50"));
    QCOMPARE(cell(report, "YG002", Difference), QString("1|-1.50"));
    QCOMPARE(cell(report, "YG002", Handover), QString("1|-30.00"));
    QCOMPARE(cell(report, "YG003", Handover), QString("1|30.00"));
    QCOMPARE(cell(report, "YG002", CashEntry), QString("1|12.34"));
    QCOMPARE(cell(report, "YG002", Transfer), QString("1|-20.00"));
    QCOMPARE(cell(report, {}, SaleCash), QString("2|60.00"));
    QCOMPARE(cell(report, {}, SaleWeChat), QString("1|30.00"));
    QCOMPARE(cell(report, {}, SaleAccount), QString("1|27.00"));
    QCOMPARE(cell(report, {}, Return), QString("1|5.00"));
    QCOMPARE(cell(report, {}, TopUp), QString("2|80.00"));
    QCOMPARE(cell(report, {}, Bonus), QString("1|10.00"));
    QCOMPARE(cell(report, {}, Withdrawal), QString("1|8.00"));

    // What reached the company's channels: non-cash documents and the company's transfers.
    QMap<QString, Money> channels;
    Money members;
    for (const DayClose::Figure &f : *figures) {
        // Sales and top-ups paid in cash or from the member account stay out of the company
        // channels. Every company transfer counts under its payment.
        const bool document = f.kind == u"销售" || f.kind == u"充值";
        if ((document && f.payment != u"现金" && f.payment != u"账户") || f.kind == DayClose::CompanyTransfer)
            channels[f.payment] += f.amount;
        // The member's balance rises by top-ups and the bonus and falls by withdrawals and account
        // sales: 50 + 30 + 10 - 8 - 27 = 55.00.
        if (f.kind == u"充值" || f.kind == DayClose::Bonus)
            members += f.amount;
        if (f.kind == u"提现" || (f.kind == u"销售" && f.payment == u"账户"))
            members -= f.amount;
    }
    QCOMPARE(channels, change.companyAccount);
    QCOMPARE(members.toString(), change.memberBalance.value(Member).toString());
}

void tst_DayClose::ownFiguresWithoutAllEmployees()
{
    runDay();
    THRiJieBaoBiao window;
    QSignalSpy loaded(&window, &THRiJieBaoBiao::loaded);
    window.show();
    QVERIFY(loaded.wait());
    auto *table = window.findChild<QTableWidget *>("BiaoGe");
    // YG002 lacks the all-employees view, so there are four columns: a count and an amount for
    // itself and for the shop total.
    QCOMPARE(table->columnCount(), 4);
    QCOMPARE(table->horizontalHeaderItem(1)->text(), QString("张三金额"));
    QCOMPARE(table->horizontalHeaderItem(3)->text(), QString("全店合计金额"));
    QCOMPARE(table->item(SaleCash, 1)->text(), QString("30.00"));
    // The total shows 30.00, not 60.00, so YG003's cash sale stays out of this restricted view.
    QCOMPARE(table->item(SaleCash, 3)->text(), QString("30.00"));
}

void tst_DayClose::printAndExportCarryTheFigures()
{
    runDay();
    session().CaoZuoYuanID = "YG001";
    THRiJieBaoBiao window;
    QSignalSpy loaded(&window, &THRiJieBaoBiao::loaded);
    window.show();
    QVERIFY(loaded.wait());
    auto *table = window.findChild<QTableWidget *>("BiaoGe");
    // YG001 sees both cashiers: two columns each plus two for the total.
    QCOMPARE(table->columnCount(), 6);
    QCOMPARE(table->horizontalHeaderItem(2)->text(), QString("李四笔数"));
    QCOMPARE(table->verticalHeaderItem(Counted)->text(), QString("实点现金"));

    // The modal print window is answered by pressing F3 in it, and exactly one PDF must result.
    PrintTest::whenModal<THXiTongDaYin>([](THXiTongDaYin *print) { QTest::keyClick(print, Qt::Key_F3); });
    QTest::mouseClick(window.findChild<QPushButton *>("DaYin"), Qt::LeftButton);
    QCOMPARE(m_printer->files().size(), 1);
    const QString text = PrintTest::pdfText(m_printer->files().first());
    for (const char *wanted : {"日结报表", "【张三】", "【李四】", "【全店合计】", "销售（现金）", "98.50", "-1.50", "12.34"})
        QVERIFY2(text.contains(QString::fromUtf8(wanted)), wanted);

    const QString file = QDir(m_shop->fixture.dataRoot()).filePath("日结.xlsx");
    m_messages->queueSaveFile(file);
    // The export asks whether to open the file. The answer is no.
    m_messages->queueAnswer(false);
    QTest::mouseClick(window.findChild<QPushButton *>("DaoChu"), Qt::LeftButton);
    const XlsxContent sheet = readXlsx(file);
    QCOMPARE(sheet.rows.value(0).value(1), QString("张三笔数"));
    // Row Counted + 1 skips the header row. YG003 counted nothing (0 and 0.00), so the total
    // equals YG002's 1 and 98.50.
    QCOMPARE(sheet.rows.value(Counted + 1), (QStringList{"实点现金", "1", "98.50", "0", "0.00", "1", "98.50"}));
    // Counts and amounts are written as numbers and only the label as text, so the sheet can sum
    // them.
    QCOMPARE(sheet.types.value(Counted + 1), (QList<CellType>{CellType::Text, CellType::Number, CellType::Number,
                                                              CellType::Number, CellType::Number, CellType::Number,
                                                              CellType::Number}));
    QCOMPARE(sheet.rows.value(SaleCash + 1).value(0), QString("销售（现金）"));
}

QTEST_MAIN(tst_DayClose)
#include "tst_day_close.moc"
