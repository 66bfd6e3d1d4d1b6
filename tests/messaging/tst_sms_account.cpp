/*
 * Drives the SMS account window and the SmsAccount storage calls against a scratch shop database
 * and a fake HTTP gateway. It checks the messages shown, the rows stored and the queries sent.
 * init gives each test a fresh fixture and gateway, points Sms/GatewayUrl at that gateway and
 * resets the session with a fixed CaoZuoYuanID, so no test sees another's rows or requests.
 * ScriptedMessages records each message text and hands out queued answers, so queueAnswer comes
 * before any click that is expected to ask for confirmation. The data-driven tests pair a gateway
 * reply with the text the window must show for it.
 */
#include "account_window.h"
#include "app_settings.h"
#include "fake_gateway.h"
#include "scripted_messages.h"
#include "session.h"
#include "shop_fixture.h"
#include "sms_account.h"
#include "widget_steps.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

// Registered so FakeGateway::Mode can be used as a QTest data column.
Q_DECLARE_METATYPE(FakeGateway::Mode)

namespace {

// The name must belong to a QLineEdit in the window, because the findChild result is used without
// a null check.
void setText(const QWidget &window, const char *name, const QString &text)
{
    window.findChild<QLineEdit *>(name)->setText(text);
}

// Seeds one account row of SmsAccount::Kind directly, scrambling the password as the application
// stores it. The name column is set to the same shop name the add test types, so a password-only
// write can expect that name back.
void storeAccount(const ShopFixture &fixture, const QString &account, const QString &password)
{
    fixture.exec("INSERT INTO DXPT_WangLuoZhangHuXiangXi_SJB(ZH_LeiBie, ZH_ZhangHao, ZH_MiMa, ZH_MingCheng) "
                 "VALUES(?,?,?,?)",
                 {SmsAccount::Kind, account, SmsAccount::scramble(password), "门店"});
}

// Reads the password column for the SMS kind and reverses scramble, so tests compare plain text
// while the raw column can be checked separately.
QString storedPassword(const ShopFixture &fixture)
{
    return SmsAccount::unscramble(
        fixture.value("SELECT ZH_MiMa FROM DXPT_WangLuoZhangHuXiangXi_SJB WHERE ZH_LeiBie=?", {SmsAccount::Kind})
            .toString());
}

} // namespace

// Each slot is one QtTest case, and each _data slot feeds rows to the slot of the same name
// without the suffix.
class tst_SmsAccount : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void addsThenChangesKeepingAnEmptyPassword();
    void checkAccount_data();
    void checkAccount();
    void changePassword_data();
    void changePassword();
    void staysResponsiveWhileTheGatewayIsSlow();
    void writesWithItsLogEntry_data();
    void writesWithItsLogEntry();

private:
    std::unique_ptr<ShopFixture> m_fixture;
    std::unique_ptr<FakeGateway> m_gateway;
};

void tst_SmsAccount::init()
{
    // One shop connection at a time: the old fixture closes it on destruction.
    m_gateway.reset();
    m_fixture.reset();
    // Without the explicit reset above, this assignment would build the new fixture before the old
    // one is destroyed.
    m_fixture = std::make_unique<ShopFixture>();
    m_gateway = std::make_unique<FakeGateway>();
    // Sends every gateway request made by the window to this test's own gateway.
    AppSettings::setValue("Sms/GatewayUrl", m_gateway->baseUrl());
    // Clears every session field, then sets only CaoZuoYuanID, which the log rows are written
    // under.
    session() = Session();
    session().CaoZuoYuanID = "YG001";
}

void tst_SmsAccount::addsThenChangesKeepingAnEmptyPassword()
{
    ScriptedMessages messages;
    {
        // Scoped so that the first window is destroyed before the checks, and the second window
        // must load the saved row itself.
        THTongXinPeiZhi window;
        window.show();
        // With no stored account the password-change button starts disabled; after reopening it
        // must be enabled.
        QVERIFY(!window.findChild<QPushButton *>("BMiMaXiuGai")->isEnabled());
        // Padded with spaces, yet the stored account is expected as shop01, so input is trimmed.
        setText(window, "DXZhangHao", " shop01 ");
        setText(window, "DXMingCheng", "门店");
        // With no password the first OK is refused with a prompt and no question, so no answer is
        // queued.
        click(window, "BQueDing");
        QCOMPARE(messages.lastText(), QString("请输入密码"));
        setText(window, "DXMiMa", "p&ss");
        messages.queueAnswer(true);
        click(window, "BQueDing");
        QCOMPARE(messages.lastText(), QString("通信账户配置添加成功"));
    }
    QCOMPARE(m_fixture->value("SELECT ZH_ZhangHao FROM DXPT_WangLuoZhangHuXiangXi_SJB").toString(), QString("shop01"));
    // The raw column must differ from the typed text, which shows the password is scrambled, while
    // storedPassword shows it round-trips.
    QVERIFY(m_fixture->value("SELECT ZH_MiMa FROM DXPT_WangLuoZhangHuXiangXi_SJB").toString() != "p&ss");
    QCOMPARE(storedPassword(*m_fixture), QString("p&ss"));

    THTongXinPeiZhi window;
    window.show();
    QCOMPARE(window.findChild<QLineEdit *>("DXMiMa")->text(), QString("p&ss"));
    QVERIFY(window.findChild<QPushButton *>("BMiMaXiuGai")->isEnabled());
    // An empty password on an edit keeps the stored one, and the quote in the contact name must be
    // stored unchanged.
    setText(window, "DXMiMa", "");
    setText(window, "DXLianXiRen", "王'芳");
    messages.queueAnswer(true);
    click(window, "BQueDing");
    QCOMPARE(messages.lastText(), QString("通信账户配置修改成功"));
    QCOMPARE(m_fixture->value("SELECT ZH_LianXiRen FROM DXPT_WangLuoZhangHuXiangXi_SJB").toString(), QString("王'芳"));
    QCOMPARE(storedPassword(*m_fixture), QString("p&ss"));
    // The update must change the existing row rather than insert a second one.
    QCOMPARE(m_fixture->value("SELECT COUNT(*) FROM DXPT_WangLuoZhangHuXiangXi_SJB").toInt(), 1);
}

