/*
 * Drives a PostgreSQL cluster of the test's own through the scripts/test-postgres helper, keeping
 * the cluster's files under a temporary folder. start runs the script's start action and reads the
 * chosen port from its output. It then exports the QH_TEST_* variables, so fixtures created
 * afterwards in this process connect to this server. halt, crash and resume reuse the same folder.
 * The destructor stops the server only after start has run the script successfully.
 */
#include "test_cluster.h"

#include <QFile>
#include <QProcess>
#include <QtGlobal>

TestCluster::~TestCluster()
{
    if (m_started)
        run({QStringLiteral("stop")});
}

// The script's action, the cluster folder, then any further arguments.
bool TestCluster::run(const QStringList &arguments, QString *output)
{
    // The cluster folder goes in as the second argument, so {"start", "durable"} becomes {"start",
    // <folder>/pg, "durable"}.
    QStringList withFolder = arguments;
    withFolder.insert(1, m_dir.path() + QStringLiteral("/pg"));
    QProcess script;
    script.start(QStringLiteral(QH_SOURCE_DIR "/scripts/test-postgres"), withFolder);
    // Each script run has two minutes. A timeout or a non-zero exit logs the script's stderr and
    // returns false without reading its output.
    if (!script.waitForFinished(120000) || script.exitCode() != 0) {
        qWarning("%s", script.readAllStandardError().constData());
        return false;
    }
    if (output)
        *output = QString::fromUtf8(script.readAllStandardOutput());
    return true;
}

bool TestCluster::start(Durability durability)
{
    // The server runs as its own user, who must reach the cluster folder.
    QFile::setPermissions(m_dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                            | QFileDevice::ReadOther | QFileDevice::ExeOther);
    QString environment;
    QStringList arguments{QStringLiteral("start")};
    if (durability == Durability::Durable)
        arguments << QStringLiteral("durable");
    if (!run(arguments, &environment))
        return false;
    m_started = true;
    // Takes the text after "QH_TEST_PGPORT=" up to the next space, so the output
    // "QH_TEST_PGPORT=54321 X=1" gives "54321". Without that key the port stays empty and start
    // returns false, while m_started is already true, so the destructor still stops the server.
    m_port = environment.section(QStringLiteral("QH_TEST_PGPORT="), 1).section(QLatin1Char(' '), 0, 0).trimmed();
    qputenv("QH_TEST_BACKEND", "postgresql");
    qputenv("QH_TEST_PGHOST", "127.0.0.1");
    qputenv("QH_TEST_PGPORT", m_port.toLatin1());
    qputenv("QH_TEST_PGUSER", "postgres");
    return !m_port.isEmpty();
}

bool TestCluster::halt()
{
    return run({QStringLiteral("halt")});
}

bool TestCluster::crash()
{
    return run({QStringLiteral("crash")});
}

bool TestCluster::resume()
{
    return run({QStringLiteral("resume")});
}

QString TestCluster::awayLine() const
{
    return QStringLiteral("无法连接数据库服务器 127.0.0.1:") + m_port + QStringLiteral("，请检查网络或服务器是否已启动。");
}
