/*
 * Exercises the TFFuWuPeiZhi window, whose fields name a database, user, password, host and port,
 * with a scripted message sink and a fixture built as ShopFixture(false). init creates messages,
 * fixture and a shown window in that order, and cleanup destroys them in reverse, so the window
 * goes first. Helpers pick the server kind, fill its fields with a fixed quoted password, press
 * confirm and wait for the background connection test to report, then count rows in
 * QH_KeHuZhuCeXinXi. Tests that need a live server ask TestBackend for a fresh database and adapt
 * or skip when it is the embedded kind.
 */
#include "database.h"
#include "scramble.h"
#include "scripted_messages.h"
#include "server_settings_window.h"
#include "shop_fixture.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>

class tst_ServerSettings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void emptyFieldsAreNamedInOrder();
    void embeddedKindNeedsNoLogin();
    void failedTestKeepsTheStoredSettings();
    void successfulTestSavedOnYes();
    void successfulTestNotSavedOnNo();
    void failedTestsTellTheirReasonsApart();
    void reopenedWindowShowsTheStoredServer();

private:
    QLineEdit *edit(const char *name) const { return m_window->findChild<QLineEdit *>(name); }
    QPushButton *confirmButton() const { return m_window->findChild<QPushButton *>("SpeedButton1"); }
    // Index 1 is the server kind; index 0 is the embedded kind, which disables the login fields.
    void chooseServer() { m_window->findChild<QComboBox *>("ShuJuLeiXing")->setCurrentIndex(1); }
    void fillServer(const ShopSettings &server);
    // messages is the total number of shown messages to wait for, not the number of new ones.
    void pressAndWait(int messages);
    int storedRows() const;

    // Held by unique_ptr so init and cleanup fix the order of construction and destruction.
    std::unique_ptr<ScriptedMessages> m_messages;
    std::unique_ptr<ShopFixture> m_fixture;
    std::unique_ptr<TFFuWuPeiZhi> m_window;
};

