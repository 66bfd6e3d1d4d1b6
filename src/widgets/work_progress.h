#pragma once

#include "long_work.h"
#include "spreadsheet_export.h"

#include <QString>

#include <functional>

class QWidget;

// Runs work on LongWork::pool() and returns when it has ended, the window
// staying alive meanwhile: after a moment a dialog over the window shows the
// progress the work counts and offers "取消", which asks the work to stop.
void runWithProgress(QWidget *parent, const QString &label, const std::function<void(LongWork::Progress &)> &work);

// Writes an export that way ("正在导出数据，请稍候……") and tells how it ended:
// cancelled, failed with the reason, or written, offering to open the file.
void exportWithProgress(const QString &file, const QString &sheetName, const QList<SheetColumn> &columns,
                        bool captionRow, const QList<ExportRow> &rows, QWidget *parent);
