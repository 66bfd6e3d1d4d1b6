/*
 * Takes, checks, lists, prunes and restores copies of the shop database, either as SQLite page
 * copies made through a raw sqlite3 handle or as PostgreSQL custom-format dumps made by running
 * pg_dump. Both kinds are written under a ".part" name, checked (integrity_check or pg_restore
 * --list), fsynced and renamed onto a name built from a timestamp and a reason word, with a
 * ".json" sidecar that list() reads back and inspect() recomputes from the copy when it is absent.
 * The reason words in reasonWords(), namePattern() and fileName() must agree, because list(),
 * inspect() and prune() recognise copies only by that name. Server work passes the password
 * through a temporary password file named in PGPASSFILE, and server restores are refused while
 * tills are connected.
 */
#include "backups.h"

#include "app_paths.h"
#include "app_settings.h"
#include "password_hash.h"
#include "shop_schema.h"
#include "text_formats.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QProcess>
#include <QSaveFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QSet>

#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <map>

namespace Backups {

namespace {

// Pages per sqlite3_backup_step when a progress callback is given, so the callback runs between
// steps; without one copyPages() passes -1 and copies everything in one step.
constexpr int PagesPerStep = 256;
// Busy timeout set on every Connection that opens: a locked database is retried for up to 15
// seconds before a call fails with SQLITE_BUSY.
constexpr int BusyMilliseconds = 15000;
// Timestamp layout shared by fileName(), capture 1 of namePattern() and the damaged-file folder;
// namePattern() expects exactly 8 digits, a dash and 6 digits, so both must change together.
const QString StampFormat = QStringLiteral("yyyyMMdd-HHmmss");

// Maps each Reason to the word used in file names and in the ".json" sidecar; the words must match
// the alternation in namePattern(), or new copies are skipped by list() and prune().
const std::map<Reason, QString> &reasonWords()
{
    static const std::map<Reason, QString> words = {{Reason::Automatic, QStringLiteral("auto")},
                                                    {Reason::Manual, QStringLiteral("manual")},
                                                    {Reason::BeforeUpgrade, QStringLiteral("before-upgrade")},
                                                    {Reason::BeforeRestore, QStringLiteral("before-restore")}};
    return words;
}

// Reverse lookup by a linear scan of reasonWords(); an unknown or empty word gives nothing, which
// readJson() treats as an unreadable sidecar.
std::optional<Reason> reasonOf(const QString &word)
{
    for (const auto &[reason, text] : reasonWords()) {
        if (text == word)
            return reason;
    }
    return std::nullopt;
}

const QRegularExpression &namePattern()
{
    // Capture 1 is the yyyyMMdd-HHmmss stamp, capture 2 the reason word, capture 3 the extension;
    // a ".part" or ".json" name never matches, because the pattern is anchored right after db or
    // dump.
    static const QRegularExpression pattern(
        QStringLiteral("^shop-(\\d{8}-\\d{6})-(auto|manual|before-upgrade|before-restore)\\.(db|dump)$"));
    return pattern;
}

// A raw connection of the one SQLite library the Qt driver uses too, so the
// file locks of both agree.
class Connection
{
public:
    // A failed sqlite3_open_v2 may still return a handle that carries the message, so the text is
    // taken from it when present. A non-empty m_error marks the connection unusable, and the busy
    // timeout is set only on success.
    Connection(const QString &file, int flags)
    {
        if (sqlite3_open_v2(QFile::encodeName(file).constData(), &m_db, flags, nullptr) != SQLITE_OK)
            m_error = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QStringLiteral("cannot open ") + file;
        else
            sqlite3_busy_timeout(m_db, BusyMilliseconds);
    }
    ~Connection() { sqlite3_close_v2(m_db); }
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    sqlite3 *handle() const { return m_db; }
    bool isOpen() const { return m_error.isEmpty(); }
    // Once the connection is open, errors come from the handle's latest failed call, so error()
    // must be read right after the call it explains.
    QString error() const { return m_error.isEmpty() ? QString::fromUtf8(sqlite3_errmsg(m_db)) : m_error; }

    bool exec(const char *statement)
    {
        return sqlite3_exec(m_db, statement, nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    // The first column of the first row as text; nothing when the statement failed.
    std::optional<QString> text(const char *statement)
    {
        sqlite3_stmt *stmt = nullptr;
        if (sqlite3_prepare_v2(m_db, statement, -1, &stmt, nullptr) != SQLITE_OK)
            return std::nullopt;
        // Three outcomes: a prepare or step failure gives nothing, a statement with no row gives
        // an empty string, and a row gives its first column. A NULL column also comes back empty,
        // because sqlite3_column_text returns null for it; only the first row is stepped.
        std::optional<QString> value;
        const int rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW)
            value = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0)));
        else if (rc == SQLITE_DONE)
            value = QString();
        sqlite3_finalize(stmt);
        return value;
    }

private:
    sqlite3 *m_db = nullptr;
    QString m_error;
};

