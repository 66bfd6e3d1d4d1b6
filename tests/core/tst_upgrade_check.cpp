/*
 * Runs UpgradeCheck against a small HTTP server on the loopback interface, inside the test
 * process. Each case points the local QHup.ini at that server, at a closed port, or at no host at
 * all. It then starts a manual or automatic check, waits for finished, and compares the texts that
 * ScriptedMessages recorded. The cases also check the requested path, the copy of the answer saved
 * as QHupd.ini, and that the upgrader never starts without agreement. The second test agrees to
 * the offer and uses a shell script as the upgrader, to capture the arguments it was started with.
 * init resets the data root, both ini files and the session before every test.
 */
#include "app_paths.h"
#include "scripted_messages.h"
#include "session.h"
#include "upgrade_check.h"

#include <QFile>
#include <QSettings>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A one-file web server on 127.0.0.1 that answers every request with the
// same status and body, and remembers the paths asked for.
class FakeUpgradeServer : public QObject
{
public:
    // Listens on whatever free port the system gives on the loopback interface; address() reports
    // that port.
    FakeUpgradeServer(int status, const QByteArray &body) : m_status(status), m_body(body)
    {
        m_server.listen(QHostAddress::LocalHost);
        connect(&m_server, &QTcpServer::newConnection, this, &FakeUpgradeServer::answer);
    }

    // Returns the host:port form that setHost stores as HostInfo/HostAddr.
    QString address() const { return QStringLiteral("127.0.0.1:%1").arg(m_server.serverPort()); }
    // The request target of each answered request, in the order the requests came in.
    QStringList paths;

private:
    void answer()
    {
        QTcpSocket *socket = m_server.nextPendingConnection();
        // Answers on each readyRead and takes everything read so far as the request.
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
            const QByteArray request = socket->readAll();
            // The target is the second space-separated word of the request line: "GET /a/b
            // HTTP/1.1" gives "/a/b".
            paths << QString::fromLatin1(request.split(' ').value(1));
            // Every status other than 200 gets the reason text Not Found; the table only uses 404
            // that way.
            const QByteArray reason = m_status == 200 ? "OK" : "Not Found";
            // Content-Length and Connection: close tell the client exactly where the body ends.
            socket->write("HTTP/1.1 " + QByteArray::number(m_status) + " " + reason + "\r\nContent-Length: "
                          + QByteArray::number(m_body.size()) + "\r\nConnection: close\r\n\r\n" + m_body);
            // The socket is owned by the server, so it is freed together with the server.
            socket->disconnectFromHost();
        });
    }

    QTcpServer m_server;
    int m_status;
    QByteArray m_body;
};

// A port nobody listens on: taken and released again.
QString closedAddress()
{
    // The probe listens only until the function returns, so the reported port has no listener once
    // the caller uses it.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    return QStringLiteral("127.0.0.1:%1").arg(probe.serverPort());
}

} // namespace

class tst_UpgradeCheck : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void check_data();
    void check();
    void agreeingStartsTheUpgraderWithItsArguments_data();
    void agreeingStartsTheUpgraderWithItsArguments();

private:
    void setHost(const QString &address);
    void run(UpgradeCheck &check, UpgradeCheck::Kind kind);

    QTemporaryDir m_data;
};

void tst_UpgradeCheck::init()
{
    // Points the data folder at the temporary directory, so both ini files are created there.
    AppPaths::setDataRoot(m_data.path());
    // Removes both ini files so no host or download from an earlier case is left behind.
    QFile::remove(AppPaths::dataFile("QHup.ini"));
    QFile::remove(AppPaths::dataFile("QHupd.ini"));
    // Starts from a fresh session, then sets the version text, the upgrade path and the package
    // name that the check and the upgrader arguments use.
    session() = Session();
    session().ShengJiMC = "青禾母婴用品管理系统 V.02.2.18.02";
    session().UPIP = "ShengJi/4816/4816S";
    session().ShengJiBao = "C4816S.zip";
}

void tst_UpgradeCheck::setHost(const QString &address)
{
    // The value is written out when local goes out of scope. An empty address still writes the
    // key, with an empty value.
    QSettings local(AppPaths::dataFile("QHup.ini"), QSettings::IniFormat);
    local.setValue("HostInfo/HostAddr", address);
}

void tst_UpgradeCheck::run(UpgradeCheck &check, UpgradeCheck::Kind kind)
{
    // The spy is created before start so that a finished signal emitted inside start is still
    // caught.
    QSignalSpy finished(&check, &UpgradeCheck::finished);
    check.start(kind);
    // Waits only if finished has not been emitted yet; waiting after the signal had already come
    // would time out.
    if (finished.isEmpty())
        QVERIFY(finished.wait(20000));
}

