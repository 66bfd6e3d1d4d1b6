#include "account_fixture.h"
#include "account_postings.h"
#include "ledger_snapshot.h"
#include "money_literal.h"
#include "scripted_messages.h"
#include "session.h"
#include "text_formats.h"

#include <QTest>

#include <atomic>
#include <thread>

using namespace AccountPostings;

// The bookings of the company-money windows, run without their widgets.
class tst_AccountPostings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void bookingsMoveExactlyTheirAmounts_data();
    void bookingsMoveExactlyTheirAmounts();
    void refusalsChangeNothing_data();
    void refusalsChangeNothing();
    void wholeBalanceMayLeave_data();
    void wholeBalanceMayLeave();
    void receiverDeletedAfterTheChecks_data();
    void receiverDeletedAfterTheChecks();
    void twoTillsDrainOneEmployee();
    void twoCashBookingsInOneSecond();
};

namespace {

// Runs one booking as the given operator.
PostingOutcome book(const QSqlDatabase &db, const QString &action, const QString &kind, const QString &operatorId,
                    const QString &otherId, Money amount)
{
    const QString operatorName = operatorId == "YG001" ? "超级管理员" : operatorId == "YG002" ? "张三" : "李四";
    session().CaoZuoYuanID = operatorId;
    session().CaoZuoYuan = operatorName;
    if (action == "cash")
        return bookCash(db, {kind, operatorId, "快递费", "备注", amount});
    if (action == "handover")
        return bookHandover(db, {operatorId, operatorName, otherId, "李四", "交接", amount});
    return bookTransfer(db, {kind, operatorId, operatorName, otherId, "找零", amount});
}

std::optional<QString> refusal(const QSqlDatabase &db, const QString &action, const QString &kind,
                               const QString &operatorId, const QString &otherId, Money amount)
{
    if (action == "handover")
        return handoverRefusal(db, {operatorId, {}, otherId, {}, {}, amount});
    return transferRefusal(db, {kind, operatorId, {}, otherId, {}, amount});
}

// "YG002:-10.00 YG003:10.00"
QMap<QString, Money> changes(const QString &text)
{
    QMap<QString, Money> result;
    for (const QString &entry : text.split(' ', Qt::SkipEmptyParts))
        result.insert(entry.section(':', 0, 0), *Money::parse(entry.section(':', 1)));
    return result;
}

QStringList withNumber(QStringList rows, const QString &number)
{
    return rows.replaceInStrings("<n>", number);
}

} // namespace

void tst_AccountPostings::bookingsMoveExactlyTheirAmounts_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("operatorId");
    QTest::addColumn<QString>("otherId");
    QTest::addColumn<QString>("employeeCash");
    QTest::addColumn<QString>("accounts");
    QTest::addColumn<QString>("held");
    QTest::addColumn<QStringList>("employeeRows");
    QTest::addColumn<QStringList>("companyRows");
    QTest::addColumn<QString>("log");

    const QStringList kinds = transferKinds();
    QTest::newRow("operator to employee")
        << "transfer" << kinds[0] << "YG002" << "YG003" << "YG002:-10.00 YG003:10.00" << "" << "0.00"
        << QStringList{"支出|YG002|业务转账|现金|0.00|10.00", "收入|YG003|业务转账|现金|10.00|0.00"} << QStringList{}
        << "业务转账管理|操作员转员工|转账成功|单号：<n>找零";
    QTest::newRow("employee to operator")
        << "transfer" << kinds[1] << "YG002" << "YG003" << "YG002:10.00 YG003:-10.00" << "" << "0.00"
        << QStringList{"收入|YG002|业务转账|现金|10.00|0.00", "支出|YG003|业务转账|现金|0.00|10.00"} << QStringList{}
        << "业务转账管理|员工转操作员|转账成功|单号：<n>找零";
    const QStringList accounts = {"现金", "银联", "微信", "支付宝"};
    for (int i = 0; i < 4; ++i) {
        QTest::addRow("operator to %s", qPrintable(kinds[2 + i]))
            << "transfer" << kinds[2 + i] << "YG002" << "" << "YG002:-10.00" << accounts[i] + ":10.00" << "0.00"
            << QStringList{"支出|YG002|业务转账|现金|0.00|10.00"}
            << QStringList{"收入|员工业务转账|张三|现金|10.00|0.00"}
            << "业务转账管理|" + kinds[2 + i] + "|转账成功|单号：<n>找零";
        QTest::addRow("%s", qPrintable(kinds[6 + i]))
            << "transfer" << kinds[6 + i] << "YG001" << "" << "" << accounts[i] + ":-10.00" << "-10.00"
            << QStringList{} << QStringList{"支出|公司业务转账|超级管理员|" + accounts[i] + "|0.00|10.00"}
            << "业务转账管理|" + kinds[6 + i] + "|转账成功|单号：<n>找零";
    }
    QTest::newRow("handover")
        << "handover" << "" << "YG002" << "YG003" << "YG002:-10.00 YG003:10.00" << "" << "0.00"
        << QStringList{"支出|YG002|员工交班|现金|0.00|10.00", "收入|YG003|员工交班|现金|10.00|0.00"} << QStringList{}
        << "员工交班管理|员工交班|交班成功|单号：<n>          员工： 张三 交班给员工： 李四";
    QTest::newRow("cash income")
        << "cash" << "收入" << "YG002" << "" << "YG002:10.00" << "" << "10.00"
        << QStringList{"收入|YG002|快递费|现金|10.00|0.00"} << QStringList{"收入|快递费||现金|10.00|0.00"}
        << "收支管理|现金收入|收入成功|单号：<n>";
    QTest::newRow("cash expense")
        << "cash" << "支出" << "YG002" << "" << "YG002:-10.00" << "" << "-10.00"
        << QStringList{"支出|YG002|快递费|现金|0.00|10.00"} << QStringList{"支出|快递费||现金|0.00|10.00"}
        << "收支管理|现金支出|支出成功|单号：<n>";
}

