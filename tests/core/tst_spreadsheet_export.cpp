/*
 * Tests writeSpreadsheet by writing sheets into a shared temporary folder and reading each one
 * back in two ways. One way is the program's own readSheet. The other takes the raw first
 * worksheet XML out of the zip with minizip and searches it with regular expressions. The
 * data-driven case checks each SheetCellKind for its read-back type, shown text and stored value.
 * The other two cases check the caption row, row gaps, number format and column widths, then
 * progress counting and a cancel that leaves no file.
 */
#include "long_work.h"
#include "sheet_reader.h"
#include "spreadsheet_export.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <minizip/unzip.h>

namespace {

// Returns the text of xl/worksheets/sheet1.xml inside the xlsx zip. If the file does not open as a
// zip or has no such entry, it returns an empty string, so the helpers below find nothing instead
// of failing.
QString sheetXml(const QString &file)
{
    // QFile::encodeName turns the path into the local 8-bit file name that minizip's C API
    // expects.
    unzFile zip = unzOpen64(QFile::encodeName(file).constData());
    if (!zip)
        return {};
    QByteArray xml;
    if (unzLocateFile(zip, "xl/worksheets/sheet1.xml", 0) == UNZ_OK && unzOpenCurrentFile(zip) == UNZ_OK) {
        char buffer[16384];
        int read = 0;
        // Reads 16 KiB at a time: unzReadCurrentFile returns 0 at the end and a negative value on
        // error, and both end the loop with whatever was already read.
        while ((read = unzReadCurrentFile(zip, buffer, sizeof buffer)) > 0)
            xml.append(buffer, read);
        // The entry is closed only inside this branch, because it was opened only when both calls
        // succeeded.
        unzCloseCurrentFile(zip);
    }
    // The archive is closed on every path past the open, including when the entry was not found.
    unzClose(zip);
    return QString::fromUtf8(xml);
}

// The stored values (<v>) of the sheet, by cell reference: what a
// spreadsheet computes with, whatever the format shows.
QHash<QString, QString> storedValues(const QString &file)
{
    QHash<QString, QString> values;
    // Captures the r reference and the <v> text of a cell, allowing one optional <f> formula
    // before the value. It needs r to be the first attribute. A cell with no <v> right after its
    // tag or formula is not matched. The expression is static, so it is compiled once for all
    // calls.
    static const QRegularExpression cell(QStringLiteral(R"re(<c r="([A-Z]+\d+)"[^>]*>(?:<f>[^<]*</f>)?<v>([^<]*)</v>)re"));
    // If a reference appeared twice, the later match would overwrite the earlier one in the hash.
    for (const QRegularExpressionMatch &match : cell.globalMatch(sheetXml(file)))
        values.insert(match.captured(1), match.captured(2));
    return values;
}

// The width of each column, in characters.
QList<double> columnWidths(const QString &file)
{
    QList<double> widths;
    // Needs min, max and width in exactly this order. Each <col> element gives one entry in
    // document order, so one element spanning several columns counts once.
    static const QRegularExpression column(QStringLiteral(R"re(<col min="\d+" max="\d+" width="([0-9.]+)")re"));
    for (const QRegularExpressionMatch &match : column.globalMatch(sheetXml(file)))
        widths << match.captured(1).toDouble();
    return widths;
}

} // namespace

class tst_SpreadsheetExport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cellsKeepTheirKind_data();
    void cellsKeepTheirKind();
    void captionRowIsBoldAndFrozen();
    void aLongListStreamsAndCancels();

private:
    // One directory serves every test in the object and is removed with it; fixed names such as
    // kinds.xlsx are overwritten by each data row.
    QTemporaryDir m_dir;
};

