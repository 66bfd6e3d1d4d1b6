#include "posting.h"

#include "database.h"

#include <QSqlError>
#include <QSqlQuery>

Posting::Posting()
    : Posting(TTData::instance().Adata())
{
}

Posting::Posting(const QSqlDatabase &db)
    : m_db(db)
{
    QSqlQuery query(m_db);
    m_open = m_db.isOpen() && query.exec(SqlDialect::of(m_db).beginWrite());
    if (!m_open)
        m_error = query.lastError().text().isEmpty() ? QStringLiteral("no database connection")
                                                     : query.lastError().text();
}

Posting::~Posting()
{
    rollback();
}

void Posting::fail(const QString &reason)
{
    if (m_error.isEmpty())
        m_error = reason.isEmpty() ? QStringLiteral("posting step failed") : reason;
}

void Posting::fail(const QSqlError &error)
{
    // 23505: PostgreSQL's unique violation; 2067/1555: SQLite's unique and primary key.
    static const QStringList uniqueCodes = {QStringLiteral("23505"), QStringLiteral("2067"), QStringLiteral("1555")};
    if (m_error.isEmpty())
        m_uniqueKey = uniqueCodes.contains(error.nativeErrorCode())
                      || error.databaseText().contains(QLatin1String("UNIQUE constraint failed"));
    fail(error.text());
}

bool Posting::commit()
{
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
    if (ok || statement == QLatin1String("ROLLBACK"))
        m_open = false;
    if (!ok)
        fail(query.lastError());
    return ok;
}
