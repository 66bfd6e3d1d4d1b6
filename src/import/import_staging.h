#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// A staged spreadsheet row: the staging table's key, the row's number in the
// sheet, and its values in the kind's column order (NeiRong1, NeiRong2, ...).
struct StagedRow
{
    qint64 id = 0;
    int sheetRow = 0;
    QStringList values;
};

// The local staging table QH_PiLiangShuLiangLinShi_SJB: the rows of the last
// file read, for one import window at a time.
namespace ImportStaging {

// Empties the table; false when the local database cannot be written.
bool clear();
// Reads the first sheet of the file, finds the named columns in its header
// row and stages every row below it, all in one local transaction. False, and
// the table left empty, when the file cannot be read or a column is missing.
bool load(const QString &file, const QStringList &columns);
// The staged rows in sheet order, each with columnCount values.
std::optional<QList<StagedRow>> rows(int columnCount);

} // namespace ImportStaging
