/*
 * Gives each test its own shop database on the engine chosen by environment variables. On SQLite a
 * fixture uses the embedded default settings under its own temporary data root. On PostgreSQL each
 * fixture gets a database with a random name, created over a short-lived admin connection; when
 * the schema is wanted, it is copied from one template database that the process builds once. The
 * fixture's constructor keeps a fixed order: data root, data module, settings, connection, then
 * the schema script unless the schema was copied. The query helpers run statements on the
 * fixture's shop connection.
 */
#include "shop_fixture.h"

#include "app_paths.h"
#include "money.h"
#include "shop_schema.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QUuid>

namespace TestBackend {

DatabaseKind kind()
{
    // Any value other than exactly "postgresql", including an unset variable, selects SQLite.
    return qEnvironmentVariable("QH_TEST_BACKEND") == QLatin1String("postgresql") ? DatabaseKind::PostgreSQL
                                                                                    : DatabaseKind::SQLite;
}

QString name()
{
    return kind() == DatabaseKind::PostgreSQL ? QStringLiteral("postgresql") : QStringLiteral("sqlite");
}

namespace {

ShopSettings serverSettings(const QString &database)
{
    ShopSettings settings;
    settings.kind = DatabaseKind::PostgreSQL;
    settings.host = qEnvironmentVariable("QH_TEST_PGHOST", QStringLiteral("127.0.0.1"));
    settings.port = qEnvironmentVariable("QH_TEST_PGPORT", QStringLiteral("5432"));
    settings.user = qEnvironmentVariable("QH_TEST_PGUSER", QStringLiteral("postgres"));
    settings.database = database;
    return settings;
}

} // namespace

namespace {

bool runOnServer(const QString &statement, QString *error)
{
    // Connects to the server's "postgres" database, since the database about to be created cannot
    // be connected to yet.
    const QString admin = QStringLiteral("test-admin");
    if (!openShopConnection(admin, serverSettings(QStringLiteral("postgres")), error))
        return false;
    bool ok = false;
    {
        QSqlQuery query(QSqlDatabase::database(admin, false));
        ok = query.exec(statement);
        if (!ok)
            *error = query.lastError().text();
    }
    closeConnection(admin);
    return ok;
}

QString uniqueName()
{
    // The lowercase prefix and 16 lowercase hex digits of a UUID make an identifier that CREATE
    // DATABASE accepts without quoting.
    return QStringLiteral("qh_test_%1").arg(QUuid::createUuid().toString(QUuid::Id128).left(16));
}

// One database with the schema per test process; each fixture copies it,
// which is much faster than running the script again.
QString schemaTemplate()
{
    // The cached name is set only after the schema has been created; a failure ends the process
    // through qFatal, so a half-built template is never remembered.
    static QString name;
    if (!name.isEmpty())
        return name;
    QString error;
    const QString candidate = uniqueName();
    if (!runOnServer(QStringLiteral("CREATE DATABASE %1").arg(candidate), &error))
        qFatal("cannot create a test database: %s", qPrintable(error));
    const QString connection = QStringLiteral("test-template");
    if (!openShopConnection(connection, serverSettings(candidate), &error)
        || !ShopSchema::create(QSqlDatabase::database(connection, false), &error))
        qFatal("cannot create the template schema: %s", qPrintable(error));
    // PostgreSQL refuses to copy a template while other sessions are connected to it, so the
    // schema connection is closed before the name is handed out.
    closeConnection(connection);
    name = candidate;
    return name;
}

} // namespace

ShopSettings freshDatabase(bool withSchema)
{
    // SQLite ignores withSchema: the embedded default settings come back, and the caller runs the
    // schema script itself.
    if (kind() == DatabaseKind::SQLite)
        return ShopSettings::embeddedDefault();
    const QString database = uniqueName();
    QString statement = QStringLiteral("CREATE DATABASE %1").arg(database);
    if (withSchema)
        statement += QStringLiteral(" TEMPLATE ") + schemaTemplate() + QStringLiteral(" STRATEGY FILE_COPY");
    QString error;
    if (!runOnServer(statement, &error))
        qFatal("cannot create a test database: %s", qPrintable(error));
    return serverSettings(database);
}

ShopSettings existingDatabase(const QString &database)
{
    if (kind() == DatabaseKind::PostgreSQL)
        return serverSettings(database);
    ShopSettings settings = ShopSettings::embeddedDefault();
    settings.database = database;
    return settings;
}

} // namespace TestBackend

ShopFixture::ShopFixture(bool createSchema)
{
    // The data root is pointed at this fixture's temporary folder before the data module is
    // created.
    AppPaths::setDataRoot(m_dir.path());
    m_data = std::make_unique<TTData>();
    m_data->DataModuleCreate();
    QString error;
    // With createSchema on PostgreSQL, the database arrives with the schema copied from the
    // template; on SQLite the script runs after connecting. With createSchema false, both engines
    // start empty.
    const bool copiedSchema = createSchema && TestBackend::kind() == DatabaseKind::PostgreSQL;
    m_settings = TestBackend::freshDatabase(copiedSchema);
    if (!m_data->connectShop(m_settings, &error))
        qFatal("cannot open the test shop database: %s", qPrintable(error));
    if (createSchema && !copiedSchema && !ShopSchema::create(shop(), &error))
        qFatal("cannot create the schema: %s", qPrintable(error));
}

ShopFixture::~ShopFixture() = default;

QSqlDatabase ShopFixture::shop() const
{
    return m_data->Adata();
}

// A failing statement only warns; the result is then an invalid QVariant, the same as for a
// statement that returns no row. The test's own comparison is left to report it.
QVariant ShopFixture::value(const QString &statement, const QVariantList &values) const
{
    QSqlQuery query(shop());
    if (!Sql::exec(query, statement, values))
        qWarning("%s: %s", qPrintable(statement), qPrintable(query.lastError().text()));
    return query.next() ? query.value(0) : QVariant();
}

QStringList ShopFixture::column(const QString &statement, const QVariantList &values) const
{
    QSqlQuery query(shop());
    if (!Sql::exec(query, statement, values))
        qWarning("%s: %s", qPrintable(statement), qPrintable(query.lastError().text()));
    QStringList texts;
    while (query.next())
        texts << query.value(0).toString();
    return texts;
}

void ShopFixture::exec(const QString &statement, const QVariantList &values) const
{
    QSqlQuery query(shop());
    // PostgreSQL cannot prepare schema changes: those run as they are.
    const bool ok = values.isEmpty() ? query.exec(statement) : Sql::exec(query, statement, values);
    // Unlike value, column and record, a failing exec ends the test process with qFatal.
    if (!ok)
        qFatal("%s: %s", qPrintable(statement), qPrintable(query.lastError().text()));
}

QSqlRecord ShopFixture::record(const QString &statement, const QVariantList &values) const
{
    QSqlQuery query(shop());
    // A failed statement and an empty result both give an empty record.
    if (!Sql::exec(query, statement, values) || !query.next())
        return {};
    return query.record();
}

QString moneyField(const QSqlRecord &record, const char *field)
{
    // A null or unreadable amount becomes -1 cents, so the test sees the text "-0.01" rather than
    // an empty string.
    return Money::fromSql(record.value(field)).value_or(Money::fromCents(-1)).toString();
}
