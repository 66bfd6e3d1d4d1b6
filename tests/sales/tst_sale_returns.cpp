/*
 * Exercises returns against stored sales. Each test builds a shop database through ShopFixture,
 * seeds it with addShop, posts a sale with post and reads it back with readSale. It then builds a
 * SaleReturn with giveBack and checks postReturn through ReturnFigures, LedgerSnapshot differences
 * and direct queries on the written rows. init resets the global session before every test, and
 * ScriptedMessages or CountingMessages capture message boxes so refusals can be compared by text.
 * One test runs two threads on separately named connections against the same sales to show that
 * each line is refunded only once.
 */
#include "counting_messages.h"
#include "first_release.h"
#include "ledger_snapshot.h"
#include "money_literal.h"
#include "scripted_messages.h"
#include "session.h"
#include "shop_fixture.h"
#include "shop_schema.h"
#include "till_posting.h"

#include <QTest>

#include <atomic>
#include <thread>

using namespace Till;
using namespace LedgerTables;

// Registers Payment with Qt's meta-type system so it can be a QTest data column and be read back
// with QFETCH.
Q_DECLARE_METATYPE(Till::Payment)

namespace {

// Keys shared by the seeded rows, the sale documents and the session, so returns find the same
// member and operator the sale used.
const QString Member = QStringLiteral("QH000001");
const QString Operator = QStringLiteral("YG002");

// Seeds a member with a balance of 500 and no points, an operator with 200, and two products with
// 10 in stock each; the apostrophes in the names are carried into every statement that later
// copies them.
void addShop(const ShopFixture &fixture)
{
    fixture.exec("INSERT INTO KHZL_KeHuZiLiaoXiangXi_SJB(KH_BianHao,KH_MingCheng,KH_DangQianYuCun,KH_XiaoFeiZongE,"
                 "KH_DangQianJiFen,KH_ZongJiFen) VALUES(?,?,?,?,?,?)",
                 {Member, "王'小丫", "500", "0", "0", "0"});
    fixture.exec("INSERT INTO YGZL_YuanGongJibenXinXi_SJB(YG_YuanGongID,YG_XingMing,YG_YeWuJinE) VALUES(?,?,?)",
                 {Operator, "李收银", "200"});
    const QString product = "INSERT INTO XSYW_ChanPinjiBenZiLiaoXiangXi_SJB(CP_BianHao,CP_MingCheng,CP_XiaoShouJia,"
                            "CP_PiFaJia,CP_ShuLiang) VALUES(?,?,?,?,?)";
    fixture.exec(product, {"P30", "奶'瓶", "30", "27", "10"});
    fixture.exec(product, {"P50", "尿不湿", "50", "45", "10"});
}

// Builds a single-unit line named after its code; memberSale's payable of 99.00 assumes that one
// unit per line.
Line line(const QString &code, Money price, Money discount)
{
    return {code, code + "名", "", "个", 1_yuan, price, discount};
}

// 30.00, 30.00 and 50.00 at member prices: payable 99.00.
Document memberSale(Payment payment)
{
    Document d;
    d.payment = payment;
    d.memberNumber = Member;
    d.memberName = "王'小丫";
    d.operatorId = Operator;
    d.operatorName = "李收银";
    // The two identical P30 lines let a return take them separately; after discounts the payable
    // is 27 + 27 + 45 = 99.
    d.lines = {line("P30", 30_yuan, 3_yuan), line("P30", 30_yuan, 3_yuan), line("P50", 50_yuan, 5_yuan)};
    return d;
}

// Uses qFatal to stop the whole run rather than fail one check, since nothing after an unposted
// sale can be tested; yields the new document number.
QString sell(const ShopFixture &fixture, const Document &d)
{
    const PostingOutcome sold = post(fixture.shop(), d);
    if (!sold.isCommitted())
        qFatal("sale not posted: %s", qPrintable(sold.error));
    return sold.number;
}

// Asks for everything still open on each chosen line, sold less already returned. Given a Sale
// read before other returns, it asks for more than remains, which the refusal and two-till tests
// rely on.
SaleReturn giveBack(const Sale &sale, const QList<int> &lineIndexes)
{
    SaleReturn r{sale.number, {}, {}, Operator, "李收银", {}};
    for (int index : lineIndexes)
        r.lines << ReturnedLine{sale.lines.at(index).id, sale.lines.at(index).sold - sale.lines.at(index).returned};
    return r;
}

// Expected new rows for one return: one header and one operation log entry, plus one detail and
// one statistics row per returned line. The employee and company journal rows come only when
// journals is true, which callers pass for every payment except Account.
QMap<QString, qint64> returnRows(int lines, bool journals)
{
    QMap<QString, qint64> rows{{Documents, 1}, {DocumentLines, lines}, {Statistics, lines}, {OperationLog, 1}};
    if (journals)
        rows.insert({{EmployeeJournal, 1}, {CompanyJournal, 1}});
    return rows;
}

} // namespace

