#pragma once

#include "sql_dialect.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

#include <functional>
#include <optional>

// Where the shop database is: the embedded SQLite file or a PostgreSQL server.
struct ShopSettings
{
    DatabaseKind kind = DatabaseKind::SQLite;
    QString database;   // file (relative to the data root) or server database name
    QString user;
    QString password;
    QString host;
    QString port;
    int connectTimeout = 8;   // seconds a server may take to answer the connect

    static ShopSettings embeddedDefault();
    // The database file of the embedded kind as an absolute path.
    QString embeddedFile() const;
};

// Opens a named connection to the shop database; on failure the connection is
// removed again and the driver's reason is returned in error.
bool openShopConnection(const QString &connectionName, const ShopSettings &settings,
                        QString *error = nullptr);
// Opens a named connection of the calling thread with the settings another
// connection was opened with: a worker's own connection to the shop database.
bool openConnectionLike(const QString &connectionName, const QString &model, QString *error = nullptr);
// Opens (creating when missing) a local SQLite file below the data root.
bool openLocalConnection(const QString &connectionName, const QString &relativeFile,
                         QString *error = nullptr);
void closeConnection(const QString &connectionName);
// The first row of the stored settings in the local settings database
// (credentials unscrambled); nothing when there is none.
std::optional<ShopSettings> readStoredSettings(const QSqlDatabase &settingsDb);

// A connection to a server that went away (stopped, restarted, network gone)
// is reopened by itself: a read runs once more, a write is never repeated.
namespace ServerConnection {

// True when the error means the connection to the server is gone or refused.
bool isLost(const QSqlError &error);
// Reopens the connection with the settings it was opened with and prepares its
// kept statements again; false while the server is still away, while a
// posting's transaction is open on it (that posting has failed and rolls
// back), or when a newer program upgraded the database meanwhile: the
// connection stays closed and the newer-schema handler runs on the main thread.
bool reopen(const QSqlDatabase &db);
// What happens when a reopened connection finds a newer schema (the main
// window goes back to the login, which refuses it).
void setNewerSchemaHandler(std::function<void()> handler);
// Postings mark their connection for the span of their transaction.
void enterTransaction(const QSqlDatabase &db);
void leaveTransaction(const QSqlDatabase &db);
// While the server does not answer: "无法连接数据库服务器 <address>:<port>，请检查
// 网络或服务器是否已启动。"; empty otherwise.
QString awayLine();
// The message with the away line below it while the server does not answer.
QString withAwayLine(const QString &message);

} // namespace ServerConnection

namespace Sql {

// Prepares a statement with positional placeholders, binds the values in order
// and runs it. Values never become part of the statement text. A read whose
// server connection was lost runs once more on the reopened connection.
bool exec(QSqlQuery &query, const QString &statement, const QVariantList &values = {});
// A statement prepared once per connection and kept, so that postings on a
// server cost one round trip per statement; nullptr when it cannot be prepared.
QSqlQuery *prepared(const QSqlDatabase &db, const QString &statement);
// How many statements prepared() keeps for the connection on this thread: a
// long session must not collect one per page it showed.
int keptCount(const QSqlDatabase &db);
// Binds the values in order and runs a prepared statement (false for nullptr).
// Call finish() on it once its rows are read.
bool run(QSqlQuery *query, const QVariantList &values);
// Runs a script of statements, each ending with ";" at the end of a line;
// a failure gives the driver's reason and the statement that failed.
bool runScript(const QSqlDatabase &db, const QString &script, QString *error = nullptr,
               QString *failedStatement = nullptr);

} // namespace Sql

// The data module: owns the shop connection Adata and the two local databases
// Bdata (stored settings, options, import staging) and LSsjdb (print tables).
class TTData
{
public:
    TTData();
    ~TTData();
    TTData(const TTData &) = delete;
    TTData &operator=(const TTData &) = delete;

    static TTData &instance();
    static bool exists();

    // Opens the two local databases, creating them with their tables when
    // missing, and loads the stored server settings. Failures are not reported
    // here: the login's connection attempt reports them.
    void DataModuleCreate();

    QSqlDatabase Adata() const;
    QSqlDatabase Bdata() const;
    QSqlDatabase LSsjdb() const;
    SqlDialect dialect() const;

    // The stored settings row, or the embedded default when there is none.
    ShopSettings SQLIP() const { return m_settings; }
    bool hasStoredSettings() const { return m_hasStoredSettings; }
    void reloadSettings();
    // Stores the settings as the first row, credentials scrambled.
    bool saveSettings(const ShopSettings &settings);

    // (Re)connects Adata with the given settings.
    bool connectShop(const ShopSettings &settings, QString *error = nullptr);
    bool connectShop(QString *error = nullptr) { return connectShop(m_settings, error); }
    bool isShopConnected() const;

private:
    ShopSettings m_settings;
    bool m_hasStoredSettings = false;
};
