#include "backups.h"

#include "app_paths.h"
#include "app_settings.h"
#include "text_formats.h"

#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>

#include <unistd.h>

namespace Backups {

namespace {

QString reasonText(Reason reason)
{
    switch (reason) {
    case Reason::Automatic: return QStringLiteral("auto");
    case Reason::Manual: return QStringLiteral("manual");
    case Reason::BeforeUpgrade: return QStringLiteral("before-upgrade");
    case Reason::BeforeRestore: return QStringLiteral("before-restore");
    }
    return QStringLiteral("manual");
}

// The copy opened on its own: a file that does not pass the check is no backup.
std::optional<QString> checkFailure(const QString &file)
{
    const QString connection = QStringLiteral("backup-check-") + file;
    std::optional<QString> failure;
    {
        QSqlDatabase copy = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        copy.setDatabaseName(file);
        copy.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        QSqlQuery query(copy);
        if (!copy.open())
            failure = copy.lastError().text();
        else if (!query.exec(QStringLiteral("PRAGMA integrity_check")) || !query.next())
            failure = query.lastError().text();
        else if (query.value(0).toString() != QLatin1String("ok"))
            failure = query.value(0).toString();
    }
    QSqlDatabase::removeDatabase(connection);
    return failure;
}

// VACUUM INTO leaves syncing the copy to the caller.
bool flushedToDisk(const QString &file)
{
    QFile copy(file);
    return copy.open(QIODevice::ReadWrite) && ::fsync(copy.handle()) == 0;
}

} // namespace

QString folder()
{
    const QString configured = AppSettings::value(QStringLiteral("Backup/Folder")).toString().trimmed();
    return configured.isEmpty() ? AppPaths::dataFile(QStringLiteral("Backup")) : configured;
}

QString fileName(Reason reason, const QDateTime &moment)
{
    return QStringLiteral("shop-%1-%2.db").arg(moment.toString(QStringLiteral("yyyyMMdd-HHmmss")), reasonText(reason));
}

Result takeEmbedded(const QSqlDatabase &db, Reason reason)
{
    Result result;
    if (!QDir().mkpath(folder())) {
        result.error = QStringLiteral("cannot create ") + folder();
        return result;
    }
    const QString target = QDir(folder()).filePath(fileName(reason, TextFormats::currentDateTime()));
    const QString part = target + QStringLiteral(".part");
    QFile::remove(part);
    // One statement reads one snapshot: postings on other connections go on.
    QSqlQuery query(db);
    query.prepare(QStringLiteral("VACUUM INTO ?"));
    query.addBindValue(part);
    if (!query.exec()) {
        result.error = query.lastError().text();
        QFile::remove(part);
        return result;
    }
    if (const std::optional<QString> failure = checkFailure(part)) {
        result.error = *failure;
        QFile::remove(part);
        return result;
    }
    if (!flushedToDisk(part) || !QFile::rename(part, target)) {
        result.error = QStringLiteral("cannot rename ") + part;
        QFile::remove(part);
        return result;
    }
    result.ok = true;
    result.file = target;
    return result;
}

} // namespace Backups
