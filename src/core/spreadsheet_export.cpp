/*
 * Writes an .xlsx file through libxlsxwriter, turning a list's display texts into typed cells.
 * SpreadsheetWriter keeps a private Book that holds the workbook, the one sheet, shared cell
 * formats and the widest text seen in each column. Calls go constructor, optionally addCaptions,
 * then addRow for each row, and at last finish, which sets the column widths and closes the file.
 * Closing clears the workbook pointer, so the destructor's abandon removes the file only when
 * finish never ran. writeSpreadsheet drives that sequence for a whole list with progress and
 * cancel.
 */
#include "spreadsheet_export.h"

#include "long_work.h"
#include "messages.h"
#include "money.h"

#include <QDateTime>
#include <QFile>

#include <xlsxwriter.h>

#include <algorithm>

namespace {

// Column widths in characters, as spreadsheets count them.
constexpr double MinimumWidth = 6;
constexpr double MaximumWidth = 60;
constexpr double WidthPadding = 2;

// Chinese characters take two character widths in a sheet's column.
double displayWidth(const QString &text)
{
    double width = 0;
    for (const QChar c : text)
        width += c.unicode() >= 0x1100 ? 2 : 1;
    return width;
}

// The date forms lists show: the program's own and the phone module's.
std::optional<QDateTime> dateOf(const QString &text, bool *withTime)
{
    static const QList<std::pair<QString, bool>> forms = {
        {QStringLiteral("yyyy-MM-dd HH:mm:ss"), true},
        {QStringLiteral("yyyy-MM-dd HH:mm"), true},
        {QStringLiteral("yyyy-MM-dd"), false},
        {QStringLiteral("yyyy年M月d日 H点m分"), true},
        {QStringLiteral("yyyy年M月d日"), false},
    };
    const QString trimmed = text.trimmed();
    // Forms are tried in order and the first valid parse wins; withTime tells the caller which
    // cell format fits.
    for (const auto &[form, timed] : forms) {
        const QDateTime moment = QDateTime::fromString(trimmed, form);
        if (moment.isValid()) {
            *withTime = timed;
            return moment;
        }
    }
    return std::nullopt;
}

lxw_datetime sheetDateTime(const QDateTime &moment)
{
    const QDate date = moment.date();
    const QTime time = moment.time();
    // Seconds only: any milliseconds of the moment are dropped.
    return lxw_datetime{date.year(), date.month(), date.day(), time.hour(), time.minute(), double(time.second())};
}

lxw_format *numberFormat(lxw_workbook *workbook, const char *code)
{
    // Each call adds a new format to the workbook, which owns it; the constructor calls this once
    // per kind and Book reuses the pointers for every cell.
    lxw_format *format = workbook_add_format(workbook);
    format_set_num_format(format, code);
    return format;
}

} // namespace

// Holds the workbook, its single sheet and its formats as raw libxlsxwriter pointers; all of them
// are owned by the workbook and end when it is closed.
struct SpreadsheetWriter::Book
{
    QString file;
    QList<SheetColumn> columns;
    QList<double> widths;
    lxw_workbook *workbook = nullptr;
    lxw_worksheet *sheet = nullptr;
    lxw_format *caption = nullptr;
    lxw_format *money = nullptr;
    lxw_format *count = nullptr;
    lxw_format *date = nullptr;
    lxw_format *dateTime = nullptr;

    void widen(int column, const QString &text)
    {
        // widths starts at 0 for each column and only grows, so the final width is that of the
        // widest caption or text written.
        widths[column] = std::max(widths.at(column), displayWidth(text));
    }

    // An amount to the cent: the cents as a number with two decimals, so that
    // 0.3 stays 0.3 and never shows as 0.30000000000000004.
    bool writeNumber(int row, int column, const QString &text, lxw_format *format)
    {
        const std::optional<Money> value = Money::parse(text.trimmed());
        if (!value)
            return false;
        // A count column holding "2.5" parses to 250 cents; 250 % 100 is 50, so the cell takes the
        // "0.00" format and shows 2.50 instead of being rounded to 3.
        if (format == count && value->cents() % 100 != 0)
            format = money;
        worksheet_write_number(sheet, lxw_row_t(row), lxw_col_t(column), double(value->cents()) / 100.0, format);
        return true;
    }

    bool writeDate(int row, int column, const QString &text)
    {
        bool withTime = false;
        const std::optional<QDateTime> moment = dateOf(text, &withTime);
        if (!moment)
            return false;
        lxw_datetime value = sheetDateTime(*moment);
        worksheet_write_datetime(sheet, lxw_row_t(row), lxw_col_t(column), &value, withTime ? dateTime : date);
        return true;
    }

    void write(int row, int column, const QString &text)
    {
        // Blank texts leave the cell empty and do not widen the column.
        if (text.trimmed().isEmpty())
            return;
        widen(column, text);
        // QList::value gives a default SheetColumn, hence Text, for a column beyond the declared
        // ones.
        switch (columns.value(column).kind) {
        case SheetCellKind::Money:
            if (writeNumber(row, column, text, money))
                return;
            break;
        case SheetCellKind::Count:
            if (writeNumber(row, column, text, count))
                return;
            break;
        case SheetCellKind::Date:
            if (writeDate(row, column, text))
                return;
            break;
        case SheetCellKind::Text:
            break;
        }
        // Reached for Text columns and for any text that did not parse as its column's kind, so
        // nothing shown in the list is lost.
        worksheet_write_string(sheet, lxw_row_t(row), lxw_col_t(column), text.toUtf8().constData(), nullptr);
    }

