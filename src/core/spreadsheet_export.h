#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// A row of a sheet: its 0-based row number and its cells from the first column.
struct SheetRow
{
    int row = 0;
    QStringList cells;
};

// Writes a real .xlsx file with one sheet; no office suite is needed.
bool writeSpreadsheet(const QString &file, const QString &sheetName, const QList<SheetRow> &rows,
                      QString *error = nullptr);

// Asks where to export ("导出数据"); the name chosen, ending in ".xlsx", or
// nothing when the dialog was cancelled or left empty.
std::optional<QString> chooseSpreadsheetFile();