void tst_ServerSettings::init()
{
    m_messages = std::make_unique<ScriptedMessages>();
    m_fixture = std::make_unique<ShopFixture>(false);
    m_window = std::make_unique<TFFuWuPeiZhi>();
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void tst_ServerSettings::cleanup()
{
    m_window.reset();
    m_fixture.reset();
    m_messages.reset();
}

void tst_ServerSettings::fillServer(const ShopSettings &server)
{
    chooseServer();
    edit("ShuJuKuMing")->setText(server.database);
    edit("ShuJuMingCheng")->setText(server.user);
    // Always the same password with an embedded quote, so storing it must treat it as data.
    edit("ShuJuMiMa")->setText("pa'ss");
    edit("FuWuDiZhi")->setText(server.host);
    edit("EDuanKou")->setText(server.port);
}

void tst_ServerSettings::pressAndWait(int messages)
{
    QTest::mouseClick(confirmButton(), Qt::LeftButton);
    // Up to 20 seconds, enough for a slow connection attempt. Afterwards the title must be back to
    // normal and either confirm is enabled again or the window has closed.
    QTRY_COMPARE_WITH_TIMEOUT(m_messages->shown().size(), messages, 20000);
    QCOMPARE(m_window->windowTitle(), QString("系统数据配置"));
    QVERIFY(confirmButton()->isEnabled() || !m_window->isVisible());
}

int tst_ServerSettings::storedRows() const
{
    QSqlQuery query(TTData::instance().Bdata());
    query.exec("SELECT COUNT(*) FROM QH_KeHuZhuCeXinXi");
    // -1 means the count query failed, which keeps it apart from zero stored rows.
    return query.next() ? query.value(0).toInt() : -1;
}

void tst_ServerSettings::emptyFieldsAreNamedInOrder()
{
    chooseServer();
    // Choosing the server kind prefills the user name.
    QCOMPARE(edit("ShuJuMingCheng")->text(), QString("sa"));
    edit("ShuJuMingCheng")->clear();
    edit("ShuJuKuMing")->clear();
    const QList<QPair<const char *, QString>> steps = {
        {"ShuJuKuMing", "请输入数据库名称"},
        {"ShuJuMingCheng", "请输入数据名称"},
        {"ShuJuMiMa", "请输入数据库密码"},
        {"FuWuDiZhi", "请输入服务器地址"},
    };
    // Each press names the first empty field and focuses it; filling that field with x moves the
    // complaint on to the next one in order.
    for (const auto &[name, message] : steps) {
        m_messages->clear();
        QTest::mouseClick(confirmButton(), Qt::LeftButton);
        QCOMPARE(m_messages->texts(), QStringList{message});
        QCOMPARE(m_messages->shown().first().title, QString("您好"));
        QCOMPARE(QApplication::focusWidget(), edit(name));
        edit(name)->setText("x");
    }
}

void tst_ServerSettings::embeddedKindNeedsNoLogin()
{
    // The embedded kind starts with a relative file name and the login fields disabled; switching
    // to the server kind fills in the default port.
    QCOMPARE(edit("ShuJuKuMing")->text(), QString("Data/shop.db"));
    for (const char *name : {"ShuJuMingCheng", "ShuJuMiMa", "FuWuDiZhi", "EDuanKou"})
        QVERIFY2(!edit(name)->isEnabled(), name);
    chooseServer();
    QCOMPARE(edit("EDuanKou")->text(), QString("5432"));
    QVERIFY(edit("FuWuDiZhi")->isEnabled());
}

void tst_ServerSettings::failedTestKeepsTheStoredSettings()
{
    ShopSettings nowhere;
    nowhere.database = "shop";
    nowhere.user = "shop";
    nowhere.host = "127.0.0.1";
    nowhere.port = "1"; // nothing listens there
    fillServer(nowhere);
    QTest::mouseClick(confirmButton(), Qt::LeftButton);
    // While the test runs in the background, the title changes and confirm is disabled.
    QCOMPARE(m_window->windowTitle(), QString("系统正在连接数据中，请等待......"));
    QVERIFY(!confirmButton()->isEnabled());
    QTRY_COMPARE_WITH_TIMEOUT(m_messages->shown().size(), 1, 20000);
    const QStringList lines = m_messages->lastText().split('\n');
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines.first(), QString("服务器连接失败，请确定服务器配置信息是否正确"));
    // The second line carries the driver's reason; a closed port gives a refused connection.
    QVERIFY2(lines.last().contains("refused", Qt::CaseInsensitive), qPrintable(lines.last()));
    QCOMPARE(m_window->windowTitle(), QString("系统数据配置"));
    QVERIFY(confirmButton()->isEnabled());
    // Nothing is stored after a failure.
    QCOMPARE(storedRows(), 0);
}

void tst_ServerSettings::successfulTestSavedOnYes()
{
    const ShopSettings target = TestBackend::freshDatabase();
    // An embedded backend needs only a file name; the surrounding spaces are expected to be
    // trimmed when it is stored.
    if (target.kind == DatabaseKind::PostgreSQL)
        fillServer(target);
    else
        edit("ShuJuKuMing")->setText(" Data/other.db ");
    m_messages->queueAnswer(true);
    pressAndWait(2);
    QCOMPARE(m_messages->texts(),
             (QStringList{"数据库连接正常，是否保存当前数据连接信息", "数据连接信息保存成功"}));
    // The save question is shown without an icon.
    QCOMPARE(int(m_messages->shown().first().icon), int(Messages::Icon::None));
    QVERIFY(!m_window->isVisible());

    QSqlQuery row(TTData::instance().Bdata());
    QVERIFY(row.exec("SELECT ShuJuKuMing, ShuJuMingCheng, ShuJuMiMa, FuWuDiZhi, FuWuDuanKou FROM QH_KeHuZhuCeXinXi"));
    QVERIFY(row.next());
    const ShopSettings stored = TTData::instance().SQLIP();
    QCOMPARE(stored.kind, target.kind);
    if (target.kind == DatabaseKind::SQLite) {
        QCOMPARE(row.value(0).toString(), QString("Data/other.db"));
        return;
    }
    // User and password are stored as Encrypt() output, and the stored password must not contain
    // its plain start.
    QCOMPARE(row.value(1).toString(), Encrypt(target.user));
    QCOMPARE(row.value(2).toString(), Encrypt("pa'ss"));
    QVERIFY(!row.value(2).toString().contains("pa"));
    QCOMPARE(stored.user, target.user);
    QCOMPARE(stored.password, QString("pa'ss"));
    QCOMPARE(stored.host, target.host);
    QCOMPARE(stored.port, target.port);
}