// A return against a receipt: figures from the stored sale, the way back the
// sale's own, never more than the sale took, whatever two tills do at once.
class tst_SaleReturns : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void refundsAddUpToWhatALinePaid_data();
    void refundsAddUpToWhatALinePaid();
    void returnedInTwoStepsTheWayItWasPaid_data();
    void returnedInTwoStepsTheWayItWasPaid();
    void smallLinesReversePointsAsTheyAddUp();
    void overReturnIsRefused_data();
    void overReturnIsRefused();
    void memberDeletedSince_data();
    void memberDeletedSince();
    void twoTillsReturningTheSameLines();
    void aFirstReleaseSaleIsReturnable();
};

void tst_SaleReturns::init()
{
    session() = Session();
    session().CaoZuoYuanID = Operator;
    session().CaoZuoYuan = "李收银";
}

// The expected refunds fit rounding each cumulative share of what the line paid. For 30.00 less
// 1.00 over 3 units, 29×1/3 rounds to 9.67 and 29×2/3 to 19.33, giving steps of 9.67, 9.66 and
// 9.67 that sum to 29.00.
void tst_SaleReturns::refundsAddUpToWhatALinePaid_data()
{
    QTest::addColumn<Money>("amount");
    QTest::addColumn<Money>("discount");
    QTest::addColumn<Money>("sold");
    QTest::addColumn<QList<Money>>("steps");
    QTest::addColumn<QList<Money>>("refunds");
    QTest::newRow("three units of 10.00 less 1.00")
        << 30_yuan << 1_yuan << 3_yuan << QList<Money>{1_yuan, 1_yuan, 1_yuan}
        << QList<Money>{9.67_yuan, 9.66_yuan, 9.67_yuan};
    // Here 4.43 is paid for 0.39 kg; cumulative shares of 1.48, 2.95 and 4.43 give steps of 1.48,
    // 1.47 and 1.48.
    QTest::newRow("0.39 kg for 4.93 in 0.13 kg steps")
        << 4.93_yuan << 0.50_yuan << 0.39_yuan << QList<Money>{0.13_yuan, 0.13_yuan, 0.13_yuan}
        << QList<Money>{1.48_yuan, 1.47_yuan, 1.48_yuan};
    QTest::newRow("whole at once") << 50_yuan << 5_yuan << 1_yuan << QList<Money>{1_yuan} << QList<Money>{45_yuan};
}

void tst_SaleReturns::refundsAddUpToWhatALinePaid()
{
    QFETCH(Money, amount);
    QFETCH(Money, discount);
    QFETCH(Money, sold);
    QFETCH(QList<Money>, steps);
    QFETCH(QList<Money>, refunds);
    SoldLine soldLine;
    soldLine.sold = sold;
    soldLine.amount = amount;
    soldLine.discount = discount;
    Quantity returned;
    Money total;
    // Each call gets the quantity returned before and after the step, so lineRefund sees the
    // running total; the closing compare checks that no cent is lost or gained across steps.
    for (int i = 0; i < steps.size(); ++i) {
        const Money refund = lineRefund(soldLine, returned, returned + steps[i]);
        QCOMPARE(refund, refunds[i]);
        returned += steps[i];
        total += refund;
    }
    QCOMPARE(total, amount - discount);
}

