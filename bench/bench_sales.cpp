// The till among 100,000 products: a 5-line cash sale with a member through
// the till posting against the same statements prepared once and run in one
// transaction; the exact-code lookup the till uses against the indexed SELECT
// by code; a code + Enter in the till window to its line and totals, the
// first and the 50th line of a sale apart; a scale label + Enter against its
// two indexed lookups; a held sale of 20 lines held and claimed, and a return
// of 2 of a sale's 5 lines against its receipt, each against the same
// statements prepared once. Commits are durable on both engines.

#include "bench_support.h"
#include "document_grid.h"
#include "held_sales.h"
#include "sale_window.h"
#include "session.h"
#include "stock_documents.h"
#include "text_formats.h"
#include "till_posting.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTextStream>

namespace {

// The benches draw codes from separate ranges of these products: 30,001 onward for sales, 40,001
// onward for lookups, 60,001 onward for the window, and 70,001 to 71,000 for labels.
constexpr int Products = 100000;
constexpr int SaleLines = 5;
constexpr int PostingTurns = 51;
constexpr int LookupTurns = 201;
constexpr int WindowSales = 41;
// A sale in the window grows to 50 lines. measureLabels also clears its grid at this count.
constexpr int WindowLines = 50;
constexpr int LabelTurns = 201;
// A held sale has 20 lines, four times the cash sale.
constexpr int HeldLines = 20;
constexpr int HoldTurns = 41;
constexpr int ReturnTurns = 41;
// Products 70,001 to 71,000 are weighed, under scale items 1 to 1,000.
constexpr int FirstWeighed = 70000;
constexpr int WeighedCount = 1000;
const QString Member = QStringLiteral("HY000001");
const QString MemberName = QStringLiteral("王小丫");
const QString Employee = QStringLiteral("YG001");
const QString EmployeeName = QStringLiteral("管理员");

// The statements a cash sale and a return both run, as the raw side prepares them.
const QString JournalInsert = QStringLiteral(
    "INSERT INTO XTWH_GongSiLiuShuiXiangXi_SJB(LS_YuanGongID,LS_DanHao,LS_LeiBie,LS_MingCheng,LS_JSMingCheng,"
    "LS_ShouRuJinE,LS_ZhiChuJine,LS_ChengBenJinE,LS_JSFangShi,LS_ShuoMing,LS_NianFen,LS_YueDu,LS_LRiQi,LS_ShiJian,"
    "LS_RiQi) VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
const QString SaleHeaderInsert = QStringLiteral("INSERT INTO XSYW_KuCunBianDing_SJB(BD_DanHao,BD_LeiXing,BD_CaoZuoYuanID,BD_YeWuYuanID,BD_YeWuID,"
    "BD_FaHuoFangShi,BD_FaHuoRiQi,BD_ZhiFuFangShi,BD_YouHuiLu,BD_YouHuiJinE,BD_FeiYong,BD_ShuiShou,"
    "BD_ShouKuanZhangHu,BD_HeJiShuLiAng,BD_HeJiJinE,BD_YouHuiHouJinE,BD_ShiShouJinE,BD_KaiPiaoJinE,"
    "BD_JieSuanQiXian,BD_JiFen,BD_ShuoMing,BD_BeiZhu,BD_ShiJian,BD_RiQi) "
    "VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
// The signed quantity is added to stock, rounded to two places, with a NULL stock counting as 0. A
// sale binds -1.00 and a return binds 1.00.
const QString StockUpdate = QStringLiteral("UPDATE XSYW_ChanPinjiBenZiLiaoXiangXi_SJB SET CP_ShuLiang=ROUND(COALESCE(CP_ShuLiang,0)+?,2),"
    "CP_ShiJian=? WHERE CP_BianHao=?");
const QString LineInsert = QStringLiteral("INSERT INTO XSYW_ChanPinKuCunBianDingXiangXi_SJB(XX_DanHao,XX_BianHaoID,XX_ShuLiang,XX_DanJia,"
    "XX_HeJi,XX_SheKou,XX_ZhiBaoShiJian,XX_BaoXiuRiQi,XX_ShuoMing,XX_BeiZhu,XX_ShiJian,XX_RiQi) "
    "VALUES(?,?,?,?,?,?,?,?,?,?,?,?)");
const QString StatisticsInsert = QStringLiteral("INSERT INTO XSYW_ChanPinChuRuKuTongJi_SJB(TJ_DanHao,TJ_CaoZuoYuanID,TJ_KeHuID,TJ_LeiBieID,"
    "TJ_BianHao,TJ_ShuLiang,TJ_DanJia,TJ_HeJi,TJ_Nian,TJ_Yue,TJ_Ri,TJ_ShuoMing,TJ_BeiZhu,TJ_ShiJian,"
    "TJ_RiQi) VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
const QString LogInsert = QStringLiteral("INSERT INTO YGZL_YuanGongCaoZuoJiLu_SJB(JL_YuanGongID,JL_CaoZuoLeiBie,JL_CaoZuoQingKuang,"
    "JL_ChuLiJieGuo,JL_ShuoMing,JL_ShiJian,JL_RiQi,JL_BeiZhu) VALUES(?,?,?,?,?,?,?,?)");

bool fill(DatabaseKind kind)
{
    QSqlQuery query(shop());
    // Each step runs only if the previous one succeeded, and the first failure makes fill return
    // false. The weighing update uses FirstWeighed 70,000 and WeighedCount 1,000: it marks CP_ID
    // 70,001 to 71,000 and sets CP_ChengMa to CP_ID − 70,000, so item 1 is CP_ID 70,001.
    return Sql::exec(query, QStringLiteral("INSERT INTO KHZL_KeHuZiLiaoXiangXi_SJB(KH_BianHao,KH_MingCheng,KH_ShouJi) "
                                           "VALUES(?,?,?)"),
                     {Member, MemberName, QStringLiteral("13800000000")})
           && addEmployee(Employee, EmployeeName)
           && fillProducts(kind, Products)
           && Sql::exec(query, QStringLiteral("UPDATE XSYW_ChanPinjiBenZiLiaoXiangXi_SJB SET CP_ChengZhong=1, "
                                              "CP_ChengMa=CP_ID-%1 WHERE CP_ID>%1 AND CP_ID<=%2")
                                   .arg(FirstWeighed)
                                   .arg(FirstWeighed + WeighedCount))
           && Sql::exec(query, QStringLiteral("INSERT INTO XTWH_XiTongCanShu_SJB(CS_MingCheng,CS_Zhi) VALUES(?,?)"),
                        {QStringLiteral("条码内容"), QStringLiteral("重量")});
}

// A weight label of scale item `item` for `grams` grams, with its check digit.
QString weightLabel(int item, int grams)
{
    // Twelve digits: 21, then the item padded to five digits, then the grams padded to five. Item
    // 7 and 385 g give 210000700385.
    QString digits = QStringLiteral("21%1%2").arg(item, 5, 10, QLatin1Char('0')).arg(grams, 5, 10, QLatin1Char('0'));
    int sum = 0;
    for (int i = 0; i < digits.size(); ++i)
        sum += digits.at(i).digitValue() * (i % 2 ? 3 : 1);
    // The outer % 10 turns a sum ending in 0 into check digit 0 instead of 10. A sum of 44 gives
    // (10 − 4) % 10 = 6, so the label is 2100007003856.
    return digits + QString::number((10 - sum % 10) % 10);
}

// Each posting in a second of its own, as tills posting apart would be.
QDateTime &clockMoment()
{
    // Initialised once. Every caller shares and moves this one value, which TextFormats reads once
    // setClock returns it.
    static QDateTime moment(QDate(2026, 12, 14), QTime(8, 0));
    return moment;
}

// Five products at 12.50, each 1.50 off for the member: 62.50 − 7.50 = 55.00.
Till::Document cashSale()
{
    Till::Document sale;
    sale.shownNumber = TextFormats::documentNumber(Till::SalePrefix);
    sale.memberNumber = Member;
    sale.memberName = MemberName;
    sale.operatorId = Employee;
    sale.operatorName = EmployeeName;
    // The products are 30,001 to 30,005 every time, so every posting moves the same five stock
    // rows. Each line has quantity 1.00 (100 cents).
    for (int i = 1; i <= SaleLines; ++i)
        sale.lines << Till::Line{productCode(30000 + i), QStringLiteral("婴儿用品%1").arg(30000 + i), QStringLiteral("标准"),
                                 QStringLiteral("件"), Money::fromCents(100), Money::fromCents(1250),
                                 Money::fromCents(150)};
    return sale;
}

// The statements Till::post runs for that sale, in its order, prepared once.
class RawCashSale
{
public:
    // The amounts are fixed strings that match cashSale's 55.00 total, so this only mirrors that
    // sale. Only the number and the line codes come from the argument.
    void post(const Till::Document &sale)
    {
        const QString number = sale.shownNumber;
        const QString now = TextFormats::now();
        const QString today = TextFormats::today();
        const QString payable = QStringLiteral("55.00");
        const QString zero = QStringLiteral("0.00");
        const QString cash = QStringLiteral("现金");
        const QString income = QStringLiteral("收入");
        const QString item = QStringLiteral("产品销售");
        // Everything up to commit is one transaction, so the raw side commits once, like a
        // posting.
        m_statements.begin();
        // If the number is already present in any of the three tables that receive it, the run
        // aborts.
        if (m_statements.found(Taken, {number, number, number}))
            qFatal("raw sale found its number taken");
        // The payable amount is added to the operator's running YG_YeWuJinE.
        m_statements.run(Cashier, {payable, Employee});
        m_statements.run(EmployeeJournal, {number, income, Employee, number, item, payable, zero, cash, today, payable,
                                           QString(), now, today, QString()});
        // Both points columns grow by the payable amount.
        m_statements.run(Points, {payable, payable, Member});
        m_statements.run(CompanyJournal, {Employee, number, income, item, MemberName, payable, zero, zero, cash, QString(),
                                          TextFormats::yearText(), TextFormats::monthText(), TextFormats::dayText(), now,
                                          today});
        // The amounts in the header: 7.50 is 5 × 1.50, 5.00 is the total quantity, 62.50 is 5 ×
        // 12.50, and 55.00 is the payable amount.
        m_statements.run(Header, {number, QStringLiteral("销售"), Employee, Employee, Member, QString(), today, cash, zero,
                                  QStringLiteral("7.50"), zero, zero, EmployeeName, QStringLiteral("5.00"),
                                  QStringLiteral("62.50"), payable, payable, payable, today, payable, QString(), QString(),
                                  now, today});
        // Three statements per line: stock down by 1.00, the detail row, and the statistics row.
        // Five lines make 15 of the statements in the run.
        for (const Till::Line &line : sale.lines) {
            m_statements.run(Stock, {QStringLiteral("-1.00"), now, line.code});
            m_statements.run(Line, {number, line.code, QStringLiteral("1.00"), QStringLiteral("12.50"),
                                    QStringLiteral("12.50"), QStringLiteral("1.50"), QStringLiteral("0"), today, QString(),
                                    QString(), now, today});
            m_statements.run(Statistic, {number, Employee, Member, QStringLiteral("销售"), line.code, QStringLiteral("1.00"),
                                         QStringLiteral("12.50"), QStringLiteral("12.50"), TextFormats::yearText(),
                                         TextFormats::monthText(), TextFormats::dayText(), QStringLiteral("1.50"), QString(),
                                         now, today});
        }
        m_statements.run(Log, {Employee, QStringLiteral("产品销售管理"), item, QStringLiteral("销售成功"),
                               QStringLiteral("单号：") + number, now, today, QString()});
        m_statements.commit();
    }

private:
    // Each enumerator indexes the statement list below, so the two must stay in the same order.
    enum { Taken, Cashier, EmployeeJournal, Points, CompanyJournal, Header, Stock, Line, Statistic, Log };
    // Prepared once per RawCashSale and reused on every post.
    PreparedStatements m_statements{{
        QStringLiteral("SELECT 1 FROM XSYW_KuCunBianDing_SJB WHERE BD_DanHao=? "
                       "UNION ALL SELECT 1 FROM XTWH_GongSiLiuShuiXiangXi_SJB WHERE LS_DanHao=? "
                       "UNION ALL SELECT 1 FROM YGZL_YuanGongShouZhi_SJB WHERE SH_DanHao=?"),
        QStringLiteral("UPDATE YGZL_YuanGongJibenXinXi_SJB SET YG_YeWuJinE=ROUND(COALESCE(YG_YeWuJinE,0)+?,2) "
                       "WHERE YG_YuanGongID=?"),
        QStringLiteral("INSERT INTO YGZL_YuanGongShouZhi_SJB(SH_DanHao,SH_LeiBie,SH_YuanGongID,SH_FaPiaoHaoMa,"
                       "SH_MingCheng,SH_ShouRuJinE,SH_ZhiChuJinE,SH_JieSuanFangShi,SH_KaiPiaoRiQi,SH_KaiPiaoJine,"
                       "SH_ShuoMing,SH_ShiJian,SH_RiQi,SH_BeiZhu) VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
        QStringLiteral("UPDATE KHZL_KeHuZiLiaoXiangXi_SJB SET KH_DangQianJiFen=ROUND(COALESCE(KH_DangQianJiFen,0)+?,2),"
                       "KH_ZongJiFen=ROUND(COALESCE(KH_ZongJiFen,0)+?,2) WHERE KH_BianHao=?"),
        JournalInsert,
        SaleHeaderInsert,
        StockUpdate,
        LineInsert,
        StatisticsInsert,
        LogInsert,
    }};
};

void measurePosting(const QString &engine)
{
    // While this measurement runs, both sides read the time through clockMoment.
    TextFormats::setClock([] { return clockMoment(); });
    RawCashSale raw;
    // The pair is unpacked as the raw median first, then the Till::post median.
    const auto [direct, posted] = medianMicrosInTurns(
        PostingTurns,
        [&] {
            // Each side moves the clock one second before its posting, so no two postings share a
            // moment.
            clockMoment() = clockMoment().addSecs(1);
            raw.post(cashSale());
        },
        [] {
            clockMoment() = clockMoment().addSecs(1);
            // A failed commit aborts with the posting's error text.
            const PostingOutcome outcome = Till::post(shop(), cashSale());
            if (!outcome.isCommitted())
                qFatal("till posting did not commit: %s", qPrintable(outcome.error));
        });
    printRow(engine, QStringLiteral("(a) engine: 5-line cash sale, raw"), direct, 0);
    printRow(engine, QStringLiteral("Till::post, same sale (vs a)"), posted, direct);
    TextFormats::setClock({});
}

// Returns the indexed SELECT's median, the measure of a scan in the window.
double measureLookup(const QString &engine)
{
    // The statement reads nine columns, the width passed to row() below.
    PreparedStatements raw{{QStringLiteral("SELECT CP_BianHao,CP_MingCheng,CP_GuiGe,CP_DanWei,CP_JinHuoJia,"
                                           "CP_XiaoShouJia,CP_ShuLiang,CP_ShuoMing,CP_PiFaJia FROM "
                                           "XSYW_ChanPinjiBenZiLiaoXiangXi_SJB WHERE CP_BianHao=?")}};
    // next is shared by both sides, so each lookup reads a product neither side has read before:
    // 40,001, 40,002 and onward.
    int next = 0;
    const auto [indexed, found] = medianMicrosInTurns(
        LookupTurns,
        [&] {
            // row(0, …, 9) runs statement 0, and an empty result means no row was found.
            if (raw.row(0, {productCode(40000 + ++next)}, 9).isEmpty())
                qFatal("indexed lookup found nothing");
        },
        [&] {
            if (!StockDocuments::productByCode(shop(), productCode(40000 + ++next)))
                qFatal("productByCode found nothing");
        });
    printRow(engine, QStringLiteral("(b) engine: indexed SELECT by code"), indexed, 0);
    printRow(engine, QStringLiteral("StockDocuments::productByCode (vs b)"), found, indexed);
    // Returned so measureWindow compares its per-scan times with the same baseline.
    return indexed;
}

// Copies and sorts. Index size/2 is the middle of an odd count and the upper middle of an even
// one. An empty vector throws from at().
double median(std::vector<double> samples)
{
    std::sort(samples.begin(), samples.end());
    return samples.at(samples.size() / 2);
}

// Code + Enter in EChanXun until the line, its member discount and the totals
// are set, and until the window has painted them; each sale starts from an
// empty grid, as after a settled sale.
void measureWindow(const QString &engine, double indexed)
{
    THChanPinXiaoShouGuanLi window;
    window.loadNow();
    window.show();
    QCoreApplication::processEvents();
    // The member is set once before any scan, so every line carries the 1.50 member discount that
    // the checks below expect.
    auto *memberBox = window.findChild<QLineEdit *>(QStringLiteral("EHuiYuanchaXun"));
    memberBox->setText(Member);
    QTest::keyClick(memberBox, Qt::Key_Return);
    auto *box = window.findChild<QLineEdit *>(QStringLiteral("EChanXun"));
    auto *grid = window.findChild<DocumentGrid *>(QStringLiteral("StringGrid1"));
    auto *amount = window.findChild<QLabel *>(QStringLiteral("LHeJiJinE"));
    auto *payable = window.findChild<QLabel *>(QStringLiteral("LYingfuJine"));
    // handled is read before pending events run, and painted after them. first and last keep the
    // 1st and 50th line of each sale.
    std::vector<double> handled, painted, first, last;
    int next = 0;
    for (int sale = 0; sale < WindowSales; ++sale) {
        // Each sale restarts at row 0, so the row checked below is the line index.
        grid->clearLines();
        QCoreApplication::processEvents();
        for (int line = 0; line < WindowLines; ++line) {
            // Codes keep counting across sales: 41 × 50 = 2,050 products, from 60,001 to 62,050,
            // and none is scanned twice.
            const QString code = productCode(60000 + ++next);
            box->setText(code);
            QElapsedTimer timer;
            timer.start();
            QTest::keyClick(box, Qt::Key_Return);
            handled.push_back(timer.nsecsElapsed() / 1000.0);
            QCoreApplication::processEvents();
            painted.push_back(timer.nsecsElapsed() / 1000.0);
            // The totals are running totals. The third line (index 2) needs 3 × 12.50 = 37.50 as
            // the amount and 3 × 11.00 = 33.00 as payable, where 11.00 is 12.50 less 1.50.
            if (grid->cell(line, DocumentGrid::CodeColumn) != code
                || grid->cell(line, DocumentGrid::DescriptionColumn) != QLatin1String("1.50")
                || amount->text() != Money::fromCents(1250 * (line + 1)).toString()
                || payable->text() != Money::fromCents(1100 * (line + 1)).toString())
                qFatal("line %d of sale %d is not shown with its totals", line + 1, sale + 1);
            // first gets one sample per sale, 41 in all, and last gets the same number.
            if (line == 0)
                first.push_back(painted.back());
            if (line == WindowLines - 1)
                last.push_back(painted.back());
        }
    }
    printRow(engine, QStringLiteral("window: to line and totals set (vs b)"), median(handled), indexed);
    printRow(engine, QStringLiteral("window: to line and totals painted (vs b)"), median(painted), indexed);
    printRow(engine, QStringLiteral("window: 1st line of a sale, painted"), median(first), 0);
    printRow(engine, QStringLiteral("window: 50th line of a sale (vs 1st)"), median(last), median(first));
}

// A label + Enter to its line and totals painted, against what it costs the
// engine: the code lookup that misses and the lookup by scale item.
void measureLabels(const QString &engine)
{
    // Statement 0 looks up a label as a product code, and statement 1 looks it up by scale item.
    // Each reads ten columns.
    PreparedStatements raw{{QStringLiteral("SELECT CP_BianHao,CP_MingCheng,CP_GuiGe,CP_DanWei,CP_JinHuoJia,"
                                           "CP_XiaoShouJia,CP_ShuLiang,CP_ShuoMing,CP_PiFaJia,CP_ChengZhong FROM "
                                           "XSYW_ChanPinjiBenZiLiaoXiangXi_SJB WHERE CP_BianHao=?"),
                            QStringLiteral("SELECT CP_BianHao,CP_MingCheng,CP_GuiGe,CP_DanWei,CP_JinHuoJia,"
                                           "CP_XiaoShouJia,CP_ShuLiang,CP_ShuoMing,CP_PiFaJia,CP_ChengZhong FROM "
                                           "XSYW_ChanPinjiBenZiLiaoXiangXi_SJB WHERE CP_ChengMa=?")}};
    THChanPinXiaoShouGuanLi window;
    window.loadNow();
    window.show();
    QCoreApplication::processEvents();
    auto *box = window.findChild<QLineEdit *>(QStringLiteral("EChanXun"));
    auto *grid = window.findChild<DocumentGrid *>(QStringLiteral("StringGrid1"));
    int next = 0;
    int lines = 0;
    const auto [lookups, scanned] = medianMicrosInTurns(
        LabelTurns,
        [&] {
            // ++next % 1000 is evaluated before the + 1, so next = 1 gives item 2, next = 999
            // gives 1000, and next = 1000 gives 1. Items stay within 1 to 1,000.
            const int item = 1 + ++next % WeighedCount;
            // A label is expected to miss as a code and hit as a scale item. Any other result
            // aborts.
            if (!raw.row(0, {weightLabel(item, 385)}, 10).isEmpty() || raw.row(1, {item}, 10).isEmpty())
                qFatal("label lookups found the wrong rows");
        },
        [&] {
            // lines is the row the next label lands on. At 50 the grid is cleared within that
            // turn, and counting starts again at row 0.
            if (lines == WindowLines) {
                grid->clearLines();
                QCoreApplication::processEvents();
                lines = 0;
            }
            const int item = 1 + ++next % WeighedCount;
            box->setText(weightLabel(item, 385));
            QTest::keyClick(box, Qt::Key_Return);
            QCoreApplication::processEvents();
            // 385 g shows as quantity 0.385.
            if (grid->cell(lines++, DocumentGrid::QuantityColumn) != QLatin1String("0.385"))
                qFatal("the label added no line");
        });
    printRow(engine, QStringLiteral("(c) engine: code miss + scale item lookup"), lookups, 0);
    printRow(engine, QStringLiteral("window: label + Enter, painted (vs c)"), scanned, lookups);
}

HeldSales::HeldSale heldSale()
{
    // cashSale's member and operator are kept, and its five lines are replaced by twenty.
    Till::Document d = cashSale();
    d.lines.clear();
    for (int i = 1; i <= HeldLines; ++i)
        d.lines << Till::Line{productCode(30000 + i), QStringLiteral("婴儿用品%1").arg(30000 + i), QStringLiteral("标准"),
                              QStringLiteral("件"), Money::fromCents(100), Money::fromCents(1250), Money::fromCents(150)};
    return HeldSales::fromDocument(d);
}

// The statements a hold and a claim run, prepared once.
class RawHeldSale
{
public:
    void hold(const HeldSales::HeldSale &sale, const QString &key)
    {
        const QString now = TextFormats::now();
        m_statements.begin();
        // The header goes in first, then one row per line under the same key, then the log, all in
        // one transaction.
        m_statements.run(Header, {key, sale.till, sale.operatorId, sale.operatorName, sale.memberNumber, sale.memberName,
                                  sale.memo, sale.lineCount, sale.payable.toString(), now});
        // Each line stores its quantity, grams, label, price, discount and amount as text.
        for (const Till::Line &line : sale.lines)
            m_statements.run(Line, {key, line.code, line.name, line.quantity.toString(), line.grams, line.label,
                                    line.price.toString(), line.discount.toString(), line.amount().toString()});
        m_statements.run(Log, {Employee, QStringLiteral("产品销售管理"), QStringLiteral("挂单"), QStringLiteral("挂单成功"),
                               QStringLiteral("会员：%1").arg(sale.memberNumber), now, TextFormats::today(), QString()});
        m_statements.commit();
    }
    void claim(const QString &key)
    {
        const QString now = TextFormats::now();
        m_statements.begin();
        // The header is deleted first. The lines are then read, must exist, and are deleted after
        // that.
        m_statements.run(TakeHeader, {key});
        // An empty read aborts, since the claim would otherwise time an empty sale.
        if (!m_statements.found(ReadLines, {key}))
            qFatal("raw claim found no lines");
        m_statements.run(DeleteLines, {key});
        m_statements.run(Log, {Employee, QStringLiteral("产品销售管理"), QStringLiteral("取单"), QStringLiteral("取单成功"),
                               QStringLiteral("会员：%1").arg(Member), now, TextFormats::today(), QString()});
        m_statements.commit();
    }

private:
    // The enumerators index the list below and must keep its order.
    enum { Header, Line, Log, TakeHeader, ReadLines, DeleteLines };
    PreparedStatements m_statements{{
        QStringLiteral("INSERT INTO XSYW_GuaDan_SJB(GD_BianHao,GD_ShouYinTai,GD_CaoZuoYuanID,GD_CaoZuoYuan,"
                       "GD_HuiYuanBianHao,GD_HuiYuanMingCheng,GD_ShuoMing,GD_HangShu,GD_YingFuJinE,GD_ShiJian) "
                       "VALUES(?,?,?,?,?,?,?,?,?,?)"),
        QStringLiteral("INSERT INTO XSYW_GuaDanXiangXi_SJB(GX_BianHao,GX_ChanPinBianHao,GX_MingCheng,GX_ShuLiang,"
                       "GX_KeZhong,GX_TiaoMa,GX_DanJia,GX_SheKou,GX_HeJi) VALUES(?,?,?,?,?,?,?,?,?)"),
        LogInsert,
        QStringLiteral("DELETE FROM XSYW_GuaDan_SJB WHERE GD_BianHao=?"),
        QStringLiteral("SELECT GX_ChanPinBianHao,GX_MingCheng,GX_ShuLiang,GX_KeZhong,GX_TiaoMa,GX_DanJia,GX_SheKou,"
                       "GX_HeJi FROM XSYW_GuaDanXiangXi_SJB WHERE GX_BianHao=? ORDER BY GX_ID"),
        QStringLiteral("DELETE FROM XSYW_GuaDanXiangXi_SJB WHERE GX_BianHao=?"),
    }};
};

void measureHeldSales(const QString &engine)
{
    // Built once; each turn holds and claims the same sale.
    const HeldSales::HeldSale sale = heldSale();
    RawHeldSale raw;
    int next = 0;
    const auto [direct, held] = medianMicrosInTurns(
        HoldTurns,
        [&] {
            // Keys RAW1, RAW2 and so on keep each raw hold distinct.
            const QString key = QStringLiteral("RAW%1").arg(++next);
            raw.hold(sale, key);
            // Claiming right after holding removes the rows again, so the held tables do not grow
            // across turns.
            raw.claim(key);
        },
        [&] {
            const PostingOutcome outcome = HeldSales::hold(shop(), sale);
            HeldSales::HeldSale listed = sale;
            // The claim needs the key that the hold returned in outcome.number, and the copy
            // carries it.
            listed.key = outcome.number;
            // The claim runs only if the hold committed. A failure of either one aborts.
            if (!outcome.isCommitted() || !HeldSales::claim(shop(), listed).outcome.isCommitted())
                qFatal("hold or claim did not commit");
        });
    printRow(engine, QStringLiteral("(d) engine: hold + claim of 20 lines, raw"), direct, 0);
    printRow(engine, QStringLiteral("HeldSales::hold + claim (vs d)"), held, direct);
}

// The statements Till::postReturn runs for 2 lines of a member's cash sale,
// prepared once: the number, the sale, each line's guarded counter and the
// line read back, the sale's guarded refund and its read, the cash, the
// journals and the points, the header, stock + line + statistics per line, the log.
class RawReturn
{
public:
    // The amounts are fixed for two lines of cashSale: refund 22.00 = 2 × 11.00, discount 3.00 = 2
    // × 1.50, gross 25.00 = 2 × 12.50.
    void post(const Till::Sale &sale, const QString &number)
    {
        const QString now = TextFormats::now();
        const QString today = TextFormats::today();
        const QString refund = QStringLiteral("22.00");
        const QString zero = QStringLiteral("0.00");
        const QString cash = QStringLiteral("现金");
        const QString expense = QStringLiteral("支出");
        const QString item = QStringLiteral("产品退货");
        m_s.begin();
        // Aborts if the new number is already in use or if the sale cannot be read as a 销售 row.
        if (m_s.found(Taken, {number, number, number}) || !m_s.found(ReadSale, {sale.number}))
            qFatal("raw return found its number taken or no sale");
        for (int i = 0; i < 2; ++i) {
            // The guard adds 1.00 only while the returned cents plus 100 stay within the line's
            // quantity in cents. With 1.00 sold, 0 + 100 ≤ 100 passes. A second return of the same
            // line would give 200 ≤ 100 and update nothing.
            m_s.run(Guard, {QStringLiteral("1.00"), sale.lines.at(i).id, 100});
            // The read-back checks that the line belongs to this sale. It does not check that the
            // guard changed a row.
            if (!m_s.found(ReadLine, {sale.lines.at(i).id, sale.number}))
                qFatal("raw return lost its line");
        }
        // The same guard applies to the sale's refunded total in cents: 0 + 2200 ≤ 5500 for the
        // 55.00 collected.
        m_s.run(RefundGuard, {refund, sale.number, 2200});
        if (!m_s.found(ReadRefunded, {sale.number}))
            qFatal("raw return lost its sale");
        // The operator's running amount drops by the 22.00 refund.
        m_s.run(Cashier, {QStringLiteral("-22.00"), Employee});
        m_s.run(EmployeeJournal, {number, expense, Employee, number, item, zero, refund, cash, today, refund, QString(),
                                  now, today, QString()});
        // Only the current points column is reduced; the total is left as it was.
        m_s.run(Points, {QStringLiteral("-22.00"), Member});
        m_s.run(CompanyJournal, {Employee, number, expense, item, MemberName, zero, refund, zero, cash, QString(),
                                 TextFormats::yearText(), TextFormats::monthText(), TextFormats::dayText(), now, today});
        m_s.run(Header, {number, QStringLiteral("退货"), Employee, Employee, Member, QString(), today, cash, zero,
                         QStringLiteral("3.00"), zero, zero, EmployeeName, QStringLiteral("2.00"), QStringLiteral("25.00"),
                         refund, refund, refund, today, QStringLiteral("22.00"), QString(), QString(), now, today});
        // This runs after the header insert because it sets BD_YuanDanHao on the row that insert
        // created, linking that row to the original sale.
        m_s.run(SaleNumber, {sale.number, number});
        // Each returned line puts 1.00 back into stock, then adds its detail and statistics rows
        // as the sale did.
        for (int i = 0; i < 2; ++i) {
            const QString code = sale.lines.at(i).code;
            m_s.run(Stock, {QStringLiteral("1.00"), now, code});
            m_s.run(Line, {number, code, QStringLiteral("1.00"), QStringLiteral("12.50"), QStringLiteral("12.50"),
                           QStringLiteral("1.50"), QStringLiteral("0"), today, QString(), QString(), now, today});
            m_s.run(Statistic, {number, Employee, Member, QStringLiteral("退货"), code, QStringLiteral("1.00"),
                                QStringLiteral("12.50"), QStringLiteral("12.50"), TextFormats::yearText(),
                                TextFormats::monthText(), TextFormats::dayText(), QStringLiteral("1.50"), QString(), now,
                                today});
        }
        m_s.run(Log, {Employee, QStringLiteral("产品退货管理"), QStringLiteral("按单退货"), QStringLiteral("退货成功"),
                      QStringLiteral("单号：%1，原单：%2").arg(number, sale.number), now, today, QString()});
        m_s.commit();
    }

private:
    // The enumerators index the list below and must keep its order.
    enum { Taken, ReadSale, Guard, ReadLine, RefundGuard, ReadRefunded, Cashier, EmployeeJournal, Points,
           CompanyJournal, Header, SaleNumber, Stock, Line, Statistic, Log };
    PreparedStatements m_s{{
        QStringLiteral("SELECT 1 FROM XSYW_KuCunBianDing_SJB WHERE BD_DanHao=? "
                       "UNION ALL SELECT 1 FROM XTWH_GongSiLiuShuiXiangXi_SJB WHERE LS_DanHao=? "
                       "UNION ALL SELECT 1 FROM YGZL_YuanGongShouZhi_SJB WHERE SH_DanHao=?"),
        QStringLiteral("SELECT BD_DanHao,BD_RiQi,BD_ZhiFuFangShi,BD_YeWuID,KH_MingCheng,BD_ShiShouJinE,BD_YiTuiJinE,"
                       "BD_JiFen,KH_BianHao FROM XSYW_KuCunBianDing_SJB LEFT JOIN KHZL_KeHuZiLiaoXiangXi_SJB ON "
                       "KH_BianHao=BD_YeWuID WHERE BD_DanHao=? AND BD_LeiXing='销售'"),
        QStringLiteral("UPDATE XSYW_ChanPinKuCunBianDingXiangXi_SJB SET XX_YiTuiShuLiang=ROUND(COALESCE(XX_YiTuiShuLiang,0)"
                       "+?,2) WHERE XX_ID=? AND ROUND(COALESCE(XX_YiTuiShuLiang,0)*100)+?<=ROUND(COALESCE(XX_ShuLiang,0)*100)"),
        QStringLiteral("SELECT XX_ID,XX_BianHaoID,CP_MingCheng,CP_GuiGe,CP_DanWei,XX_ShuLiang,XX_YiTuiShuLiang,XX_DanJia,"
                       "XX_SheKou,XX_HeJi,XX_ShuoMing FROM XSYW_ChanPinKuCunBianDingXiangXi_SJB LEFT JOIN "
                       "XSYW_ChanPinjiBenZiLiaoXiangXi_SJB ON CP_BianHao=XX_BianHaoID WHERE XX_ID=? AND XX_DanHao=?"),
        QStringLiteral("UPDATE XSYW_KuCunBianDing_SJB SET BD_YiTuiJinE=ROUND(COALESCE(BD_YiTuiJinE,0)+?,2) WHERE "
                       "BD_DanHao=? AND ROUND(COALESCE(BD_YiTuiJinE,0)*100)+?<=ROUND(COALESCE(BD_ShiShouJinE,0)*100)"),
        QStringLiteral("SELECT BD_YiTuiJinE FROM XSYW_KuCunBianDing_SJB WHERE BD_DanHao=?"),
        QStringLiteral("UPDATE YGZL_YuanGongJibenXinXi_SJB SET YG_YeWuJinE=ROUND(COALESCE(YG_YeWuJinE,0)+?,2) "
                       "WHERE YG_YuanGongID=?"),
        QStringLiteral("INSERT INTO YGZL_YuanGongShouZhi_SJB(SH_DanHao,SH_LeiBie,SH_YuanGongID,SH_FaPiaoHaoMa,"
                       "SH_MingCheng,SH_ShouRuJinE,SH_ZhiChuJinE,SH_JieSuanFangShi,SH_KaiPiaoRiQi,SH_KaiPiaoJine,"
                       "SH_ShuoMing,SH_ShiJian,SH_RiQi,SH_BeiZhu) VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
        QStringLiteral("UPDATE KHZL_KeHuZiLiaoXiangXi_SJB SET KH_DangQianJiFen=ROUND(COALESCE(KH_DangQianJiFen,0)+?,2) "
                       "WHERE KH_BianHao=?"),
        JournalInsert,
        SaleHeaderInsert,
        QStringLiteral("UPDATE XSYW_KuCunBianDing_SJB SET BD_YuanDanHao=? WHERE BD_DanHao=?"),
        StockUpdate,
        LineInsert,
        StatisticsInsert,
        LogInsert,
    }};
};

// Sales to return from are posted beforehand, outside the measured turns.
void measureReturns(const QString &engine)
{
    // The sales for the returns are posted under the bench clock too, each one second apart.
    TextFormats::setClock([] { return clockMoment(); });
    QList<Till::Sale> sales;
    // Both sides take one sale per turn from the same list, so 41 turns need 82 sales and no sale
    // is returned twice.
    for (int i = 0; i < 2 * ReturnTurns; ++i) {
        clockMoment() = clockMoment().addSecs(1);
        const PostingOutcome sold = Till::post(shop(), cashSale());
        // readSale supplies the line ids the return targets. A failed commit or a failed read
        // aborts.
        const std::optional<Till::Sale> sale = sold.isCommitted() ? Till::readSale(shop(), sold.number) : std::nullopt;
        if (!sale)
            qFatal("no sale to return from");
        sales << *sale;
    }
    RawReturn raw;
    int next = 0;
    const auto [direct, posted] = medianMicrosInTurns(
        ReturnTurns,
        [&] {
            clockMoment() = clockMoment().addSecs(1);
            // Each turn uses up the next sale in the list.
            raw.post(sales.at(next++), TextFormats::documentNumber(Till::ReturnPrefix));
        },
        [&] {
            clockMoment() = clockMoment().addSecs(1);
            const Till::Sale &sale = sales.at(next++);
            // Returns 1.00 (100 cents) of each of the sale's first two lines, matching the raw
            // side's guard and amounts.
            const Till::SaleReturn r{sale.number,
                                     {{sale.lines.at(0).id, Money::fromCents(100)}, {sale.lines.at(1).id, Money::fromCents(100)}},
                                     TextFormats::documentNumber(Till::ReturnPrefix), Employee, EmployeeName, {}};
            const PostingOutcome outcome = Till::postReturn(shop(), r);
            if (!outcome.isCommitted())
                qFatal("return did not commit: %s", qPrintable(outcome.error));
        });
    printRow(engine, QStringLiteral("(e) engine: return of 2 of 5 lines, raw"), direct, 0);
    printRow(engine, QStringLiteral("Till::postReturn, same return (vs e)"), posted, direct);
    TextFormats::setClock({});
}

} // namespace

int main(int argc, char *argv[])
{
    // This is set before QApplication exists, so the windows need no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TTData data;
    session().CaoZuoYuanID = Employee;
    session().CaoZuoYuan = EmployeeName;
    session().Xing_shu = 30;
    BenchDatabases databases;
    QTextStream(stdout) << "Products: " << Products << "; postings: medians of " << PostingTurns
                        << " turns; lookups: " << LookupTurns << " turns; window: " << WindowSales << " sales of "
                        << WindowLines << " lines" << Qt::endl;
    // For each engine, after its fill: the durability line first, then each measurement in this
    // order.
    onBothEngines(databases, fill, [](const QString &engine, DatabaseKind kind) {
        QTextStream(stdout) << engine << ": " << durability(kind) << Qt::endl;
        measurePosting(engine);
        // measureLookup runs first, and its indexed median becomes the window's reference.
        measureWindow(engine, measureLookup(engine));
        measureLabels(engine);
        measureHeldSales(engine);
        measureReturns(engine);
    });
    return 0;
}
