/*
 * Tests MemberMoney::postTopUp and postWithdrawal against a shop fixture holding one member and
 * one operator. Each test takes a LedgerSnapshot before posting and compares it with one taken
 * after, through LedgerChange. That gives per-key differences in member balance, spending and
 * points, employee cash, company accounts, the row counts of four ledger tables and total money
 * held. Single rows are then read back to check amounts, payment words and notes. Further tests
 * cover point rounding, refusals that must leave the snapshot unchanged, distinct numbers within
 * one frozen second, and two threads withdrawing from one balance.
 */
#include "counting_messages.h"
#include "ledger_snapshot.h"
#include "member_money.h"
#include "money_literal.h"
#include "scripted_messages.h"
#include "session.h"
#include "shop_fixture.h"
#include "text_formats.h"

#include <QMutex>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

#include <atomic>
#include <thread>

using namespace MemberMoney;
using namespace LedgerTables;

// Needed so that QTest::addColumn and QFETCH accept Payment values.
Q_DECLARE_METATYPE(MemberMoney::Payment)

namespace {

const QString Member = QStringLiteral("QH000001");
const QString Operator = QStringLiteral("YG002");

// The balance is given as text; spending 500, points 40 and total points 300 are fixed, and the
// operator starts with 200 in YG_YeWuJinE.
void addMember(const ShopFixture &fixture, const QString &balance)
{
    fixture.exec("INSERT INTO KHZL_KeHuZiLiaoXiangXi_SJB(KH_BianHao,KH_MingCheng,KH_DangQianYuCun,KH_XiaoFeiZongE,"
                 "KH_DangQianJiFen,KH_ZongJiFen) VALUES(?,?,?,?,?,?)",
                 {Member, "王'小丫", balance, "500", "40", "300"});
    fixture.exec("INSERT INTO YGZL_YuanGongJibenXinXi_SJB(YG_YuanGongID,YG_XingMing,YG_YeWuJinE) VALUES(?,?,?)",
                 {Operator, "李收银", "200"});
}

// Names and notes carry apostrophes, which the read-back checks expect unchanged.
TopUp topUp(Money amount, Money bonus, Payment payment = Payment::Cash)
{
    return {Member, "王'小丫", amount, bonus, payment, "生日'充值", Operator, "李收银"};
}

Withdrawal withdrawal(Money amount)
{
    return {Member, "王'小丫", amount, "退卡'余额", Operator, "李收银"};
}

// A posting must add exactly one row to each of the four ledger tables.
QMap<QString, qint64> oneRowEach()
{
    return {{Documents, 1}, {EmployeeJournal, 1}, {CompanyJournal, 1}, {OperationLog, 1}};
}

} // namespace

class tst_MemberMoney : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void topUpBooksEveryPartOnce_data();
    void topUpBooksEveryPartOnce();
    void topUpPointsRoundHalfAwayFromZero();
    void withdrawalBooksEveryPartOnce();
    void withdrawalNeverTakesTheBalanceBelowZero_data();
    void withdrawalNeverTakesTheBalanceBelowZero();
    void missingMemberBooksNothing();
    void numbersOfTheSameSecondDiffer();
    void twoTillsWithdrawingAtOnce();
};

void tst_MemberMoney::init()
{
    session() = Session();
    session().CaoZuoYuanID = Operator;
    session().CaoZuoYuan = "李收银";
}

void tst_MemberMoney::topUpBooksEveryPartOnce_data()
{
    QTest::addColumn<Payment>("payment");
    QTest::addColumn<QString>("word");
    QTest::newRow("cash") << Payment::Cash << "现金";
    QTest::newRow("wechat") << Payment::WeChat << "微信";
    QTest::newRow("alipay") << Payment::Alipay << "支付宝";
    QTest::newRow("bank card") << Payment::BankCard << "银联";
}

