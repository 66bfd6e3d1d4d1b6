#pragma once

#include "database.h"

#include <QSqlDatabase>
#include <QSqlRecord>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>

#include <memory>

// The database engine a test process runs against, from QH_TEST_BACKEND
// ("sqlite" or "postgresql"); the server comes from QH_TEST_PGHOST/PGPORT/PGUSER.
namespace TestBackend {

DatabaseKind kind();
QString name();
// Settings for a fresh shop database of the current engine, empty or with
// the schema already in place.
ShopSettings freshDatabase(bool withSchema = false);
// Settings that reach an existing shop database of the current engine: a file
// for SQLite, a database on the test server for PostgreSQL (another process's
// fixture hands over its file or database name).
ShopSettings existingDatabase(const QString &database);

} // namespace TestBackend

// A data folder of its own, the data module with its local databases, and a
// shop database with a fresh schema on the current engine.
class ShopFixture
{
public:
    explicit ShopFixture(bool createSchema = true);
    ~ShopFixture();

    QSqlDatabase shop() const;
    // Where the shop database is, for further connections to it.
    ShopSettings settings() const { return m_settings; }
    QString dataRoot() const { return m_dir.path(); }

    // Runs a statement with bound values and returns the first column of its first row.
    QVariant value(const QString &statement, const QVariantList &values = {}) const;
    void exec(const QString &statement, const QVariantList &values = {}) const;
    // The first column of every row, as text.
    QStringList column(const QString &statement, const QVariantList &values = {}) const;
    // The first row of a statement with bound values; empty when there is none.
    QSqlRecord record(const QString &statement, const QVariantList &values = {}) const;

private:
    QTemporaryDir m_dir;
    std::unique_ptr<TTData> m_data;
    ShopSettings m_settings;
};

// A money field of a fetched row as text ("-0.01" when it is no amount).
QString moneyField(const QSqlRecord &record, const char *field);
