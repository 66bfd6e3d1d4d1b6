#include "xlsx_reader.h"

#include "sheet_reader.h"

XlsxContent readXlsx(const QString &file)
{
    XlsxContent content;
    const std::optional<Sheet> sheet = readSheet(file);
    if (!sheet)
        return content;
    content.sheetName = sheet->name;
    for (const SheetRow &row : sheet->rows)
        content.rows.insert(row.number - 1, row.cells);
    return content;
}
