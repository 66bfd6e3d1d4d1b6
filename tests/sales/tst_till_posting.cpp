/*
 * Checks Till::post, which books a sale or return document into the shop database, and
 * Document::totals, which derives quantity, amounts, discount, payable and points from the lines.
 * Each test seeds a fixture with addShop, snapshots the ledger, posts a document built by sale or
 * giveBack, and compares the LedgerChange (stock, member points and balance, employee cash,
 * company account, rows added per table) plus chosen columns of the written rows. Refused postings
 * must leave the snapshot unchanged and show exactly one message. The last test posts from two
 * threads on separate connections to check that concurrent account sales never overdraw the
 * member.
 */
#include "counting_messages.h"
#include "ledger_snapshot.h"
#include "money_literal.h"
#include "scripted_messages.h"
#include "session.h"
#include "shop_fixture.h"
#include "text_formats.h"
#include "till_posting.h"

#include <QMutex>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

#include <atomic>
#include <thread>

using namespace Till;
using namespace LedgerTables;

Q_DECLARE_METATYPE(Till::Payment)

namespace {

// Both numbers match the rows addShop inserts, and init signs the same operator into the session.
const QString Member = QStringLiteral("QH000001");
const QString Operator = QStringLiteral("YG002");

// Two products of 30.00 and 50.00 whose member prices are 27.00 and 45.00.
void addShop(const ShopFixture &fixture, const QString &balance, const QVariant &expiry = {})
{
    fixture.exec("INSERT INTO KHZL_KeHuZiLiaoXiangXi_SJB(KH_BianHao,KH_MingCheng,KH_DangQianYuCun,KH_XiaoFeiZongE,"
                 "KH_DangQianJiFen,KH_ZongJiFen,KH_YouXiaoQiXian) VALUES(?,?,?,?,?,?,?)",
                 {Member, "王'小丫", balance, "500", "40", "300", expiry});
    fixture.exec("INSERT INTO YGZL_YuanGongJibenXinXi_SJB(YG_YuanGongID,YG_XingMing,YG_YeWuJinE) VALUES(?,?,?)",
                 {Operator, "李收银", "200"});
    const QString product = "INSERT INTO XSYW_ChanPinjiBenZiLiaoXiangXi_SJB(CP_BianHao,CP_MingCheng,CP_XiaoShouJia,"
                            "CP_PiFaJia,CP_ShuLiang) VALUES(?,?,?,?,?)";
    fixture.exec(product, {"P30", "奶'瓶", "30", "27", "5"});
    // P50 starts with no stock, yet selling it is still committed and its stock drops by one.
    fixture.exec(product, {"P50", "尿不湿", "50", "45", "0"});
}

Line line(const QString &code, Money price, Money discount)
{
    // One unit per line; discount is the line's money off.
    return {code, code + "名", "大", "个", 1_yuan, price, discount};
}

Document sale(Payment payment, bool member)
{
    Document d;
    d.payment = payment;
    if (member)
        d.memberNumber = Member, d.memberName = "王'小丫";
    d.operatorId = Operator;
    d.operatorName = "李收银";
    // Members get 3.00 and 5.00 off, so a member sale is payable 72.00 and any other sale 80.00.
    d.lines = {line("P30", 30_yuan, member ? 3_yuan : 0_yuan), line("P50", 50_yuan, member ? 5_yuan : 0_yuan)};
    return d;
}

Document giveBack(Money refund, bool member)
{
    // A return reuses the sale's member and operator, with one P50 line, the given refund and a
    // memo.
    Document d = sale(Payment::Cash, member);
    d.direction = Direction::Return;
    d.refund = refund;
    d.memo = "坏'了";
    d.lines = {line("P50", 50_yuan, member ? 5_yuan : 0_yuan)};
    return d;
}

QMap<QString, qint64> rowsOf(int lines, bool journals)
{
    // One document, one document line and one statistics row per line, and one operation log row;
    // the journals are added only when money moves through them, which an account sale does not.
    QMap<QString, qint64> rows{{Documents, 1}, {DocumentLines, lines}, {Statistics, lines}, {OperationLog, 1}};
    if (journals)
        rows.insert({{EmployeeJournal, 1}, {CompanyJournal, 1}});
    return rows;
}

QString stored(const ShopFixture &fixture, const QString &column)
{
    // The fixture holds a single member row, so the first value is that member's column.
    return Money::fromSql(fixture.value("SELECT " + column + " FROM KHZL_KeHuZiLiaoXiangXi_SJB"))->toString();
}

} // namespace

