/*
 * Runs each data row's Post, one posting call of member money, company money, the till or a stock
 * document carrying a bad amount, against a fixture seeded with two employees, a member and a
 * product. The test requires the call to stop, show exactly the row's one message, and leave a
 * LedgerSnapshot of the database unchanged. The builders sale, tillReturn and stockIn make
 * single-line P30 documents with the quantity and money the row wants.
 */
#include "account_postings.h"
#include "ledger_snapshot.h"
#include "member_money.h"
#include "money_literal.h"
#include "scripted_messages.h"
#include "session.h"
#include "shop_fixture.h"
#include "stock_documents.h"
#include "till_posting.h"

#include <QTest>

#include <functional>

namespace {

using Post = std::function<PostingOutcome(const QSqlDatabase &)>;

// Shared by the seeding in init and the documents built below, so postings name records that
// exist.
const QString Member = QStringLiteral("QH000001");
const QString Operator = QStringLiteral("YG002");

Till::Document sale(Quantity quantity, Money price, Money discount = {})
{
    Till::Document document;
    document.memberNumber = Member;
    document.operatorId = Operator;
    document.lines = {{"P30", "奶瓶", {}, {}, quantity, price, discount}};
    return document;
}

Till::Document tillReturn(Quantity quantity, Money refund)
{
    // A return starts as a one-line sale at 30 yuan with the direction flipped; only quantity and
    // refund vary.
    Till::Document document = sale(quantity, 30_yuan);
    document.direction = Till::Direction::Return;
    document.refund = refund;
    return document;
}

StockIn stockIn(Quantity quantity, Money price, Money discount = {}, Money fees = {})
{
    // The discount and fees go in the fourth and fifth places, and the single P30 line is last.
    return {{}, {}, {}, discount, fees, {}, {}, {}, {{"P30", "奶瓶", quantity, price, {}}}};
}

} // namespace

// Lets a Post serve as a data column for QTest::addColumn and QFETCH.
Q_DECLARE_METATYPE(Post)

// Every posting of member money, company money, the till and stock documents
// refuses an amount below zero (or zero where nothing moves) with the
// message its window gives, and writes nothing.
class tst_PostingRefusals : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void amountsBelowZeroBookNothing_data();
    void amountsBelowZeroBookNothing();

private:
    std::unique_ptr<ScriptedMessages> m_messages;
    std::unique_ptr<ShopFixture> m_fixture;
};

void tst_PostingRefusals::init()
{
    m_messages = std::make_unique<ScriptedMessages>();
    m_fixture = std::make_unique<ShopFixture>();
    // Resetting the session keeps one row's operator settings from carrying into the next.
    session() = Session();
    session().CaoZuoYuanID = Operator;
    session().CaoZuoYuan = "李收银";
    // Balances of 500 and 100 and a stock of 10 give the snapshot real values that a wrongly
    // booked posting would change.
    m_fixture->exec("INSERT INTO YGZL_YuanGongJibenXinXi_SJB(YG_YuanGongID,YG_XingMing,YG_YeWuJinE) VALUES(?,?,?)",
                    {Operator, "李收银", "500"});
    m_fixture->exec("INSERT INTO YGZL_YuanGongJibenXinXi_SJB(YG_YuanGongID,YG_XingMing,YG_YeWuJinE) VALUES(?,?,?)",
                    {"YG003", "张三", "500"});
    m_fixture->exec("INSERT INTO KHZL_KeHuZiLiaoXiangXi_SJB(KH_BianHao,KH_MingCheng,KH_DangQianYuCun) VALUES(?,?,?)",
                    {Member, "王小丫", "100"});
    m_fixture->exec("INSERT INTO XSYW_ChanPinjiBenZiLiaoXiangXi_SJB(CP_BianHao,CP_MingCheng,CP_XiaoShouJia,CP_ShuLiang) "
                    "VALUES(?,?,?,?)",
                    {"P30", "奶瓶", "30", "10"});
}

void tst_PostingRefusals::cleanup()
{
    m_fixture.reset();
    m_messages.reset();
}

