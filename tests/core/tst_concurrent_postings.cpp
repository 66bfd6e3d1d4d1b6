/*
 * Runs two threads, each on its own named connection opened from the fixture's settings, against
 * the same rows, then checks that the totals come out exactly as if every posting had run alone.
 * Each worker builds a Posting per iteration, chains TGGShiWu or Balances calls on it and counts
 * only those whose commit succeeds; the main thread joins both before reading balances back
 * through the fixture. Other tests pin down the guarded debit on whole cents, the refusal texts
 * caught by ScriptedMessages, and how DocumentNumbers picks and reruns a number under a clock
 * fixed with TextFormats::setClock and reset afterwards.
 */
#include "balances.h"
#include "document_numbers.h"
#include "money.h"
#include "money_literal.h"
#include "posting.h"
#include "scripted_messages.h"
#include "session.h"
#include "shared_routines.h"
#include "shop_fixture.h"
#include "text_formats.h"

#include <QTest>

#include <QSemaphore>

#include <atomic>
#include <thread>

// Two workstations posting to the same member, employee, account and product
// at once must lose nothing.
class tst_ConcurrentPostings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void twoConnectionsLoseNothing();
    void twoConnectionsNeverDrainBelowZero();
    void guardedDebitComparesWholeCents();
    void documentNumbersInOneSecond();
    void documentNumberRaceIsRunAgain();
};

namespace {

// Per thread; two threads make 400 postings, and the expected totals below are 400 times each
// amount.
constexpr int PostingsPerConnection = 200;

// One workstation: its own connection, its own transactions.
void postRepeatedly(const ShopSettings &settings, const QString &connectionName, std::atomic<int> &committed)
{
    // A thread that cannot open its connection returns without posting, and committed then falls
    // short of the expected count.
    if (!openShopConnection(connectionName, settings))
        return;
    {
        // Held in an inner block so no handle to the connection is alive when closeConnection
        // removes it.
        const QSqlDatabase db = QSqlDatabase::database(connectionName, false);
        for (int i = 0; i < PostingsPerConnection; ++i) {
            Posting posting(db);
            // Each posting changes the member balance, the employee amount, company cash and
            // product stock; if any step fails the posting is left uncommitted and not counted.
            if (!TGGShiWu::SW_XiuGqiHuiYuanYuE(posting, "3", "QH000001", 1_yuan, 0.10_yuan, 0_yuan)
                || !TGGShiWu::SW_XiuGaiCaoZuoYuanJinE(posting, "收入", "YG002", 0.01_yuan)
                || !TGGShiWu::SW_XiuGaiGongSiZhangHuJinE(posting, "收入", "现金", 0.25_yuan)
                || !TGGShiWu::SW_ChanPinKuCunBianDong(posting, "出库", "CP00001", "", 1_yuan, 0_yuan, ""))
                continue;
            // Only a successful commit counts, so a lost or refused posting shows as a total below
            // 400.
            if (posting.commit())
                ++committed;
        }
    }
    closeConnection(connectionName);
}

} // namespace

void tst_ConcurrentPostings::twoConnectionsLoseNothing()
{
    ScriptedMessages messages;
    ShopFixture fixture;
    session().CaoZuoYuanID = "YG001";
    fixture.exec("INSERT INTO KHZL_KeHuZiLiaoXiangXi_SJB(KH_BianHao) VALUES(?)", {"QH000001"});
    fixture.exec("INSERT INTO YGZL_YuanGongJibenXinXi_SJB(YG_YuanGongID) VALUES(?)", {"YG002"});
    // Member, employee and product rows the postings change; the product starts at 1000, so 400
    // units taken out leave 600.
    fixture.exec("INSERT INTO XSYW_ChanPinjiBenZiLiaoXiangXi_SJB(CP_BianHao,CP_ShuLiang) VALUES(?,1000)", {"CP00001"});

    const ShopSettings shared = fixture.settings();

    std::atomic<int> committed{0};
    std::thread first(postRepeatedly, shared, QStringLiteral("workstation-1"), std::ref(committed));
    std::thread second(postRepeatedly, shared, QStringLiteral("workstation-2"), std::ref(committed));
    first.join();
    second.join();

    QCOMPARE(committed.load(), 2 * PostingsPerConnection);
    const auto amount = [&](const QString &statement) { return Money::fromSql(fixture.value(statement))->toString(); };
    // The expected values follow from the amounts passed per posting: 400 × 0.10 = 40.00, 400 × 1
    // = 400.00, 400 × 0.01 = 4.00, 400 × 0.25 = 100.00 and 1000 − 400 = 600.00.
    QCOMPARE(amount("SELECT KH_DangQianYuCun FROM KHZL_KeHuZiLiaoXiangXi_SJB"), QString("40.00"));
    QCOMPARE(amount("SELECT KH_DangQianJiFen FROM KHZL_KeHuZiLiaoXiangXi_SJB"), QString("400.00"));
    QCOMPARE(amount("SELECT YG_YeWuJinE FROM YGZL_YuanGongJibenXinXi_SJB"), QString("4.00"));
    QCOMPARE(amount("SELECT GS_XianJin FROM XTWH_GongSiJiBenXinXi_SJB"), QString("100.00"));
    QCOMPARE(amount("SELECT CP_ShuLiang FROM XSYW_ChanPinjiBenZiLiaoXiangXi_SJB"), QString("600.00"));
    // A refusal shown during the run would be recorded here, so none may have happened.
    QVERIFY(messages.shown().isEmpty());
}