void tst_SmsAccount::checkAccount_data()
{
    // Each row gives a gateway mode, the body the gateway returns and the message shown after the
    // check. A numeric balance is echoed into the success text, each negative code maps to a fixed
    // text, and an empty body, HTTP 500 and a closed connection all give the same network error.
    QTest::addColumn<FakeGateway::Mode>("mode");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("shown");
    const auto ok = FakeGateway::Mode::Answer;
    QTest::newRow("balance") << ok << "0.5" << "账户检测成功，目前您的账户金额还有：0.5元";
    QTest::newRow("-01") << ok << "-01" << "当前账号余额不足！请充值";
    QTest::newRow("-02") << ok << "-02" << "当前用户账户错误！请输入正确的账户";
    QTest::newRow("-03") << ok << "-03" << "当前密码错误！请输入正确的密码";
    QTest::newRow("-04") << ok << "-04" << "参数不够或参数内容的类型错误！";
    QTest::newRow("-12") << ok << "-12" << "其它错误！";
    QTest::newRow("empty") << ok << "" << "网络连接失败或其它错误！";
    QTest::newRow("status 500") << FakeGateway::Mode::ServerError << "" << "网络连接失败或其它错误！";
    QTest::newRow("connection closed") << FakeGateway::Mode::Close << "" << "网络连接失败或其它错误！";
}

void tst_SmsAccount::checkAccount()
{
    QFETCH(FakeGateway::Mode, mode);
    QFETCH(QString, answer);
    QFETCH(QString, shown);
    m_gateway->setMode(mode);
    m_gateway->setAnswer(answer);
    ScriptedMessages messages;
    THTongXinPeiZhi window;
    window.show();
    // Trimmed to "shop 01" with the inner space kept, so the query shows it as shop%2001. The
    // password's &, = and + appear as %26, %3D and %2B.
    setText(window, "DXZhangHao", " shop 01 ");
    setText(window, "DXMiMa", "a&b=c+d");
    messages.queueAnswer(true);
    click(window, "BJianCe");
    // Waits for two messages, the confirmation this answer closes and then the result, because the
    // request is asynchronous.
    QTRY_COMPARE(messages.shown().size(), 2);
    QCOMPARE(messages.lastText(), shown);
    // A closed connection may be retried once by the network layer.
    QCOMPARE(m_gateway->paths().first(), QByteArray("/webservice/public/remoney.asp"));
    QCOMPARE(m_gateway->queries().first(), QByteArray("uid=shop%2001&pwd=a%26b%3Dc%2Bd"));
}

void tst_SmsAccount::changePassword_data()
{
    // stored is the password expected in the database and in DXMiMa afterwards; only the 000 reply
    // replaces old1 with new1.
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("stored");
    QTest::newRow("000") << "000" << "通信账户密码修改成功" << "new1";
    QTest::newRow("-03") << "-03" << "当前原密码错误！请输入正确的密码" << "old1";
    QTest::newRow("-02") << "-02" << "当前用户账户错误！请输入正确的账户" << "old1";
    QTest::newRow("empty") << "" << "网络连接失败或其它错误！" << "old1";
}

