/*
 * Tests HeldSales against a shop database. Holding a Till::Document writes only the held header
 * row, its line rows and one log row. Claiming or removing a held sale deletes those rows again,
 * and a sale already taken by another connection is refused. OtherTill and claimAll open named
 * connections to the same database to act as further tills. LedgerSnapshot and LedgerChange
 * compare the tables before and after each step. The last test runs two threads claiming the same
 * 100 sales in opposite orders and checks that each sale is claimed exactly once.
 */
#include "app_settings.h"
#include "counting_messages.h"
#include "held_sales.h"
#include "ledger_snapshot.h"
#include "money_literal.h"
#include "scripted_messages.h"
#include "session.h"
#include "shop_fixture.h"
#include "text_formats.h"

#include <QTest>

#include <atomic>
#include <thread>

using namespace LedgerTables;

namespace {

// The same operator id goes into both the parked documents and the session set by init.
const QString Operator = QStringLiteral("YG002");

// A two-line document whose member name, memo and product name all hold an apostrophe, so a quote
// character must survive the round trip through the database. The second line is weighed: 385
// grams, with a label and a fixed amount of 4.93, which replaces 0.39 × 12.80 = 4.992.
HeldSales::HeldSale parked()
{
    Till::Document d;
    d.memberNumber = "QH000001";
    d.memberName = "王'小丫";
    d.memo = "稍后'再来";
    d.operatorId = Operator;
    d.operatorName = "李收银";
    Till::Line weighed{"P13", "散装米", "", "千克", 0.39_yuan, 12.80_yuan, 0.50_yuan};
    weighed.grams = 385;
    weighed.label = "2100456003858";
    weighed.fixedAmount = 4.93_yuan;
    d.lines = {{"P30", "奶'瓶", "大", "个", 1_yuan, 30_yuan, 3_yuan}, weighed};
    return HeldSales::fromDocument(d);
}

// A second till: its own connection to the same shop database.
struct OtherTill
{
    // Opens a second connection named "till-2" with the fixture's settings. If it cannot connect,
    // qFatal ends the whole test run. The destructor closes the connection, and db() fetches the
    // open connection without reopening it.
    explicit OtherTill(const ShopSettings &settings)
    {
        if (!openShopConnection(Name, settings))
            qFatal("second till cannot connect");
    }
    ~OtherTill() { closeConnection(Name); }
    QSqlDatabase db() const { return QSqlDatabase::database(Name, false); }
    inline static const QString Name = QStringLiteral("till-2");
};

} // namespace

// Held sales move nothing but their own rows and the log; a held sale is
// taken once, by one till, whatever the others do at the same moment.
class tst_HeldSales : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void heldOnOneTillClaimedOnAnother();
    void aSaleTakenElsewhereIsGone_data();
    void aSaleTakenElsewhereIsGone();
    void listIsNewestFirst();
    void twoTillsClaimingTheSameSales();
};

void tst_HeldSales::init()
{
    session() = Session();
    session().CaoZuoYuanID = Operator;
    session().CaoZuoYuan = "李收银";
}

