#include "database.h"
#include "member_lookup.h"
#include "money_literal.h"
#include "posting.h"
#include "scripted_messages.h"
#include "session.h"
#include "shared_routines.h"
#include "shop_fixture.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// A PostgreSQL server of this test's own is stopped and started again under a
// logged-in till: reads come back without a new login, the messages say the
// server is away meanwhile, and a posting cut off by the stop leaves nothing.
class tst_ServerRestart : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void readsComeBackWithoutNewLogin();
    void postingCutOffLeavesNothing();

private:
    bool cluster(const QString &action, QString *output = nullptr);
    QString balance() const;

    QTemporaryDir m_clusterDir;
    QString m_port;
    std::unique_ptr<ScriptedMessages> m_messages;
    std::unique_ptr<ShopFixture> m_fixture;
};

bool tst_ServerRestart::cluster(const QString &action, QString *output)
{
    QProcess script;
    script.start(QStringLiteral(QH_SOURCE_DIR "/scripts/test-postgres"), {action, m_clusterDir.path() + "/pg"});
    if (!script.waitForFinished(120000) || script.exitCode() != 0) {
        qWarning("%s", script.readAllStandardError().constData());
        return false;
    }
    if (output)
        *output = QString::fromUtf8(script.readAllStandardOutput());
    return true;
}

void tst_ServerRestart::initTestCase()
{
    // The server runs as its own user, who must reach the cluster folder.
    QFile::setPermissions(m_clusterDir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                                   | QFileDevice::ReadOther | QFileDevice::ExeOther);
    QString environment;
    QVERIFY(cluster("start", &environment));
    m_port = environment.section("QH_TEST_PGPORT=", 1).section(' ', 0, 0).trimmed();
    QVERIFY(!m_port.isEmpty());
    qputenv("QH_TEST_BACKEND", "postgresql");
    qputenv("QH_TEST_PGHOST", "127.0.0.1");
    qputenv("QH_TEST_PGPORT", m_port.toLatin1());
    qputenv("QH_TEST_PGUSER", "postgres");
}

void tst_ServerRestart::cleanupTestCase()
{
    cluster("stop");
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
    QVERIFY(cluster("halt"));

    QCOMPARE(MemberLookup::byCardNumberOrMobile("13800001111"), std::nullopt);
    const QString away = "无法连接数据库服务器 127.0.0.1:" + m_port + "，请检查网络或服务器是否已启动。";
    QCOMPARE(ServerConnection::awayLine(), away);
    QCOMPARE(TGGShiWu::messageText("#005"), "数据查询失败。\n" + away);
    {
        Posting posting;
        QVERIFY(!posting.isOpen());
    }

    QVERIFY(cluster("resume"));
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
        QVERIFY(cluster("halt"));
        QVERIFY(!TGGShiWu::SW_KuCunDan(posting, {.DanHao = "XJ1", .LeiXing = "充值", .YeWuID = "QH000001"}));
        QVERIFY(!posting.commit());
    }
    QVERIFY(cluster("resume"));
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

QTEST_MAIN(tst_ServerRestart)
#include "tst_server_restart.moc"
