#pragma once

#include "database.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// Copies of the embedded shop database and their restore. Every function
// works on connections of its own and may take long: callers run them off
// the GUI thread. Backups hold the shop database only, never the local
// settings database (it holds the server credentials).
namespace Backups {

enum class Reason { Automatic, Manual, BeforeUpgrade, BeforeRestore };

// The embedded shop database of this workstation; empty when the shop
// database is on a server.
QString embeddedShopFile();
// "Backup/Folder" in QHClient.ini, by default <data root>/Backup.
QString folder();
// "shop-yyyyMMdd-HHmmss-<auto|manual|before-upgrade|before-restore>.db".
QString fileName(Reason reason, const QDateTime &moment);

// What a copy holds, read from the copy itself when it was taken.
struct Info
{
    QString file;
    QDateTime moment;
    Reason reason = Reason::Manual;
    qint64 size = 0;
    qint64 members = 0;
    qint64 products = 0;
    qint64 documents = 0;
    int schemaVersion = 0;
    QString check;   // "ok", or what the check found
};

// Pages copied of all pages; returning false cancels the copy.
using Progress = std::function<bool(qint64 done, qint64 total)>;

struct Result
{
    bool ok = false;
    bool cancelled = false;
    Info info;
    QString error;
};

// A copy of the database file while postings go on: one read snapshot spans
// the whole copy, written under ".part", switched to a rollback journal,
// checked, synced and renamed, with a ".json" beside it. A failed or
// cancelled copy leaves no file.
Result take(const QString &databaseFile, Reason reason, const Progress &progress = {});

// A dump of the shop database on a PostgreSQL server (pg_dump -Fc, from
// "Backup/PgDumpPath" or the PATH), named like the embedded copies with
// ".dump": the counts are read in the snapshot the dump uses, the password
// goes through a private password file, never the command line, and the
// dump is checked by pg_restore --list. Refused when pg_dump is missing or
// older than the server.
Result takeServer(const ShopSettings &settings, Reason reason);

// The copy of the shop database these settings name: the embedded file, or
// a server dump.
Result takeOf(const ShopSettings &settings, Reason reason, const Progress &progress = {});

// Replaces the shop database on the server with a dump, in one psql
// transaction: the schema is dropped whole (with the tables of later
// upgrade steps) and the dump read in, or nothing changes. Refused while any
// connection of this program is open to the database, this process's own
// included: the caller closes its connections first.
Result restoreServer(const ShopSettings &settings, const QString &dumpFile);

// pg_dump, pg_restore and psql are at hand ("Backup/PgDumpPath" or the PATH).
bool serverProgramsFound();

// Opens a copy and reads its check (integrity_check when full, else
// quick_check), its counts and its schema version; a server dump gives what
// its ".json" says, checked again by pg_restore --list.
Info inspect(const QString &file, bool fullCheck);

// The copies in the folder, newest first, from their ".json" files.
QList<Info> list();

// The automatic copies the retention rule lets go: all but the newest of a
// day for keepDays days, then all but the newest of a month for keepMonths
// months, older ones entirely. Other copies are always kept.
QStringList expired(const QList<Info> &backups, const QDate &today, int keepDays, int keepMonths);
// Deletes what expired() names ("Backup/KeepDays" 14, "Backup/KeepMonths" 12) with their ".json".
void prune(const QDate &today);
bool automaticTakenOn(const QDate &day);

// Writes the copy into the database file in one write transaction: a crash
// midway keeps the current data. Every connection to the file must be closed.
Result restore(const QString &backupFile, const QString &databaseFile);

// The newest copy whose full check passes now; nothing when none does.
std::optional<Info> newestSound();
// True when the password is the administrator's (YG001) as the copy stores it.
bool administratorPasswordMatches(const QString &backupFile, const QString &password);
// A damaged database file (with its journal files) moves into
// "damaged-<stamp>/" beside it, and the copy is written in its place.
Result replaceDamaged(const QString &databaseFile, const QString &backupFile);

// Appends a line to backups.log in the backup folder.
void log(const QString &line);

} // namespace Backups