void tst_MemberMoney::topUpBooksEveryPartOnce()
{
    QFETCH(Payment, payment);
    QFETCH(QString, word);
    ScriptedMessages messages;
    ShopFixture fixture;
    addMember(fixture, "10");
    const LedgerSnapshot before = LedgerSnapshot::take(fixture.shop());

    const PostingOutcome outcome = postTopUp(fixture.shop(), topUp(100_yuan, 20_yuan, payment));

    QVERIFY2(outcome.isCommitted(), qPrintable(outcome.error));
    QVERIFY(outcome.number.startsWith("XJ"));
    const LedgerChange change(before, LedgerSnapshot::take(fixture.shop()));
    // The member's balance, spending, points and total points each rise by the full 120, bonus
    // included.
    const QMap<QString, Money> member{{Member, 120_yuan}};
    QCOMPARE(change.memberBalance, member);
    QCOMPARE(change.memberSpent, member);
    QCOMPARE(change.memberPoints, member);
    QCOMPARE(change.memberTotalPoints, member);
    // Cash is credited to the operator's cash, keyed by employee ID. Any other method goes to the
    // company account keyed by its payment word, and the other side must stay untouched.
    const QMap<QString, Money> paid{{payment == Payment::Cash ? Operator : word, 100_yuan}};
    QCOMPARE(payment == Payment::Cash ? change.employeeCash : change.companyAccount, paid);
    QVERIFY((payment == Payment::Cash ? change.companyAccount : change.employeeCash).isEmpty());
    QCOMPARE(change.rows, oneRowEach());
    // Money held rises only by the 100 actually paid, not by the bonus.
    QCOMPARE(change.moneyHeld, 100_yuan);

    const QSqlRecord employee =
        fixture.record("SELECT * FROM YGZL_YuanGongShouZhi_SJB WHERE SH_DanHao=?", {outcome.number});
    QCOMPARE(moneyField(employee, "SH_ShouRuJinE"), "100.00");
    QCOMPARE(employee.value("SH_MingCheng").toString(), "会员充值");
    QCOMPARE(employee.value("SH_JieSuanFangShi").toString(), word);
    QCOMPARE(employee.value("SH_ShuoMing").toString(), "生日'充值");
    const QSqlRecord company =
        fixture.record("SELECT * FROM XTWH_GongSiLiuShuiXiangXi_SJB WHERE LS_DanHao=?", {outcome.number});
    QCOMPARE(moneyField(company, "LS_ShouRuJinE"), "100.00");
    QCOMPARE(company.value("LS_JSMingCheng").toString(), "王'小丫");
    QCOMPARE(company.value("LS_JSFangShi").toString(), word);
    const QSqlRecord document =
        fixture.record("SELECT * FROM XSYW_KuCunBianDing_SJB WHERE BD_DanHao=?", {outcome.number});
    QCOMPARE(document.value("BD_LeiXing").toString(), "充值");
    QCOMPARE(document.value("BD_YeWuID").toString(), Member);
    // The document records the 120 total and the 20 bonus as discount, and 100 in each paid field.
    QCOMPARE(moneyField(document, "BD_HeJiJinE"), "120.00");
    QCOMPARE(moneyField(document, "BD_YouHuiJinE"), "20.00");
    for (const char *field : {"BD_YouHuiHouJinE", "BD_ShiShouJinE", "BD_KaiPiaoJinE"})
        QCOMPARE(moneyField(document, field), "100.00");
    QCOMPARE(moneyField(document, "BD_JiFen"), "120.00");
    QCOMPARE(document.value("BD_ZhiFuFangShi").toString(), word);
    // The operation-log row is found through its note, "单号：" followed by the document number.
    const QSqlRecord log = fixture.record("SELECT * FROM YGZL_YuanGongCaoZuoJiLu_SJB WHERE JL_ShuoMing=?",
                                          {"单号：" + outcome.number});
    QCOMPARE(log.value("JL_CaoZuoQingKuang").toString(), "会员充值");
    QVERIFY(messages.shown().isEmpty());
}

void tst_MemberMoney::topUpPointsRoundHalfAwayFromZero()
{
    // Points are amount plus bonus, rounded to whole yuan with halves away from zero: 99.5 gives
    // 100, 99.49 gives 99, and 10 + 0.5 = 10.5 gives 11.
    QCOMPARE(topUp(99.5_yuan, 0_yuan).points(), 100_yuan);
    QCOMPARE(topUp(99.49_yuan, 0_yuan).points(), 99_yuan);
    QCOMPARE(topUp(10_yuan, 0.5_yuan).points(), 11_yuan);
}

