#pragma once

#include "ledger_snapshot.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// The random moments of a crash test come from one seed: QH_CRASH_SEED when
// set, else a fresh one. The seed is logged, so a failing run can be repeated.
QRandomGenerator crashRandom();

// The posting cycler as a process a test kills: it prints "ready ..." once it
// has opened the database, then one line per step it has finished.
class CyclerProcess
{
public:
    ~CyclerProcess();

    // Starts it and waits for its first line; false when that did not come.
    bool start(const QStringList &arguments);
    QString firstLine() const { return m_firstLine; }
    // Lets it run; false when it stopped by itself meanwhile.
    bool runFor(int milliseconds);
    // Waits until it has printed a line after the first one; false when it
    // stopped by itself or took longer than 20 s.
    bool waitForAStep();
    // SIGKILL: no handler, no flush, no cleanup runs in it.
    void kill();
    // Waits for it to stop by itself; false when it failed or did not stop.
    bool finish();
    // Every complete line after the first one.
    QStringList lines();
    QString errorOutput();

private:
    // Until a complete line is in the output read so far.
    bool waitForLine();

    QProcess m_process;
    QTemporaryDir m_dataRoot;
    QString m_firstLine;
    QByteArray m_output;
};

// What the books hold after a cycler that started at firstPlace stopped.
struct RoundResult
{
    qint64 nextPlace = 0;          // where the next cycler starts
    int printed = 0;               // postings it reported
    bool inFlightCommitted = false;  // the one after them committed, unreported
    QString problems;              // empty when every check held
};

// Checks the books after the cycler stopped at a random moment: every line
// it printed names the next posting of the cycle; every posting up to the
// last printed one is in the books whole, the one in flight is whole or
// absent, nothing else is there; and the books moved by exactly the effects
// of the postings that committed.
RoundResult checkAfterStop(const QSqlDatabase &db, const LedgerSnapshot &before, qint64 firstPlace,
                           const QStringList &lines);

// SQLite's integrity_check; a server must answer. Empty when sound.
QString integrityProblem(const QSqlDatabase &db);

// A killed client's session may still be ending on the server, and a COMMIT it
// sent may still land: waits until no other client is connected to the database.
bool otherSessionsGone(const QSqlDatabase &db);