// A failed statement, such as one naming a missing table, counts as 0: text() gives nothing, and
// the empty string converts to 0.
qint64 count(Connection &db, const char *statement)
{
    return db.text(statement).value_or(QString()).toLongLong();
}

// Reopens the finished copy and fsyncs its descriptor, so its bytes are on disk before
// replaceWith() points the final name at it; false when the open or the fsync fails.
bool synced(const QString &file)
{
    QFile copy(file);
    return copy.open(QIODevice::ReadWrite) && ::fsync(copy.handle()) == 0;
}

// A copy taken within the same second as one of its kind replaces it: it is
// at least as new. The rename is atomic, so the name always holds a whole copy.
bool replaceWith(const QString &part, const QString &target)
{
    // rename(2) replaces an existing target, unlike QFile::rename, which is what lets a
    // same-second copy take the older one's name.
    return ::rename(QFile::encodeName(part).constData(), QFile::encodeName(target).constData()) == 0;
}

// Copies every page from one open database into another; false when a step
// failed or the progress callback cancelled (*cancelled says which).
bool copyPages(Connection &from, Connection &to, const Progress &progress, bool *cancelled, QString *error)
{
    // When init fails, the reason is reported on the destination handle, so to.error() reads it.
    sqlite3_backup *backup = sqlite3_backup_init(to.handle(), "main", from.handle(), "main");
    if (!backup) {
        *error = to.error();
        return false;
    }
    int rc = SQLITE_OK;
    // Loops while steps succeed or hit a lock; SQLITE_DONE or any other code ends it. BUSY and
    // LOCKED are retried after a 50 ms sleep instead of failing.
    while (rc == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED) {
        rc = sqlite3_backup_step(backup, progress ? PagesPerStep : -1);
        const qint64 total = sqlite3_backup_pagecount(backup);
        // Progress is reported after every step, the last included: with 1000 pages and 256 per
        // step, the callback sees 256, 512, 768 and 1000 of 1000. A false return cancels before
        // the step's code is examined.
        if (progress && !progress(total - sqlite3_backup_remaining(backup), total)) {
            *cancelled = true;
            break;
        }
        if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED)
            sqlite3_sleep(50);
    }
    // finish runs on every path, so the backup object and its locks are released before returning.
    sqlite3_backup_finish(backup);
    // Cancellation is checked first, because rc then still holds the last step's code, often
    // SQLITE_OK, which must not be reported as an error.
    if (*cancelled)
        return false;
    if (rc != SQLITE_DONE) {
        *error = QString::fromUtf8(sqlite3_errstr(rc));
        return false;
    }
    return true;
}

// Only the file name is stored, not the folder; readJson() takes the path from its argument, so a
// sidecar stays valid when the folder moves.
QJsonObject toJson(const Info &info)
{
    return {{QStringLiteral("file"), QFileInfo(info.file).fileName()},
            {QStringLiteral("moment"), info.moment.toString(Qt::ISODate)},
            {QStringLiteral("reason"), reasonWords().at(info.reason)},
            {QStringLiteral("size"), info.size},
            {QStringLiteral("members"), info.members},
            {QStringLiteral("products"), info.products},
            {QStringLiteral("documents"), info.documents},
            {QStringLiteral("schemaVersion"), info.schemaVersion},
            {QStringLiteral("check"), info.check}};
}

// QSaveFile writes to a temporary file that commit() renames, so a sidecar is either absent or
// complete; a write of zero bytes also counts as failure.
bool writeJson(const Info &info)
{
    QSaveFile file(info.file + QStringLiteral(".json"));
    return file.open(QIODevice::WriteOnly) && file.write(QJsonDocument(toJson(info)).toJson()) > 0 && file.commit();
}

// Needs a recognisable reason word. Any other missing field reads as 0, as empty or as an invalid
// moment, and an unparsable file gives an empty object, hence no reason and nothing returned.
std::optional<Info> readJson(const QString &databaseFile)
{
    QFile file(databaseFile + QStringLiteral(".json"));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QJsonObject json = QJsonDocument::fromJson(file.readAll()).object();
    const std::optional<Reason> reason = reasonOf(json.value(QStringLiteral("reason")).toString());
    if (!reason)
        return std::nullopt;
    Info info;
    info.file = databaseFile;
    info.moment = QDateTime::fromString(json.value(QStringLiteral("moment")).toString(), Qt::ISODate);
    info.reason = *reason;
    info.size = json.value(QStringLiteral("size")).toInteger();
    info.members = json.value(QStringLiteral("members")).toInteger();
    info.products = json.value(QStringLiteral("products")).toInteger();
    info.documents = json.value(QStringLiteral("documents")).toInteger();
    info.schemaVersion = json.value(QStringLiteral("schemaVersion")).toInt();
    info.check = json.value(QStringLiteral("check")).toString();
    return info;
}

