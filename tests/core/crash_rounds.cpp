/*
 * Runs and judges crash rounds: the posting cycler runs as a child process with its own temporary
 * data directory, and its stdout collects in one buffer. start takes the first line out of that
 * buffer, runFor or waitForAStep lets the cycler work, kill or finish stops it, and lines then
 * gives the step lines that arrived. checkAfterStop compares those lines and the database with the
 * cycle's expected postings. integrityProblem and otherSessionsGone check the database after a
 * kill, and crashRandom supplies the logged seed for the random moments.
 */
#include "crash_rounds.h"

#include "database.h"
#include "posting_cycle.h"
#include "sql_dialect.h"

#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QtDebug>

QRandomGenerator crashRandom()
{
    bool given = false;
    // given is false when the variable is unset or not a number, so either case falls back to a
    // fresh system seed.
    const quint32 seed = qEnvironmentVariable("QH_CRASH_SEED").toUInt(&given);
    const quint32 used = given ? seed : QRandomGenerator::system()->generate();
    qInfo("crash seed %u (QH_CRASH_SEED=%u picks the same moments again)", used, used);
    return QRandomGenerator(used);
}

namespace {

// The budget waitForLine grants, across all its waits, for a complete line to arrive.
constexpr int LineMilliseconds = 20000;

// For example, place 10 gives kind 10 % 9 = 1, a return: "posted " plus the return prefix and
// 00000000000010, then " return".
QString expectedLine(qint64 place)
{
    return QStringLiteral("posted %1 %2")
        .arg(PostingCycle::numberAt(place), PostingCycle::kindName(PostingCycle::kindAt(place)));
}

// QMap iterates in key order, so two equal RowCounts always describe to the same text, e.g. "A 1,
// B 2".
QString describe(const PostingCycle::RowCounts &rows)
{
    QStringList parts;
    for (auto it = rows.cbegin(); it != rows.cend(); ++it)
        parts << QStringLiteral("%1 %2").arg(it.key()).arg(it.value());
    return parts.join(QStringLiteral(", "));
}

} // namespace

CyclerProcess::~CyclerProcess()
{
    // Kills a cycler still running so a test that fails early leaves no child process behind.
    if (m_process.state() != QProcess::NotRunning)
        kill();
}

bool CyclerProcess::start(const QStringList &arguments)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Points the child at this object's temporary directory, so each cycler gets its own data
    // root.
    environment.insert(QStringLiteral("QHCLIENT_DATA_DIR"), m_dataRoot.path());
    m_process.setProcessEnvironment(environment);
    m_process.start(QStringLiteral(QH_POSTING_CYCLER), arguments);
    // The first line is the "ready" line; until it arrives nothing is known to be open.
    if (!waitForLine())
        return false;
    // Splits the first line off, leaving only step lines in the buffer for lines().
    const qsizetype end = m_output.indexOf('\n');
    m_firstLine = QString::fromUtf8(m_output.left(end));
    m_output.remove(0, end + 1);
    return true;
}

bool CyclerProcess::runFor(int milliseconds)
{
    QElapsedTimer ran;
    ran.start();
    // The time left is recomputed from the clock each pass, because waitForReadyRead can return
    // early when output arrives.
    for (qint64 left = milliseconds; left > 0; left = milliseconds - ran.elapsed()) {
        if (m_process.state() == QProcess::NotRunning)
            return false;
        m_process.waitForReadyRead(int(left));
        m_output += m_process.readAllStandardOutput();
    }
    // Checked again because the child may have exited during the last wait.
    return m_process.state() != QProcess::NotRunning;
}

bool CyclerProcess::waitForAStep()
{
    // Since start removed the first line, any newline now in the buffer belongs to a step line.
    return waitForLine();
}

bool CyclerProcess::waitForLine()
{
    QElapsedTimer waited;
    waited.start();
    while (!m_output.contains('\n')) {
        const int left = LineMilliseconds - int(waited.elapsed());
        if (left <= 0 || !m_process.waitForReadyRead(left))
            return false;
        m_output += m_process.readAllStandardOutput();
    }
    return true;
}

void CyclerProcess::kill()
{
    m_process.kill();
    // Waits up to 10 s so output written before the kill can still be read into the buffer.
    m_process.waitForFinished(10000);
    m_output += m_process.readAllStandardOutput();
}

bool CyclerProcess::finish()
{
    // Waits up to 60 s; a crash, a timeout or a nonzero exit code all count as failure.
    const bool stopped = m_process.waitForFinished(60000);
    m_output += m_process.readAllStandardOutput();
    return stopped && m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0;
}

QStringList CyclerProcess::lines()
{
    // A line cut off by a kill has no newline, so it falls into the last piece and is dropped.
    QStringList complete = QString::fromUtf8(m_output).split(QLatin1Char('\n'));
    complete.removeLast();   // the piece after the last newline, empty when the line ended
    return complete;
}

