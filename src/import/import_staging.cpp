/*
 * Keeps one spreadsheet's rows in the local staging table on Bdata. clear adds the HangHao column
 * if it is missing, then empties the table. load calls clear, reads the sheet, finds the wanted
 * columns in the header row and inserts every later row through one Posting; the result is what
 * its commit returns. rows reads them back sorted by ID, each with its sheet row number and
 * columnCount values.
 */
#include "import_staging.h"

#include "database.h"
#include "posting.h"
#include "sheet_reader.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace {

const QString Table = QStringLiteral("QH_PiLiangShuLiangLinShi_SJB");
const QString RowNumber = QStringLiteral("HangHao");
// load refuses more columns than this, so the highest name valueColumn gives is NeiRong13.
constexpr int ValueColumns = 13;

QSqlDatabase local()
{
    return TTData::instance().Bdata();
}

// Files made before staged rows kept their sheet row number lack the column.
bool ensureRowNumberColumn(const QSqlDatabase &db)
{
    // Adds the column only when the table's record lacks it, so later calls change nothing.
    if (db.record(Table).contains(RowNumber))
        return true;
    QSqlQuery query(db);
    return query.exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 INTEGER").arg(Table, RowNumber));
}

// Maps a zero-based index to a one-based name: index 0 gives NeiRong1.
QString valueColumn(int index)
{
    return QStringLiteral("NeiRong%1").arg(index + 1);
}

QString insertStatement(int columnCount)
{
    QStringList columns{RowNumber};
    for (int i = 0; i < columnCount; ++i)
        columns << valueColumn(i);
    // One placeholder per column, HangHao included: two values give "(HangHao,NeiRong1,NeiRong2)
    // VALUES(?,?,?)".
    const QString marks = QStringList(columns.size(), QStringLiteral("?")).join(QLatin1Char(','));
    return QStringLiteral("INSERT INTO %1(%2) VALUES(%3)").arg(Table, columns.join(QLatin1Char(',')), marks);
}

bool stage(Posting &posting, const Sheet &sheet, const QList<int> &positions)
{
    QSqlQuery query(posting.database());
    if (!query.exec(QStringLiteral("DELETE FROM %1").arg(Table)) || !query.prepare(insertStatement(positions.size())))
        return false;
    // Starts at 1 to skip the header row. A position past a short row's cells binds value()'s
    // default, and the first failing insert returns false before any commit.
    for (qsizetype i = 1; i < sheet.rows.size(); ++i) {
        const SheetRow &row = sheet.rows.at(i);
        query.bindValue(0, row.number);
        for (int c = 0; c < positions.size(); ++c)
            query.bindValue(c + 1, row.cells.value(positions.at(c)));
        if (!query.exec())
            return false;
    }
    return true;
}

} // namespace

namespace ImportStaging {

bool clear()
{
    QSqlQuery query(local());
    return ensureRowNumberColumn(local()) && query.exec(QStringLiteral("DELETE FROM %1").arg(Table));
}

bool load(const QString &file, const QStringList &columns)
{
    // The column count is checked before clear, so a list that is too long leaves the table
    // untouched.
    if (columns.size() > ValueColumns || !clear())
        return false;
    const std::optional<Sheet> sheet = readSheet(file);
    if (!sheet || sheet->rows.isEmpty())
        return false;
    const std::optional<QList<int>> positions = columnPositions(sheet->rows.first(), columns);
    if (!positions)
        return false;
    Posting posting(local());
    if (!stage(posting, *sheet, *positions))
        return false;
    return posting.commit();
}

std::optional<QList<StagedRow>> rows(int columnCount)
{
    QStringList columns{QStringLiteral("ID"), RowNumber};
    for (int i = 0; i < columnCount; ++i)
        columns << valueColumn(i);
    QSqlQuery query(local());
    query.setForwardOnly(true);
    // Values sit from index 2 on, after ID and HangHao.
    if (!query.exec(QStringLiteral("SELECT %1 FROM %2 ORDER BY ID").arg(columns.join(QLatin1Char(',')), Table)))
        return std::nullopt;
    QList<StagedRow> staged;
    while (query.next()) {
        StagedRow row{query.value(0).toLongLong(), query.value(1).toInt(), {}};
        for (int i = 0; i < columnCount; ++i)
            row.values << query.value(i + 2).toString();
        staged << row;
    }
    return staged;
}

} // namespace ImportStaging
