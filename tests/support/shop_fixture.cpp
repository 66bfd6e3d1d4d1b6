#include "shop_fixture.h"

#include "app_paths.h"
#include "shop_schema.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QUuid>

namespace TestBackend {

DatabaseKind kind()
{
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

ShopSettings freshDatabase()
{
    if (kind() == DatabaseKind::SQLite) {
        ShopSettings settings = ShopSettings::embeddedDefault();
        return settings;
    }
    const QString database = QStringLiteral("qh_test_%1").arg(QUuid::createUuid().toString(QUuid::Id128).left(16));
    const QString admin = QStringLiteral("test-admin");
    QString error;
    if (!openShopConnection(admin, serverSettings(QStringLiteral("postgres")), &error))
        qFatal("no test server: %s", qPrintable(error));
    {
        QSqlQuery query(QSqlDatabase::database(admin, false));
        if (!query.exec(QStringLiteral("CREATE DATABASE %1").arg(database)))
            qFatal("cannot create a test database: %s", qPrintable(query.lastError().text()));
    }
    closeConnection(admin);
    return serverSettings(database);
}

} // namespace TestBackend

ShopFixture::ShopFixture(bool createSchema)
{
    AppPaths::setDataRoot(m_dir.path());
    m_data = std::make_unique<TTData>();
    m_data->DataModuleCreate();
    QString error;
    if (!m_data->connectShop(TestBackend::freshDatabase(), &error))
        qFatal("cannot open the test shop database: %s", qPrintable(error));
    if (createSchema && !ShopSchema::create(shop(), &error))
        qFatal("cannot create the schema: %s", qPrintable(error));
}

ShopFixture::~ShopFixture() = default;

QSqlDatabase ShopFixture::shop() const
{
    return m_data->Adata();
}

QVariant ShopFixture::value(const QString &statement, const QVariantList &values) const
{
    QSqlQuery query(shop());
    if (!Sql::exec(query, statement, values))
        qWarning("%s: %s", qPrintable(statement), qPrintable(query.lastError().text()));
    return query.next() ? query.value(0) : QVariant();
}

void ShopFixture::exec(const QString &statement, const QVariantList &values) const
{
    QSqlQuery query(shop());
    if (!Sql::exec(query, statement, values))
        qFatal("%s: %s", qPrintable(statement), qPrintable(query.lastError().text()));
}