void tst_HeldSales::heldOnOneTillClaimedOnAnother()
{
    ScriptedMessages messages;
    ShopFixture fixture;
    const LedgerSnapshot before = LedgerSnapshot::take(fixture.shop());

    const PostingOutcome held = HeldSales::hold(fixture.shop(), parked());
    QVERIFY(held.isCommitted());
    const LedgerChange holding(before, LedgerSnapshot::take(fixture.shop()));
    // Holding adds one header, two lines and one log row. It moves no money and no stock.
    QCOMPARE(holding.rows, (QMap<QString, qint64>{{HeldHeaders, 1}, {HeldLines, 2}, {OperationLog, 1}}));
    QVERIFY2(holding.moneyHeld.isZero() && holding.stock.isEmpty(), qPrintable(holding.describe()));

    OtherTill other(fixture.settings());
    const std::optional<QList<HeldSales::HeldSale>> listed = HeldSales::list(other.db());
    QVERIFY(listed && listed->size() == 1);
    QCOMPARE(listed->first().key, held.number);
    QCOMPARE(listed->first().lineCount, 2);
    // 31.43 = (30.00 − 3.00) + (4.93 − 0.50). The weighed line counts its fixed amount, not
    // quantity times price.
    QCOMPARE(listed->first().payable, 31.43_yuan);
    QCOMPARE(listed->first().till, AppSettings::tillName());
    QCOMPARE(listed->first().operatorName, "李收银");
    const HeldSales::Claim claimed = HeldSales::claim(other.db(), listed->first());
    QVERIFY(claimed.outcome.isCommitted());

    const HeldSales::HeldSale &sale = claimed.sale;
    QCOMPARE(sale.memberNumber, "QH000001");
    QCOMPARE(sale.memo, "稍后'再来");
    QCOMPARE(sale.lines.size(), 2);
    QCOMPARE(sale.lines[0].code, "P30");
    QCOMPARE(sale.lines[0].quantity, 1_yuan);
    // Only the weighed line carries a fixed amount. The plain line comes back with none.
    QCOMPARE(sale.lines[0].fixedAmount, std::nullopt);
    QCOMPARE(sale.lines[1].grams, 385);
    QCOMPARE(sale.lines[1].label, "2100456003858");
    QCOMPARE(sale.lines[1].amount(), 4.93_yuan);
    QCOMPARE(sale.lines[1].discount, 0.50_yuan);
    const LedgerChange change(before, LedgerSnapshot::take(fixture.shop()));
    // Measured from before the hold, only the two log rows remain. Claiming deleted the header and
    // line rows that holding wrote, and the log records hold then claim in that order.
    QCOMPARE(change.rows, (QMap<QString, qint64>{{OperationLog, 2}}));
    QCOMPARE(fixture.column("SELECT JL_CaoZuoQingKuang FROM YGZL_YuanGongCaoZuoJiLu_SJB ORDER BY JL_ID"),
             (QStringList{"挂单", "取单"}));
    QVERIFY(messages.shown().isEmpty());
}

// The same stale-list case is run through claim and through remove.
void tst_HeldSales::aSaleTakenElsewhereIsGone_data()
{
    QTest::addColumn<bool>("removing");
    QTest::newRow("claim") << false;
    QTest::newRow("remove") << true;
}

// The list this till shows is out of date: another till took the sale.
void tst_HeldSales::aSaleTakenElsewhereIsGone()
{
    QFETCH(bool, removing);
    ScriptedMessages messages;
    ShopFixture fixture;
    QVERIFY(HeldSales::hold(fixture.shop(), parked()).isCommitted());
    // This till's list is read before the other till claims the sale, so `listed` describes a sale
    // that is already gone.
    const HeldSales::HeldSale listed = HeldSales::list(fixture.shop())->first();
    {
        // The inner scope closes the second connection before this till acts on its stale copy.
        OtherTill other(fixture.settings());
        QVERIFY(HeldSales::claim(other.db(), listed).outcome.isCommitted());
    }
    const LedgerSnapshot before = LedgerSnapshot::take(fixture.shop());

    const PostingOutcome outcome = removing ? HeldSales::remove(fixture.shop(), listed)
                                            : HeldSales::claim(fixture.shop(), listed).outcome;
    // A stale claim or removal stops with a single message and leaves every table as it was.
    QCOMPARE(outcome.kind, PostingOutcome::Kind::Stopped);
    QCOMPARE(messages.texts(), QStringList{"该挂单已被其他收银台取出"});
    QVERIFY(LedgerSnapshot::take(fixture.shop()) == before);
}

