#pragma once

#include "database.h"

#include <QElapsedTimer>
#include <QString>

#include <algorithm>
#include <functional>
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

private:
    QString m_folder;
    QString m_cluster;
    ShopSettings m_server;
};

// Runs a benchmark on each engine in turn: a fresh shop database, filled by
// fill (false skips that engine), then measured; the connection is closed after.
void onBothEngines(BenchDatabases &databases, const std::function<bool(DatabaseKind)> &fill,
                   const std::function<void(const QString &engine, DatabaseKind kind)> &measure);

// Median of repeated runs of fn, in microseconds.
double medianMicros(int repeats, const std::function<void()> &fn);

void printRow(const QString &engine, const QString &what, double micros, double reference);
