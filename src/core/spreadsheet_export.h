#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace LongWork {
struct Progress;
}

// How an exported column's cells are written: texts stay text (a member
// number like "000123" or a mobile too), amounts become numbers with two
// decimals, counts whole numbers, dates (with their time when they have one)
// date cells. A cell whose text does not read as its kind is written as text.
enum class SheetCellKind { Text, Money, Count, Date };

struct SheetColumn
{
    QString caption;
    SheetCellKind kind = SheetCellKind::Text;
};

// A row to export: its 0-based place in the sheet and its texts as the list shows them.
struct ExportRow
{
    int row = 0;
    QStringList texts;
};

// Writes a real .xlsx file row by row in libxlsxwriter's constant-memory
// mode, so that a list of any length costs little memory; no office suite is
// needed. The caption row is bold and frozen; columns are as wide as their
// texts, within bounds. Rows must come in ascending order.
class SpreadsheetWriter
{
public:
    SpreadsheetWriter(const QString &file, const QString &sheetName, const QList<SheetColumn> &columns);
    ~SpreadsheetWriter();
    SpreadsheetWriter(const SpreadsheetWriter &) = delete;
    SpreadsheetWriter &operator=(const SpreadsheetWriter &) = delete;

    bool isOpen() const;
    // The columns' captions in row 0.
    void addCaptions();
    void addRow(const ExportRow &row);
    // Closes the file; false, with the reason, when it cannot be written.
    bool finish(QString *error = nullptr);
    // Closes the file and removes it: a cancelled export leaves nothing behind.
    void abandon();

private:
    struct Book;
    std::unique_ptr<Book> m_book;
};

enum class ExportResult { Written, Cancelled, Failed };

// Writes the rows under the captions (when captionRow) in one go; progress
// counts the rows written, and a cancel asked there stops the export and
// removes the file.
ExportResult writeSpreadsheet(const QString &file, const QString &sheetName, const QList<SheetColumn> &columns,
                              bool captionRow, const QList<ExportRow> &rows, QString *error = nullptr,
                              LongWork::Progress *progress = nullptr);

// Asks where to export ("导出数据"); the name chosen, ending in ".xlsx", or
// nothing when the dialog was cancelled or left empty.
std::optional<QString> chooseSpreadsheetFile();