// Limit for each external program run, 30 minutes; runProgram() and restoreServer() each wait this
// long before giving up.
constexpr int ProgramMilliseconds = 30 * 60 * 1000;

// A configured Backup/PgDumpPath is taken as a file path, and the named program is looked up in
// that file's directory. When the setting is present but the program there is not executable, the
// result is empty and PATH is not searched.
QString findProgram(const QString &name)
{
    const QString configured = AppSettings::value(QStringLiteral("Backup/PgDumpPath")).toString().trimmed();
    if (!configured.isEmpty())
        return QFileInfo(QFileInfo(configured).dir().filePath(name)).isExecutable()
                   ? QFileInfo(configured).dir().filePath(name)
                   : QString();
    return QStandardPaths::findExecutable(name);
}

// The program's exit code and output; -1 when it could not run.
int runProgram(const QString &program, const QStringList &arguments, const QProcessEnvironment &environment,
               QString *output = nullptr)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    // Also covers a program that never started, since waitForFinished then returns false; in every
    // -1 case output is left untouched.
    if (!process.waitForFinished(ProgramMilliseconds) || process.exitStatus() != QProcess::NormalExit)
        return -1;
    if (output)
        *output = QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
    return process.exitCode();
}

// Takes the first number in the text and ignores a minor part: "16.2" gives 16 and " 15.4" gives
// 15, while text without digits gives 0.
int majorVersion(const QString &text)
{
    static const QRegularExpression number(QStringLiteral("(\\d+)(?:\\.\\d+)?"));
    return number.match(text).captured(1).toInt();
}

// Escapes for the password-file format, backslash first and then colon, so the colon's new
// backslash is not doubled: a:b\c becomes a\:b\\c.
QString passFileField(QString text)
{
    return text.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char(':'), QStringLiteral("\\:"));
}

// The server password reaches pg_dump, pg_restore and psql through a private
// password file, never their command line.
class PasswordFile
{
public:
    // Writes one host:port:database:user:password line, with host, port and database trimmed as in
    // serverArguments() and dumpArguments(), so the line matches the connection the programs are
    // asked for. Permissions are narrowed to the owner before the password is written, and flush()
    // gets the line out before a child reads it. A failed open leaves isOpen() false.
    explicit PasswordFile(const ShopSettings &settings)
    {
        if (!m_file.open())
            return;
        m_file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        m_file.write(QStringList{passFileField(settings.host.trimmed()), passFileField(settings.port.trimmed()),
                                 passFileField(settings.database.trimmed()), passFileField(settings.user),
                                 passFileField(settings.password)}
                         .join(QLatin1Char(':'))
                         .toUtf8());
        m_file.flush();
    }
    bool isOpen() const { return m_file.isOpen(); }
    // The inherited environment plus PGPASSFILE, pointing at the temporary file that
    // QTemporaryFile deletes with this object, so the object must outlive every program run with
    // this environment.
    QProcessEnvironment environment() const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("PGPASSFILE"), m_file.fileName());
        return environment;
    }

private:
    QTemporaryFile m_file;
};

// Where and as whom the server programs connect.
QStringList serverArguments(const ShopSettings &settings)
{
    // --no-password makes the programs fail instead of prompting when the password file does not
    // match. The user is always passed, but host and port only when set, so an empty field leaves
    // the client default.
    QStringList arguments = {QStringLiteral("--no-password"), QStringLiteral("-U"), settings.user};
    if (!settings.host.trimmed().isEmpty())
        arguments << QStringLiteral("-h") << settings.host.trimmed();
    if (!settings.port.trimmed().isEmpty())
        arguments << QStringLiteral("-p") << settings.port.trimmed();
    return arguments;
}

QStringList dumpArguments(const ShopSettings &settings, const QString &snapshot, const QString &file)
{
    // -Fc writes the custom archive format that pg_restore can list and read, and --snapshot makes
    // pg_dump see exactly the exported snapshot.
    return QStringList{QStringLiteral("-Fc"), QStringLiteral("--snapshot=") + snapshot, QStringLiteral("-f"), file}
           + serverArguments(settings) + QStringList{settings.database.trimmed()};
}

// Deletes the partial file and returns a failed Result; callers pass an empty path when nothing
// has been written yet.
Result failed(const QString &part, const QString &error, bool cancelled = false)
{
    QFile::remove(part);
    Result result;
    result.error = error;
    result.cancelled = cancelled;
    return result;
}

} // namespace