void tst_HeldSales::listIsNewestFirst()
{
    ScriptedMessages messages;
    ShopFixture fixture;
    // A fixed clock makes the hold times known. The first step adds 1 ms and the others 60 s, so
    // holds land at t0, t0+1 ms and t0+60.001 s. Prepending the keys gives newest first, which the
    // list must match even for the two holds in the same second.
    QDateTime moment(QDate(2026, 12, 1), QTime(10, 0));
    TextFormats::setClock([&moment] { return moment; });
    QStringList keys;
    // Two holds in one second, then one a minute later.
    for (int i = 0; i < 3; ++i) {
        keys.prepend(HeldSales::hold(fixture.shop(), parked()).number);
        moment = i == 0 ? moment.addMSecs(1) : moment.addSecs(60);
    }
    // An empty function puts the real clock back for the tests that follow.
    TextFormats::setClock({});
    const std::optional<QList<HeldSales::HeldSale>> listed = HeldSales::list(fixture.shop());
    QVERIFY(listed);
    QStringList listedKeys;
    for (const HeldSales::HeldSale &sale : *listed)
        listedKeys << sale.key;
    QCOMPARE(listedKeys, keys);
    // The oldest sale, listed last, carries the first fixed moment exactly.
    QCOMPARE(listed->last().time, QDateTime(QDate(2026, 12, 1), QTime(10, 0)));
}

namespace {

constexpr int HeldCount = 100;

// Runs on its own thread with its own named connection, since a Qt SQL connection is used only in
// the thread that made it. A key is recorded only when the claim commits and both lines come back.
// If the connection fails, nothing is recorded, and the count check in the test then fails.
void claimAll(const ShopSettings &settings, const QString &connectionName, const QList<HeldSales::HeldSale> &listed,
              QStringList *claimed)
{
    if (!openShopConnection(connectionName, settings))
        return;
    {
        // Scoped so that no copy of the handle is alive when closeConnection runs.
        const QSqlDatabase db = QSqlDatabase::database(connectionName, false);
        for (const HeldSales::HeldSale &sale : listed) {
            const HeldSales::Claim claim = HeldSales::claim(db, sale);
            if (claim.outcome.isCommitted() && claim.sale.lines.size() == 2)
                *claimed << claim.sale.key;
        }
    }
    closeConnection(connectionName);
}

} // namespace

void tst_HeldSales::twoTillsClaimingTheSameSales()
{
    CountingMessages messages;
    ShopFixture fixture;
    for (int i = 0; i < HeldCount; ++i)
        QVERIFY(HeldSales::hold(fixture.shop(), parked()).isCommitted());
    const QList<HeldSales::HeldSale> listed = *HeldSales::list(fixture.shop());
    // The second thread works through the list from the other end, so the two threads meet and
    // contend for the same sales.
    QList<HeldSales::HeldSale> reversed(listed.crbegin(), listed.crend());

    QStringList first;
    QStringList second;
    std::thread one(claimAll, fixture.settings(), QStringLiteral("till-a"), listed, &first);
    std::thread two(claimAll, fixture.settings(), QStringLiteral("till-b"), reversed, &second);
    one.join();
    two.join();

    QStringList all = first + second;
    // 100 committed claims with no duplicates means each sale went to exactly one thread.
    QCOMPARE(all.size(), HeldCount);
    all.removeDuplicates();
    QCOMPARE(all.size(), HeldCount);
    // Both held tables end up empty, so no claim left rows behind.
    QCOMPARE(fixture.value("SELECT COUNT(*) FROM XSYW_GuaDan_SJB").toInt(), 0);
    QCOMPARE(fixture.value("SELECT COUNT(*) FROM XSYW_GuaDanXiangXi_SJB").toInt(), 0);
    QCOMPARE(messages.texts().size(), HeldCount);
    // Each sale was refused exactly once, by the thread that lost it, so there are 100 refusal
    // messages.
    QCOMPARE(messages.texts().filter("该挂单已被其他收银台取出").size(), HeldCount);
}

QTEST_MAIN(tst_HeldSales)
#include "tst_held_sales.moc"
