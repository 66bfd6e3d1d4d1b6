#pragma once

#include <QString>
#include <QTemporaryDir>

// A PostgreSQL server of the test's own, which the test may stop and start
// again (the cluster the other tests share is never stopped). start() also
// points the shop fixtures of this process at it.
class TestCluster
{
public:
    ~TestCluster();

    bool start();
    // Stops the server as a shutdown does; resume() starts it on the same port.
    bool halt();
    bool resume();
    QString port() const { return m_port; }
    // The line the messages add while this server is away.
    QString awayLine() const;

private:
    bool run(const QString &action, QString *output = nullptr);

    QTemporaryDir m_dir;
    QString m_port;
    bool m_started = false;
};