// True only when all three programs resolve, under the same Backup/PgDumpPath rule as
// findProgram().
bool serverProgramsFound()
{
    return !findProgram(QStringLiteral("pg_dump")).isEmpty() && !findProgram(QStringLiteral("pg_restore")).isEmpty()
           && !findProgram(QStringLiteral("psql")).isEmpty();
}

QString embeddedShopFile()
{
    // Only the SQLite kind has an embedded file; every other kind gives an empty string.
    const ShopSettings settings = TTData::instance().SQLIP();
    return settings.kind == DatabaseKind::SQLite ? settings.embeddedFile() : QString();
}

QString folder()
{
    // A blank setting falls back to the Backup folder under the data root. The folder is not
    // created here, so callers that write call mkpath first.
    const QString configured = AppSettings::value(QStringLiteral("Backup/Folder")).toString().trimmed();
    return configured.isEmpty() ? AppPaths::dataFile(QStringLiteral("Backup")) : configured;
}

QString fileName(Reason reason, const QDateTime &moment)
{
    // For example, Reason::Manual gives shop-yyyyMMdd-HHmmss-manual.db with the stamp filled in;
    // takeServer() swaps the extension for ".dump".
    return QStringLiteral("shop-%1-%2.db").arg(moment.toString(StampFormat), reasonWords().at(reason));
}