void tst_SaleReturns::returnedInTwoStepsTheWayItWasPaid_data()
{
    // The account column names the company account the refund leaves; Cash and Account leave it
    // empty, so no company movement is expected for them.
    QTest::addColumn<Payment>("payment");
    QTest::addColumn<QString>("account");   // the company account, empty: cash or the member's balance
    QTest::newRow("cash") << Payment::Cash << "";
    QTest::newRow("wechat") << Payment::WeChat << "微信";
    QTest::newRow("alipay") << Payment::Alipay << "支付宝";
    QTest::newRow("bank card") << Payment::BankCard << "银联";
    QTest::newRow("account") << Payment::Account << "";
}

void tst_SaleReturns::returnedInTwoStepsTheWayItWasPaid()
{
    QFETCH(Payment, payment);
    QFETCH(QString, account);
    ScriptedMessages messages;
    ShopFixture fixture;
    addShop(fixture);
    const QString number = sell(fixture, memberSale(payment));
    const bool onAccount = payment == Payment::Account;
    const QList<std::pair<QList<int>, Money>> steps{{{0}, 27_yuan}, {{1, 2}, 72_yuan}};
    for (const auto &[indexes, refund] : steps) {
        const std::optional<Sale> sale = readSale(fixture.shop(), number);
        QVERIFY(sale && !sale->fullyReturned());
        QCOMPARE(sale->payment, payment);
        const SaleReturn r = giveBack(*sale, indexes);
        QCOMPARE(returnFigures(*sale, r.lines).refund, refund);
        const LedgerSnapshot before = LedgerSnapshot::take(fixture.shop());
        ReturnFigures posted;
        const PostingOutcome outcome = postReturn(fixture.shop(), r, &posted);
        QVERIFY2(outcome.isCommitted(), qPrintable(outcome.error + messages.texts().join(',')));
        QCOMPARE(posted.refund, refund);
        // Both steps expect points equal to a whole refund, so no rounding carry arises between
        // them, unlike smallLinesReversePointsAsTheyAddUp.
        QCOMPARE(posted.points, refund);

        const LedgerChange change(before, LedgerSnapshot::take(fixture.shop()));
        QCOMPARE(change.rows, returnRows(int(indexes.size()), !onAccount));
        QCOMPARE(change.memberPoints, (QMap<QString, Money>{{Member, -refund}}));
        using Moves = QMap<QString, Money>;
        // Exactly one money ledger is expected to move per payment: Account credits the member's
        // balance, Cash debits the operator's cash, and the other three debit the named company
        // account. Every other map must stay empty.
        const Moves balance = onAccount ? Moves{{Member, refund}} : Moves();
        const Moves cash = payment == Payment::Cash ? Moves{{Operator, -refund}} : Moves();
        const Moves channel = account.isEmpty() ? Moves() : Moves{{account, -refund}};
        QCOMPARE(change.memberBalance, balance);
        QCOMPARE(change.employeeCash, cash);
        QCOMPARE(change.companyAccount, channel);
        const QSqlRecord header = fixture.record("SELECT BD_LeiXing,BD_YuanDanHao,BD_ZhiFuFangShi,BD_ShiShouJinE,BD_JiFen "
                                                 "FROM XSYW_KuCunBianDing_SJB WHERE BD_DanHao=?",
                                                 {outcome.number});
        QCOMPARE(header.value(0).toString(), "退货");
        QCOMPARE(header.value(1).toString(), number);
        QCOMPARE(header.value(2).toString(), paymentText(payment));
        QCOMPARE(moneyField(header, "BD_ShiShouJinE"), refund.toString());
        // Points are stored with two decimals, so a whole amount such as 27 is expected as 27.00.
        QCOMPARE(moneyField(header, "BD_JiFen"), refund.toWholeString() + ".00");
        // An Account return writes no employee journal row, matching returnRows without journals.
        if (!onAccount)
            QCOMPARE(fixture.value("SELECT SH_JieSuanFangShi FROM YGZL_YuanGongShouZhi_SJB WHERE SH_DanHao=?",
                                   {outcome.number})
                         .toString(),
                     paymentText(payment));
        // The newest operation log entry must name both the return and the original sale.
        QCOMPARE(fixture.value("SELECT JL_ShuoMing FROM YGZL_YuanGongCaoZuoJiLu_SJB ORDER BY JL_ID DESC").toString(),
                 "单号：" + outcome.number + "，原单：" + number);
    }
    const std::optional<Sale> after = readSale(fixture.shop(), number);
    QVERIFY(after->fullyReturned());
    QCOMPARE(after->refunded, 99_yuan);
    // The return lines' amounts less their discounts: exactly the refunds.
    Money refunded;
    // Every detail row not on the sale belongs to one of the two returns, so amount less discount
    // summed over them must give the 99.00 refunded.
    const QStringList amounts = fixture.column("SELECT XX_HeJi FROM XSYW_ChanPinKuCunBianDingXiangXi_SJB "
                                               "WHERE XX_DanHao<>?", {number});
    const QStringList discounts = fixture.column("SELECT XX_SheKou FROM XSYW_ChanPinKuCunBianDingXiangXi_SJB "
                                                 "WHERE XX_DanHao<>?", {number});
    for (int i = 0; i < amounts.size(); ++i)
        refunded += *Money::parse(amounts[i]) - *Money::parse(discounts[i]);
    QCOMPARE(refunded, 99_yuan);
    // Both P30 units came back, so stock is again the seeded 10.
    QCOMPARE(Money::fromSql(fixture.value("SELECT CP_ShuLiang FROM XSYW_ChanPinjiBenZiLiaoXiangXi_SJB WHERE "
                                          "CP_BianHao='P30'")),
             10_yuan);
}