void tst_AccountPostings::bookingsMoveExactlyTheirAmounts()
{
    QFETCH(QString, action);
    QFETCH(QString, kind);
    QFETCH(QString, operatorId);
    QFETCH(QString, otherId);
    QFETCH(QString, employeeCash);
    QFETCH(QString, accounts);
    QFETCH(QString, held);
    QFETCH(QStringList, employeeRows);
    QFETCH(QStringList, companyRows);
    QFETCH(QString, log);

    ScriptedMessages messages;
    AccountShop shop;
    const LedgerSnapshot before = LedgerSnapshot::take(shop.fixture.shop());
    const PostingOutcome outcome = book(shop.fixture.shop(), action, kind, operatorId, otherId, 10_yuan);
    QVERIFY2(outcome.isCommitted(), qPrintable(outcome.error));
    const LedgerChange change(before, LedgerSnapshot::take(shop.fixture.shop()));

    const QString prefix = action == "cash" ? "XJ" : action == "handover" ? "JB" : "ZZ";
    QVERIFY(outcome.number.startsWith(prefix));
    QCOMPARE(change.employeeCash, changes(employeeCash));
    QCOMPARE(change.companyAccount, changes(accounts));
    QCOMPARE(change.moneyHeld.toString(), held);
    QCOMPARE(shop.employeeJournal(outcome.number), withNumber(employeeRows, outcome.number));
    QCOMPARE(shop.companyJournal(outcome.number), withNumber(companyRows, outcome.number));
    QCOMPARE(shop.lastLogEntry(), log.replace("<n>", outcome.number));
    QCOMPARE(change.rows.value(LedgerTables::EmployeeJournal), employeeRows.size());
    QCOMPARE(change.rows.value(LedgerTables::CompanyJournal), companyRows.size());
    QCOMPARE(change.rows.value(LedgerTables::OperationLog), 1);
    QVERIFY(messages.shown().isEmpty());
}