Result takeServer(const ShopSettings &settings, Reason reason)
{
    // pg_restore is required too, because the finished dump is verified with it.
    const QString dump = findProgram(QStringLiteral("pg_dump"));
    const QString restore = findProgram(QStringLiteral("pg_restore"));
    if (dump.isEmpty() || restore.isEmpty())
        return failed({}, QStringLiteral("找不到 pg_dump，请安装 PostgreSQL 客户端或设置 Backup/PgDumpPath"));
    if (!QDir().mkpath(folder()))
        return failed({}, QStringLiteral("无法创建备份文件夹 ") + folder());
    const QDateTime moment = TextFormats::currentDateTime();
    // No reason word contains ".db", so the replace touches only the extension.
    const QString target = QDir(folder()).filePath(fileName(reason, moment).replace(QLatin1String(".db"), QLatin1String(".dump")));
    const QString part = target + QStringLiteral(".part");

    // Created before the connection and kept to the end: both the dump and the pg_restore --list
    // check run with its environment.
    PasswordFile passFile(settings);
    if (!passFile.isOpen())
        return failed({}, QStringLiteral("无法写入临时密码文件"));
    const QProcessEnvironment environment = passFile.environment();

    // The address of passFile serves only to keep this connection name apart from others in the
    // process.
    const QString connection = QStringLiteral("backup-server-") + QString::number(quintptr(&passFile));
    Info info;
    info.moment = moment;
    info.reason = reason;
    QString error;
    {
        if (!openShopConnection(connection, settings, &error))
            return failed({}, error);
        QSqlDatabase db = QSqlDatabase::database(connection, false);
        QSqlQuery query(db);
        // The dump and the counts read one snapshot.
        const bool pinned = query.exec(QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ"))
                            && query.exec(QStringLiteral("SELECT pg_export_snapshot(), current_setting('server_version'), "
                                                         "(SELECT COUNT(*) FROM KHZL_KeHuZiLiaoXiangXi_SJB), "
                                                         "(SELECT COUNT(*) FROM XSYW_ChanPinjiBenZiLiaoXiangXi_SJB), "
                                                         "(SELECT COUNT(*) FROM XSYW_KuCunBianDing_SJB)"))
                            && query.next();
        QString versionText;
        // pg_export_snapshot() returns an identifier that is usable only while this transaction
        // stays open, which is why pg_dump runs inside this block, before the ROLLBACK.
        const QString snapshot = pinned ? query.value(0).toString() : QString();
        const QString serverVersion = pinned ? query.value(1).toString() : QString();
        if (pinned) {
            info.members = query.value(2).toLongLong();
            info.products = query.value(3).toLongLong();
            info.documents = query.value(4).toLongLong();
            // ShopSchema::state() reads the version on the same connection, so it sees the same
            // snapshot as the counts.
            info.schemaVersion = ShopSchema::state(db).version;
            runProgram(dump, {QStringLiteral("--version")}, environment, &versionText);
        }
        // Errors are chosen in order: the snapshot query, then the version check, then pg_dump
        // itself; on success error is cleared because runProgram() wrote pg_dump's output into it.
        // The version text is cut after the first ")", so "pg_dump (PostgreSQL) 15.4" against
        // server "16.2" compares 15 with 16 and refuses.
        if (!pinned)
            error = query.lastError().text();
        else if (majorVersion(versionText.section(QLatin1Char(')'), 1)) < majorVersion(serverVersion))
            error = QStringLiteral("pg_dump 版本低于数据库服务器");
        else if (runProgram(dump, dumpArguments(settings, snapshot, part), environment, &error) != 0)
            error = QStringLiteral("pg_dump: ") + error.trimmed();
        else
            error.clear();
        // Ends the read-only transaction whatever happened; it changes nothing on the server.
        query.exec(QStringLiteral("ROLLBACK"));
    }
    closeConnection(connection);
    if (!error.isEmpty())
        return failed(part, error);
    QString listing;
    // --list only reads the archive's table of contents, and its output becomes the error text
    // when it fails.
    if (runProgram(restore, {QStringLiteral("--list"), part}, environment, &listing) != 0)
        return failed(part, QStringLiteral("备份检查未通过：") + listing.trimmed());
    // Same order as take(): fsync first, then rename over any same-second dump of the same reason.
    if (!synced(part) || !replaceWith(part, target))
        return failed(part, QStringLiteral("无法写入 ") + target);
    info.file = target;
    // Size is read after the rename, from the final file; the counts come from the snapshot query,
    // not from the dump.
    info.size = QFileInfo(target).size();
    info.check = QStringLiteral("ok");
    // A failed sidecar write is not treated as an error: list() then falls back to inspect(),
    // which still checks the dump with pg_restore.
    writeJson(info);
    log(QStringLiteral("server backup %1 ok").arg(QFileInfo(target).fileName()));
    Result result;
    result.ok = true;
    result.info = info;
    return result;
}

namespace {

// A server dump: what its ".json" says, checked again by pg_restore --list.
Info inspectDump(const QString &file)
{
    // Without a sidecar, the counts, moment and reason stay at their defaults; only file, size and
    // check come from the dump itself.
    Info info = readJson(file).value_or(Info{});
    info.file = file;
    info.size = QFileInfo(file).size();
    const QString restore = findProgram(QStringLiteral("pg_restore"));
    QString listing;
    if (restore.isEmpty())
        info.check = QStringLiteral("找不到 pg_restore");
    else if (runProgram(restore, {QStringLiteral("--list"), file}, QProcessEnvironment::systemEnvironment(), &listing) != 0)
        info.check = listing.trimmed();
    else
        info.check = QStringLiteral("ok");
    return info;
}

} // namespace

Info inspect(const QString &file, bool fullCheck)
{
    // Chosen by extension alone, before any name check: every ".dump" goes to pg_restore, and
    // everything else is opened as SQLite.
    if (file.endsWith(QLatin1String(".dump")))
        return inspectDump(file);
    Info info;
    info.file = file;
    info.size = QFileInfo(file).size();
    const QRegularExpressionMatch name = namePattern().match(QFileInfo(file).fileName());
    // Moment and reason come only from a matching name; a ".part" or foreign name leaves an
    // invalid moment and Reason::Manual.
    if (name.hasMatch()) {
        info.moment = QDateTime::fromString(name.captured(1), StampFormat);
        info.reason = reasonOf(name.captured(2)).value_or(Reason::Manual);
    }
    // Opened read-only, so inspecting never creates or changes the file.
    Connection db(file, SQLITE_OPEN_READONLY);
    if (!db.isOpen()) {
        info.check = db.error();
        return info;
    }
    const std::optional<QString> check = db.text(fullCheck ? "PRAGMA integrity_check" : "PRAGMA quick_check");
    info.check = check ? *check : db.error();
    if (info.check != QLatin1String("ok"))
        return info;
    info.members = count(db, "SELECT COUNT(*) FROM KHZL_KeHuZiLiaoXiangXi_SJB");
    info.products = count(db, "SELECT COUNT(*) FROM XSYW_ChanPinjiBenZiLiaoXiangXi_SJB");
    info.documents = count(db, "SELECT COUNT(*) FROM XSYW_KuCunBianDing_SJB");
    const std::optional<QString> version = db.text("SELECT MAX(BB_BanBen) FROM XTWH_ShuJuKuBanBen_SJB");
    // An empty version table yields NULL, read back as an empty string, and a failing query yields
    // nothing; both count as schema version 1.
    info.schemaVersion = version && !version->isEmpty() ? version->toInt() : 1;
    return info;
}

Result take(const QString &databaseFile, Reason reason, const Progress &progress)
{
    if (!QDir().mkpath(folder()))
        return failed({}, QStringLiteral("无法创建备份文件夹 ") + folder());
    const QDateTime moment = TextFormats::currentDateTime();
    const QString target = QDir(folder()).filePath(fileName(reason, moment));
    const QString part = target + QStringLiteral(".part");
    // A leftover ".part" from an interrupted run is removed, so the copy starts from an empty
    // file.
    QFile::remove(part);
    {
        // The block closes both connections before inspect() reopens the copy and before the
        // rename.
        Connection from(databaseFile, SQLITE_OPEN_READONLY);
        Connection to(part, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
        if (!from.isOpen() || !to.isOpen())
            return failed(part, from.isOpen() ? to.error() : from.error());
        // The read transaction pins one snapshot for every step: postings on
        // other connections go on and never restart the copy.
        if (!from.exec("BEGIN") || !from.text("SELECT COUNT(*) FROM sqlite_master"))
            return failed(part, from.error());
        bool cancelled = false;
        QString error;
        const bool copied = copyPages(from, to, progress, &cancelled, &error);
        // The read transaction ends whether or not the copy succeeded.
        from.exec("COMMIT");
        if (!copied)
            return failed(part, cancelled ? QStringLiteral("已取消") : error, cancelled);
        // A DELETE journal mode leaves the copy as a single file, with no -wal or -shm needed
        // beside it when it is listed, moved or restored.
        if (!to.exec("PRAGMA journal_mode=DELETE"))
            return failed(part, to.error());
    }
    // A full integrity_check of the finished copy; the counts and schema version written to the
    // sidecar come from this pass.
    Info info = inspect(part, true);
    if (info.check != QLatin1String("ok"))
        return failed(part, QStringLiteral("备份检查未通过：") + info.check);
    if (!synced(part) || !replaceWith(part, target))
        return failed(part, QStringLiteral("无法写入 ") + target);
    // inspect() saw the ".part" name, which namePattern() rejects, so file, moment and reason are
    // set here.
    info.file = target;
    info.moment = moment;
    info.reason = reason;
    writeJson(info);
    log(QStringLiteral("backup %1 ok: %2 bytes, %3 members, %4 products, %5 documents")
            .arg(QFileInfo(target).fileName())
            .arg(info.size)
            .arg(info.members)
            .arg(info.products)
            .arg(info.documents));
    Result result;
    result.ok = true;
    result.info = info;
    return result;
}

Result takeOf(const ShopSettings &settings, Reason reason, const Progress &progress)
{
    // Only SQLite settings get progress reports; every other kind goes to takeServer(), which
    // takes no callback.
    return settings.kind == DatabaseKind::SQLite ? take(settings.embeddedFile(), reason, progress)
                                                 : takeServer(settings, reason);
}

namespace {

// Refusal while any connection of this program, of any till, is open: the
// schema is dropped under them.
QString tillsConnected(const ShopSettings &settings)
{
    // The address of settings serves only to keep this connection name apart from others open at
    // the same time.
    const QString connection = QStringLiteral("restore-check-") + QString::number(quintptr(&settings));
    QString error;
    if (!openShopConnection(connection, settings, &error))
        return error;
    // Nothing means the list could not be read, which refuses the restore; an empty list allows
    // it.
    const std::optional<QList<ShopSchema::ConnectedTill>> tills =
        ShopSchema::connectedTills(QSqlDatabase::database(connection, false));
    closeConnection(connection);
    if (!tills)
        return QStringLiteral("无法读取数据库连接");
    if (tills->isEmpty())
        return {};
    QStringList addresses;
    for (const ShopSchema::ConnectedTill &till : *tills)
        addresses << till.address;
    // Several connections from one address are named once in the message.
    addresses.removeDuplicates();
    return QStringLiteral("其他收银台仍连接着数据库（%1），请先退出它们再恢复").arg(addresses.join(QStringLiteral("、")));
}

} // namespace

Result restoreServer(const ShopSettings &settings, const QString &dumpFile)
{
    const QString psql = findProgram(QStringLiteral("psql"));
    const QString restore = findProgram(QStringLiteral("pg_restore"));
    if (psql.isEmpty() || restore.isEmpty())
        return failed({}, QStringLiteral("找不到 pg_restore 或 psql，请安装 PostgreSQL 客户端或设置 Backup/PgDumpPath"));
    // Any non-empty text from tillsConnected() refuses the restore unchanged, before the password
    // file is written.
    if (const QString refusal = tillsConnected(settings); !refusal.isEmpty())
        return failed({}, refusal);
    PasswordFile passFile(settings);
    if (!passFile.isOpen())
        return failed({}, QStringLiteral("无法写入临时密码文件"));
    // One transaction: the old schema goes whole (tables of later steps
    // too) and the dump comes in whole, or nothing changes.
    QProcess source;
    QProcess target;
    source.setProcessEnvironment(passFile.environment());
    target.setProcessEnvironment(passFile.environment());
    // pg_restore's stdout feeds psql's stdin, which psql reads through "-f -".
    source.setStandardOutputProcess(&target);
    // psql starts first, so its input end is ready. -X skips the user's startup file,
    // ON_ERROR_STOP=1 stops at the first failing statement, and --single-transaction wraps both -c
    // commands and the piped script in one transaction, so a failure also rolls back the schema
    // drop.
    target.start(psql, serverArguments(settings)
                           + QStringList{QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-v"),
                                         QStringLiteral("ON_ERROR_STOP=1"), QStringLiteral("--single-transaction"),
                                         QStringLiteral("-c"), QStringLiteral("DROP SCHEMA public CASCADE"),
                                         QStringLiteral("-c"), QStringLiteral("CREATE SCHEMA public"),
                                         QStringLiteral("-f"), QStringLiteral("-"), QStringLiteral("-d"),
                                         settings.database.trimmed()});
    // Without -d, pg_restore writes a plain SQL script, and "-f -" sends it to stdout and through
    // the pipe. --no-owner and --no-privileges leave out ownership and grant statements, so the
    // script runs as the connecting user.
    source.start(restore, {QStringLiteral("--no-owner"), QStringLiteral("--no-privileges"), QStringLiteral("-f"),
                           QStringLiteral("-"), dumpFile});
    // The source is awaited first, because psql finishes only after the pipe closes when
    // pg_restore exits; each wait has its own 30-minute limit.
    const bool read = source.waitForFinished(ProgramMilliseconds) && source.exitStatus() == QProcess::NormalExit
                      && source.exitCode() == 0;
    const bool written = target.waitForFinished(ProgramMilliseconds) && target.exitStatus() == QProcess::NormalExit
                         && target.exitCode() == 0;
    if (!read || !written) {
        // Both programs' stderr is joined, pg_restore's first, since either may hold the reason.
        const QString why = QString::fromUtf8(source.readAllStandardError() + target.readAllStandardError()).trimmed();
        log(QStringLiteral("server restore from %1 failed: %2").arg(QFileInfo(dumpFile).fileName(), why));
        return failed({}, why.isEmpty() ? QStringLiteral("pg_restore 或 psql 未能完成") : why);
    }
    log(QStringLiteral("server restored from %1").arg(QFileInfo(dumpFile).fileName()));
    Result result;
    result.ok = true;
    // The sidecar describes the dump, not the server after the restore; without one, the Info
    // keeps its defaults.
    result.info = readJson(dumpFile).value_or(Info{});
    return result;
}

QList<Info> list()
{
    QList<Info> backups;
    const QDir dir(folder());
    // The globs prefilter, and namePattern() then rejects names the globs let through, such as
    // shop-x.db.
    for (const QString &name : dir.entryList({QStringLiteral("shop-*.db"), QStringLiteral("shop-*.dump")}, QDir::Files)) {
        if (!namePattern().match(name).hasMatch())
            continue;
        const QString file = dir.filePath(name);
        // The sidecar is preferred; inspect() with a quick check supplies the Info when there is
        // none.
        backups << readJson(file).value_or(inspect(file, false));
    }
    std::sort(backups.begin(), backups.end(), [](const Info &a, const Info &b) { return a.moment > b.moment; });
    return backups;
}

QStringList expired(const QList<Info> &backups, const QDate &today, int keepDays, int keepMonths)
{
    // Only automatic copies are candidates, so manual, before-upgrade and before-restore copies
    // never appear in the result.
    QList<Info> automatic;
    for (const Info &info : backups) {
        if (info.reason == Reason::Automatic)
            automatic << info;
    }
    std::sort(automatic.begin(), automatic.end(), [](const Info &a, const Info &b) { return a.moment > b.moment; });
    // With keepDays 14, the limit is today minus 13 days, so today and the 13 days before it
    // qualify; keepMonths 12 gives the first of the month 11 months back. A keep value of 0 puts
    // its limit after today, so nothing qualifies under that rule.
    const QDate dayLimit = today.addDays(-(keepDays - 1));
    const QDate monthLimit = QDate(today.year(), today.month(), 1).addMonths(-(keepMonths - 1));
    QSet<QDate> days;
    QSet<QDate> months;
    QStringList gone;
    // The walk goes newest first, so the first copy seen on a day or in a month is the one kept
    // for it. Days and months are marked as seen even when out of range. With three copies on one
    // day inside the window, the newest is kept and the two older ones are returned.
    for (const Info &info : automatic) {
        const QDate day = info.moment.date();
        const QDate month(day.year(), day.month(), 1);
        const bool keptForDay = day >= dayLimit && !days.contains(day);
        const bool keptForMonth = month >= monthLimit && !months.contains(month);
        days.insert(day);
        months.insert(month);
        if (!keptForDay && !keptForMonth)
            gone << info.file;
    }
    return gone;
}

void prune(const QDate &today)
{
    const int keepDays = AppSettings::value(QStringLiteral("Backup/KeepDays"), 14).toInt();
    const int keepMonths = AppSettings::value(QStringLiteral("Backup/KeepMonths"), 12).toInt();
    for (const QString &file : expired(list(), today, keepDays, keepMonths)) {
        // The name is checked again, so a path not shaped like a copy is never deleted, whatever
        // list() returned.
        if (!namePattern().match(QFileInfo(file).fileName()).hasMatch())
            continue;
        QFile::remove(file);
        // The sidecar is removed along with the copy, and failed removals are not reported.
        QFile::remove(file + QStringLiteral(".json"));
        log(QStringLiteral("removed %1 (retention)").arg(QFileInfo(file).fileName()));
    }
}

// Looks only at reason and calendar day, so any automatic copy from that day counts, whatever its
// check says.
bool automaticTakenOn(const QDate &day)
{
    const QList<Info> backups = list();
    return std::any_of(backups.cbegin(), backups.cend(), [&day](const Info &info) {
        return info.reason == Reason::Automatic && info.moment.date() == day;
    });
}

Result restore(const QString &backupFile, const QString &databaseFile)
{
    // The target is opened with CREATE, so a missing database file is created; replaceDamaged()
    // relies on this after moving the damaged file away.
    Connection from(backupFile, SQLITE_OPEN_READONLY);
    Connection to(databaseFile, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    if (!from.isOpen() || !to.isOpen())
        return failed({}, from.isOpen() ? to.error() : from.error());
    bool cancelled = false;
    QString error;
    // With no progress callback, copyPages() copies every page in one step and cannot be
    // cancelled.
    if (!copyPages(from, to, {}, &cancelled, &error))
        return failed({}, error);
    Result result;
    result.ok = true;
    // The Info is a quick check of the database as it now stands, not the copy's sidecar.
    result.info = inspect(databaseFile, false);
    log(QStringLiteral("restored %1 from %2").arg(QFileInfo(databaseFile).fileName(), QFileInfo(backupFile).fileName()));
    return result;
}

std::optional<Info> newestSound()
{
    // Goes newest first, and each candidate gets a full check (pg_restore --list for a dump), so
    // damaged newer copies are skipped at the cost of reading each one.
    for (const Info &listed : list()) {
        const Info checked = inspect(listed.file, true);
        if (checked.check == QLatin1String("ok"))
            return checked;
    }
    return std::nullopt;
}

bool administratorPasswordMatches(const QString &backupFile, const QString &password)
{
    Connection db(backupFile, SQLITE_OPEN_READONLY);
    // A failed open or query gives nothing, and the answer is then false. A missing YG001 row
    // gives an empty string instead, leaving the decision to PasswordHash::verify.
    const std::optional<QString> stored =
        db.text("SELECT YG_MiMa FROM YGZL_YuanGongJibenXinXi_SJB WHERE YG_YuanGongID='YG001'");
    const std::optional<QString> name =
        db.text("SELECT YG_XingMing FROM YGZL_YuanGongJibenXinXi_SJB WHERE YG_YuanGongID='YG001'");
    return stored && PasswordHash::verify(*stored, password, name.value_or(QString()));
}

Result replaceDamaged(const QString &databaseFile, const QString &backupFile)
{
    const QFileInfo damaged(databaseFile);
    // The aside folder sits next to the database, named damaged- followed by the current
    // yyyyMMdd-HHmmss stamp.
    const QString aside = damaged.dir().filePath(QStringLiteral("damaged-")
                                                 + TextFormats::currentDateTime().toString(StampFormat));
    if (!QDir().mkpath(aside))
        return failed({}, QStringLiteral("无法创建 ") + aside);
    // The main file and its -wal, -shm and -journal companions move together, and any that do not
    // exist are skipped.
    for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")}) {
        const QString file = databaseFile + suffix;
        if (QFile::exists(file) && !QFile::rename(file, QDir(aside).filePath(damaged.fileName() + suffix)))
            return failed({}, QStringLiteral("无法移走 ") + file);
    }
    log(QStringLiteral("moved the damaged %1 to %2").arg(damaged.fileName(), aside));
    const Result result = restore(backupFile, databaseFile);
    if (result.ok)
        return result;
    // Nothing better came in: the damaged files go back where they were.
    for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")}) {
        // Whatever restore() created is removed first, since QFile::rename does not overwrite;
        // companions that never existed simply fail to move back.
        QFile::remove(databaseFile + suffix);
        QFile::rename(QDir(aside).filePath(damaged.fileName() + suffix), databaseFile + suffix);
    }
    return result;
}

void log(const QString &line)
{
    // The folder is created on every call, so logging works before any copy has been taken; a
    // failed open drops the line without notice.
    QDir().mkpath(folder());
    QFile file(QDir(folder()).filePath(QStringLiteral("backups.log")));
    if (file.open(QIODevice::Append | QIODevice::Text))
        file.write((TextFormats::now() + QLatin1Char(' ') + line + QLatin1Char('\n')).toUtf8());
}

} // namespace Backups
