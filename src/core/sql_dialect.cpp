/*
 * Turns the few SQL differences between SQLite and PostgreSQL into text fragments, chosen by the
 * DatabaseKind that of() reads from the connection's driver name. Callers splice the fragments
 * into their statements. Where a fragment leaves placeholders, as boundLimit and containsCondition
 * do, the bound values come from boundLimitValues and containsPattern, in the placeholders' order.
 */
#include "sql_dialect.h"

#include <QSqlDriver>

SqlDialect SqlDialect::of(const QSqlDatabase &db)
{
    // Any driver name other than QPSQL is treated as SQLite.
    return SqlDialect(db.driverName() == QLatin1String("QPSQL") ? DatabaseKind::PostgreSQL
                                                               : DatabaseKind::SQLite);
}

QString SqlDialect::limit(qint64 count, qint64 offset) const
{
    QString clause = QStringLiteral(" LIMIT %1").arg(count);
    // An offset of zero or below adds no OFFSET: limit(20, 40) gives " LIMIT 20 OFFSET 40" and
    // limit(1) gives " LIMIT 1".
    if (offset > 0)
        clause += QStringLiteral(" OFFSET %1").arg(offset);
    return clause;
}

QString SqlDialect::boundLimit() const
{
    return QStringLiteral(" LIMIT ? OFFSET ?");
}

QVariantList SqlDialect::boundLimitValues(qint64 count, qint64 offset)
{
    return {count, offset};
}

QString SqlDialect::containsCondition(const QString &column) const
{
    const QString op = m_kind == DatabaseKind::PostgreSQL ? QStringLiteral("ILIKE")
                                                          : QStringLiteral("LIKE");
    // The ESCAPE clause names the backslash, so the backslashes that containsPattern inserts make
    // % and _ literal.
    return QStringLiteral("%1 %2 ? ESCAPE '\\'").arg(column, op);
}

QString SqlDialect::containsPattern(const QString &text)
{
    QString escaped = text;
    // Backslashes are doubled first; otherwise the backslashes added for % and _ below would be
    // doubled too. For example, "5%_a\b" becomes "%5\%\_a\\b%".
    escaped.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    escaped.replace(QLatin1Char('%'), QLatin1String("\\%"));
    escaped.replace(QLatin1Char('_'), QLatin1String("\\_"));
    return QLatin1Char('%') + escaped + QLatin1Char('%');
}

QString SqlDialect::concat(const QStringList &columns) const
{
    QStringList parts;
    parts.reserve(columns.size());
    for (const QString &column : columns)
        parts << QStringLiteral("COALESCE(%1,'')").arg(column);
    // COALESCE keeps one NULL column from turning the whole || chain NULL: ["a","b"] gives
    // "(COALESCE(a,'') || COALESCE(b,''))".
    return QLatin1Char('(') + parts.join(QLatin1String(" || ")) + QLatin1Char(')');
}

QString SqlDialect::beginWrite() const
{
    return m_kind == DatabaseKind::SQLite ? QStringLiteral("BEGIN IMMEDIATE")
                                          : QStringLiteral("BEGIN");
}

QString SqlDialect::textIdEquals(const QString &textColumn, const QString &idColumn) const
{
    if (m_kind == DatabaseKind::PostgreSQL)
        return QStringLiteral("%1 = CAST(%2 AS TEXT)").arg(textColumn, idColumn);
    return QStringLiteral("%1 = %2").arg(textColumn, idColumn);
}
