/*
 * Manages the program's SQL connections. TTData holds three named connections, settings are
 * remembered per connection name, and a thread-local cache keeps prepared statements keyed by
 * connection and text. openShopConnection opens SQLite or PostgreSQL from ShopSettings and records
 * them; this lets openConnectionLike copy a connection and reopen restore a lost server link.
 * Sql::exec, Sql::prepared and Sql::run detect a lost or closed connection and reopen it outside
 * transactions. They re-prepare cached statements in place and retry only reads, so failed writes
 * are not run again. Server credentials are stored in the Bdata file through Encrypt and Decrypt.
 */
#include "database.h"

#include "app_paths.h"
#include "scramble.h"
#include "shop_schema.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QSet>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>

#include <algorithm>
#include <map>

namespace {

const QString AdataName = QStringLiteral("Adata");
const QString BdataName = QStringLiteral("Bdata");
const QString LSsjdbName = QStringLiteral("LSsjdb");

// Holds the single TTData. The constructor asserts it is unset, and the destructor clears it.
TTData *&theInstance()
{
    static TTData *instance = nullptr;
    return instance;
}

// A missing resource yields an empty script, which runScript reports as a failure.
QString readResource(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

bool configureSqlite(QSqlDatabase &db)
{
    QSqlQuery query(db);
    return query.exec(QStringLiteral("PRAGMA journal_mode=WAL"))
        && query.exec(QStringLiteral("PRAGMA synchronous=FULL"));
}

bool tableExists(const QSqlDatabase &db, const QString &table)
{
    // Matching ignores letter case, so a table spelled in different case still counts.
    return db.tables().contains(table, Qt::CaseInsensitive);
}

// Creates the local tables of a file when its first table is missing.
bool ensureLocalTables(const QSqlDatabase &db, const QString &firstTable, const QString &script)
{
    // Only the named table decides: if it exists, the script is not run at all.
    if (tableExists(db, firstTable))
        return true;
    return Sql::runScript(db, readResource(script));
}

// The settings file holds recoverable server credentials: it is created
// readable by its owner only, before SQLite first writes to it.
void createPrivateFile(const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // Permissions are set only when the empty file could be created. SQLite later opens that same
    // file.
    if (file.open(QIODevice::WriteOnly))
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

DatabaseKind kindFromText(const QString &text)
{
    // Anything other than PostgreSQL in any letter case, including an empty field, means SQLite.
    return text.compare(QLatin1String("PostgreSQL"), Qt::CaseInsensitive) == 0
               ? DatabaseKind::PostgreSQL
               : DatabaseKind::SQLite;
}

QString kindText(DatabaseKind kind)
{
    return kind == DatabaseKind::PostgreSQL ? QStringLiteral("PostgreSQL")
                                            : QStringLiteral("SQLite");
}

} // namespace

ShopSettings ShopSettings::embeddedDefault()
{
    ShopSettings settings;
    settings.database = QStringLiteral("Data/shop.db");
    return settings;
}

QString ShopSettings::embeddedFile() const
{
    // A blank name falls back to Data/shop.db. A relative name is placed under the data folder,
    // and an absolute one is kept.
    const QString file = database.trimmed().isEmpty() ? embeddedDefault().database : database.trimmed();
    return QDir::isAbsolutePath(file) ? file : AppPaths::dataFile(file);
}

namespace {

struct OpenedConnections
{
    QMutex mutex;
    QHash<QString, ShopSettings> settings;
    QString awayServer;   // "address:port" while a reopen failed
};

OpenedConnections &opened()
{
    static OpenedConnections connections;
    return connections;
}

// Connect time-out in seconds: long enough for a server across the shop's
// network, short enough that a till waiting on a dead server is not frozen long.
QString serverOptions(int connectTimeout)
{
    // Both options go into the PostgreSQL connection string, for example connect_timeout=10 for a
    // timeout of 10. The application name lets the server tell this program's sessions apart.
    return QStringLiteral("connect_timeout=%1;application_name=%2").arg(connectTimeout).arg(ShopSchema::applicationName());
}

} // namespace

bool openShopConnection(const QString &connectionName, const ShopSettings &settings, QString *error)
{
    // Any earlier connection under this name is dropped first, together with its kept statements
    // and settings, so a name never refers to two connections.
    closeConnection(connectionName);
    const bool sqlite = settings.kind == DatabaseKind::SQLite;
    QSqlDatabase db = QSqlDatabase::addDatabase(sqlite ? QStringLiteral("QSQLITE") : QStringLiteral("QPSQL"),
                                                connectionName);
    if (sqlite) {
        const QString file = settings.embeddedFile();
        QDir().mkpath(QFileInfo(file).absolutePath());
        db.setDatabaseName(file);
        // Waits up to 15 seconds on a locked file instead of failing at once.
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=15000"));
    } else {
        db.setHostName(settings.host.trimmed());
        const int port = settings.port.trimmed().toInt();
        // A blank, zero or non-numeric port leaves the driver default.
        if (port > 0)
            db.setPort(port);
        db.setDatabaseName(settings.database.trimmed());
        db.setUserName(settings.user);
        db.setPassword(settings.password);
        // Clamped to at least one second, since a connect_timeout of 0 makes libpq wait
        // indefinitely.
        db.setConnectOptions(serverOptions(std::max(1, settings.connectTimeout)));
    }
    // HighPrecision returns numeric values as strings rather than doubles.
    db.setNumericalPrecisionPolicy(QSql::HighPrecision);
    bool ok = db.open();
    if (ok && sqlite)
        ok = configureSqlite(db);
    if (ok) {
        QMutexLocker lock(&opened().mutex);
        opened().settings.insert(connectionName, settings);
        // Only a successful server open clears the away notice; opening a local file leaves it.
        if (!sqlite)
            opened().awayServer.clear();
        return true;
    }
    if (error)
        *error = db.lastError().text();
    // The handle is released before removeDatabase, which otherwise warns that the connection is
    // still in use.
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(connectionName);
    return false;
}

bool openConnectionLike(const QString &connectionName, const QString &model, QString *error)
{
    std::optional<ShopSettings> settings;
    {
        QMutexLocker lock(&opened().mutex);
        // Settings are copied under the lock, and the open happens after release, because
        // openShopConnection takes the same mutex.
        const auto it = opened().settings.constFind(model);
        if (it != opened().settings.constEnd())
            settings = *it;
    }
    if (settings)
        return openShopConnection(connectionName, *settings, error);
    if (error)
        *error = QStringLiteral("connection %1 is not open").arg(model);
    return false;
}

bool openLocalConnection(const QString &connectionName, const QString &relativeFile, QString *error)
{
    ShopSettings local;
    local.database = relativeFile;
    return openShopConnection(connectionName, local, error);
}

std::optional<ShopSettings> readStoredSettings(const QSqlDatabase &settingsDb)
{
    QSqlQuery query(settingsDb);
    if (!Sql::exec(query, QStringLiteral("SELECT ShuJuLeiXing, ShuJuKuMing, ShuJuMingCheng, ShuJuMiMa, "
                                         "FuWuDiZhi, FuWuDuanKou FROM QH_KeHuZhuCeXinXi ORDER BY ID LIMIT 1"))
        || !query.next())
        return std::nullopt;
    // Starting from the default keeps fields the table lacks, such as connectTimeout, at their
    // default values.
    ShopSettings settings = ShopSettings::embeddedDefault();
    settings.kind = kindFromText(query.value(0).toString());
    settings.database = query.value(1).toString();
    // saveSettings scrambles only the user and password with Encrypt; the other fields are stored
    // plain.
    settings.user = Decrypt(query.value(2).toString());
    settings.password = Decrypt(query.value(3).toString());
    settings.host = query.value(4).toString();
    settings.port = query.value(5).toString();
    return settings;
}

namespace {

using StatementKey = std::pair<QString, QString>;

// Per thread, as Qt's connections are.
std::map<StatementKey, QSqlQuery> &preparedStatements()
{
    // A std::map never moves its elements, so pointers from Sql::prepared stay valid until
    // closeConnection erases them on this thread.
    thread_local std::map<StatementKey, QSqlQuery> statements;
    return statements;
}

void forgetStatements(const QString &connectionName)
{
    auto &statements = preparedStatements();
    for (auto it = statements.begin(); it != statements.end();)
        it = it->first.first == connectionName ? statements.erase(it) : std::next(it);
}

// Kept statements stay where they are, so that callers' pointers stay valid.
void prepareStatementsAgain(const QSqlDatabase &db)
{
    for (auto &[key, query] : preparedStatements()) {
        if (key.first != db.connectionName())
            continue;
        // Assigning a new query in place rebinds the statement to the reopened connection, and the
        // map entry stays where it is.
        query = QSqlQuery(db);
        query.setForwardOnly(true);
        query.prepare(key.second);
    }
}

QSet<QString> &connectionsInTransaction()
{
    // reopen checks this set, so a connection inside a transaction is never reopened; closing it
    // would discard the transaction's work.
    thread_local QSet<QString> names;
    return names;
}

// The connection a query runs on (a reopened connection keeps its driver).
QSqlDatabase databaseOf(const QSqlQuery &query)
{
    // QSqlQuery gives its driver but not its connection name, so connections are matched by
    // driver. The first match wins, and no match gives an invalid database.
    for (const QString &name : QSqlDatabase::connectionNames()) {
        QSqlDatabase db = QSqlDatabase::database(name, false);
        if (db.driver() == query.driver())
            return db;
    }
    return {};
}

bool isRead(const QString &statement)
{
    // Only the first letters after trimming are checked, so a statement starting with a comment or
    // parenthesis counts as a write and is not retried.
    const QString start = statement.trimmed().left(6).toUpper();
    return start.startsWith(QLatin1String("SELECT")) || start.startsWith(QLatin1String("WITH"));
}

// After a lost connection (or one a failed reopen left closed): reopened, and
// the caller may run a read again.
bool recovered(const QSqlError &error, const QSqlDatabase &db)
{
    // Also reopens a connection that is merely closed, which is the state a failed earlier reopen
    // leaves.
    return db.isValid() && (ServerConnection::isLost(error) || !db.isOpen()) && ServerConnection::reopen(db);
}

} // namespace

namespace ServerConnection {

bool isLost(const QSqlError &error)
{
    // A ConnectionError type decides at once. Otherwise the database and driver texts are
    // searched, ignoring case, for phrases of a dropped link.
    if (error.type() == QSqlError::ConnectionError)
        return true;
    static const QStringList signs = {
        QStringLiteral("server closed the connection"), QStringLiteral("terminating connection"),
        QStringLiteral("no connection to the server"),  QStringLiteral("could not connect to server"),
        QStringLiteral("connection to server"),         QStringLiteral("Connection refused"),
        QStringLiteral("could not send data"),          QStringLiteral("could not receive data"),
        QStringLiteral("SSL SYSCALL"),                  QStringLiteral("connection not open"),
    };
    const QString text = error.databaseText() + QLatin1Char(' ') + error.driverText();
    for (const QString &sign : signs) {
        if (text.contains(sign, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

namespace {

std::function<void()> &newerSchemaHandler()
{
    static std::function<void()> handler;
    return handler;
}

void tellNewerSchema()
{
    // The handler is copied before queuing. The queued call runs it later from the event loop, not
    // inside the failing query.
    const std::function<void()> handler = newerSchemaHandler();
    if (handler && QCoreApplication::instance())
        QMetaObject::invokeMethod(QCoreApplication::instance(), handler, Qt::QueuedConnection);
}

} // namespace

void setNewerSchemaHandler(std::function<void()> handler)
{
    newerSchemaHandler() = std::move(handler);
}

bool reopen(const QSqlDatabase &db)
{
    // Refused inside a transaction, and for any connection not recorded as PostgreSQL by
    // openShopConnection.
    if (connectionsInTransaction().contains(db.connectionName()))
        return false;
    ShopSettings settings;
    {
        QMutexLocker lock(&opened().mutex);
        const auto it = opened().settings.constFind(db.connectionName());
        if (it == opened().settings.constEnd() || it->kind != DatabaseKind::PostgreSQL)
            return false;
        settings = *it;
    }
    QSqlDatabase connection = db;
    connection.close();
    // Reopening uses a 3-second time-out instead of the saved one, so retrying on a dead server
    // stalls only briefly. The option stays on the connection afterwards.
    connection.setConnectOptions(serverOptions(3));
    bool ok = connection.open();
    // A newer program may have upgraded the database while this one was
    // away: it must not write into a schema it does not know.
    if (ok && ShopSchema::state(connection).kind == ShopSchema::State::Kind::Newer) {
        connection.close();
        tellNewerSchema();
        return false;
    }
    prepareStatementsAgain(connection);
    QMutexLocker lock(&opened().mutex);
    // A failed reopen records host:port for awayLine, using 5432 when no port is set; for example,
    // host db1 with a blank port gives db1:5432. A successful reopen clears it.
    opened().awayServer = ok ? QString() : settings.host.trimmed() + QLatin1Char(':')
                                               + (settings.port.trimmed().isEmpty() ? QStringLiteral("5432")
                                                                                    : settings.port.trimmed());
    return ok;
}

void enterTransaction(const QSqlDatabase &db)
{
    // Callers pair enterTransaction with leaveTransaction. The set is per thread, as connections
    // are.
    connectionsInTransaction().insert(db.connectionName());
}

void leaveTransaction(const QSqlDatabase &db)
{
    connectionsInTransaction().remove(db.connectionName());
}

QString awayLine()
{
    QMutexLocker lock(&opened().mutex);
    if (opened().awayServer.isEmpty())
        return {};
    return QStringLiteral("无法连接数据库服务器 %1，请检查网络或服务器是否已启动。").arg(opened().awayServer);
}

QString withAwayLine(const QString &message)
{
    // Appends the notice on its own line only while a server is away.
    const QString line = awayLine();
    return line.isEmpty() ? message : message + QLatin1Char('\n') + line;
}

} // namespace ServerConnection

void closeConnection(const QString &connectionName)
{
    // Kept statements are dropped first, so no cached query still refers to the connection when it
    // is removed.
    forgetStatements(connectionName);
    {
        QMutexLocker lock(&opened().mutex);
        opened().settings.remove(connectionName);
    }
    if (!QSqlDatabase::contains(connectionName))
        return;
    {
        // Scoped so this handle is destroyed before removeDatabase runs.
        QSqlDatabase db = QSqlDatabase::database(connectionName, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(connectionName);
}

namespace Sql {

namespace {

bool prepareAndRun(QSqlQuery &query, const QString &statement, const QVariantList &values)
{
    // Values bind positionally, in order, to the ? placeholders.
    if (!query.prepare(statement))
        return false;
    for (const QVariant &value : values)
        query.addBindValue(value);
    return query.exec();
}

bool bindAndRun(QSqlQuery &query, const QVariantList &values)
{
    // A kept statement is already prepared, so values are bound by index rather than appended.
    for (int i = 0; i < values.size(); ++i)
        query.bindValue(i, values.at(i));
    return query.exec();
}

} // namespace

bool exec(QSqlQuery &query, const QString &statement, const QVariantList &values)
{
    if (prepareAndRun(query, statement, values))
        return true;
    const QSqlDatabase db = databaseOf(query);
    // A read is retried once, on a fresh query of the reopened connection. A failed write returns
    // false even after a reopen.
    if (!recovered(query.lastError(), db) || !isRead(statement))
        return false;
    query = QSqlQuery(db);
    return prepareAndRun(query, statement, values);
}

QSqlQuery *prepared(const QSqlDatabase &db, const QString &statement)
{
    auto &statements = preparedStatements();
    const StatementKey key{db.connectionName(), statement};
    auto it = statements.find(key);
    // A cache hit returns the same object each time, so callers using the same text share its
    // bindings and result.
    if (it != statements.end())
        return &it->second;
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.prepare(statement)) {
        if (!recovered(query.lastError(), db))
            return nullptr;
        query = QSqlQuery(db);
        query.setForwardOnly(true);
        if (!query.prepare(statement))
            return nullptr;
    }
    // Cached only after a successful prepare, so a statement whose prepare failed is tried again
    // on the next call.
    return &statements.emplace(key, std::move(query)).first->second;
}

int keptCount(const QSqlDatabase &db)
{
    const auto &statements = preparedStatements();
    // Counts only this thread's statements for the connection.
    return int(std::count_if(statements.cbegin(), statements.cend(), [&db](const auto &kept) {
        return kept.first.first == db.connectionName();
    }));
}

bool run(QSqlQuery *query, const QVariantList &values)
{
    if (!query)
        return false;
    if (bindAndRun(*query, values))
        return true;
    // Reopening prepares the kept statement again, in place.
    if (!recovered(query->lastError(), databaseOf(*query)) || !isRead(query->lastQuery()))
        return false;
    // reopen already re-prepared the kept statement, so the same pointer is run again.
    return bindAndRun(*query, values);
}

bool runScript(const QSqlDatabase &db, const QString &script, QString *error, QString *failedStatement)
{
    QString statement;
    // Statements end only at lines ending in ';', so a semicolon in mid-line does not split one.
    // Lines starting with '--' are skipped whole.
    const QStringList lines = script.split(QLatin1Char('\n'));
    QSqlQuery query(db);
    for (const QString &line : lines) {
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1String("--")))
            continue;
        statement += line + QLatin1Char('\n');
        if (!trimmed.endsWith(QLatin1Char(';')))
            continue;
        if (!query.exec(statement)) {
            if (error)
                *error = query.lastError().text();
            if (failedStatement)
                *failedStatement = statement.trimmed();
            return false;
        }
        statement.clear();
    }
    // A blank script fails. Text after the last ';' is never run and does not count as a failure.
    if (script.trimmed().isEmpty() && error)
        *error = QStringLiteral("empty script");
    return !script.trimmed().isEmpty();
}

} // namespace Sql

TTData::TTData()
{
    Q_ASSERT(!theInstance());
    theInstance() = this;
}

TTData::~TTData()
{
    // Closing the three names also drops their kept statements on this thread.
    closeConnection(AdataName);
    closeConnection(BdataName);
    closeConnection(LSsjdbName);
    theInstance() = nullptr;
}

TTData &TTData::instance()
{
    Q_ASSERT(theInstance());
    return *theInstance();
}

bool TTData::exists()
{
    return theInstance() != nullptr;
}

void TTData::DataModuleCreate()
{
    // The settings file is made private before SQLite opens it. If either local file fails to
    // open, its tables are not checked, and reloadSettings then falls back to the defaults.
    const QString settingsFile = QStringLiteral("Data/Bdata.db");
    if (!QFileInfo::exists(AppPaths::dataFile(settingsFile)))
        createPrivateFile(AppPaths::dataFile(settingsFile));
    if (openLocalConnection(LSsjdbName, QStringLiteral("Data/LSsjdb.db")))
        ensureLocalTables(LSsjdb(), QStringLiteral("数据内容打印临时数据表"), QStringLiteral(":/sql/local_print.sql"));
    if (openLocalConnection(BdataName, settingsFile))
        ensureLocalTables(Bdata(), QStringLiteral("QH_KeHuZhuCeXinXi"), QStringLiteral(":/sql/local_settings.sql"));
    reloadSettings();
}

QSqlDatabase TTData::Adata() const
{
    return QSqlDatabase::database(AdataName, false);
}

QSqlDatabase TTData::Bdata() const
{
    return QSqlDatabase::database(BdataName, false);
}

QSqlDatabase TTData::LSsjdb() const
{
    return QSqlDatabase::database(LSsjdbName, false);
}

SqlDialect TTData::dialect() const
{
    return SqlDialect::of(Adata());
}

void TTData::reloadSettings()
{
    const std::optional<ShopSettings> stored = readStoredSettings(Bdata());
    m_hasStoredSettings = stored.has_value();
    // Without a stored row, the embedded SQLite default applies, and m_hasStoredSettings lets
    // callers tell the two cases apart.
    m_settings = stored.value_or(ShopSettings::embeddedDefault());
}

bool TTData::saveSettings(const ShopSettings &settings)
{
    QSqlDatabase db = Bdata();
    // A transaction makes the lookup and the write of the single row commit together.
    if (!db.isOpen() || !db.transaction())
        return false;
    const QVariantList values = {kindText(settings.kind), settings.database.trimmed(),
                                 Encrypt(settings.user.trimmed()), Encrypt(settings.password.trimmed()),
                                 settings.host.trimmed(), settings.port.trimmed()};
    QSqlQuery query(db);
    bool ok = Sql::exec(query, QStringLiteral("SELECT ID FROM QH_KeHuZhuCeXinXi ORDER BY ID LIMIT 1"));
    // Only the first row by ID is updated, which is the row readStoredSettings reads.
    if (ok && query.next()) {
        const QVariant id = query.value(0);
        ok = Sql::exec(query, QStringLiteral("UPDATE QH_KeHuZhuCeXinXi SET ShuJuLeiXing=?, ShuJuKuMing=?, "
                                             "ShuJuMingCheng=?, ShuJuMiMa=?, FuWuDiZhi=?, FuWuDuanKou=? WHERE ID=?"),
                       values + QVariantList{id});
    } else if (ok) {
        ok = Sql::exec(query, QStringLiteral("INSERT INTO QH_KeHuZhuCeXinXi(ShuJuLeiXing, ShuJuKuMing, "
                                             "ShuJuMingCheng, ShuJuMiMa, FuWuDiZhi, FuWuDuanKou) "
                                             "VALUES(?,?,?,?,?,?)"),
                       values);
    }
    // Finished before commit so that no active statement remains when committing.
    query.finish();
    if (!ok || !db.commit()) {
        db.rollback();
        return false;
    }
    // Reloading reads back the stored values, trimmed, so m_settings matches the file.
    reloadSettings();
    return true;
}

bool TTData::connectShop(const ShopSettings &settings, QString *error)
{
    // Replaces any open shop connection under the Adata name with one opened from these settings.
    return openShopConnection(AdataName, settings, error);
}

bool TTData::isShopConnected() const
{
    return Adata().isOpen();
}