namespace {

// Per thread; 200 debits of 0.07 would need 14.00, more than the 10.00 balance, so some must be
// refused.
constexpr int DebitsPerConnection = 100;

// One workstation taking 0.07 out of the same member balance, again and again.
void drainRepeatedly(const ShopSettings &settings, const QString &connectionName, std::atomic<int> &committed)
{
    if (!openShopConnection(connectionName, settings))
        return;
    {
        const QSqlDatabase db = QSqlDatabase::database(connectionName, false);
        for (int i = 0; i < DebitsPerConnection; ++i) {
            Posting posting(db);
            // No refusal texts are given; a refused debit returns false and that posting is
            // neither committed nor counted.
            if (Balances::debit(posting, Balances::MemberBalance, "QH000001", Money::fromCents(7), {})
                && posting.commit())
                ++committed;
        }
    }
    closeConnection(connectionName);
}

bool bookSale(Posting &posting, const QString &number)
{
    // Writes a sale document and a matching income journal row of 1.00 under the number
    // DocumentNumbers chose; false if either write fails.
    return TGGShiWu::SW_KuCunDan(posting, {.DanHao = number, .LeiXing = "销售", .HeJiJinE = Money::fromCents(100)})
           && TGGShiWu::SW_GongSiLiuShui(posting, {.DanHao = number, .LeiBie = "收入",
                                                   .ShouRuJinE = Money::fromCents(100)});
}

} // namespace

void tst_ConcurrentPostings::twoConnectionsNeverDrainBelowZero()
{
    ScriptedMessages messages;
    ShopFixture fixture;
    session().CaoZuoYuanID = "YG001";
    fixture.exec("INSERT INTO KHZL_KeHuZiLiaoXiangXi_SJB(KH_BianHao,KH_DangQianYuCun) VALUES(?,10)", {"QH000001"});

    std::atomic<int> committed{0};
    std::thread first(drainRepeatedly, fixture.settings(), QStringLiteral("till-1"), std::ref(committed));
    std::thread second(drainRepeatedly, fixture.settings(), QStringLiteral("till-2"), std::ref(committed));
    first.join();
    second.join();

    // 10.00 holds 142 debits of 0.07; the rest are refused.
    QCOMPARE(committed.load(), 142);
    // 1000 cents − 142 × 7 = 1000 − 994 = 6 cents, less than one more debit of 7.
    QCOMPARE(Money::fromSql(fixture.value("SELECT KH_DangQianYuCun FROM KHZL_KeHuZiLiaoXiangXi_SJB"))->toString(),
             QString("0.06"));
}

void tst_ConcurrentPostings::guardedDebitComparesWholeCents()
{
    ScriptedMessages messages;
    ShopFixture fixture;
    session().CaoZuoYuanID = "YG001";
    // Starts at 0.70 so that debits of 0.40 and then 0.30 leave exactly nothing.
    fixture.exec("INSERT INTO KHZL_KeHuZiLiaoXiangXi_SJB(KH_BianHao,KH_DangQianYuCun) VALUES(?,0.70)", {"QH000001"});
    const Balances::Refusals refusals{"当前会员余额不足", "会员不存在"};
    const auto balance = [&] {
        return Money::fromSql(fixture.value("SELECT KH_DangQianYuCun FROM KHZL_KeHuZiLiaoXiangXi_SJB"))->toString();
    };
    {
        Posting posting;
        QVERIFY(Balances::debit(posting, Balances::MemberBalance, "QH000001", Money::fromCents(40), refusals));
        QVERIFY(posting.commit());
    }
    {
        // 0.70 - 0.40 is 0.29999... as a REAL: still enough for 0.30.
        Posting posting;
        QVERIFY(Balances::debit(posting, Balances::MemberBalance, "QH000001", Money::fromCents(30), refusals));
        QVERIFY(posting.commit());
    }
    QCOMPARE(balance(), QString("0.00"));
    {
        Posting posting;
        // With 0.00 left a one-cent debit is refused with the first refusal text, and the posting
        // is no longer open.
        QVERIFY(!Balances::debit(posting, Balances::MemberBalance, "QH000001", Money::fromCents(1), refusals));
        QVERIFY(!posting.isOpen());
    }
    {
        Posting posting;
        // An unknown member is refused with the second refusal text.
        QVERIFY(!Balances::debit(posting, Balances::MemberBalance, "QH404", Money::fromCents(1), refusals));
    }
    {
        Posting posting;
        // Crediting an unknown employee fails and shows the text passed to credit.
        QVERIFY(!Balances::credit(posting, Balances::EmployeeCash, "YG404", Money::fromCents(1), "收款人不存在"));
    }
    {
        Posting posting;
        // A credit to a company account looked up by name raises GS_WeiXin by 2.50 and shows no
        // message.
        QVERIFY(Balances::credit(posting, *Balances::companyAccount("微信"), Balances::CompanyId, Money::fromCents(250),
                                 "公司账户结算失败"));
        QVERIFY(posting.commit());
    }
    // Exactly the three texts of the three refused calls, in call order; the successful debits and
    // credit show none.
    QCOMPARE(messages.texts(), (QStringList{"当前会员余额不足", "会员不存在", "收款人不存在"}));
    QCOMPARE(balance(), QString("0.00"));
    QCOMPARE(Money::fromSql(fixture.value("SELECT GS_WeiXin FROM XTWH_GongSiJiBenXinXi_SJB"))->toString(),
             QString("2.50"));
}