// Three lines of 0.50 earned 2 points; returned one by one they give back
// what the refunds so far would have earned: 1, 0, 1.
void tst_SaleReturns::smallLinesReversePointsAsTheyAddUp()
{
    ScriptedMessages messages;
    ShopFixture fixture;
    addShop(fixture);
    Document d = memberSale(Payment::Cash);
    d.lines = {line("P30", 0.5_yuan, 0_yuan), line("P30", 0.5_yuan, 0_yuan), line("P30", 0.5_yuan, 0_yuan)};
    const QString number = sell(fixture, d);
    QList<Money> points;
    for (int i = 0; i < 3; ++i) {
        ReturnFigures posted;
        // Each return reads the sale afresh so giveBack asks only for the line still open.
        QVERIFY(postReturn(fixture.shop(), giveBack(*readSale(fixture.shop(), number), {i}), &posted).isCommitted());
        points << posted.points;
    }
    // The cumulative refunds 0.50, 1.00 and 1.50 fit rounding to 1, 1 and 2 points, so each step
    // reverses the difference: 1, 0, 1. The reversals total 2, leaving the member's current points
    // at zero.
    QCOMPARE(points, (QList<Money>{1_yuan, 0_yuan, 1_yuan}));
    QCOMPARE(Money::fromSql(fixture.value("SELECT KH_DangQianJiFen FROM KHZL_KeHuZiLiaoXiangXi_SJB")), 0_yuan);
}

void tst_SaleReturns::overReturnIsRefused_data()
{
    QTest::addColumn<Quantity>("first");
    QTest::addColumn<Quantity>("second");
    QTest::addColumn<QString>("message");
    QTest::newRow("the same line twice") << 1_yuan << 1_yuan << "退货数量超过可退数量，可能已在其他收银台退货";
    QTest::newRow("more than sold") << 0_yuan << 2_yuan << "退货数量超过可退数量，可能已在其他收银台退货";
    QTest::newRow("nothing") << 0_yuan << 0_yuan << "退货数量金额不能为空";
}