class tst_TillPosting : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void totalsComeFromTheLines();
    void saleBooksEveryPartOnce_data();
    void saleBooksEveryPartOnce();
    void returnBooksEveryPartOnce_data();
    void returnBooksEveryPartOnce();
    void refusedAccountSaleBooksNothing_data();
    void refusedAccountSaleBooksNothing();
    void takenNumberMovesToTheNextFree();
    void twoTillsSellingAtOnce();
};

void tst_TillPosting::init()
{
    session() = Session();
    session().CaoZuoYuanID = Operator;
    session().CaoZuoYuan = "李收银";
}

void tst_TillPosting::totalsComeFromTheLines()
{
    const Totals member = sale(Payment::Cash, true).totals();
    QCOMPARE(member.quantity, 2_yuan);
    QCOMPARE(member.amount, 80_yuan);
    QCOMPARE(member.discount, 8_yuan);
    QCOMPARE(member.payable, 72_yuan);
    QCOMPARE(member.points, 72_yuan);
    // The payable as uppercase Chinese money text.
    QCOMPARE(ConvertMoney(member.payable), "柒十贰元");
    Document half = sale(Payment::Cash, false);
    // 0.50 plus 3 × 0.33 = 1.49, but points come out as 1: the 0.49 earns no point.
    half.lines = {line("P30", 0.5_yuan, 0_yuan), {"P30", "", "", "", 3_yuan, 0.33_yuan, 0_yuan}};
    QCOMPARE(half.totals().amount, 1.49_yuan);
    QCOMPARE(half.totals().points, 1_yuan);
}

void tst_TillPosting::saleBooksEveryPartOnce_data()
{
    QTest::addColumn<Payment>("payment");
    QTest::addColumn<bool>("member");
    QTest::newRow("cash") << Payment::Cash << false;
    QTest::newRow("cash, member") << Payment::Cash << true;
    QTest::newRow("wechat, member") << Payment::WeChat << true;
    QTest::newRow("alipay") << Payment::Alipay << false;
    QTest::newRow("bank card, member") << Payment::BankCard << true;
    // One row for each kind of payment, members with and without.
    QTest::newRow("account") << Payment::Account << true;
}

