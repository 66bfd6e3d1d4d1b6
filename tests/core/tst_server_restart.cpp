#include "database.h"
#include "member_lookup.h"
#include "money_literal.h"
#include "posting.h"
#include "scripted_messages.h"
#include "session.h"
#include "shared_routines.h"
#include "shop_fixture.h"
#include "test_cluster.h"

#include <QTest>

// A PostgreSQL server of this test's own is stopped and started again under a
// logged-in till: reads come back without a new login, the messages say the
// server is away meanwhile, and a posting cut off by the stop leaves nothing.
class tst_ServerRestart : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void readsComeBackWithoutNewLogin();
    void postingCutOffLeavesNothing();
    void postingAfterTheServerReturnsNeedsNoRead();

private:
    QString balance() const;

    TestCluster m_cluster;
    std::unique_ptr<ScriptedMessages> m_messages;
    std::unique_ptr<ShopFixture> m_fixture;
};

void tst_ServerRestart::initTestCase()
{
    QVERIFY(m_cluster.start());
}

void tst_ServerRestart::init()
{
    m_messages = std::make_unique<ScriptedMessages>();
    m_fixture = std::make_unique<ShopFixture>();
    session().CaoZuoYuanID = "YG001";
    m_fixture->exec("INSERT INTO KHZL_KeHuZiLiaoXiangXi_SJB(KH_BianHao,KH_ShouJi,KH_DangQianYuCun) VALUES(?,?,30)",
                    {"QH000001", "13800001111"});
}

void tst_ServerRestart::cleanup()
{
    m_fixture.reset();
    m_messages.reset();
}

QString tst_ServerRestart::balance() const
{
    return Money::fromSql(m_fixture->value("SELECT KH_DangQianYuCun FROM KHZL_KeHuZiLiaoXiangXi_SJB"))->toString();
}

void tst_ServerRestart::readsComeBackWithoutNewLogin()
{
    QCOMPARE(MemberLookup::byCardNumberOrMobile("13800001111"), std::optional<QString>("QH000001"));
    QVERIFY(m_cluster.halt());

    QCOMPARE(MemberLookup::byCardNumberOrMobile("13800001111"), std::nullopt);
    const QString away = m_cluster.awayLine();
    QCOMPARE(ServerConnection::awayLine(), away);
    QCOMPARE(TGGShiWu::messageText("#005"), "数据查询失败。\n" + away);
    {
        Posting posting;
        QVERIFY(!posting.isOpen());
    }

    QVERIFY(m_cluster.resume());
    QCOMPARE(MemberLookup::byCardNumberOrMobile("13800001111"), std::optional<QString>("QH000001"));
    QVERIFY(ServerConnection::awayLine().isEmpty());
    QCOMPARE(TGGShiWu::messageText("#005"), QString("数据查询失败。"));
    {
        Posting posting;
        QVERIFY(TGGShiWu::SW_XiuGqiHuiYuanYuE(posting, "3", "QH000001", 0_yuan, 5_yuan, 0_yuan));
        QVERIFY(posting.commit());
    }
    QCOMPARE(balance(), QString("35.00"));
}

void tst_ServerRestart::postingCutOffLeavesNothing()
{
    {
        Posting posting;
        QVERIFY(TGGShiWu::SW_XiuGqiHuiYuanYuE(posting, "3", "QH000001", 0_yuan, 50_yuan, 0_yuan));
        QVERIFY(m_cluster.halt());
        QVERIFY(!TGGShiWu::SW_KuCunDan(posting, {.DanHao = "XJ1", .LeiXing = "充值", .YeWuID = "QH000001"}));
        QVERIFY(!posting.commit());
    }
    QVERIFY(m_cluster.resume());
    QCOMPARE(balance(), QString("30.00"));
    QCOMPARE(m_fixture->value("SELECT COUNT(*) FROM XSYW_KuCunBianDing_SJB").toInt(), 0);
    // The same posting typed again books once the server is back.
    {
        Posting posting;
        QVERIFY(TGGShiWu::SW_XiuGqiHuiYuanYuE(posting, "3", "QH000001", 0_yuan, 50_yuan, 0_yuan));
        QVERIFY(TGGShiWu::SW_KuCunDan(posting, {.DanHao = "XJ1", .LeiXing = "充值", .YeWuID = "QH000001"}));
        QVERIFY(posting.commit());
    }
    QCOMPARE(balance(), QString("80.00"));
}

// Postings fail while the server is away (a failed reopen leaves the
// connection closed); the first one after it returns books, with no read on
// this till in between.
void tst_ServerRestart::postingAfterTheServerReturnsNeedsNoRead()
{
    QVERIFY(m_cluster.halt());
    for (int attempt = 0; attempt < 2; ++attempt) {
        Posting posting;
        QVERIFY(!posting.isOpen());
    }
    QCOMPARE(ServerConnection::awayLine(), m_cluster.awayLine());

    QVERIFY(m_cluster.resume());
    {
        Posting posting;
        QVERIFY2(posting.isOpen(), qPrintable(posting.error()));
        QVERIFY(TGGShiWu::SW_XiuGqiHuiYuanYuE(posting, "3", "QH000001", 0_yuan, 5_yuan, 0_yuan));
        QVERIFY(posting.commit());
    }
    QVERIFY(ServerConnection::awayLine().isEmpty());
    QCOMPARE(balance(), QString("35.00"));
}

QTEST_MAIN(tst_ServerRestart)
#include "tst_server_restart.moc"
