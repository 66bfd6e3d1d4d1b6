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

bool Posting::commit()
{
    if (!m_open || hasFailed()) {
        rollback();
        return false;
    }
    if (finish(QStringLiteral("COMMIT")))
        return true;
    fail(m_db.lastError().text());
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
        m_error = query.lastError().text();
    return ok;
}
