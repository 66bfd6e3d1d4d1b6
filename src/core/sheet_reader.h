#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// What a cell holds as its writer stored it. A date with a time is a date.
enum class CellType { Text, Number, Date };

// One row of a sheet as the user sees it: the texts from column A on (a gap
// stays an empty text) and the row's number in the sheet, counted from 1.
// The lists beside the texts hold one entry per cell; formats and bold are
// known for .xlsx only.
struct SheetRow
{
    int number = 0;
    QStringList cells;
    QList<CellType> types;
    QStringList formats;    // the number format code ("0.00", "yyyy-mm-dd"); empty: General
    QList<bool> bold;
};

struct Sheet
{
    QString name;
    QList<SheetRow> rows;   // rows with at least one cell, top to bottom
    int frozenRows = 0;     // rows kept in view above the scrolling part
};

// Reads the first sheet, in workbook order, of an .xls (BIFF) or .xlsx file;
// the kind is taken from the file's content, not its name. Numbers become the
// text a user sees: with the decimals of a plain number format ("0.00"),
// otherwise whole numbers without ".0" or an exponent and others in their
// shortest form. Cells styled as dates (built-in or custom date formats)
// become "yyyy-MM-dd", with a time "yyyy-MM-dd HH:mm:ss", a time alone
// "HH:mm:ss". Nothing when the file is no spreadsheet these can read.
std::optional<Sheet> readSheet(const QString &file);

// Where each named column is in a header row, matched by trimmed name in any
// order; nothing when one of the names is missing.
std::optional<QList<int>> columnPositions(const SheetRow &header, const QStringList &names);

// The text a numeric cell shows: 13800001111, 1001, 12.5.
QString numberText(double value);
