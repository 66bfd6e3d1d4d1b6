#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

// Reads the first sheet of an .xlsx file back: cell texts by 0-based row,
// each row as its cells from column A. Empty when the file cannot be read.
struct XlsxContent
{
    QString sheetName;
    QHash<int, QStringList> rows;
};

XlsxContent readXlsx(const QString &file);
