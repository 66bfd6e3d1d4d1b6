#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantList>

enum class DatabaseKind { SQLite, PostgreSQL };

// The few places where the SQL of the two engines differs. Windows build their
// statements from these pieces instead of spelling out engine-specific SQL.
class SqlDialect
{
public:
    explicit SqlDialect(DatabaseKind kind) : m_kind(kind) {}
    static SqlDialect of(const QSqlDatabase &db);

    DatabaseKind kind() const { return m_kind; }

    // " LIMIT n OFFSET m"
    QString limit(qint64 count, qint64 offset = 0) const;
    // The same with bound values, for kept statements: one statement serves
    // every page. Its values, from boundLimitValues(), follow the condition's.
    QString boundLimit() const;
    static QVariantList boundLimitValues(qint64 count, qint64 offset);
    // A case-insensitive "contains" test of a column against one bound value
    // made by containsPattern(): "col LIKE ? ESCAPE '\'" or "col ILIKE ? ...".
    QString containsCondition(const QString &column) const;
    // The bound value for containsCondition(): %text% with % _ \ taken literally.
    static QString containsPattern(const QString &text);
    // Text concatenation that treats NULL as empty.
    QString concat(const QStringList &columns) const;
    // The statement that starts a write transaction; SQLite takes the write lock
    // at once so that two workstations queue instead of failing half-way.
    QString beginWrite() const;
    // A join condition between a text column holding an id and an integer
    // identity column; PostgreSQL compares the two only after a cast.
    QString textIdEquals(const QString &textColumn, const QString &idColumn) const;

private:
    DatabaseKind m_kind;
};
