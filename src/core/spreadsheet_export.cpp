#include "spreadsheet_export.h"

#include "messages.h"

#include <QFile>

#include <xlsxwriter.h>

bool writeSpreadsheet(const QString &file, const QString &sheetName, const QList<SheetRow> &rows, QString *error)
{
    const QByteArray path = QFile::encodeName(file);
    lxw_workbook *workbook = workbook_new(path.constData());
    if (!workbook) {
        if (error)
            *error = QStringLiteral("cannot create %1").arg(file);
        return false;
    }
    lxw_worksheet *sheet = workbook_add_worksheet(workbook, sheetName.toUtf8().constData());
    for (const SheetRow &row : rows) {
        for (int column = 0; column < row.cells.size(); ++column) {
            if (row.cells.at(column).isEmpty())
                continue;
            worksheet_write_string(sheet, lxw_row_t(row.row), lxw_col_t(column),
                                   row.cells.at(column).toUtf8().constData(), nullptr);
        }
    }
    const lxw_error result = workbook_close(workbook);
    if (result == LXW_NO_ERROR)
        return true;
    if (error)
        *error = QString::fromUtf8(lxw_strerror(result));
    return false;
}

std::optional<QString> chooseSpreadsheetFile()
{
    const std::optional<QString> chosen =
        Messages::saveFileName(QStringLiteral("导出数据"), QStringLiteral("Excel 工作簿 (*.xlsx)"));
    if (!chosen || chosen->trimmed().isEmpty())
        return std::nullopt;
    QString file = chosen->trimmed();
    if (!file.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive))
        file += QLatin1String(".xlsx");
    return file;
}
