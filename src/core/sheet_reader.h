#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// One row of a sheet as the user sees it: the texts from column A on (a gap
// stays an empty text) and the row's number in the sheet, counted from 1.
struct SheetRow
{
    int number = 0;
    QStringList cells;
};

struct Sheet
{
    QString name;
    QList<SheetRow> rows;   // rows with at least one cell, top to bottom
};

// Reads the first sheet, in workbook order, of an .xls (BIFF) or .xlsx file;
// the kind is taken from the file's content, not its name. Numbers become the
// text a user sees: whole numbers without ".0" or an exponent, others in their
// shortest form. Nothing when the file is no spreadsheet these can read.
std::optional<Sheet> readSheet(const QString &file);

// Where each named column is in a header row, matched by trimmed name in any
// order; nothing when one of the names is missing.
std::optional<QList<int>> columnPositions(const SheetRow &header, const QStringList &names);

// The text a numeric cell shows: 13800001111, 1001, 12.5.
QString numberText(double value);