void tst_ConcurrentPostings::documentNumbersInOneSecond()
{
    ScriptedMessages messages;
    ShopFixture fixture;
    session().CaoZuoYuanID = "YG001";
    TextFormats::setClock([] { return QDateTime(QDate(2026, 12, 14), QTime(9, 30, 0)); });
    // With the clock fixed to one second every candidate shares the same digits; this journal row
    // already holds the second XJ number, so DocumentNumbers must skip it.
    fixture.exec("INSERT INTO XTWH_GongSiLiuShuiXiangXi_SJB(LS_DanHao) VALUES(?)", {"XJ20261214093001"});

    QStringList numbers;
    // Each prefix is numbered apart: the second XS post finds the first number taken and moves to
    // the next, while XJ moves past the number held by the journal row.
    for (const QString prefix : {"XS", "XS", "XJ", "XJ"}) {
        const PostingOutcome outcome = DocumentNumbers::post(fixture.shop(), prefix, bookSale);
        QVERIFY(outcome.isCommitted());
        numbers << outcome.number;
    }
    // A cash booking writes no header: its journal row alone holds the number.
    QCOMPARE(numbers, (QStringList{"XS20261214093000", "XS20261214093001", "XJ20261214093000", "XJ20261214093002"}));
    // Clears the fixed clock so later tests get the real one.
    TextFormats::setClock({});
}

// Two tills read the same free number; the one that loses the race books
// under the next free number instead of failing.
void tst_ConcurrentPostings::documentNumberRaceIsRunAgain()
{
    ScriptedMessages messages;
    ShopFixture fixture;
    session().CaoZuoYuanID = "YG001";
    TextFormats::setClock([] { return QDateTime(QDate(2026, 12, 14), QTime(9, 30, 0)); });
    // Only on a server are both tills expected inside their transactions at once, and the expected
    // attempt count depends on it.
    const bool server = TestBackend::kind() == DatabaseKind::PostgreSQL;
    // firstBooked lets the second till start only after the first has booked its rows; secondRead
    // lets the first keep its transaction open until the second has reached its body, giving up
    // after 10 s so the test cannot hang.
    QSemaphore firstBooked;
    QSemaphore secondRead;
    PostingOutcome firstOutcome;
    PostingOutcome secondOutcome;
    int secondAttempts = 0;

    // Runs a body on a connection named for the till and closes it after; if the connection fails
    // the outcome stays uncommitted and the checks below fail.
    const auto till = [&](const QString &name, auto body) {
        if (!openShopConnection(name, fixture.settings()))
            return;
        body(QSqlDatabase::database(name, false));
        closeConnection(name);
    };
    std::thread first(till, QStringLiteral("till-1"), [&](const QSqlDatabase &db) {
        firstOutcome = DocumentNumbers::post(db, "XS", [&](Posting &posting, const QString &number) {
            const bool booked = bookSale(posting, number);
            firstBooked.release();
            // On a server the other till reads before this one commits.
            if (server)
                secondRead.tryAcquire(1, 10000);
            return booked;
        });
    });
    std::thread second(till, QStringLiteral("till-2"), [&](const QSqlDatabase &db) {
        firstBooked.acquire();
        secondOutcome = DocumentNumbers::post(db, "XS", [&](Posting &posting, const QString &number) {
            // Counts how often DocumentNumbers runs the body: on a server the first attempt loses
            // the race for the number and the body runs again with the next one.
            ++secondAttempts;
            secondRead.release();
            return bookSale(posting, number);
        });
    });
    first.join();
    second.join();
    TextFormats::setClock({});

    QVERIFY(firstOutcome.isCommitted());
    QVERIFY(secondOutcome.isCommitted());
    QCOMPARE(firstOutcome.number, QString("XS20261214093000"));
    QCOMPARE(secondOutcome.number, QString("XS20261214093001"));
    // Without a server the second till's only attempt already gets the next number; on a server it
    // takes two.
    QCOMPARE(secondAttempts, server ? 2 : 1);
    // Two documents and two journal rows: the lost attempt left no rows behind.
    QCOMPARE(fixture.value("SELECT COUNT(*) FROM XSYW_KuCunBianDing_SJB").toInt(), 2);
    QCOMPARE(fixture.value("SELECT COUNT(*) FROM XTWH_GongSiLiuShuiXiangXi_SJB").toInt(), 2);
}

QTEST_MAIN(tst_ConcurrentPostings)
#include "tst_concurrent_postings.moc"
