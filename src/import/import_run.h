#pragma once

#include "import_kinds.h"

#include <QList>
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
    QStringList lines;          // the log box lines, in the order the rows were taken

    // "合计导入数量: ..." as the operation log and the summary give it.
    QString counts() const;
    QString summary() const;
};

// What the run tells its window while it works. Both are called on the
// calling thread; cancelled() may let the window handle its events.
struct ImportHooks
{
    std::function<void(int done, int total)> progress;
    std::function<bool()> cancelled;
    // The member password hash of a name; PasswordHash::hash when not set.
    // Called on worker threads.
    std::function<QString(const QString &name)> hashName;
};

// Imports the rows, taken in the order given, into the kind's table: rows
// whose number exists or was taken earlier in the run, or whose numbers do not
// read, are reported; the others go in together with the run's operation log
// entry in one transaction, or not at all.
ImportOutcome runImport(const ImportKind &kind, const QString &categoryId, const QList<ImportRow> &rows,
                        const ImportHooks &hooks = {});