// Each row names the kind used for column B, the text the list shows, and what must come back. For
// example, Money "12.50" reads back as "12.50" with stored value 12.5, and Count "3.00" reads back
// as "3". Text that is not a number or a date falls back to the Text type.
void tst_SpreadsheetExport::cellsKeepTheirKind_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("shown");        // the text the list shows
    QTest::addColumn<int>("type");             // CellType read back
    QTest::addColumn<QString>("read");         // the text the sheet shows
    QTest::addColumn<QString>("stored");       // the value a formula uses; empty: not checked
    // QTest columns are declared as int, so these lambdas turn the enum values into int for the
    // table.
    const auto kind = [](SheetCellKind k) { return int(k); };
    const auto type = [](CellType t) { return int(t); };
    QTest::newRow("money") << kind(SheetCellKind::Money) << "12.50" << type(CellType::Number) << "12.50" << "12.5";
    QTest::newRow("money to the cent") << kind(SheetCellKind::Money) << "0.30" << type(CellType::Number) << "0.30" << "0.3";
    QTest::newRow("large money") << kind(SheetCellKind::Money) << "12345678.91" << type(CellType::Number)
                                 << "12345678.91" << "12345678.91";
    QTest::newRow("negative money") << kind(SheetCellKind::Money) << "-3.05" << type(CellType::Number) << "-3.05"
                                    << "-3.05";
    QTest::newRow("money that is no number") << kind(SheetCellKind::Money) << "免单" << type(CellType::Text) << "免单"
                                             << "";
    QTest::newRow("count") << kind(SheetCellKind::Count) << "12" << type(CellType::Number) << "12" << "12";
    QTest::newRow("count stored with decimals") << kind(SheetCellKind::Count) << "3.00" << type(CellType::Number) << "3"
                                                << "3";
    // A Date cell reads back as Date with the same text, while its <v> holds a serial number
    // rather than the text.
    QTest::newRow("date") << kind(SheetCellKind::Date) << "2026-12-14" << type(CellType::Date) << "2026-12-14"
                          << "46370";
    QTest::newRow("date and time") << kind(SheetCellKind::Date) << "2026-12-14 09:30:15" << type(CellType::Date)
                                   << "2026-12-14 09:30:15" << "";
    // A date written with year, month, day, hour and minute markers reads back in the dash form,
    // with seconds filled in as 00.
    QTest::newRow("the phone module's time") << kind(SheetCellKind::Date) << "2026年12月14日 10点05分"
                                             << type(CellType::Date) << "2026-12-14 10:05:00" << "";
    QTest::newRow("a date that is none") << kind(SheetCellKind::Date) << "未知" << type(CellType::Text) << "未知" << "";
    // Text kinds keep leading zeros and long digit strings as text, so nothing is lost to number
    // conversion.
    QTest::newRow("member number with leading zeros") << kind(SheetCellKind::Text) << "000123" << type(CellType::Text)
                                                      << "000123" << "";
    QTest::newRow("mobile") << kind(SheetCellKind::Text) << "13800001111" << type(CellType::Text) << "13800001111" << "";
}

// Each kind read back with the program's own sheet reader; the stored value
// is what SUM adds up.
void tst_SpreadsheetExport::cellsKeepTheirKind()
{
    QFETCH(int, kind);
    QFETCH(QString, shown);
    QFETCH(int, type);
    QFETCH(QString, read);
    QFETCH(QString, stored);
    // The single data row has row number 1 and lands in sheet row 2, under the captions. That
    // makes B2 the value cell that storedValues looks up.
    const QString file = m_dir.filePath(QStringLiteral("kinds.xlsx"));
    const QList<SheetColumn> columns{{QStringLiteral("编号"), SheetCellKind::Text},
                                     {QStringLiteral("值"), SheetCellKind(kind)}};
    QString error;
    QCOMPARE(writeSpreadsheet(file, QStringLiteral("数据"), columns, true, {{1, {QStringLiteral("A1"), shown}}}, &error),
             ExportResult::Written);

    const std::optional<Sheet> sheet = readSheet(file);
    QVERIFY(sheet);
    // Exactly two rows come back: the caption row and the one data row.
    QCOMPARE(sheet->rows.size(), 2);
    const SheetRow &row = sheet->rows.at(1);
    QCOMPARE(row.cells.value(1), read);
    QCOMPARE(int(row.types.value(1)), type);
    // Column A is always a Text kind, so its type must stay Text whatever the kind of column B.
    QCOMPARE(row.types.value(0), CellType::Text);
    // An empty stored value means the <v> is not compared; this is used for text results and for
    // date-times.
    if (!stored.isEmpty())
        QCOMPARE(storedValues(file).value(QStringLiteral("B2")), stored);
}

