/*
 * Provides the benchmark machinery: a temporary data folder and a PostgreSQL server, or a locally
 * started cluster when no host is set, plus a fresh schema-created database per engine on the
 * connection named Adata, bulk product filling, median timers and row printing. onBothEngines
 * calls openFresh, the fill step and the measurements once per engine, closing Adata between
 * engines. PreparedStatements prepares a list of statements on Adata and runs them in one explicit
 * transaction that begin opens and commit closes. Every helper reaches the database through
 * shop(), so each must be called while Adata is open.
 */
#include "bench_support.h"

#include "app_paths.h"
#include "shop_schema.h"
#include "sql_dialect.h"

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
    // QH_SOURCE_DIR is a string literal joined to the suffix at compile time, so the scripts are
    // found in the source tree.
    return QStringLiteral(QH_SOURCE_DIR "/scripts");
}

// Returns the first column of the first row, or ? when the statement fails or yields no row.
QString setting(const QString &statement)
{
    QSqlQuery query(shop());
    return query.exec(statement) && query.next() ? query.value(0).toString() : QStringLiteral("?");
}

// Waits at most 120,000 ms, two minutes, and returns only standard output, which the caller
// searches for values.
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
    // With an external host set, no cluster is started and m_cluster stays empty, which tells the
    // destructor not to stop anything.
    if (!m_server.host.isEmpty())
        return;
    m_cluster = m_folder + QStringLiteral("/pg");
    // Starts a cluster under the run folder in the script's durable mode, then reads the port from
    // a QH_TEST_PGPORT=<digits> line; if no such line appears, the port is empty.
    const QString environment = runScript({QStringLiteral("start"), m_cluster, QStringLiteral("durable")});
    const QRegularExpressionMatch port = QRegularExpression(QStringLiteral("QH_TEST_PGPORT=(\\d+)")).match(environment);
    m_server.host = QStringLiteral("127.0.0.1");
    m_server.port = port.captured(1);
}

BenchDatabases::~BenchDatabases()
{
    // Adata is closed first, so no connection is open when the server stops and the folder is
    // removed.
    closeConnection(QStringLiteral("Adata"));
    if (!m_cluster.isEmpty())
        runScript({QStringLiteral("stop"), m_cluster});
    QDir(m_folder).removeRecursively();
}

bool BenchDatabases::openFresh(DatabaseKind kind, QString *error)
{
    ShopSettings settings = ShopSettings::embeddedDefault();
    // QUuid prints lowercase hex, so qh_bench_ plus 12 hex digits works as an unquoted PostgreSQL
    // identifier and as a file name.
    const QString name = QStringLiteral("qh_bench_") + QUuid::createUuid().toString(QUuid::Id128).left(12);
    if (kind == DatabaseKind::SQLite) {
        settings.database = QStringLiteral("Data/") + name + QStringLiteral(".db");
    } else {
        // PostgreSQL needs the database created first, through a separate connection to the
        // postgres database.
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
    m_opened = settings;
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
            // error stays empty when only the fill failed; fillProducts prints its own message.
            QTextStream(stderr) << engine << ": " << error << Qt::endl;
            continue;
        }
        measure(engine, kind);
        // Closing Adata lets the next openFresh reuse the connection name on another database.
        closeConnection(QStringLiteral("Adata"));
    }
}

// Sorts the samples and returns the one at size/2, in microseconds; with 21 samples that is index
// 10, the true median. repeats must be at least 1.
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

// Engine and label are left-aligned in fields of 12 and 44 characters. A reference of 0 prints no
// ratio, which marks the baseline rows.
void printRow(const QString &engine, const QString &what, double micros, double reference)
{
    QTextStream out(stdout);
    out << qSetFieldWidth(12) << Qt::left << engine << qSetFieldWidth(44) << what << qSetFieldWidth(0)
        << QString::asprintf("%10.1f us", micros);
    if (reference > 0)
        out << QString::asprintf("   ratio %.2f", micros / reference);
    out << Qt::endl;
}

// Each turn runs first once and then second once, so both sides see the same gradual table
// changes. With 9 turns, each median is index 4 of its sorted list.
std::pair<double, double> medianMicrosInTurns(int turns, const std::function<void()> &first,
                                              const std::function<void()> &second)
{
    std::vector<double> firsts;
    std::vector<double> seconds;
    for (int turn = 0; turn < turns; ++turn) {
        firsts.push_back(medianMicros(1, first));
        seconds.push_back(medianMicros(1, second));
    }
    std::sort(firsts.begin(), firsts.end());
    std::sort(seconds.begin(), seconds.end());
    return {firsts.at(firsts.size() / 2), seconds.at(seconds.size() / 2)};
}

// Reads the durability settings back from the open connection; any setting that can't be read
// shows as ?.
QString durability(DatabaseKind kind)
{
    if (kind == DatabaseKind::SQLite)
        return QStringLiteral("synchronous=%1 (2 = FULL), journal_mode=%2")
            .arg(setting(QStringLiteral("PRAGMA synchronous")), setting(QStringLiteral("PRAGMA journal_mode")));
    return QStringLiteral("fsync=%1, synchronous_commit=%2")
        .arg(setting(QStringLiteral("SHOW fsync")), setting(QStringLiteral("SHOW synchronous_commit")));
}