void tst_TillPosting::saleBooksEveryPartOnce()
{
    QFETCH(Payment, payment);
    QFETCH(bool, member);
    ScriptedMessages messages;
    ShopFixture fixture;
    addShop(fixture, "100");
    const LedgerSnapshot before = LedgerSnapshot::take(fixture.shop());
    const Document document = sale(payment, member);
    const Money payable = member ? 72_yuan : 80_yuan;

    const PostingOutcome outcome = post(fixture.shop(), document);

    QVERIFY2(outcome.isCommitted(), qPrintable(outcome.error));
    QVERIFY(outcome.number.startsWith("XS"));
    const LedgerChange change(before, LedgerSnapshot::take(fixture.shop()));
    const bool account = payment == Payment::Account;
    const QString word = paymentText(payment);
    // Each sold line takes one unit off stock.
    QCOMPARE(change.stock, (QMap<QString, Money>{{"P30", -1_yuan}, {"P50", -1_yuan}}));
    QCOMPARE(change.rows, rowsOf(2, !account));
    // Points grow by the payable for members only; memberSpent stays unchanged in every case.
    const QMap<QString, Money> points = member ? QMap<QString, Money>{{Member, payable}} : QMap<QString, Money>{};
    QCOMPARE(change.memberPoints, points);
    QCOMPARE(change.memberTotalPoints, points);
    const QMap<QString, Money> balance = account ? QMap<QString, Money>{{Member, -payable}} : QMap<QString, Money>{};
    QCOMPARE(change.memberBalance, balance);
    QVERIFY(change.memberSpent.isEmpty());
    // Cash goes to the operator's cash, other payments to the company account under their payment
    // word, and an account sale moves neither.
    const QMap<QString, Money> paid = account ? QMap<QString, Money>{}
                                              : QMap<QString, Money>{{payment == Payment::Cash ? Operator : word, payable}};
    QCOMPARE(payment == Payment::Cash ? change.employeeCash : change.companyAccount, paid);
    QVERIFY((payment == Payment::Cash ? change.companyAccount : change.employeeCash).isEmpty());
    QCOMPARE(change.moneyHeld, account ? 0_yuan : payable);

    const QSqlRecord document_ =
        fixture.record("SELECT * FROM XSYW_KuCunBianDing_SJB WHERE BD_DanHao=?", {outcome.number});
    QCOMPARE(document_.value("BD_LeiXing").toString(), "销售");
    QCOMPARE(document_.value("BD_ZhiFuFangShi").toString(), word);
    QCOMPARE(document_.value("BD_YeWuID").toString(), member ? Member : QString());
    QCOMPARE(moneyField(document_, "BD_HeJiShuLiAng"), "2.00");
    QCOMPARE(moneyField(document_, "BD_HeJiJinE"), "80.00");
    QCOMPARE(moneyField(document_, "BD_YouHuiJinE"), member ? "8.00" : "0.00");
    // All four fields equal the payable: 72.00 for a member, otherwise 80.00.
    for (const char *field : {"BD_YouHuiHouJinE", "BD_ShiShouJinE", "BD_KaiPiaoJinE", "BD_JiFen"})
        QCOMPARE(moneyField(document_, field), payable.toString());
    // Statistics rows sum the line amounts before discount.
    QCOMPARE(Money::fromSql(fixture.value("SELECT SUM(TJ_HeJi) FROM XSYW_ChanPinChuRuKuTongJi_SJB"))->toString(),
             "80.00");
    // Only a sale paid with money gets a company journal row.
    if (!account) {
        const QSqlRecord company =
            fixture.record("SELECT * FROM XTWH_GongSiLiuShuiXiangXi_SJB WHERE LS_DanHao=?", {outcome.number});
        QCOMPARE(moneyField(company, "LS_ShouRuJinE"), payable.toString());
        QCOMPARE(company.value("LS_JSMingCheng").toString(), member ? "王'小丫" : QString());
        QCOMPARE(company.value("LS_JSFangShi").toString(), word);
    }
    QVERIFY(messages.shown().isEmpty());
}

void tst_TillPosting::returnBooksEveryPartOnce_data()
{
    QTest::addColumn<bool>("member");
    QTest::addColumn<Money>("refund");
    QTest::addColumn<Money>("points");
    // refund is what was entered at the till; points is the drop expected in member points, which
    // a member without refund does not lose.
    QTest::newRow("no member") << false << 50_yuan << 0_yuan;
    QTest::newRow("member") << true << 49.6_yuan << 50_yuan;
    QTest::newRow("nothing refunded") << true << 0_yuan << 0_yuan;
}

