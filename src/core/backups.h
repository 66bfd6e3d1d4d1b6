#pragma once

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>

// Copies of the shop database, taken on the caller's thread and connection:
// the caller runs them off the GUI thread. The embedded database only.
namespace Backups {

enum class Reason { Automatic, Manual, BeforeUpgrade, BeforeRestore };

// "Backup/Folder" in QHClient.ini, by default <data root>/Backup.
QString folder();
// "shop-yyyyMMdd-HHmmss-<auto|manual|before-upgrade|before-restore>.db".
QString fileName(Reason reason, const QDateTime &moment);

struct Result
{
    bool ok = false;
    QString file;    // the finished copy
    QString error;
};

// A consistent copy of the embedded shop database while postings go on:
// written under ".part", checked, then renamed; a failed copy leaves no file.
Result takeEmbedded(const QSqlDatabase &db, Reason reason);

} // namespace Backups