void tst_UpgradeCheck::check_data()
{
    QTest::addColumn<bool>("manual");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QStringList>("shown");
    // This answer has CRLF line ends, blanks around the version and an extra HostInfo section, yet
    // it counts as the same version.
    const QByteArray same = "[HostInfo]\r\nHostAddr=x\r\n[VersionInfo]\r\nVersionNo=  V.02.2.18.02  \r\n";
    const QByteArray newer = "[VersionInfo]\nVersionNo=V.02.3.01.01\n";
    const QByteArray older = "[VersionInfo]\nVersionNo=V.01.0.00.01\n";
    // A VersionNo in a section other than VersionInfo does not count, so this answer has no
    // version.
    const QByteArray without = "[VersionInfo]\nPgmName=qhclient\n[Other]\nVersionNo=V.09\n";
    const QString latest = "当前系统为最新版本。";
    const QString failed = "检查更新失败，请确定升级服务器配置是否正确";
    const QString offerNewer = "是否确定升级到V.02.3.01.01版本\n提示：升级时系统会自动关系程序，请在关闭前保存相关信息。";
    const QString offerOlder = "是否确定升级到V.01.0.00.01版本\n提示：升级时系统会自动关系程序，请在关闭前保存相关信息。";
    QTest::newRow("manual, same version with blanks") << true << 200 << same << QStringList{latest};
    QTest::newRow("automatic, same version") << false << 200 << same << QStringList{};
    QTest::newRow("manual, newer version") << true << 200 << newer << QStringList{offerNewer};
    // An older version is offered too: any version that differs from the current one leads to the
    // offer.
    QTest::newRow("automatic, older version") << false << 200 << older << QStringList{offerOlder};
    QTest::newRow("manual, no version in the answer") << true << 200 << without << QStringList{failed};
    // Automatic checks stay silent on failures and when already up to date; only an offer is
    // shown.
    QTest::newRow("automatic, no version in the answer") << false << 200 << without << QStringList{};
    QTest::newRow("manual, no file on the server") << true << 404 << QByteArray("gone") << QStringList{failed};
    QTest::newRow("manual, unreachable server") << true << 0 << QByteArray() << QStringList{failed};
    QTest::newRow("automatic, unreachable server") << false << 0 << QByteArray() << QStringList{};
    // -1 stores an empty host, so the check fails without any connection.
    QTest::newRow("manual, no server set") << true << -1 << QByteArray() << QStringList{failed};
}

void tst_UpgradeCheck::check()
{
    QFETCH(bool, manual);
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QStringList, shown);
    ScriptedMessages messages;
    FakeUpgradeServer server(status, body);
    // Positive statuses use the fake server, 0 uses a port with no listener, and -1 uses no host.
    setHost(status > 0 ? server.address() : status == 0 ? closedAddress() : QString());
    UpgradeCheck check;
    QSignalSpy started(&check, &UpgradeCheck::upgraderStarted);

    run(check, manual ? UpgradeCheck::Kind::Manual : UpgradeCheck::Kind::Automatic);

    QCOMPARE(messages.texts(), shown);
    // No answer is queued, so even when an offer is shown here the upgrader must not start.
    QVERIFY(started.isEmpty());
    if (status == 200) {
        // The request path is "/" + UPIP + "/QHup.ini".
        QCOMPARE(server.paths, QStringList{"/ShengJi/4816/4816S/QHup.ini"});
        QFile copy(AppPaths::dataFile("QHupd.ini"));
        QVERIFY(copy.open(QIODevice::ReadOnly));
        // The answer is stored byte for byte, including CRLF line ends and blanks.
        QCOMPARE(copy.readAll(), body);
    }
}

void tst_UpgradeCheck::agreeingStartsTheUpgraderWithItsArguments_data()
{
    QTest::addColumn<bool>("manual");
    QTest::addColumn<QStringList>("arguments");
    // The automatic start passes four arguments: the version, the full ShengJiMC, UPIP and
    // ShengJiBao.
    QTest::newRow("automatic")
        << false
        << QStringList{"V.02.2.18.02", "青禾母婴用品管理系统 V.02.2.18.02", "ShengJi/4816/4816S", "C4816S.zip"};
    // The manual start passes three arguments, with ShengJiMC cut before its trailing version and
    // no package name.
    QTest::newRow("manual") << true << QStringList{"V.02.2.18.02", "青禾母婴用品管理系统", "ShengJi/4816/4816S"};
}

void tst_UpgradeCheck::agreeingStartsTheUpgraderWithItsArguments()
{
    QFETCH(bool, manual);
    QFETCH(QStringList, arguments);
    QTemporaryDir programFolder;
    const QString written = programFolder.filePath("arguments.txt");
    QFile upgrader(programFolder.filePath("UPdata"));
    QVERIFY(upgrader.open(QIODevice::WriteOnly));
    // The script prints each argument on its own line into a .part file and then renames it, so
    // the result file appears only when it is complete.
    upgrader.write("#!/bin/sh\nprintf '%s\\n' \"$@\" > \"" + written.toUtf8() + ".part\"\nmv \"" + written.toUtf8()
                   + ".part\" \"" + written.toUtf8() + "\"\n");
    upgrader.close();
    // The owner must be allowed to execute the file, or it cannot be started.
    upgrader.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ScriptedMessages messages;
    messages.queueAnswer(true);
    // V.03 differs from the session's version, so the check offers the upgrade and the queued yes
    // accepts it.
    FakeUpgradeServer server(200, "[VersionInfo]\nVersionNo=V.03\n");
    setHost(server.address());
    UpgradeCheck check;
    // The upgrader file UPdata is looked for in this folder.
    check.setProgramFolder(programFolder.path());
    QSignalSpy started(&check, &UpgradeCheck::upgraderStarted);

    run(check, manual ? UpgradeCheck::Kind::Manual : UpgradeCheck::Kind::Automatic);

    QCOMPARE(messages.shown().size(), 1);
    // Exactly one message is shown, and it carries the new-version title.
    QCOMPARE(messages.shown().first().title, "发现新版本");
    QCOMPARE(started.size(), 1);
    // The upgrader runs as a separate process, so the test polls until its file appears.
    QTRY_VERIFY(QFile::exists(written));
    QFile result(written);
    QVERIFY(result.open(QIODevice::ReadOnly));
    // SkipEmptyParts drops the empty piece after the final newline.
    QCOMPARE(QString::fromUtf8(result.readAll()).split('\n', Qt::SkipEmptyParts), arguments);
}

QTEST_MAIN(tst_UpgradeCheck)
#include "tst_upgrade_check.moc"
