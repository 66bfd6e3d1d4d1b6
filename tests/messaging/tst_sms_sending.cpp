/*
 * Drives the online sending window against a seeded SMS account and a fake gateway. It checks how
 * each send reply is reported, what the send request carries, how recipient lines are validated,
 * that the window stays usable while a request is pending, how templates and company details enter
 * the message, and that the window can be created by name. init stores account shop01 with
 * password pw&1 before every test, and sendFrom fills both boxes, queues a yes for the
 * confirmation and clicks send without waiting, so callers use QTRY for the results.
 */
#include "app_settings.h"
#include "fake_gateway.h"
#include "messaging_module.h"
#include "scripted_messages.h"
#include "sending_window.h"
#include "session.h"
#include "shop_fixture.h"
#include "sms_account.h"
#include "widget_steps.h"
#include "window_opening.h"

#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextCursor>
#include <QTreeWidget>
#include <QUrl>

Q_DECLARE_METATYPE(FakeGateway::Mode)

namespace {

// Path of the send request. Other paths, such as the balance query that follows a success, get the
// gateway's default answer.
const QByteArray SendPath = "/sys_port/gateway/";

QPlainTextEdit *box(const QWidget &window, const char *name)
{
    return window.findChild<QPlainTextEdit *>(name);
}

// The decoded values of a raw query, by name, in the order they came.
QList<QPair<QString, QString>> decoded(const QByteArray &query)
{
    QList<QPair<QString, QString>> items;
    // Splits on & only, so a value survives only if the sender percent-encoded its own &
    // characters. QUrl::fromPercentEncoding leaves + as +, so a literal plus must arrive as %2B.
    for (const QByteArray &item : query.split('&')) {
        const qsizetype equals = item.indexOf('=');
        items << qMakePair(QString::fromLatin1(item.left(equals)), QUrl::fromPercentEncoding(item.mid(equals + 1)));
    }
    return items;
}

} // namespace

class tst_SmsSending : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void answers_data();
    void answers();
    void valuesArriveAsTheyWereTyped();
    void withoutAnAccountNothingIsSent();
    void recipientsAreNumbers_data();
    void recipientsAreNumbers();
    void staysResponsiveWhileSending();
    void templatesAndCompanyInformation();
    void listsOpenTheWindowThroughTheRegistry();

private:
    void sendFrom(THZaiXianDuanXinFaSong &window, ScriptedMessages &messages, const QString &numbers,
                  const QString &content);

    std::unique_ptr<ShopFixture> m_fixture;
    std::unique_ptr<FakeGateway> m_gateway;
};

void tst_SmsSending::init()
{
    // One shop connection at a time: the old fixture closes it on destruction.
    m_gateway.reset();
    m_fixture.reset();
    m_fixture = std::make_unique<ShopFixture>();
    m_gateway = std::make_unique<FakeGateway>();
    AppSettings::setValue("Sms/GatewayUrl", m_gateway->baseUrl() + "/");
    // Every send reads these credentials, and the & in the password must arrive encoded inside the
    // pwd value.
    m_fixture->exec("INSERT INTO DXPT_WangLuoZhangHuXiangXi_SJB(ZH_LeiBie, ZH_ZhangHao, ZH_MiMa) VALUES(?,?,?)",
                    {SmsAccount::Kind, "shop01", SmsAccount::scramble("pw&1")});
    session() = Session();
    session().CaoZuoYuanID = "YG001";
    // These are the texts the company and contact check boxes append in
    // templatesAndCompanyInformation.
    session().GS_MingCheng = "母婴店";
    session().GS_DianBua = "0571-1234";
}

void tst_SmsSending::sendFrom(THZaiXianDuanXinFaSong &window, ScriptedMessages &messages, const QString &numbers,
                              const QString &content)
{
    window.show();
    box(window, "MShouJiHao")->setPlainText(numbers);
    box(window, "MNeiRong")->setPlainText(content);
    messages.queueAnswer(true);
    click(window, "BFaSong");
}

void tst_SmsSending::answers_data()
{
    QTest::addColumn<FakeGateway::Mode>("mode");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("shown");
    const auto ok = FakeGateway::Mode::Answer;
    // A reply is matched by its leading code, so 000/12345 counts as 000 and "-03 wrong" counts as
    // -03. An empty shown marks a reply that produces no result message.
    QTest::newRow("000") << ok << "000" << "短信已成功发送。目前您的账户还有 8.5 元";
    QTest::newRow("000 and more") << ok << "000/12345" << "短信已成功发送。目前您的账户还有 8.5 元";
    QTest::newRow("-01") << ok << "-01" << "当前账号余额不足！请充值";
    QTest::newRow("-02") << ok << "-02" << "当前用户账户错误！请从短信平台中配置";
    QTest::newRow("-03") << ok << "-03" << "当前密码错误！请从短信平台中配置";
    QTest::newRow("-03 and more") << ok << "-03 wrong" << "当前密码错误！请从短信平台中配置";
    QTest::newRow("-04") << ok << "-04" << "参数不够或参数内容的类型错误！";
    QTest::newRow("-12") << ok << "-12" << "其它错误！";
    QTest::newRow("unknown answer") << ok << "xyz" << "";
    QTest::newRow("empty") << ok << "" << "网络连接失败或其它错误！";
    QTest::newRow("status 500") << FakeGateway::Mode::ServerError << "" << "网络连接失败或其它错误！";
    QTest::newRow("connection closed") << FakeGateway::Mode::Close << "" << "网络连接失败或其它错误！";
}