    void setWidths()
    {
        for (int column = 0; column < widths.size(); ++column) {
            // Two characters of padding, kept between 6 and 60: a width of 4 gives 6, a width of
            // 80 gives 60.
            const double width = std::clamp(widths.at(column) + WidthPadding, MinimumWidth, MaximumWidth);
            worksheet_set_column(sheet, lxw_col_t(column), lxw_col_t(column), width, nullptr);
        }
    }

    lxw_error close()
    {
        const lxw_error result = workbook_close(workbook);
        // Clearing the pointer marks the book closed: isOpen turns false and abandon leaves the
        // file alone.
        workbook = nullptr;
        return result;
    }
};

SpreadsheetWriter::SpreadsheetWriter(const QString &file, const QString &sheetName, const QList<SheetColumn> &columns)
    : m_book(std::make_unique<Book>())
{
    m_book->file = file;
    m_book->columns = columns;
    m_book->widths = QList<double>(columns.size(), 0);
    lxw_workbook_options options{};
    // In constant-memory mode each row is flushed once a later one starts, so rows must arrive in
    // ascending order and a finished row cannot be written again.
    options.constant_memory = LXW_TRUE;
    m_book->workbook = workbook_new_opt(QFile::encodeName(file).constData(), &options);
    // On failure sheet and formats stay null, isOpen is false, and every later call does nothing
    // until finish reports the error.
    if (!m_book->workbook)
        return;
    m_book->sheet = workbook_add_worksheet(m_book->workbook, sheetName.toUtf8().constData());
    m_book->caption = workbook_add_format(m_book->workbook);
    format_set_bold(m_book->caption);
    m_book->money = numberFormat(m_book->workbook, "0.00");
    m_book->count = numberFormat(m_book->workbook, "0");
    m_book->date = numberFormat(m_book->workbook, "yyyy-mm-dd");
    m_book->dateTime = numberFormat(m_book->workbook, "yyyy-mm-dd hh:mm:ss");
}

SpreadsheetWriter::~SpreadsheetWriter()
{
    abandon();
}

bool SpreadsheetWriter::isOpen() const
{
    return m_book->workbook && m_book->sheet;
}

void SpreadsheetWriter::addCaptions()
{
    if (!isOpen())
        return;
    for (int column = 0; column < m_book->columns.size(); ++column) {
        const QString &caption = m_book->columns.at(column).caption;
        m_book->widen(column, caption);
        worksheet_write_string(m_book->sheet, 0, lxw_col_t(column), caption.toUtf8().constData(), m_book->caption);
    }
    // Freezes the first row, so row 0 with the captions stays in view while scrolling.
    worksheet_freeze_panes(m_book->sheet, 1, 0);
}

void SpreadsheetWriter::addRow(const ExportRow &row)
{
    if (!isOpen())
        return;
    // Texts beyond the declared columns are dropped; a shorter row leaves its remaining cells
    // empty.
    const int columns = int(std::min(row.texts.size(), m_book->columns.size()));
    for (int column = 0; column < columns; ++column)
        m_book->write(row.row, column, row.texts.at(column));
}

bool SpreadsheetWriter::finish(QString *error)
{
    if (!isOpen()) {
        if (error)
            *error = QStringLiteral("无法创建文件 %1").arg(m_book->file);
        // Closes and removes a workbook that opened without a sheet; when the workbook itself
        // never opened this does nothing.
        abandon();
        return false;
    }
    m_book->setWidths();
    const lxw_error result = m_book->close();
    if (result == LXW_NO_ERROR)
        return true;
    if (error)
        *error = QString::fromUtf8(lxw_strerror(result));
    return false;
}

void SpreadsheetWriter::abandon()
{
    // Nothing to do once finish or an earlier abandon has closed the workbook, which keeps a
    // finished file in place when the destructor calls this.
    if (!m_book->workbook)
        return;
    m_book->close();
    QFile::remove(m_book->file);
}

ExportResult writeSpreadsheet(const QString &file, const QString &sheetName, const QList<SheetColumn> &columns,
                              bool captionRow, const QList<ExportRow> &rows, QString *error,
                              LongWork::Progress *progress)
{
    SpreadsheetWriter writer(file, sheetName, columns);
    if (captionRow)
        writer.addCaptions();
    if (progress)
        progress->total = rows.size();
    for (qsizetype i = 0; i < rows.size(); ++i) {
        // Cancel is checked before each row, so rows written so far are dropped along with the
        // file.
        if (progress && progress->cancelled) {
            writer.abandon();
            return ExportResult::Cancelled;
        }
        writer.addRow(rows.at(i));
        if (progress)
            progress->done = i + 1;
    }
    return writer.finish(error) ? ExportResult::Written : ExportResult::Failed;
}

std::optional<QString> chooseSpreadsheetFile()
{
    const std::optional<QString> chosen =
        Messages::saveFileName(QStringLiteral("导出数据"), QStringLiteral("Excel 工作簿 (*.xlsx)"));
    if (!chosen || chosen->trimmed().isEmpty())
        return std::nullopt;
    QString file = chosen->trimmed();
    // The extension is compared without case: "report" becomes "report.xlsx", while "List.XLSX" is
    // kept as it is.
    if (!file.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive))
        file += QLatin1String(".xlsx");
    return file;
}