void tst_SaleReturns::overReturnIsRefused()
{
    QFETCH(Quantity, first);
    QFETCH(Quantity, second);
    QFETCH(QString, message);
    ScriptedMessages messages;
    ShopFixture fixture;
    addShop(fixture);
    const QString number = sell(fixture, memberSale(Payment::Cash));
    // Read once before any return, so the second postReturn works from stale open quantities.
    const Sale sale = *readSale(fixture.shop(), number);
    SaleReturn r = giveBack(sale, {2});
    if (!first.isZero()) {
        r.lines[0].quantity = first;
        QVERIFY(postReturn(fixture.shop(), r).isCommitted());
    }
    const LedgerSnapshot before = LedgerSnapshot::take(fixture.shop());
    // Captures the returned-quantity counter of every detail row, so the refusal is shown to leave
    // these untouched as well as the ledgers.
    const QString counters = fixture.column("SELECT XX_YiTuiShuLiang FROM XSYW_ChanPinKuCunBianDingXiangXi_SJB "
                                            "ORDER BY XX_ID").join(',');
    r.lines = {{sale.lines[0].id, 1_yuan}, {sale.lines[2].id, second}};
    const PostingOutcome outcome = postReturn(fixture.shop(), r);
    QCOMPARE(outcome.kind, PostingOutcome::Kind::Stopped);
    QCOMPARE(messages.lastText(), message);
    QVERIFY(LedgerSnapshot::take(fixture.shop()) == before);
    QCOMPARE(fixture.column("SELECT XX_YiTuiShuLiang FROM XSYW_ChanPinKuCunBianDingXiangXi_SJB ORDER BY XX_ID").join(','),
             counters);
}

void tst_SaleReturns::memberDeletedSince_data()
{
    QTest::addColumn<Payment>("payment");
    QTest::addColumn<bool>("returned");
    // With the member gone, cash and channel returns still refund but reverse no points, while a
    // refund to the member's balance is refused.
    QTest::newRow("cash: refunded without points") << Payment::Cash << true;
    QTest::newRow("wechat: refunded without points") << Payment::WeChat << true;
    QTest::newRow("account: refused") << Payment::Account << false;
}

void tst_SaleReturns::memberDeletedSince()
{
    QFETCH(Payment, payment);
    QFETCH(bool, returned);
    ScriptedMessages messages;
    ShopFixture fixture;
    addShop(fixture);
    const QString number = sell(fixture, memberSale(payment));
    // Removes every member row, including the one the sale names.
    fixture.exec("DELETE FROM KHZL_KeHuZiLiaoXiangXi_SJB");
    const LedgerSnapshot before = LedgerSnapshot::take(fixture.shop());
    ReturnFigures posted;
    const PostingOutcome outcome = postReturn(fixture.shop(), giveBack(*readSale(fixture.shop(), number), {0}), &posted);
    QCOMPARE(outcome.isCommitted(), returned);
    if (!returned) {
        QCOMPARE(messages.texts(), QStringList{"会员不存在"});
        QVERIFY(LedgerSnapshot::take(fixture.shop()) == before);
        return;
    }
    QVERIFY(messages.texts().isEmpty());
    QCOMPARE(posted.refund, 27_yuan);
    QCOMPARE(posted.points, 0_yuan);
    QCOMPARE(LedgerChange(before, LedgerSnapshot::take(fixture.shop())).moneyHeld, -27_yuan);
}

namespace {

// Enough sales for the two threads to overlap on many of them.
constexpr int SaleCount = 50;

void returnAll(const ShopSettings &settings, const QString &connectionName, const QList<Sale> &sales,
               std::atomic<int> *committed)
{
    if (!openShopConnection(connectionName, settings))
        return;
    {
        // The inner block ends this handle before closeConnection runs, so no copy of the
        // connection is alive when it is closed.
        const QSqlDatabase db = QSqlDatabase::database(connectionName, false);
        for (const Sale &sale : sales) {
            // Each Sale was read before either thread started, so both threads ask for the full
            // open quantity and only the first to commit can succeed.
            if (postReturn(db, giveBack(sale, {0, 2})).isCommitted())
                ++*committed;
        }
    }
    closeConnection(connectionName);
}

} // namespace