void tst_SpreadsheetExport::captionRowIsBoldAndFrozen()
{
    const QString file = m_dir.filePath(QStringLiteral("captions.xlsx"));
    const QList<SheetColumn> columns{{QStringLiteral("单号"), SheetCellKind::Text},
                                     {QStringLiteral("金额"), SheetCellKind::Money},
                                     {QStringLiteral("说明"), SheetCellKind::Text}};
    // The third cell of the first row is 300 characters long, to check the width limit. The second
    // row has number 3, so it lands in sheet row 4 and sheet row 3 stays empty.
    const QList<ExportRow> rows{{1, {QStringLiteral("XS20261214093000"), QStringLiteral("1.10"), QString(300, u'长')}},
                                {3, {QStringLiteral("XS2"), QStringLiteral("2.20"), QString()}}};
    QCOMPARE(writeSpreadsheet(file, QStringLiteral("数据库数据"), columns, true, rows), ExportResult::Written);

    const std::optional<Sheet> sheet = readSheet(file);
    QVERIFY(sheet);
    QCOMPARE(sheet->name, QStringLiteral("数据库数据"));
    // One frozen row keeps the caption row in view while scrolling.
    QCOMPARE(sheet->frozenRows, 1);
    QCOMPARE(sheet->rows.first().cells, (QStringList{"单号", "金额", "说明"}));
    QCOMPARE(sheet->rows.first().bold, (QList<bool>{true, true, true}));
    QCOMPARE(sheet->rows.at(1).bold.value(0), false);
    // Rows keep their places; the gap stays empty.
    QCOMPARE(sheet->rows.at(2).number, 4);
    // The Money column carries the 0.00 number format, so a stored 1.1 is shown as 1.10.
    QCOMPARE(sheet->rows.at(1).formats.value(1), QStringLiteral("0.00"));
    // As wide as the widest text, a long remark within bounds.
    const QList<double> widths = columnWidths(file);
    // One <col> entry per column, three in all.
    QCOMPARE(widths.size(), 3);
    // The widest text in column A is the 16-character document number, so its width must be at
    // least 16 and less than 24.
    QVERIFY2(widths.at(0) >= 16 && widths.at(0) < 24, qPrintable(QString::number(widths.at(0))));
    // The money texts are only four characters long, so their column must come out narrower than
    // column A.
    QVERIFY2(widths.at(1) < widths.at(0), qPrintable(QString::number(widths.at(1))));
    // The 300-character remark must be capped at a width of 62 or less.
    QVERIFY2(widths.at(2) <= 62, qPrintable(QString::number(widths.at(2))));
}

// A hundred thousand rows in constant memory; a cancel leaves no file.
void tst_SpreadsheetExport::aLongListStreamsAndCancels()
{
    const QList<SheetColumn> columns{{QStringLiteral("编号"), SheetCellKind::Text},
                                     {QStringLiteral("金额"), SheetCellKind::Money},
                                     {QStringLiteral("时间"), SheetCellKind::Date}};
    QList<ExportRow> rows;
    // Row numbers run from 1 to 100000. The first cell is zero-padded to six digits, so row 42
    // gives "000042" and row 100000 gives "100000".
    for (int i = 1; i <= 100000; ++i)
        rows << ExportRow{i, {QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0')), QStringLiteral("1.01"),
                              QStringLiteral("2026-12-14 10:00:00")}};
    const QString file = m_dir.filePath(QStringLiteral("long.xlsx"));
    LongWork::Progress progress;
    QCOMPARE(writeSpreadsheet(file, QStringLiteral("数据"), columns, true, rows, nullptr, &progress),
             ExportResult::Written);
    // done counts data rows only, without the caption row, and must reach every row.
    QCOMPARE(progress.done.load(), 100000);
    const std::optional<Sheet> sheet = readSheet(file);
    QVERIFY(sheet);
    // 100001 rows means the caption row plus the 100000 data rows.
    QCOMPARE(sheet->rows.size(), 100001);
    QCOMPARE(sheet->rows.last().cells, (QStringList{"100000", "1.01", "2026-12-14 10:00:00"}));

    const QString cancelled = m_dir.filePath(QStringLiteral("cancelled.xlsx"));
    LongWork::Progress stopped;
    // The flag is set before the call, so the export must report Cancelled however early it
    // checks.
    stopped.cancelled = true;
    QCOMPARE(writeSpreadsheet(cancelled, QStringLiteral("数据"), columns, true, rows, nullptr, &stopped),
             ExportResult::Cancelled);
    // A cancelled export must leave nothing at the target path, not even a partial file.
    QVERIFY(!QFile::exists(cancelled));
}

// A core application without widgets is enough, because only files are written and read.
QTEST_GUILESS_MAIN(tst_SpreadsheetExport)
#include "tst_spreadsheet_export.moc"
