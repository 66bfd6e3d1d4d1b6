#pragma once

#include "sheet_reader.h"

#include <QHash>
#include <QString>
#include <QStringList>

// Reads the first sheet of a spreadsheet back (tests of exported files): cell
// texts and kinds by 0-based row, each row as its cells from column A. Empty
// when the file cannot be read.
struct XlsxContent
{
    QString sheetName;
    QHash<int, QStringList> rows;
    QHash<int, QList<CellType>> types;
};

XlsxContent readXlsx(const QString &file);