void tst_PostingRefusals::amountsBelowZeroBookNothing_data()
{
    using namespace AccountPostings;
    using namespace MemberMoney;
    QTest::addColumn<Post>("post");
    QTest::addColumn<QString>("message");

    // Amount and bonus are captured by value, so each row keeps its own pair after the lambda
    // returns.
    const auto topUp = [](Money amount, Money bonus) {
        return Post([=](const QSqlDatabase &db) {
            return postTopUp(db, {Member, "王小丫", amount, bonus, Payment::Cash, {}, Operator, "李收银"});
        });
    };
    QTest::newRow("top-up") << topUp(-5_yuan, 0_yuan) << "充值金额不能为空或0";
    // A zero top-up is refused even with a positive bonus.
    QTest::newRow("top-up of zero") << topUp(0_yuan, 10_yuan) << "充值金额不能为空或0";
    QTest::newRow("top-up bonus") << topUp(10_yuan, -5_yuan) << "请输入正确的金额";
    QTest::newRow("withdrawal") << Post([](const QSqlDatabase &db) {
        return postWithdrawal(db, {Member, "王小丫", -5_yuan, {}, Operator, "李收银"});
    }) << "金额不能为空或0";
    for (const QString kind : {"收入", "支出"}) {
        QTest::addRow("cash %s", qPrintable(kind)) << Post([kind](const QSqlDatabase &db) {
            return bookCash(db, {kind, Operator, "快递费", {}, -5_yuan});
        }) << "金额不能为空或0";
    }
    // transferKinds() is indexed directly, so it must hold at least eight entries.
    for (int kind : {0, 1, 3, 7}) {
        QTest::addRow("transfer %d", kind) << Post([kind](const QSqlDatabase &db) {
            return bookTransfer(db, {transferKinds().at(kind), Operator, "李收银", "YG003", {}, -5_yuan});
        }) << "请输入金额";
    }
    QTest::newRow("handover") << Post([](const QSqlDatabase &db) {
        return bookHandover(db, {Operator, "李收银", "YG003", "张三", {}, -5_yuan});
    }) << "请输入交接金额";

    const auto till = [](const Till::Document &document) {
        return Post([document](const QSqlDatabase &db) { return Till::post(db, document); });
    };
    QTest::newRow("sale quantity") << till(sale(-1_yuan, 30_yuan)) << "销售数量金额不能为空";
    QTest::newRow("sale price") << till(sale(1_yuan, -30_yuan)) << "销售数量金额不能为空";
    QTest::newRow("sale discount") << till(sale(1_yuan, 30_yuan, -3_yuan)) << "销售数量金额不能为空";
    // One at 30 yuan makes 30, and a discount of 31 exceeds it, so this gives the same refusal as
    // a negative discount.
    QTest::newRow("sale discount above amount") << till(sale(1_yuan, 30_yuan, 31_yuan)) << "销售数量金额不能为空";
    QTest::newRow("return quantity") << till(tillReturn(-1_yuan, 0_yuan)) << "退货数量金额不能为空";
    QTest::newRow("return refund") << till(tillReturn(1_yuan, -5_yuan)) << "请输入正确的金额";

    const auto stock = [](const StockIn &document) {
        return Post([document](const QSqlDatabase &db) { return StockDocuments::postStockIn(db, document); });
    };
    QTest::newRow("stock-in quantity") << stock(stockIn(-1_yuan, 10_yuan)) << "请输入产品数量或金额";
    QTest::newRow("stock-in price") << stock(stockIn(2_yuan, -10_yuan)) << "请输入产品数量或金额";
    QTest::newRow("stock-in fees") << stock(stockIn(2_yuan, 10_yuan, 0_yuan, -1_yuan)) << "请输入正确的金额";
    // Two at 10 yuan make 20, and a discount of 25 leaves the amount to pay below zero.
    QTest::newRow("stock-in discount above total") << stock(stockIn(2_yuan, 10_yuan, 25_yuan)) << "实付金额不能为空或0";
    QTest::newRow("stocktake count") << Post([](const QSqlDatabase &db) {
        return StockDocuments::postStocktake(db, {{}, {}, {{"P30", "奶瓶", -1_yuan, 30_yuan, {}}}});
    }) << "请输入产品数量或金额";
}

void tst_PostingRefusals::amountsBelowZeroBookNothing()
{
    QFETCH(Post, post);
    QFETCH(QString, message);
    // The snapshot is taken before posting so any row the refused call writes shows as a
    // difference.
    const LedgerSnapshot before = LedgerSnapshot::take(m_fixture->shop());
    const PostingOutcome outcome = post(m_fixture->shop());
    QCOMPARE(outcome.kind, PostingOutcome::Kind::Stopped);
    // Exactly one message is allowed: the refusal, with no question before it.
    QCOMPARE(m_messages->texts(), QStringList{message});
    // Built only to describe the difference when the comparison below fails.
    const LedgerChange change(before, LedgerSnapshot::take(m_fixture->shop()));
    QVERIFY2(before == LedgerSnapshot::take(m_fixture->shop()), qPrintable(change.describe()));
}

QTEST_MAIN(tst_PostingRefusals)
#include "tst_posting_refusals.moc"