void tst_AccountPostings::refusalsChangeNothing_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("operatorId");
    QTest::addColumn<QString>("otherId");
    QTest::addColumn<Money>("amount");
    QTest::addColumn<QString>("message");

    const QStringList kinds = transferKinds();
    QTest::newRow("operator short") << "transfer" << kinds[0] << "YG002" << "YG003" << 100.01_yuan << "您的账户金额不足";
    QTest::newRow("employee short") << "transfer" << kinds[1] << "YG002" << "YG003" << 50.01_yuan << "转出员工账户金额不足";
    QTest::newRow("operator short for an account")
        << "transfer" << kinds[4] << "YG002" << "" << 100.01_yuan << "您的账户金额不足";
    QTest::newRow("cash account short") << "transfer" << kinds[6] << "YG001" << "" << 200.01_yuan << "公司现金账户金额不足";
    QTest::newRow("card account short") << "transfer" << kinds[7] << "YG001" << "" << 300.01_yuan << "公司银联账户金额不足";
    QTest::newRow("wechat account short") << "transfer" << kinds[8] << "YG001" << "" << 400.01_yuan << "公司微信账户金额不足";
    QTest::newRow("alipay account short") << "transfer" << kinds[9] << "YG001" << "" << 500.01_yuan << "公司支付宝账户金额不足";
    QTest::newRow("handover short") << "handover" << "" << "YG002" << "YG003" << 100.01_yuan << "交班账户金额不足";
    QTest::newRow("no such employee") << "transfer" << kinds[0] << "YG002" << "YG999" << 1_yuan << "当前员工不存在或已锁定。";
    QTest::newRow("no such paying employee")
        << "transfer" << kinds[1] << "YG002" << "YG999" << 1_yuan << "当前员工不存在或已锁定。";
    QTest::newRow("operator gone") << "transfer" << kinds[3] << "YG998" << "" << 1_yuan
                                   << "您的账户已锁定，请与超级管理员联系。";
    QTest::newRow("no such receiver") << "handover" << "" << "YG002" << "YG999" << 1_yuan << "当前接班员工不存在或已锁定。";
    QTest::newRow("handing employee gone") << "handover" << "" << "YG998" << "YG003" << 0_yuan
                                           << "当前交班员工不存在或已锁定。";
}

// The window's reads give the message first; should the balance change
// between them and the posting, the guarded posting refuses with the same one.
void tst_AccountPostings::refusalsChangeNothing()
{
    QFETCH(QString, action);
    QFETCH(QString, kind);
    QFETCH(QString, operatorId);
    QFETCH(QString, otherId);
    QFETCH(Money, amount);
    QFETCH(QString, message);

    ScriptedMessages messages;
    AccountShop shop;
    const LedgerSnapshot before = LedgerSnapshot::take(shop.fixture.shop());
    QCOMPARE(refusal(shop.fixture.shop(), action, kind, operatorId, otherId, amount), std::optional<QString>(message));
    const PostingOutcome outcome = book(shop.fixture.shop(), action, kind, operatorId, otherId, amount);
    QCOMPARE(outcome.kind, PostingOutcome::Kind::Stopped);
    QCOMPARE(messages.texts(), QStringList{message});
    QVERIFY2(LedgerSnapshot::take(shop.fixture.shop()) == before,
             qPrintable(LedgerChange(before, LedgerSnapshot::take(shop.fixture.shop())).describe()));
}

void tst_AccountPostings::wholeBalanceMayLeave_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("otherId");

    QTest::newRow("transfer to an employee") << "transfer" << transferKinds()[0] << "YG003";
    QTest::newRow("transfer to an account") << "transfer" << transferKinds()[5] << "";
    QTest::newRow("handover") << "handover" << "" << "YG003";
}

// SQLite keeps 0.70 - 0.40 as 0.2999...; the 0.30 left must still go.
void tst_AccountPostings::wholeBalanceMayLeave()
{
    QFETCH(QString, action);
    QFETCH(QString, kind);
    QFETCH(QString, otherId);

    ScriptedMessages messages;
    AccountShop shop;
    const QSqlDatabase db = shop.fixture.shop();
    QVERIFY(book(db, action, kind, "YG002", otherId, 100_yuan).isCommitted());
    QCOMPARE(AccountPostings::employeeCash(db, "YG002")->value().toString(), QString("0.00"));

    shop.fixture.exec("UPDATE YGZL_YuanGongJibenXinXi_SJB SET YG_YeWuJinE=0.70 WHERE YG_YuanGongID='YG002'");
    shop.fixture.exec("UPDATE YGZL_YuanGongJibenXinXi_SJB SET YG_YeWuJinE=YG_YeWuJinE-0.40 WHERE YG_YuanGongID='YG002'");
    QVERIFY(!refusal(db, action, kind, "YG002", otherId, 0.30_yuan));
    QVERIFY(book(db, action, kind, "YG002", otherId, 0.30_yuan).isCommitted());
    QCOMPARE(AccountPostings::employeeCash(db, "YG002")->value().toString(), QString("0.00"));
    QVERIFY(messages.shown().isEmpty());
}

