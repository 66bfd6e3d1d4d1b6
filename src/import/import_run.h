#pragma once

#include "import_kinds.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <functional>

// A checked list row with a number: its key in the list, its sheet row number
// and its staged values in the kind's column order.
struct ImportRow
{
    qint64 key = 0;
    int sheetRow = 0;
    QStringList values;
};

struct ImportOutcome
{
    enum class Result { Committed, RolledBack, Cancelled };

    Result result = Result::Committed;
    int checked = 0;
    int succeeded = 0;
    int failed = 0;
    QList<qint64> imported;     // keys of the rows now in the shop database
    QStringList failures;       // the log lines of the rows that failed, in the order taken
    QStringList successes;      // the log lines of the rows imported, in the order taken
    QString note;               // why nothing was imported (cancelled or rolled back)

    // "合计导入数量: ..." as the operation log gives it.
    QString counts() const;
    // What the end message says: the counts of a committed run, or why
    // nothing was imported.
    QString summary() const;
    // "失败 2 行：第 6 行、第 9 行"; empty when no row failed.
    QString failureHeadline() const;
    // The log box: the failures first under their headline, then the rows
    // imported, then the summary.
    QStringList lines() const;
};

// What the run tells its window while it works, called on the run's thread:
// they must be safe to call from there.
struct ImportHooks
{
    std::function<void(int done, int total)> progress;
    std::function<bool()> cancelled;
    // What an imported member's password column holds for the name; the
    // initial-password marker when not set.
    std::function<QString(const QString &name)> storedPassword;
};

// Imports the rows, taken in the order given, into the kind's table on db
// (a connection of the calling thread): rows whose number exists or was taken
// earlier in the run, or whose numbers do not read, are reported; the others
// go in together with the run's operation log entry in one transaction, or
// not at all.
ImportOutcome runImport(const QSqlDatabase &db, const ImportKind &kind, const QString &categoryId,
                        const QList<ImportRow> &rows, const ImportHooks &hooks = {});
// The same on a shop connection of its own, opened on the calling thread like
// the shop connection Adata and closed after: the import's worker thread.
ImportOutcome runImportOnOwnConnection(const ImportKind &kind, const QString &categoryId,
                                       const QList<ImportRow> &rows, const ImportHooks &hooks = {});