void tst_SmsSending::answers()
{
    QFETCH(FakeGateway::Mode, mode);
    QFETCH(QString, answer);
    QFETCH(QString, shown);
    m_gateway->setMode(mode);
    // The send path gets the row's reply, and every other path gets 8.5, which is the balance
    // quoted in the success text.
    m_gateway->setAnswer(SendPath, answer);
    m_gateway->setAnswer("8.5");
    ScriptedMessages messages;
    THZaiXianDuanXinFaSong window;
    sendFrom(window, messages, "13800000001", "你好");
    QTRY_VERIFY(!m_gateway->paths().isEmpty());
    // An unrecognised reply shows only the confirmation, and the send button must become enabled
    // again.
    if (shown.isEmpty()) {
        QTRY_VERIFY(window.findChild<QPushButton *>("BFaSong")->isEnabled());
        QCOMPARE(messages.shown().size(), 1);
        return;
    }
    QTRY_COMPARE(messages.shown().size(), 2);
    QCOMPARE(messages.lastText(), shown);
    // Both boxes keep their text after a send, whether it succeeded or failed.
    QCOMPARE(box(window, "MShouJiHao")->toPlainText(), QString("13800000001"));
    QCOMPARE(box(window, "MNeiRong")->toPlainText(), QString("你好"));
    // Only a 000 reply leads to one balance request and one log row; any failure leads to neither.
    const bool success = answer.startsWith("000");
    QCOMPARE(m_gateway->paths().count(QByteArray("/webservice/public/remoney.asp")), success ? 1 : 0);
    QCOMPARE(m_fixture
                 ->value("SELECT COUNT(*) FROM YGZL_YuanGongCaoZuoJiLu_SJB WHERE JL_CaoZuoLeiBie=?", {"在线短信发送"})
                 .toInt(),
             success ? 1 : 0);
}

void tst_SmsSending::valuesArriveAsTheyWereTyped()
{
    ScriptedMessages messages;
    THZaiXianDuanXinFaSong window;
    // The content holds &, =, %, +, a space, a newline and an embedded &to= fragment, so it only
    // decodes back intact if it is sent as one encoded value.
    const QString content = "宝宝奶粉特价&to=13900000009&content=x 100% +1\n明天截止";
    // CRLF, LF, a lone CR, a blank line and padding must yield exactly three numbers, joined by
    // commas.
    sendFrom(window, messages, "13800000001\r\n13800000002\n\n 13800000003 \r", content);
    // Two requests are expected: the send first, then the balance query.
    QTRY_COMPARE(m_gateway->paths().size(), 2);
    QCOMPARE(m_gateway->paths().first(), SendPath);
    const QList<QPair<QString, QString>> expected{{"id", "shop01"},
                                                  {"pwd", "pw&1"},
                                                  {"to", "13800000001,13800000002,13800000003"},
                                                  {"content", content},
                                                  {"time", ""}};
    QCOMPARE(decoded(m_gateway->queries().first()), expected);
    // The embedded fragment must not appear unencoded in the raw query, where it would read as a
    // second to parameter.
    QVERIFY(!m_gateway->queries().first().contains("&to=139"));
}

void tst_SmsSending::withoutAnAccountNothingIsSent()
{
    // With no account row the window refuses before any request, and it does so synchronously,
    // which is why no QTRY is needed.
    m_fixture->exec("DELETE FROM DXPT_WangLuoZhangHuXiangXi_SJB");
    ScriptedMessages messages;
    THZaiXianDuanXinFaSong window;
    sendFrom(window, messages, "13800000001", "你好");
    QCOMPARE(messages.lastText(), QString("账户不存在或其它错误！"));
    QVERIFY(m_gateway->paths().isEmpty());
}

void tst_SmsSending::recipientsAreNumbers_data()
{
    // refused is the text after the invalid-numbers prefix: the rejected lines in input order,
    // joined by a full-width comma. When it is empty, every line is accepted and a request is
    // made.
    QTest::addColumn<QString>("numbers");
    QTest::addColumn<QString>("refused");
    QTest::newRow("plain and international") << "13800000001\n+8613800000002" << "";
    // A comma inside a line is not treated as a separator, so the whole line is refused.
    QTest::newRow("a second recipient in one line") << "13800000001,13900000009\n13800000002"
                                                    << "13800000001,13900000009";
    QTest::newRow("letters and a space inside") << "1380000000a\n138 0000 0003\n13800000004"
                                                << "1380000000a，138 0000 0003";
    // + is allowed only as the first character of a number.
    QTest::newRow("plus not leading") << "138+00000001" << "138+00000001";
}