// 7 gives CP000007 and 50007 gives CP050007; numbers above 999999 simply print longer.
QString productCode(int i)
{
    return QStringLiteral("CP%1").arg(i, 6, 10, QLatin1Char('0'));
}

bool addEmployee(const QString &id, const QString &name)
{
    QSqlQuery query(shop());
    return Sql::exec(query, QStringLiteral("INSERT INTO YGZL_YuanGongJibenXinXi_SJB(YG_YuanGongID,YG_XingMing,"
                                           "YG_YeWuJinE) VALUES(?,?,?)"),
                     {id, name, QStringLiteral("0")});
}

bool fillProducts(DatabaseKind kind, int count)
{
    QSqlDatabase db = shop();
    db.transaction();
    QSqlQuery insert(db);
    insert.prepare(QStringLiteral("INSERT INTO XSYW_ChanPinjiBenZiLiaoXiangXi_SJB(CP_BianHao,CP_MingCheng,CP_JianMa,"
                                  "CP_GuiGe,CP_DanWei,CP_JinHuoJia,CP_XiaoShouJia,CP_PiFaJia,CP_ShuLiang,CP_XiaXian,"
                                  "CP_ShuoMing) VALUES(?,?,?,?,?,?,?,?,?,?,?)"));
    for (int i = 1; i <= count; ++i) {
        insert.addBindValue(productCode(i));
        insert.addBindValue(QStringLiteral("婴儿用品%1").arg(i));
        insert.addBindValue(QStringLiteral("YEYP%1").arg(i));
        insert.addBindValue(QStringLiteral("标准"));
        insert.addBindValue(QStringLiteral("件"));
        insert.addBindValue(QStringLiteral("8.00"));
        insert.addBindValue(QStringLiteral("12.50"));
        insert.addBindValue(QStringLiteral("11.00"));
        // Every tenth product gets stock 3 against a lower limit of 5 and the rest get 40, so
        // exactly count/10 products sit at or below their limit when count is a multiple of ten.
        insert.addBindValue(i % 10 == 0 ? QStringLiteral("3") : QStringLiteral("40"));
        insert.addBindValue(QStringLiteral("5"));
        insert.addBindValue(QString());
        if (!insert.exec()) {
            QTextStream(stderr) << insert.lastError().text() << Qt::endl;
            return false;
        }
    }
    db.commit();
    // Runs after the commit because PostgreSQL's VACUUM can't run inside a transaction block; the
    // statistics then describe the filled table.
    QSqlQuery(db).exec(kind == DatabaseKind::PostgreSQL ? QStringLiteral("VACUUM ANALYZE") : QStringLiteral("ANALYZE"));
    return true;
}

// Prepares the statements in list order, so a statement's position is the index that run, found
// and row take; a statement that fails to prepare ends the process.
PreparedStatements::PreparedStatements(const QStringList &statements)
    : m_db(shop())
    , m_begin(SqlDialect::of(m_db).beginWrite())
{
    for (const QString &statement : statements) {
        QSqlQuery &query = m_queries.emplace_back(m_db);
        query.setForwardOnly(true);
        if (!query.prepare(statement))
            qFatal("%s", qPrintable(query.lastError().text()));
    }
}

void PreparedStatements::begin()
{
    QSqlQuery control(m_db);
    if (!control.exec(m_begin))
        qFatal("%s", qPrintable(control.lastError().text()));
}

// Binds values by position from 0 and executes the statement. Failure ends the process, so callers
// never get a failed query back, and placeholders beyond values.size() keep their earlier binding.
QSqlQuery &PreparedStatements::bound(int index, const QVariantList &values)
{
    QSqlQuery &query = m_queries.at(index);
    for (int i = 0; i < values.size(); ++i)
        query.bindValue(i, values.at(i));
    if (!query.exec())
        qFatal("%s", qPrintable(query.lastError().text()));
    return query;
}

void PreparedStatements::run(int index, const QVariantList &values)
{
    // finish drops the result so the statement can run again without an open cursor.
    bound(index, values).finish();
}

bool PreparedStatements::found(int index, const QVariantList &values)
{
    QSqlQuery &query = bound(index, values);
    const bool any = query.next();
    query.finish();
    return any;
}

// Returns the first columns values of the first row, or an empty list when there is no row.
QVariantList PreparedStatements::row(int index, const QVariantList &values, int columns)
{
    QSqlQuery &query = bound(index, values);
    QVariantList row;
    if (query.next()) {
        for (int column = 0; column < columns; ++column)
            row << query.value(column);
    }
    query.finish();
    return row;
}

void PreparedStatements::commit()
{
    QSqlQuery control(m_db);
    if (!control.exec(QStringLiteral("COMMIT")))
        qFatal("%s", qPrintable(control.lastError().text()));
}

QSqlDatabase shop()
{
    // Looks up Adata without trying to open it.
    return QSqlDatabase::database(QStringLiteral("Adata"), false);
}

// Yields x from 1 to count: for example, count 3 gives 1, 2, 3, through a recursive CTE on SQLite
// and generate_series on PostgreSQL.
QString numberSeries(DatabaseKind kind, qint64 count)
{
    return kind == DatabaseKind::SQLite
               ? QStringLiteral("WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x+1 FROM n LIMIT %1) SELECT x FROM n")
                     .arg(count)
               : QStringLiteral("SELECT generate_series(1,%1) AS x").arg(count);
}
