#pragma once

#include "database.h"

#include <QElapsedTimer>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

// The two engines a benchmark compares on: an embedded SQLite file with
// synchronous=FULL, and a PostgreSQL server with fsync and synchronous_commit
// on (QH_BENCH_PGHOST/PGPORT/PGUSER, or a cluster started for the run).
class BenchDatabases
{
public:
    BenchDatabases();
    ~BenchDatabases();

    // A fresh shop database with the schema, opened as connection Adata.
    bool openFresh(DatabaseKind kind, QString *error);
    // Where the last fresh database is, for further connections and tools.
    ShopSettings opened() const { return m_opened; }

private:
    QString m_folder;
    QString m_cluster;
    ShopSettings m_server;
    ShopSettings m_opened;
};

// Runs a benchmark on each engine in turn: a fresh shop database, filled by
// fill (false skips that engine), then measured; the connection is closed after.
void onBothEngines(BenchDatabases &databases, const std::function<bool(DatabaseKind)> &fill,
                   const std::function<void(const QString &engine, DatabaseKind kind)> &measure);

// The shop connection a benchmark fills and measures.
QSqlDatabase shop();
// A query giving x = 1 to count on the engine, for filling a table in one statement.
QString numberSeries(DatabaseKind kind, qint64 count);

// Median of repeated runs of fn, in microseconds.
double medianMicros(int repeats, const std::function<void()> &fn);

// Medians of two sides measured in turns, one run of each per turn, so that a
// table's growth or the machine's load weighs on both alike.
std::pair<double, double> medianMicrosInTurns(int turns, const std::function<void()> &first,
                                              const std::function<void()> &second);

void printRow(const QString &engine, const QString &what, double micros, double reference);

// What makes a commit durable on the open shop connection, as the engine
// reports it ("synchronous=FULL (2), journal_mode=wal" / "fsync=on, ...").
QString durability(DatabaseKind kind);

// "CP000001" for product 1.
QString productCode(int i);
// count products on Adata at 12.50 retail, 11.00 to members, 8.00 bought in;
// every tenth at or under its stock limit. The tables are analysed after.
bool fillProducts(DatabaseKind kind, int count);
// An employee on Adata with no business yet.
bool addEmployee(const QString &id, const QString &name);

// The statements a posting runs, prepared once on Adata and run with bound
// values in the engine's write transaction; a failing statement ends the
// benchmark, whose figures would then mean nothing.
class PreparedStatements
{
public:
    explicit PreparedStatements(const QStringList &statements);

    void begin();
    void run(int index, const QVariantList &values);
    // Runs a read and tells whether it found a row.
    bool found(int index, const QVariantList &values);
    // Runs a read and returns the first columns of its first row (empty when none).
    QVariantList row(int index, const QVariantList &values, int columns);
    void commit();

private:
    QSqlQuery &bound(int index, const QVariantList &values);

    QSqlDatabase m_db;
    QString m_begin;
    std::vector<QSqlQuery> m_queries;
};