void tst_AccountPostings::receiverDeletedAfterTheChecks_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message");

    QTest::newRow("transfer") << "transfer" << transferKinds()[0] << "当前员工不存在或已锁定。";
    QTest::newRow("handover") << "handover" << "" << "当前接班员工不存在或已锁定。";
}

void tst_AccountPostings::receiverDeletedAfterTheChecks()
{
    QFETCH(QString, action);
    QFETCH(QString, kind);
    QFETCH(QString, message);

    ScriptedMessages messages;
    AccountShop shop;
    const QSqlDatabase db = shop.fixture.shop();
    QVERIFY(!refusal(db, action, kind, "YG002", "YG003", 5_yuan));
    shop.fixture.exec("DELETE FROM YGZL_YuanGongJibenXinXi_SJB WHERE YG_YuanGongID='YG003'");
    const LedgerSnapshot before = LedgerSnapshot::take(db);

    QCOMPARE(book(db, action, kind, "YG002", "YG003", 5_yuan).kind, PostingOutcome::Kind::Stopped);
    QCOMPARE(messages.texts(), QStringList{message});
    QVERIFY(LedgerSnapshot::take(db) == before);
}

namespace {

// One till moving 1.00 away from YG002 by transfers and handovers until refused.
void drain(const ShopSettings &settings, const QString &connectionName, std::atomic<int> &committed,
           std::atomic<int> &failed)
{
    if (!openShopConnection(connectionName, settings))
        return;
    {
        const QSqlDatabase db = QSqlDatabase::database(connectionName, false);
        for (int i = 0;; ++i) {
            const PostingOutcome outcome =
                i % 2 ? bookHandover(db, {"YG002", "张三", "YG003", "李四", {}, 1_yuan})
                      : bookTransfer(db, {transferKinds()[1], "YG001", "超级管理员", "YG002", {}, 1_yuan});
            if (outcome.isCommitted())
                ++committed;
            else if (outcome.kind == PostingOutcome::Kind::Stopped || ++failed > 20)
                break;
        }
    }
    closeConnection(connectionName);
}

} // namespace

void tst_AccountPostings::twoTillsDrainOneEmployee()
{
    AccountShop shop;
    const LedgerSnapshot before = LedgerSnapshot::take(shop.fixture.shop());
    session().CaoZuoYuanID = "YG001";
    std::atomic<int> committed{0};
    std::atomic<int> failed{0};
    std::thread first(drain, shop.fixture.settings(), QStringLiteral("till-1"), std::ref(committed), std::ref(failed));
    std::thread second(drain, shop.fixture.settings(), QStringLiteral("till-2"), std::ref(committed), std::ref(failed));
    first.join();
    second.join();

    const LedgerChange change(before, LedgerSnapshot::take(shop.fixture.shop()));
    QCOMPARE(committed.load(), 100);
    QCOMPARE(failed.load(), 0);
    QCOMPARE(change.employeeCash.value("YG002").toString(), QString("-100.00"));
    QCOMPARE((change.employeeCash.value("YG001") + change.employeeCash.value("YG003")).toString(), QString("100.00"));
    QCOMPARE(change.moneyHeld, Money());
    QCOMPARE(change.rows.value(LedgerTables::EmployeeJournal), 200);
    QCOMPARE(change.rows.value(LedgerTables::OperationLog), 100);
}

void tst_AccountPostings::twoCashBookingsInOneSecond()
{
    ScriptedMessages messages;
    AccountShop shop;
    TextFormats::setClock([] { return QDateTime(QDate(2026, 12, 14), QTime(9, 30, 0)); });
    const PostingOutcome first = bookCash(shop.fixture.shop(), {"收入", "YG002", "甲", {}, 1_yuan});
    const PostingOutcome second = bookCash(shop.fixture.shop(), {"支出", "YG002", "乙", {}, 2_yuan});
    TextFormats::setClock({});

    QCOMPARE(first.number, QString("XJ20261214093000"));
    QCOMPARE(second.number, QString("XJ20261214093001"));
    QCOMPARE(shop.companyJournal(second.number), QStringList{"支出|乙||现金|0.00|2.00"});
    QCOMPARE(shop.employeeJournal(first.number), QStringList{"收入|YG002|甲|现金|1.00|0.00"});
}

QTEST_MAIN(tst_AccountPostings)
#include "tst_account_postings.moc"
