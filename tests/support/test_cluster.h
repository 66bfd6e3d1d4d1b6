#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A PostgreSQL server of the test's own, which the test may stop and start
// again (the cluster the other tests share is never stopped). start() also
// points the shop fixtures of this process at it.
class TestCluster
{
public:
    // Fast drops the server's flushes to disk, as the shared test cluster does;
    // Durable keeps them (fsync, synchronous commits), so a crash loses no commit.
    enum class Durability { Fast, Durable };

    ~TestCluster();

    bool start(Durability durability = Durability::Fast);
    // Stops the server as a shutdown does; resume() starts it on the same port.
    bool halt();
    // Stops the server as a crash does: no checkpoint, its processes gone at
    // once; resume() recovers from its write-ahead log.
    bool crash();
    bool resume();
    QString port() const { return m_port; }
    // The line the messages add while this server is away.
    QString awayLine() const;

private:
    bool run(const QStringList &arguments, QString *output = nullptr);

    QTemporaryDir m_dir;
    QString m_port;
    bool m_started = false;
};