QString CyclerProcess::errorOutput()
{
    return QString::fromUtf8(m_process.readAllStandardError());
}

RoundResult checkAfterStop(const QSqlDatabase &db, const LedgerSnapshot &before, qint64 firstPlace,
                           const QStringList &lines)
{
    RoundResult result;
    QStringList problems;
    // Each printed line stands for a posting the cycler reported as committed.
    result.printed = int(lines.size());
    for (int i = 0; i < lines.size(); ++i) {
        if (lines.at(i) != expectedLine(firstPlace + i))
            problems << QStringLiteral("printed \"%1\" where \"%2\" was due").arg(lines.at(i), expectedLine(firstPlace + i));
    }
    const std::optional<QMap<QString, PostingCycle::RowCounts>> rows = PostingCycle::rowsByNumber(db);
    if (!rows)
        return {0, result.printed, false, QStringLiteral("the document tables cannot be read")};

    // For example, firstPlace 20 and 5 lines: places 20 to 24 were reported, and place 25 is in
    // flight; if its number is in the books, nextPlace is 26.
    const qint64 inFlight = firstPlace + lines.size();
    result.inFlightCommitted = rows->contains(PostingCycle::numberAt(inFlight));
    result.nextPlace = inFlight + (result.inFlightCommitted ? 1 : 0);
    // Checks from place 0, so postings of earlier rounds must also have survived this kill.
    for (qint64 place = 0; place < result.nextPlace; ++place) {
        if (!rows->contains(PostingCycle::numberAt(place)))
            problems << PostingCycle::numberAt(place)
                            + (place < firstPlace ? QStringLiteral(" committed before this round, now missing")
                                                  : QStringLiteral(" reported committed, now missing"));
    }
    for (auto it = rows->cbegin(); it != rows->cend(); ++it) {
        const std::optional<qint64> place = PostingCycle::placeOf(it.key());
        // A number that is not a cycle number, or lies at or beyond nextPlace, should not be in
        // the books at all.
        if (!place || *place >= result.nextPlace) {
            problems << it.key() + QStringLiteral(" in the books but never posted: ") + describe(it.value());
            continue;
        }
        // Comparing with the full row counts catches a posting that committed only part of its
        // rows.
        const PostingCycle::RowCounts whole = PostingCycle::rowsUnderNumber(PostingCycle::kindAt(*place));
        if (it.value() != whole)
            problems << QStringLiteral("%1 not whole: %2 instead of %3").arg(it.key(), describe(it.value()), describe(whole));
    }

    // The expected books are the snapshot taken before the round, with each committed place
    // applied in order.
    LedgerSnapshot expected = before;
    for (qint64 place = firstPlace; place < result.nextPlace; ++place)
        PostingCycle::apply(expected, place);
    // Compares the described changes instead of whole snapshots, so the message shows only what
    // moved.
    const QString moved = LedgerChange(before, LedgerSnapshot::take(db)).describe();
    const QString due = LedgerChange(before, expected).describe();
    if (moved != due)
        problems << QStringLiteral("the books moved by\n%1\ninstead of\n%2").arg(moved, due);
    result.problems = problems.join(QLatin1Char('\n'));
    return result;
}

QString integrityProblem(const QSqlDatabase &db)
{
    const bool sqlite = SqlDialect::of(db).kind() == DatabaseKind::SQLite;
    QSqlQuery query(db);
    // Only SQLite gets a real check; other servers just have to answer a query that returns "ok".
    if (!query.exec(sqlite ? QStringLiteral("PRAGMA integrity_check") : QStringLiteral("SELECT 'ok'")))
        return query.lastError().text();
    QStringList found;
    while (query.next())
        found << query.value(0).toString();
    // integrity_check returns a single "ok" row when sound; otherwise every returned row is joined
    // into the problem text.
    return found == QStringList{QStringLiteral("ok")} ? QString() : found.join(QLatin1Char('\n'));
}

bool otherSessionsGone(const QSqlDatabase &db)
{
    // Only PostgreSQL is polled; any other kind returns true at once.
    if (SqlDialect::of(db).kind() != DatabaseKind::PostgreSQL)
        return true;
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 10000) {
        QSqlQuery query(db);
        // Counts client backends connected to this database other than this session.
        if (!query.exec(QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE datname=current_database() "
                                       "AND pid<>pg_backend_pid() AND backend_type='client backend'"))
            || !query.next())
            return false;
        if (query.value(0).toInt() == 0)
            return true;
        // Polls every 10 ms for up to 10 s; a failed query returns false at once.
        QThread::msleep(10);
    }
    return false;
}