void tst_TillPosting::returnBooksEveryPartOnce()
{
    QFETCH(bool, member);
    QFETCH(Money, refund);
    QFETCH(Money, points);
    ScriptedMessages messages;
    ShopFixture fixture;
    addShop(fixture, "100");
    const LedgerSnapshot before = LedgerSnapshot::take(fixture.shop());

    const PostingOutcome outcome = post(fixture.shop(), giveBack(refund, member));

    QVERIFY2(outcome.isCommitted(), qPrintable(outcome.error));
    QVERIFY(outcome.number.startsWith("TH"));
    const LedgerChange change(before, LedgerSnapshot::take(fixture.shop()));
    QCOMPARE(change.stock, (QMap<QString, Money>{{"P50", 1_yuan}}));
    // Both journal rows are written for every return, even when nothing is refunded.
    QCOMPARE(change.rows, rowsOf(1, true));
    const QMap<QString, Money> lost = points.isZero() ? QMap<QString, Money>{} : QMap<QString, Money>{{Member, -points}};
    QCOMPARE(change.memberPoints, lost);
    QVERIFY(change.memberTotalPoints.isEmpty());
    QVERIFY(change.memberBalance.isEmpty());
    // The refund comes out of the operator's cash.
    const QMap<QString, Money> paidOut = refund.isZero() ? QMap<QString, Money>{} : QMap<QString, Money>{{Operator, -refund}};
    QCOMPARE(change.employeeCash, paidOut);
    // The company account stays unchanged although a company journal row records the refund as 支出.
    QVERIFY(change.companyAccount.isEmpty());
    QCOMPARE(change.moneyHeld, -refund);
    const QSqlRecord document =
        fixture.record("SELECT * FROM XSYW_KuCunBianDing_SJB WHERE BD_DanHao=?", {outcome.number});
    QCOMPARE(document.value("BD_LeiXing").toString(), "退货");
    QCOMPARE(moneyField(document, "BD_ShiShouJinE"), refund.toString());
    QCOMPARE(document.value("BD_ShuoMing").toString(), "坏'了");
    const QSqlRecord company =
        fixture.record("SELECT * FROM XTWH_GongSiLiuShuiXiangXi_SJB WHERE LS_DanHao=?", {outcome.number});
    QCOMPARE(moneyField(company, "LS_ZhiChuJine"), refund.toString());
    QCOMPARE(company.value("LS_LeiBie").toString(), "支出");
    QVERIFY(messages.shown().isEmpty());
}

void tst_TillPosting::refusedAccountSaleBooksNothing_data()
{
    QTest::addColumn<QString>("balance");
    QTest::addColumn<int>("expiresInDays");
    QTest::addColumn<bool>("withMember");
    QTest::addColumn<bool>("memberGone");
    QTest::addColumn<QString>("message");
    // Pairs around each limit: a cent below the payable of 72.00 and exactly 72.00, an expiry of
    // yesterday and one of today.
    QTest::newRow("balance a cent short") << "71.99" << 30 << true << false << "当前会员余额不足";
    QTest::newRow("balance exactly enough") << "72" << 30 << true << false << "";
    QTest::newRow("expired yesterday") << "100" << -1 << true << false << "当前会员已过期，不能进行账户结算";
    QTest::newRow("expires today") << "100" << 0 << true << false << "";
    QTest::newRow("no member") << "100" << 30 << false << false << "请选择会员";
    QTest::newRow("member deleted") << "100" << 30 << true << true << "会员不存在";
}

void tst_TillPosting::refusedAccountSaleBooksNothing()
{
    QFETCH(QString, balance);
    QFETCH(int, expiresInDays);
    QFETCH(bool, withMember);
    QFETCH(bool, memberGone);
    QFETCH(QString, message);
    ScriptedMessages messages;
    ShopFixture fixture;
    // The expiry date is today moved by expiresInDays.
    addShop(fixture, balance, QDate::currentDate().addDays(expiresInDays).toString(TextFormats::DateFormat));
    if (memberGone)
        fixture.exec("DELETE FROM KHZL_KeHuZiLiaoXiangXi_SJB");
    const LedgerSnapshot before = LedgerSnapshot::take(fixture.shop());

    const PostingOutcome outcome = post(fixture.shop(), sale(Payment::Account, withMember));

    if (message.isEmpty()) {
        QVERIFY2(outcome.isCommitted(), qPrintable(outcome.error));
        // An accepted account sale moves no money held.
        QCOMPARE(LedgerChange(before, LedgerSnapshot::take(fixture.shop())).moneyHeld, 0_yuan);
        return;
    }
    QCOMPARE(outcome.kind, PostingOutcome::Kind::Stopped);
    QCOMPARE(messages.texts(), QStringList{message});
    // A refusal is Stopped, shows only its message and changes nothing in the ledger.
    QCOMPARE(LedgerSnapshot::take(fixture.shop()), before);
}