void tst_MemberMoney::withdrawalBooksEveryPartOnce()
{
    ScriptedMessages messages;
    ShopFixture fixture;
    addMember(fixture, "100");
    const LedgerSnapshot before = LedgerSnapshot::take(fixture.shop());

    const PostingOutcome outcome = postWithdrawal(fixture.shop(), withdrawal(30_yuan));

    QVERIFY2(outcome.isCommitted(), qPrintable(outcome.error));
    QVERIFY(outcome.number.startsWith("TX"));
    const LedgerChange change(before, LedgerSnapshot::take(fixture.shop()));
    // Balance and current points fall by 30, while lifetime spending and total points stay as they
    // were.
    QCOMPARE(change.memberBalance, (QMap<QString, Money>{{Member, -30_yuan}}));
    QCOMPARE(change.memberPoints, (QMap<QString, Money>{{Member, -30_yuan}}));
    QVERIFY(change.memberSpent.isEmpty());
    QVERIFY(change.memberTotalPoints.isEmpty());
    // The 30 is paid out in cash from the operator's cash, and money held falls by 30.
    QCOMPARE(change.employeeCash, (QMap<QString, Money>{{Operator, -30_yuan}}));
    QVERIFY(change.companyAccount.isEmpty());
    QCOMPARE(change.rows, oneRowEach());
    QCOMPARE(change.moneyHeld, -30_yuan);

    const QSqlRecord employee =
        fixture.record("SELECT * FROM YGZL_YuanGongShouZhi_SJB WHERE SH_DanHao=?", {outcome.number});
    QCOMPARE(moneyField(employee, "SH_ZhiChuJinE"), "30.00");
    QCOMPARE(employee.value("SH_JieSuanFangShi").toString(), "现金");
    const QSqlRecord company =
        fixture.record("SELECT * FROM XTWH_GongSiLiuShuiXiangXi_SJB WHERE LS_DanHao=?", {outcome.number});
    QCOMPARE(moneyField(company, "LS_ZhiChuJine"), "30.00");
    QCOMPARE(company.value("LS_JSFangShi").toString(), "现金");
    QCOMPARE(company.value("LS_MingCheng").toString(), "会员提现");
    const QSqlRecord document =
        fixture.record("SELECT * FROM XSYW_KuCunBianDing_SJB WHERE BD_DanHao=?", {outcome.number});
    QCOMPARE(document.value("BD_LeiXing").toString(), "提现");
    for (const char *field : {"BD_HeJiJinE", "BD_YouHuiHouJinE", "BD_ShiShouJinE", "BD_KaiPiaoJinE", "BD_JiFen"})
        QCOMPARE(moneyField(document, field), "30.00");
    QCOMPARE(document.value("BD_ShuoMing").toString(), "退卡'余额");
    QVERIFY(messages.shown().isEmpty());
}

void tst_MemberMoney::withdrawalNeverTakesTheBalanceBelowZero_data()
{
    QTest::addColumn<QString>("amount");
    QTest::addColumn<bool>("allowed");
    // A balance of 50 may be withdrawn down to exactly 0.00; one cent more is refused.
    QTest::newRow("all of it") << "50" << true;
    QTest::newRow("a cent more") << "50.01" << false;
}

void tst_MemberMoney::withdrawalNeverTakesTheBalanceBelowZero()
{
    QFETCH(QString, amount);
    QFETCH(bool, allowed);
    ScriptedMessages messages;
    ShopFixture fixture;
    addMember(fixture, "50");
    const LedgerSnapshot before = LedgerSnapshot::take(fixture.shop());

    const PostingOutcome outcome = postWithdrawal(fixture.shop(), withdrawal(*Money::parse(amount)));

    QCOMPARE(outcome.isCommitted(), allowed);
    if (allowed) {
        QCOMPARE(Money::fromSql(fixture.value("SELECT KH_DangQianYuCun FROM KHZL_KeHuZiLiaoXiangXi_SJB"))->toString(), "0.00");
        return;
    }
    // A refusal is a Stopped outcome with a single prompt and no change to any ledger table.
    QCOMPARE(outcome.kind, PostingOutcome::Kind::Stopped);
    QCOMPARE(messages.texts(), QStringList{"当前会员余额不足"});
    QCOMPARE(LedgerSnapshot::take(fixture.shop()), before);
}

void tst_MemberMoney::missingMemberBooksNothing()
{
    ScriptedMessages messages;
    ShopFixture fixture;
    addMember(fixture, "50");
    const LedgerSnapshot before = LedgerSnapshot::take(fixture.shop());
    TopUp lost = topUp(10_yuan, 0_yuan, Payment::WeChat);
    // Both postings name an unknown member; each must stop with its own prompt and write nothing.
    lost.memberNumber = "QH404";
    Withdrawal gone = withdrawal(10_yuan);
    gone.memberNumber = "QH404";

    QCOMPARE(postTopUp(fixture.shop(), lost).kind, PostingOutcome::Kind::Stopped);
    QCOMPARE(postWithdrawal(fixture.shop(), gone).kind, PostingOutcome::Kind::Stopped);

    QCOMPARE(messages.texts(), (QStringList{"会员不存在", "会员不存在"}));
    QCOMPARE(LedgerSnapshot::take(fixture.shop()), before);
}

