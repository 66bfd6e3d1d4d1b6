/*
 * Wraps one write transaction: the constructor begins it and tells ServerConnection, run()
 * executes prepared steps, and commit() or the destructor ends it. Once any step fails, the first
 * error is kept and further runs are refused. commit() then rolls back instead, and a unique-key
 * failure is flagged so the caller can retry.
 */
#include "posting.h"

#include "database.h"
#include "messages.h"

#include <QSqlError>
#include <QSqlQuery>

Posting::Posting()
    : Posting(TTData::instance().Adata())
{
}

Posting::Posting(const QSqlDatabase &db)
    : m_db(db)
{
    // ServerConnection is told of the transaction only when it actually began; finish() tells it
    // when it ends.
    m_open = begin();
    if (m_open)
        ServerConnection::enterTransaction(m_db);
}

// Nothing is written yet: a connection lost while the till stood idle, or
// left closed by a reopen while the server was away, is reopened and the
// transaction begun again.
bool Posting::begin()
{
    // A closed connection is reopened only when it is valid; otherwise the posting never opens.
    if (!m_db.isOpen() && !(m_db.isValid() && ServerConnection::reopen(m_db))) {
        m_error = QStringLiteral("no database connection");
        return false;
    }
    QSqlQuery query(m_db);
    if (query.exec(SqlDialect::of(m_db).beginWrite()))
        return true;
    // Only a lost connection earns one reopen and one retry; any other begin error is final.
    if (ServerConnection::isLost(query.lastError()) && ServerConnection::reopen(m_db)) {
        QSqlQuery again(m_db);
        if (again.exec(SqlDialect::of(m_db).beginWrite()))
            return true;
        m_error = again.lastError().text();
        return false;
    }
    m_error = query.lastError().text().isEmpty() ? QStringLiteral("no database connection")
                                                 : query.lastError().text();
    return false;
}

Posting::~Posting()
{
    // Does nothing after a successful commit, since finish() has cleared m_open.
    rollback();
}

std::optional<int> Posting::run(const QString &statement, const QVariantList &values)
{
    // A posting that never opened, or already failed, writes nothing further.
    if (!m_open || hasFailed())
        return std::nullopt;
    QSqlQuery *query = Sql::prepared(m_db, statement);
    if (!Sql::run(query, values)) {
        if (query) {
            fail(query->lastError());
            query->finish();
        } else {
            fail(QStringLiteral("cannot prepare: ") + statement);
        }
        return std::nullopt;
    }
    const int affected = query->numRowsAffected();
    query->finish();
    return affected;
}

void Posting::fail(const QString &reason)
{
    // The first reason is kept; later failures do not overwrite it.
    if (m_error.isEmpty())
        m_error = reason.isEmpty() ? QStringLiteral("posting step failed") : reason;
}

void Posting::fail(const QSqlError &error)
{
    // 23505: PostgreSQL's unique violation; 2067/1555: SQLite's unique and primary key.
    static const QStringList uniqueCodes = {QStringLiteral("23505"), QStringLiteral("2067"), QStringLiteral("1555")};
    // The unique-key flag is decided only by the first error, the same one m_error keeps.
    if (m_error.isEmpty())
        m_uniqueKey = uniqueCodes.contains(error.nativeErrorCode())
                      || error.databaseText().contains(QLatin1String("UNIQUE constraint failed"));
    fail(error.text());
}

bool Posting::commit()
{
    // A failed or unopened posting is rolled back here, so commit() never leaves the transaction
    // open.
    if (!m_open || hasFailed()) {
        rollback();
        return false;
    }
    if (finish(QStringLiteral("COMMIT")))
        return true;
    rollback();
    return false;
}

void Posting::rollback()
{
    if (m_open)
        finish(QStringLiteral("ROLLBACK"));
}

bool Posting::finish(const QString &statement)
{
    QSqlQuery query(m_db);
    const bool ok = query.exec(statement);
    // A failed ROLLBACK still counts as closed, so the destructor will not try again. A failed
    // COMMIT stays open, so commit() can roll it back.
    if (ok || statement == QLatin1String("ROLLBACK")) {
        m_open = false;
        ServerConnection::leaveTransaction(m_db);
    }
    if (!ok)
        fail(query.lastError());
    return ok;
}

PostingOutcome refusedPosting(const QString &message)
{
    Messages::warning(message);
    return PostingOutcome::stopped();
}