void tst_SmsSending::recipientsAreNumbers()
{
    QFETCH(QString, numbers);
    QFETCH(QString, refused);
    m_gateway->setAnswer(SendPath, "000");
    m_gateway->setAnswer("8.5");
    ScriptedMessages messages;
    THZaiXianDuanXinFaSong window;
    window.show();
    box(window, "MShouJiHao")->setPlainText(numbers);
    box(window, "MNeiRong")->setPlainText("你好");
    if (refused.isEmpty()) {
        messages.queueAnswer(true);
        click(window, "BFaSong");
        QTRY_VERIFY(!m_gateway->paths().isEmpty());
        return;
    }
    // No answer is queued, so the invalid-number warning must be the only message shown.
    click(window, "BFaSong");
    QCOMPARE(messages.texts(), QStringList{"以下号码无效：" + refused});
    // Gives any stray asynchronous request time to reach the gateway before checking that none
    // did.
    QTest::qWait(50);
    QVERIFY(m_gateway->paths().isEmpty());
    QCOMPARE(box(window, "MShouJiHao")->toPlainText(), numbers);
}

void tst_SmsSending::staysResponsiveWhileSending()
{
    m_gateway->setMode(FakeGateway::Mode::Hold);
    // The held send gets -01, so after release the window must show the low-balance text.
    m_gateway->setAnswer("-01");
    ScriptedMessages messages;
    THZaiXianDuanXinFaSong window;
    sendFrom(window, messages, "13800000001", "你好");
    QTRY_COMPARE(m_gateway->held(), 1);
    QVERIFY(!window.findChild<QPushButton *>("BFaSong")->isEnabled());
    QVERIFY(!window.findChild<QLabel *>("LZhuangTai")->text().isEmpty());
    // Typing must still work while the send is pending; moving the cursor to the end puts the !
    // after the existing text.
    box(window, "MNeiRong")->moveCursor(QTextCursor::End);
    QTest::keyClicks(box(window, "MNeiRong"), "!");
    QCOMPARE(box(window, "MNeiRong")->toPlainText(), QString("你好!"));
    m_gateway->release();
    QTRY_COMPARE(messages.lastText(), QString("当前账号余额不足！请充值"));
    QVERIFY(window.findChild<QPushButton *>("BFaSong")->isEnabled());
    QVERIFY(window.findChild<QLabel *>("LZhuangTai")->text().isEmpty());
}

void tst_SmsSending::templatesAndCompanyInformation()
{
    // One top-level template of SmsAccount::Kind, padded with spaces, which the inserted text
    // shows trimmed.
    m_fixture->exec("INSERT INTO GG_GongGongShuXing_SJB(PID, LB_LeiBieID, LB_MingCheng, LB_BeiZhu) VALUES(?,?,?,?)",
                    {0, SmsAccount::Kind, " 新品到店 ", ""});
    ScriptedMessages messages;
    THZaiXianDuanXinFaSong window;
    window.show();
    auto *content = box(window, "MNeiRong");
    auto *company = window.findChild<QCheckBox *>("CGongXi");
    auto *contact = window.findChild<QCheckBox *>("CLianXi");
    content->setPlainText("手写");
    // Ticking the company box leaves hand-typed content unchanged, and the hint counts its 2
    // characters.
    QTest::mouseClick(company, Qt::LeftButton);
    QCOMPARE(content->toPlainText(), QString("手写"));
    QCOMPARE(window.findChild<QLabel *>("LTiShi")->text(),
             QString("短信内容不能大于70个字，如超出系统会自动分条发送，目前您已输入 2 个字符。"));

    auto *tree = window.findChild<QTreeWidget *>("TreeView1");
    QCOMPARE(tree->topLevelItemCount(), 1);
    tree->setCurrentItem(tree->topLevelItem(0));
    // Double-clicking replaces the content with the trimmed template plus the company name in
    // brackets, because that box is now ticked.
    Q_EMIT tree->itemDoubleClicked(tree->topLevelItem(0), 0);
    QCOMPARE(content->toPlainText(), QString("新品到店 [母婴店]"));
    content->setPlainText("edited");
    // The manual edit is dropped: toggling the contact box rebuilds the content from the chosen
    // template with both the name and the phone number.
    QTest::mouseClick(contact, Qt::LeftButton);
    QCOMPARE(content->toPlainText(), QString("新品到店 [母婴店] [0571-1234]"));

    click(window, "BHuanYuan");
    QCOMPARE(messages.lastText(), QString("临时内容为空"));
}

void tst_SmsSending::listsOpenTheWindowThroughTheRegistry()
{
    // Registration must happen before create, which looks the window up by its class name.
    registerMessaging();
    ScriptedMessages messages;
    std::unique_ptr<QWidget> window(WindowOpening::create("THZaiXianDuanXinFaSong", {}, nullptr));
    QVERIFY(window);
    QVERIFY(window->findChild<QPlainTextEdit *>("MShouJiHao"));
}

QTEST_MAIN(tst_SmsSending)
#include "tst_sms_sending.moc"