void tst_ServerSettings::successfulTestNotSavedOnNo()
{
    const ShopSettings target = TestBackend::freshDatabase();
    if (target.kind == DatabaseKind::PostgreSQL)
        fillServer(target);
    // Answering no keeps the window open and stores nothing; pressing again asks again, so the
    // total reaches two.
    m_messages->queueAnswer(false);
    pressAndWait(1);
    QVERIFY(m_window->isVisible());
    QCOMPARE(storedRows(), 0);
    m_messages->queueAnswer(false);
    pressAndWait(2);
}

// A missing database and a closed port fail with different second lines.
void tst_ServerSettings::failedTestsTellTheirReasonsApart()
{
    ShopSettings server = TestBackend::freshDatabase();
    if (server.kind != DatabaseKind::PostgreSQL)
        QSKIP("only a server has a port and a login");
    QStringList reasons;
    // First a closed port, then the real port with a database that does not exist; each pass waits
    // for one more message than before.
    for (const QString &port : {QString("1"), server.port}) {
        server.port = port;
        server.database = "no_such_shop";
        fillServer(server);
        QTest::mouseClick(confirmButton(), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(m_messages->shown().size(), reasons.size() + 1, 20000);
        // section('\n', 1) keeps everything after the first line.
        reasons << m_messages->lastText().section('\n', 1);
    }
    QVERIFY2(reasons.at(1).contains("no_such_shop"), qPrintable(reasons.at(1)));
    QVERIFY(reasons.at(0) != reasons.at(1));
}

void tst_ServerSettings::reopenedWindowShowsTheStoredServer()
{
    ShopSettings stored;
    stored.kind = DatabaseKind::PostgreSQL;
    stored.database = "shop";
    stored.user = "shop";
    stored.password = "secret";
    stored.host = "10.0.0.5";
    stored.port = "55432";
    // Stored directly through TTData, so the window must read it back when it is built.
    QVERIFY(TTData::instance().saveSettings(stored));
    TFFuWuPeiZhi reopened;
    reopened.show();
    QVERIFY(QTest::qWaitForWindowExposed(&reopened));
    const auto field = [&](const char *name) { return reopened.findChild<QLineEdit *>(name)->text(); };
    QCOMPARE(field("EDuanKou"), QString("55432"));
    QCOMPARE(field("ShuJuKuMing"), QString("shop"));
    QCOMPARE(field("FuWuDiZhi"), QString("10.0.0.5"));
    // The password field stays empty when the window reopens.
    QVERIFY(field("ShuJuMiMa").isEmpty());
    // Switching kinds shows the hint, never the embedded file as a server database.
    reopened.findChild<QComboBox *>("ShuJuLeiXing")->setCurrentIndex(0);
    QCOMPARE(field("ShuJuKuMing"), QString("shop"));
    reopened.findChild<QLineEdit *>("ShuJuKuMing")->clear();
    reopened.findChild<QComboBox *>("ShuJuLeiXing")->setCurrentIndex(1);
    reopened.findChild<QComboBox *>("ShuJuLeiXing")->setCurrentIndex(0);
    // After the name is cleared, returning to embedded restores the default file, and going back
    // to server leaves the name empty rather than showing the file.
    QCOMPARE(field("ShuJuKuMing"), QString("Data/shop.db"));
    reopened.findChild<QComboBox *>("ShuJuLeiXing")->setCurrentIndex(1);
    QVERIFY(field("ShuJuKuMing").isEmpty());
}

QTEST_MAIN(tst_ServerSettings)
#include "tst_server_settings.moc"