void tst_SaleReturns::twoTillsReturningTheSameLines()
{
    CountingMessages messages;
    ShopFixture fixture;
    addShop(fixture);
    QList<Sale> sales;
    for (int i = 0; i < SaleCount; ++i)
        sales << *readSale(fixture.shop(), sell(fixture, memberSale(Payment::Cash)));
    const LedgerSnapshot before = LedgerSnapshot::take(fixture.shop());

    std::atomic<int> committed{0};
    // One till walks the sales forward and the other backward, so they collide from both ends and
    // meet in the middle.
    QList<Sale> reversed(sales.crbegin(), sales.crend());
    std::thread one(returnAll, fixture.settings(), QStringLiteral("till-a"), sales, &committed);
    std::thread two(returnAll, fixture.settings(), QStringLiteral("till-b"), reversed, &committed);
    one.join();
    two.join();

    QCOMPARE(committed.load(), SaleCount);
    const LedgerChange change(before, LedgerSnapshot::take(fixture.shop()));
    QCOMPARE(change.employeeCash, (QMap<QString, Money>{{Operator, Money::fromCents(-7200 * SaleCount)}}));
    QCOMPARE(change.memberPoints, (QMap<QString, Money>{{Member, Money::fromCents(-7200 * SaleCount)}}));
    QCOMPARE(change.stock, (QMap<QString, Money>{{"P30", Money::fromCents(100 * SaleCount)},
                                                 {"P50", Money::fromCents(100 * SaleCount)}}));
    QCOMPARE(change.rows.value(Documents), SaleCount);
    // Every losing attempt shows exactly one message, and each is the over-return message.
    QCOMPARE(messages.texts().size(), SaleCount);
    QCOMPARE(messages.texts().filter("退货数量超过可退数量").size(), SaleCount);
}

// A sale the first release stored is returned once the schema is upgraded.
void tst_SaleReturns::aFirstReleaseSaleIsReturnable()
{
    ScriptedMessages messages;
    ShopFixture fixture(false);
    // Creates the first-release tables and their stored sale before upgrading, so readSale must
    // cope with rows written in that layout.
    FirstRelease::create(fixture.shop());
    QVERIFY(ShopSchema::upgrade(fixture.shop(), Operator).ok);
    const std::optional<Sale> sale = readSale(fixture.shop(), "XS20260601101500");
    QVERIFY(sale);
    QCOMPARE(sale->payment, Payment::Account);
    QCOMPARE(sale->lines.size(), 1);
    QCOMPARE(sale->lines[0].name, "奶瓶");
    // One unit is still open on the only line.
    QCOMPARE(sale->lines[0].left(), 1_yuan);
    const LedgerSnapshot before = LedgerSnapshot::take(fixture.shop());
    ReturnFigures posted;
    QVERIFY(postReturn(fixture.shop(), giveBack(*sale, {0}), &posted).isCommitted());
    // The stored line refunds 30.00 with points to match, credited to the member's balance because
    // the sale was on account.
    QCOMPARE(posted.refund, 30_yuan);
    QCOMPARE(posted.points, 30_yuan);
    const LedgerChange change(before, LedgerSnapshot::take(fixture.shop()));
    QCOMPARE(change.memberBalance, (QMap<QString, Money>{{Member, 30_yuan}}));
    QCOMPARE(change.stock, (QMap<QString, Money>{{"6901000000017", 1_yuan}}));
    QVERIFY(readSale(fixture.shop(), "XS20260601101500")->fullyReturned());
}

QTEST_MAIN(tst_SaleReturns)
#include "tst_sale_returns.moc"