void tst_SmsAccount::changePassword()
{
    QFETCH(QString, answer);
    QFETCH(QString, shown);
    QFETCH(QString, stored);
    storeAccount(*m_fixture, "shop01", "old1");
    m_gateway->setAnswer(answer);
    ScriptedMessages messages;
    THTongXinPeiZhi window;
    window.show();
    click(window, "BMiMaXiuGai");
    setText(window, "DXYuanMiMa", "old1");
    setText(window, "DXXinMiMa", "new1");
    // A mismatched confirmation is refused before any request, so the gateway ends with a single
    // query.
    setText(window, "DXQueRenMiMa", "new2");
    click(window, "BMiMaQueDing");
    QCOMPARE(messages.lastText(), QString("新密码与确认密码不同，请输入同一密码"));
    // Only a leading space differs, and the send goes ahead, so the confirmation is compared after
    // trimming.
    setText(window, "DXQueRenMiMa", " new1");
    messages.queueAnswer(true);
    click(window, "BMiMaQueDing");
    // Three messages are expected: the mismatch warning, the confirmation and the result.
    QTRY_COMPARE(messages.shown().size(), 3);
    QCOMPARE(messages.lastText(), shown);
    QCOMPARE(m_gateway->queries(), QList<QByteArray>{"uid=shop01&pwd=old1&newpwd=new1"});
    QCOMPARE(storedPassword(*m_fixture), stored);
    QCOMPARE(window.findChild<QLineEdit *>("DXMiMa")->text(), stored);
}

void tst_SmsAccount::staysResponsiveWhileTheGatewayIsSlow()
{
    // Hold keeps the request open until release, so the window's state can be checked while the
    // request is pending.
    m_gateway->setMode(FakeGateway::Mode::Hold);
    m_gateway->setAnswer("12");
    ScriptedMessages messages;
    THTongXinPeiZhi window;
    window.show();
    const QSize opened = window.size();
    setText(window, "DXZhangHao", "shop01");
    setText(window, "DXMiMa", "pw");
    messages.queueAnswer(true);
    click(window, "BJianCe");
    QTRY_COMPARE(m_gateway->held(), 1);
    // Lets pending layout events run, so any resize caused by the busy state would show up in the
    // size check.
    QCoreApplication::processEvents();
    QCOMPARE(window.size(), opened);
    QVERIFY(!window.findChild<QPushButton *>("BJianCe")->isEnabled());
    QVERIFY(!window.findChild<QLabel *>("LZhuangTai")->text().isEmpty());
    // Editing another field while waiting must raise no message; so far only the confirmation has
    // been shown.
    setText(window, "DXMingCheng", "typed while waiting");
    QCOMPARE(messages.shown().size(), 1);
    m_gateway->release();
    QTRY_COMPARE(messages.shown().size(), 2);
    QCOMPARE(messages.lastText(), QString("账户检测成功，目前您的账户金额还有：12元"));
    QVERIFY(window.findChild<QPushButton *>("BJianCe")->isEnabled());
    QVERIFY(window.findChild<QLabel *>("LZhuangTai")->text().isEmpty());
}

void tst_SmsAccount::writesWithItsLogEntry_data()
{
    QTest::addColumn<QString>("write");   // "add", "update" or "password"
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("storedPassword");
    QTest::addColumn<QString>("log");

    // An update with an empty password keeps the seeded old, while the other rows store new. log
    // is the middle of the single log row.
    QTest::newRow("add") << "add" << "new" << "new" << "添加短信账户配置/添加成功";
    QTest::newRow("update with a password") << "update" << "new" << "new" << "修改短信账户配置/修改成功";
    QTest::newRow("update keeping the password") << "update" << "" << "old" << "修改短信账户配置/修改成功";
    QTest::newRow("password") << "password" << "new" << "new" << "修改短信账户密码/修改成功";
}

void tst_SmsAccount::writesWithItsLogEntry()
{
    QFETCH(QString, write);
    QFETCH(QString, password);
    QFETCH(QString, storedPassword);
    QFETCH(QString, log);
    // add starts from an empty table, while update and password need the seeded row shop01 with
    // password old.
    if (write != "add")
        storeAccount(*m_fixture, "shop01", "old");
    SmsAccount::Details details;
    details.account = "shop02";
    details.password = password;
    details.name = "门店'二";

    const bool stored = write == "add"        ? SmsAccount::add(details)
                        : write == "update"   ? SmsAccount::update(details)
                                              : SmsAccount::storePassword(password, "shop02");

    QVERIFY(stored);
    QCOMPARE(::storedPassword(*m_fixture), storedPassword);
    SmsAccount::Details read;
    QVERIFY(SmsAccount::read(read));
    QVERIFY(read.found);
    QCOMPARE(read.password, storedPassword);
    // storePassword changes only the password, so the seeded name stays; add and update write the
    // new name with its quote intact.
    QCOMPARE(read.name, write == "password" ? "门店" : "门店'二");
    // Exactly one log row is expected whatever the write, ending with the account shop02.
    QCOMPARE(m_fixture->column("SELECT JL_CaoZuoLeiBie || '/' || JL_CaoZuoQingKuang || '/' || JL_ChuLiJieGuo || '/' || "
                               "JL_ShuoMing FROM YGZL_YuanGongCaoZuoJiLu_SJB"),
             QStringList{"通信账户配置/" + log + "/账号：shop02"});
}

QTEST_MAIN(tst_SmsAccount)
#include "tst_sms_account.moc"