// A top-up and a cash entry both take "XJ" numbers; within one second they
// must still differ.
void tst_MemberMoney::numbersOfTheSameSecondDiffer()
{
    ScriptedMessages messages;
    ShopFixture fixture;
    addMember(fixture, "100");
    // Freezing the clock fixes the timestamp part of each number. Pre-inserting "XJ" plus that
    // stamp into the company journal takes the first candidate, so both top-ups must find others
    // and must also differ from each other.
    const QDateTime frozen = QDateTime::currentDateTime();
    TextFormats::setClock([frozen] { return frozen; });
    const QString taken = "XJ" + frozen.toString(TextFormats::StampFormat);
    fixture.exec("INSERT INTO XTWH_GongSiLiuShuiXiangXi_SJB(LS_DanHao) VALUES(?)", {taken});

    const PostingOutcome first = postTopUp(fixture.shop(), topUp(1_yuan, 0_yuan));
    const PostingOutcome second = postTopUp(fixture.shop(), topUp(1_yuan, 0_yuan));
    // Restores the real clock before any check, so a failing check cannot leave it frozen.
    TextFormats::setClock({});

    QVERIFY(first.isCommitted() && second.isCommitted());
    QVERIFY(first.number != taken);
    QVERIFY(second.number != first.number && second.number != taken);
}

namespace {

// Two tills × 100 = 200 attempts of 3 each, far more than a balance of 100 allows.
constexpr int WithdrawalsPerTill = 100;

// Each thread opens its own named connection, since a Qt SQL connection may only be used from the
// thread that created it. It returns without posting if the connection cannot be opened, and adds
// each committed withdrawal to the shared atomic.
void withdrawRepeatedly(const ShopSettings &settings, const QString &connectionName, std::atomic<int> &committed)
{
    if (!openShopConnection(connectionName, settings))
        return;
    {
        const QSqlDatabase db = QSqlDatabase::database(connectionName, false);
        for (int i = 0; i < WithdrawalsPerTill; ++i) {
            if (postWithdrawal(db, withdrawal(3_yuan)).isCommitted())
                ++committed;
        }
    }
    closeConnection(connectionName);
}

} // namespace

void tst_MemberMoney::twoTillsWithdrawingAtOnce()
{
    CountingMessages messages;
    ShopFixture fixture;
    addMember(fixture, "100");
    fixture.exec("UPDATE YGZL_YuanGongJibenXinXi_SJB SET YG_YeWuJinE=1000");
    const LedgerSnapshot before = LedgerSnapshot::take(fixture.shop());

    std::atomic<int> committed{0};
    std::thread first(withdrawRepeatedly, fixture.settings(), QStringLiteral("till-1"), std::ref(committed));
    std::thread second(withdrawRepeatedly, fixture.settings(), QStringLiteral("till-2"), std::ref(committed));
    first.join();
    second.join();

    // Only floor(100 / 3) = 33 withdrawals fit, taking 99 and leaving 1.00, so exactly 33 may
    // commit however the threads interleave.
    QCOMPARE(committed.load(), 33);
    const LedgerChange change(before, LedgerSnapshot::take(fixture.shop()));
    QCOMPARE(change.memberBalance, (QMap<QString, Money>{{Member, -99_yuan}}));
    QCOMPARE(change.memberPoints, (QMap<QString, Money>{{Member, -99_yuan}}));
    QCOMPARE(change.employeeCash, (QMap<QString, Money>{{Operator, -99_yuan}}));
    QCOMPARE(change.rows, (QMap<QString, qint64>{{Documents, 33}, {EmployeeJournal, 33}, {CompanyJournal, 33},
                                                 {OperationLog, 33}}));
    QCOMPARE(Money::fromSql(fixture.value("SELECT KH_DangQianYuCun FROM KHZL_KeHuZiLiaoXiangXi_SJB"))->toString(), "1.00");
    // Besides the refusals, a posting may fail when both tills took the same
    // number twice in a row; it then writes nothing.
    const QStringList refusals = messages.texts();
    QVERIFY(!refusals.isEmpty());
    // Every recorded prompt must be the insufficient-balance text; 200 attempts against room for
    // 33 make sure there are some.
    QCOMPARE(refusals.filter("当前会员余额不足").size(), refusals.size());
}

QTEST_MAIN(tst_MemberMoney)
#include "tst_member_money.moc"
