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

// Median of repeated runs of fn, in microseconds.
double medianMicros(int repeats, const std::function<void()> &fn);

void printRow(const QString &engine, const QString &what, double micros, double reference);
