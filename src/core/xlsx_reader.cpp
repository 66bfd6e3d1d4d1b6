/*
 * Turns the sheet reader's rows into hashes keyed by 0-based row; rows the sheet lacks get no
 * entry.
 */
#include "xlsx_reader.h"

XlsxContent readXlsx(const QString &file)
{
    XlsxContent content;
    const std::optional<Sheet> sheet = readSheet(file);
    if (!sheet)
        return content;
    content.sheetName = sheet->name;
    for (const SheetRow &row : sheet->rows) {
        // Sheet row 1 lands at key 0.
        content.rows.insert(row.number - 1, row.cells);
        content.types.insert(row.number - 1, row.types);
    }
    return content;
}
