#include "bench_support.h"

#include "app_paths.h"
#include "shop_schema.h"

#include <QDir>
#include <QList>
#include <QPair>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>
#include <QUuid>

#include <cstdio>

namespace {

QString scriptsDir()
{
    return QStringLiteral(QH_SOURCE_DIR "/scripts");
}

QString runScript(const QStringList &arguments)
{
    QProcess process;
    process.start(scriptsDir() + QStringLiteral("/test-postgres"), arguments);
    process.waitForFinished(120000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace

BenchDatabases::BenchDatabases()
{
    m_folder = QDir::tempPath() + QStringLiteral("/qh-bench-") + QUuid::createUuid().toString(QUuid::Id128).left(8);
    QDir().mkpath(m_folder);
    AppPaths::setDataRoot(m_folder);
    m_server.kind = DatabaseKind::PostgreSQL;
    m_server.host = qEnvironmentVariable("QH_BENCH_PGHOST");
    m_server.port = qEnvironmentVariable("QH_BENCH_PGPORT");
    m_server.user = qEnvironmentVariable("QH_BENCH_PGUSER", QStringLiteral("postgres"));
    if (!m_server.host.isEmpty())
        return;
    m_cluster = m_folder + QStringLiteral("/pg");
    const QString environment = runScript({QStringLiteral("start"), m_cluster, QStringLiteral("durable")});
    const QRegularExpressionMatch port = QRegularExpression(QStringLiteral("QH_TEST_PGPORT=(\\d+)")).match(environment);
    m_server.host = QStringLiteral("127.0.0.1");
    m_server.port = port.captured(1);
}

BenchDatabases::~BenchDatabases()
{
    closeConnection(QStringLiteral("Adata"));
    if (!m_cluster.isEmpty())
        runScript({QStringLiteral("stop"), m_cluster});
    QDir(m_folder).removeRecursively();
}

bool BenchDatabases::openFresh(DatabaseKind kind, QString *error)
{
    ShopSettings settings = ShopSettings::embeddedDefault();
    const QString name = QStringLiteral("qh_bench_") + QUuid::createUuid().toString(QUuid::Id128).left(12);
    if (kind == DatabaseKind::SQLite) {
        settings.database = QStringLiteral("Data/") + name + QStringLiteral(".db");
    } else {
        ShopSettings admin = m_server;
        admin.database = QStringLiteral("postgres");
        if (!openShopConnection(QStringLiteral("bench-admin"), admin, error))
            return false;
        {
            QSqlQuery query(QSqlDatabase::database(QStringLiteral("bench-admin"), false));
            query.exec(QStringLiteral("CREATE DATABASE ") + name);
        }
        closeConnection(QStringLiteral("bench-admin"));
        settings = m_server;
        settings.database = name;
    }
    if (!openShopConnection(QStringLiteral("Adata"), settings, error))
        return false;
    return ShopSchema::create(QSqlDatabase::database(QStringLiteral("Adata"), false), error);
}

void onBothEngines(BenchDatabases &databases, const std::function<bool(DatabaseKind)> &fill,
                   const std::function<void(const QString &engine, DatabaseKind kind)> &measure)
{
    const QList<QPair<DatabaseKind, QString>> engines{{DatabaseKind::SQLite, QStringLiteral("SQLite")},
                                                      {DatabaseKind::PostgreSQL, QStringLiteral("PostgreSQL")}};
    for (const auto &[kind, engine] : engines) {
        QString error;
        if (!databases.openFresh(kind, &error) || !fill(kind)) {
            QTextStream(stderr) << engine << ": " << error << Qt::endl;
            continue;
        }
        measure(engine, kind);
        closeConnection(QStringLiteral("Adata"));
    }
}

double medianMicros(int repeats, const std::function<void()> &fn)
{
    std::vector<double> samples;
    samples.reserve(repeats);
    for (int i = 0; i < repeats; ++i) {
        QElapsedTimer timer;
        timer.start();
        fn();
        samples.push_back(timer.nsecsElapsed() / 1000.0);
    }
    std::sort(samples.begin(), samples.end());
    return samples[samples.size() / 2];
}

void printRow(const QString &engine, const QString &what, double micros, double reference)
{
    QTextStream out(stdout);
    out << qSetFieldWidth(12) << Qt::left << engine << qSetFieldWidth(44) << what << qSetFieldWidth(0)
        << QString::asprintf("%10.1f us", micros);
    if (reference > 0)
        out << QString::asprintf("   ratio %.2f", micros / reference);
    out << Qt::endl;
}