void tst_TillPosting::takenNumberMovesToTheNextFree()
{
    ScriptedMessages messages;
    ShopFixture fixture;
    addShop(fixture, "100");
    const QDateTime frozen = QDateTime::currentDateTime();
    // Freezes the clock so the number derived from the time is known in advance and both documents
    // show it.
    TextFormats::setClock([frozen] { return frozen; });
    Document first = sale(Payment::Cash, false);
    first.shownNumber = "XS" + frozen.toString(TextFormats::StampFormat);
    Document second = first;

    // Both documents show the same number; the first keeps it, the second must be given another XS
    // number.
    const PostingOutcome one = post(fixture.shop(), first);
    const PostingOutcome two = post(fixture.shop(), second);
    // The clock is restored before the checks, which can return early.
    TextFormats::setClock({});

    QVERIFY(one.isCommitted() && two.isCommitted());
    QCOMPARE(one.number, first.shownNumber);
    QVERIFY(two.number.startsWith("XS") && two.number != one.number);
}

namespace {

// Each thread posts this many cash sales and this many account sales, interleaved.
constexpr int SalesPerKind = 100;

void sellRepeatedly(const ShopSettings &settings, const QString &connectionName, std::atomic<int> &cash,
                    std::atomic<int> &account)
{
    // Each thread opens its own named connection, as Qt SQL connections are used only in the
    // thread that made them.
    if (!openShopConnection(connectionName, settings))
        return;
    {
        // Scoped so this handle is released before closeConnection removes the connection.
        const QSqlDatabase db = QSqlDatabase::database(connectionName, false);
        Document d = sale(Payment::Cash, true);
        // One P30 at 3.00 without discount, so each sale is payable 3.00; the member's 100.00
        // covers 33 account sales.
        d.lines = {line("P30", 3_yuan, 0_yuan)};
        for (int i = 0; i < SalesPerKind; ++i) {
            d.payment = Payment::Cash;
            if (post(db, d).isCommitted())
                ++cash;
            d.payment = Payment::Account;
            if (post(db, d).isCommitted())
                ++account;
        }
    }
    closeConnection(connectionName);
}

} // namespace

void tst_TillPosting::twoTillsSellingAtOnce()
{
    // CountingMessages collects the refusals shown from both threads.
    CountingMessages messages;
    ShopFixture fixture;
    addShop(fixture, "100");
    const LedgerSnapshot before = LedgerSnapshot::take(fixture.shop());

    std::atomic<int> cash{0};
    std::atomic<int> account{0};
    std::thread first(sellRepeatedly, fixture.settings(), QStringLiteral("till-1"), std::ref(cash), std::ref(account));
    std::thread second(sellRepeatedly, fixture.settings(), QStringLiteral("till-2"), std::ref(cash), std::ref(account));
    first.join();
    second.join();

    // 33 × 3.00 = 99.00 fits into 100.00; a 34th account sale would overdraw it.
    QCOMPARE(account.load(), 33);
    const int sold = cash.load() + account.load();
    const LedgerChange change(before, LedgerSnapshot::take(fixture.shop()));
    // 100.00 − 99.00 leaves 1.00 in the account.
    QCOMPARE(stored(fixture, "KH_DangQianYuCun"), "1.00");
    QCOMPARE(change.memberBalance, (QMap<QString, Money>{{Member, -99_yuan}}));
    // Every committed sale, cash or account, earns 3.00 in points and takes one P30 from stock.
    QCOMPARE(change.memberPoints, (QMap<QString, Money>{{Member, Money::fromCents(300 * sold)}}));
    QCOMPARE(change.stock, (QMap<QString, Money>{{"P30", Money::fromCents(-100 * sold)}}));
    QCOMPARE(change.employeeCash, (QMap<QString, Money>{{Operator, Money::fromCents(300 * cash.load())}}));
    // Account sales write no journal rows, so only cash sales count for those tables.
    QCOMPARE(change.rows, (QMap<QString, qint64>{{Documents, sold}, {DocumentLines, sold}, {Statistics, sold},
                                                 {OperationLog, sold}, {EmployeeJournal, cash.load()},
                                                 {CompanyJournal, cash.load()}}));
    const QStringList refusals = messages.texts();
    // Every message shown is the insufficient balance refusal.
    QCOMPARE(refusals.filter("当前会员余额不足").size(), refusals.size());
}

QTEST_MAIN(tst_TillPosting)
#include "tst_till_posting.moc"
