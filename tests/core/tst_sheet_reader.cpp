/*
 * Tests readSheet, columnPositions, numberText and readXlsx, which turn .xls and .xlsx files into
 * rows of text cells with their row numbers and cell types. Inputs are either checked-in .xls
 * fixtures or .xlsx files written at run time into m_dir. Those are made with libxlsxwriter
 * (shared or inline strings, date formats) or assembled part by part with minizip to match other
 * writers' layouts. lines flattens a Sheet into "row:cell|cell" strings, so one expected list
 * states a whole sheet, and ProductRows is the shared expectation for every product file.
 */
#include "sheet_reader.h"
#include "xlsx_reader.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <minizip/zip.h>
#include <xlsxwriter.h>

namespace {

// The fixture of the .xls rows below, written with a spreadsheet writer (see
// fixtures/make_fixtures.py).
const QString XlsFixture = QStringLiteral(QH_FIXTURE_DIR "/products.xls");
// The .xls counterpart of writeDates, read by the xls row of datesReadAsDates.
const QString XlsDates = QStringLiteral(QH_FIXTURE_DIR "/dates.xls");

// Date cells as office suites store them: serial numbers styled with the
// built-in short date (format 14), a custom "yyyy/m/d", a date and time and
// a time alone; beside them a number with two decimals.
void writeDates(const QString &file)
{
    lxw_workbook *book = workbook_new(file.toUtf8().constData());
    lxw_worksheet *sheet = workbook_add_worksheet(book, "会员");
    lxw_format *builtIn = workbook_add_format(book);
    // Index 14 is the built-in short date format, which has no format string of its own in the
    // file.
    format_set_num_format_index(builtIn, 14);
    lxw_format *custom = workbook_add_format(book);
    format_set_num_format(custom, "yyyy/m/d");
    lxw_format *stamp = workbook_add_format(book);
    format_set_num_format(stamp, "[$-804]yyyy\"年\"m\"月\"d\"日\" hh:mm:ss");
    lxw_format *clock = workbook_add_format(book);
    format_set_num_format(clock, "h:mm");
    lxw_format *money = workbook_add_format(book);
    format_set_num_format(money, "0.00");
    const char *header[] = {"编号", "生日", "入会", "登记时间", "到店", "余额"};
    for (int c = 0; c < 6; ++c)
        worksheet_write_string(sheet, 0, c, header[c], nullptr);
    lxw_datetime birthday = {2024, 3, 1, 0, 0, 0};
    lxw_datetime joined = {1999, 12, 31, 0, 0, 0};
    lxw_datetime registered = {2024, 3, 1, 8, 30, 15};
    // With year, month and day all zero, libxlsxwriter writes a time-only value, which the reader
    // shows as "18:05:00".
    lxw_datetime arrived = {0, 0, 0, 18, 5, 0};
    // Written as a string, so the leading zeros survive and the cell is typed Text.
    worksheet_write_string(sheet, 1, 0, "000123", nullptr);
    worksheet_write_datetime(sheet, 1, 1, &birthday, builtIn);
    worksheet_write_datetime(sheet, 1, 2, &joined, custom);
    worksheet_write_datetime(sheet, 1, 3, &registered, stamp);
    worksheet_write_datetime(sheet, 1, 4, &arrived, clock);
    worksheet_write_number(sheet, 1, 5, 12.5, money);
    QVERIFY(workbook_close(book) == LXW_NO_ERROR);
}

// Shared strings (plain and rich), numbers, numbers kept as text, a gap, an
// empty row and a second sheet, as libxlsxwriter writes them.
void writeSharedStrings(const QString &file, bool constantMemory)
{
    // Value-initialised, so every option except constant_memory keeps its default.
    lxw_workbook_options options{};
    options.constant_memory = constantMemory;
    lxw_workbook *book = workbook_new_opt(file.toUtf8().constData(), &options);
    lxw_worksheet *sheet = workbook_add_worksheet(book, "产品");
    const char *header[] = {"名称", "编号", "零售价", "手机", "简介"};
    for (int c = 0; c < 5; ++c)
        worksheet_write_string(sheet, 0, c, header[c], nullptr);
    worksheet_write_string(sheet, 1, 0, "奶粉", nullptr);
    worksheet_write_string(sheet, 1, 1, "CP001", nullptr);
    worksheet_write_number(sheet, 1, 2, 12.5, nullptr);
    // A whole number this large must read back as "13800001111", not in exponent form.
    worksheet_write_number(sheet, 1, 3, 13800001111.0, nullptr);
    worksheet_write_string(sheet, 1, 4, "罐装", nullptr);
    worksheet_write_string(sheet, 2, 0, "尿布", nullptr);
    worksheet_write_string(sheet, 2, 1, "001", nullptr);
    // Numbers stored as strings keep their text, so "8.80" stays "8.80" and is not reformatted.
    worksheet_write_string(sheet, 2, 2, "8.80", nullptr);
    worksheet_write_string(sheet, 2, 3, "13900002222", nullptr);
    // Both branches give the text 湿巾 'x'. Constant-memory mode writes strings inline, and the
    // rich-string form with a bold run is written only in the default shared-string mode.
    if (constantMemory) {
        worksheet_write_string(sheet, 4, 0, "湿巾 'x'", nullptr);
    } else {
        lxw_format *bold = workbook_add_format(book);
        format_set_bold(bold);
        lxw_rich_string_tuple plain = {nullptr, const_cast<char *>("湿巾 ")};
        lxw_rich_string_tuple marked = {bold, const_cast<char *>("'x'")};
        lxw_rich_string_tuple *runs[] = {&plain, &marked, nullptr};
        worksheet_write_rich_string(sheet, 4, 0, runs, nullptr);
    }
    // Row index 3 stays empty and column 3 of this row is skipped, which gives the missing row 4
    // and the empty inner cell in ProductRows.
    worksheet_write_number(sheet, 4, 1, 1001, nullptr);
    worksheet_write_number(sheet, 4, 2, 3, nullptr);
    worksheet_write_string(sheet, 4, 4, "末行", nullptr);
    // A second sheet that must not be read, since only the first sheet counts.
    worksheet_write_string(workbook_add_worksheet(book, "其他"), 0, 0, "不读", nullptr);
    QVERIFY(workbook_close(book) == LXW_NO_ERROR);
}

void addPart(zipFile zip, const char *name, const QByteArray &content)
{
    // Each part is a deflated entry. A failed open or write fails the calling test through
    // QCOMPARE.
    QCOMPARE(zipOpenNewFileInZip(zip, name, nullptr, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, Z_DEFAULT_COMPRESSION),
             ZIP_OK);
    QCOMPARE(zipWriteInFileInZip(zip, content.constData(), unsigned(content.size())), ZIP_OK);
    zipCloseFileInZip(zip);
}

// What other writers do: the first sheet in workbook order lives in the second
// part (by an absolute target), shared strings carry a phonetic reading,
// cells are formula texts, inline rich strings and booleans, and one cell has
// no reference.
void writeHandMade(const QString &file)
{
    zipFile zip = zipOpen64(file.toUtf8().constData(), APPEND_STATUS_CREATE);
    QVERIFY(zip);
    const QByteArray main = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
    const QByteArray rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    addPart(zip, "_rels/.rels",
            "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
            "<Relationship Id=\"rId1\" Type=\"" + rel + "/officeDocument\" Target=\"xl/workbook.xml\"/>"
            "</Relationships>");
    // The first sheet in document order has sheetId 2 and points through rId7 to sheet2.xml, so
    // neither sheetId nor part name decides which sheet is first.
    addPart(zip, "xl/workbook.xml",
            "<workbook xmlns=\"" + main + "\" xmlns:r=\"" + rel + "\"><sheets>"
            "<sheet name=\"第一\" sheetId=\"2\" r:id=\"rId7\"/><sheet name=\"第二\" sheetId=\"1\" r:id=\"rId1\"/>"
            "</sheets></workbook>");
    addPart(zip, "xl/_rels/workbook.xml.rels",
            "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
            "<Relationship Id=\"rId1\" Type=\"" + rel + "/worksheet\" Target=\"worksheets/sheet1.xml\"/>"
            "<Relationship Id=\"rId7\" Type=\"" + rel + "/worksheet\" Target=\"/xl/worksheets/sheet2.xml\"/>"
            "<Relationship Id=\"rId9\" Type=\"" + rel + "/sharedStrings\" Target=\"strings.xml\"/>"
            "</Relationships>");
    addPart(zip, "xl/strings.xml",
            "<sst xmlns=\"" + main + "\"><si><t>编号</t></si>"
            "<si><r><t>名</t></r><r><rPr><b/></rPr><t>称</t></r><rPh sb=\"0\" eb=\"1\"><t>めい</t></rPh>"
            "<phoneticPr fontId=\"1\"/></si></sst>");
    addPart(zip, "xl/worksheets/sheet1.xml",
            "<worksheet xmlns=\"" + main + "\"><sheetData><row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>不读</t></is></c>"
            "</row></sheetData></worksheet>");
    addPart(zip, "xl/worksheets/sheet2.xml",
            "<worksheet xmlns=\"" + main + "\"><sheetData>"
            "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>1</v></c></row>"
            "<row r=\"3\"><c r=\"A3\" t=\"str\"><f>\"CP\"&amp;\"9\"</f><v>CP9</v></c>"
            "<c t=\"inlineStr\"><is><r><t>a </t></r><r><t>&amp; b</t></r></is></c>"
            "<c r=\"D3\" t=\"b\"><v>1</v></c><c r=\"E3\"><v>1.25E1</v></c><c r=\"F3\" s=\"1\"/></row>"
            "</sheetData></worksheet>");
    QCOMPARE(zipClose(zip, nullptr), ZIP_OK);
}

void writeText(const QString &file, const QByteArray &content)
{
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
}

// "row:cell|cell|..." lines, so that a table row states a whole sheet.
QStringList lines(const Sheet &sheet)
{
    QStringList result;
    for (const SheetRow &row : sheet.rows)
        result << QString::number(row.number) + ":" + row.cells.join("|");
    return result;
}

// Row 4 is absent because empty rows are dropped. Row 3 has four cells, since rows are not padded
// to the header width, while the inner gap in row 5 is kept as an empty cell.
const QStringList ProductRows = {
    "1:名称|编号|零售价|手机|简介",
    "2:奶粉|CP001|12.5|13800001111|罐装",
    "3:尿布|001|8.80|13900002222",
    "5:湿巾 'x'|1001|3||末行",
};

} // namespace

class tst_SheetReader : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsTheFirstSheet_data();
    void readsTheFirstSheet();
    void refusesWhatIsNoSpreadsheet_data();
    void refusesWhatIsNoSpreadsheet();
    void findsColumnsByName_data();
    void findsColumnsByName();
    void numbersReadAsShown_data();
    void numbersReadAsShown();
    void exportedFilesReadBackByRow();
    void datesReadAsDates_data();
    void datesReadAsDates();

private:
    // One temporary directory serves all tests and is removed with the test object; files in it
    // are overwritten per row.
    QTemporaryDir m_dir;
};

void tst_SheetReader::readsTheFirstSheet_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("rows");
    QTest::newRow("xls") << "xls" << "产品" << ProductRows;
    QTest::newRow("xlsx shared and rich strings") << "shared" << "产品" << ProductRows;
    QTest::newRow("xlsx inline strings") << "inline" << "产品" << ProductRows;
    QTest::newRow("xlsx by another writer") << "handmade" << "第一"
                                            << QStringList{"1:编号|名称", "3:CP9|a & b||TRUE|12.5"};
}

void tst_SheetReader::readsTheFirstSheet()
{
    QFETCH(QString, kind);
    QFETCH(QString, name);
    QFETCH(QStringList, rows);
    // The extension never decides the format.
    QString file = m_dir.filePath(kind + ".xls");
    if (kind == "xls")
        file = XlsFixture;
    else if (kind == "handmade")
        writeHandMade(file);
    else
        writeSharedStrings(file, kind == "inline");

    const std::optional<Sheet> sheet = readSheet(file);
    QVERIFY(sheet);
    QCOMPARE(sheet->name, name);
    QCOMPARE(lines(*sheet), rows);
}

void tst_SheetReader::refusesWhatIsNoSpreadsheet_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("text") << QByteArray("编号,名称\nCP001,奶粉\n");
    QTest::newRow("empty") << QByteArray();
    // The row named cut-off xls keeps only a short header, so reading must fail rather than run
    // past the end.
    QTest::newRow("cut-off xls") << QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1\0\0\0", 11);
    QTest::newRow("cut-off zip") << QByteArray("PK\x03\x04garbage");
}

void tst_SheetReader::refusesWhatIsNoSpreadsheet()
{
    QFETCH(QByteArray, content);
    // Named .xlsx, yet none of these contents is accepted; a path that does not exist also yields
    // no sheet.
    const QString file = m_dir.filePath("not.xlsx");
    writeText(file, content);
    QVERIFY(!readSheet(file));
    QVERIFY(!readSheet(m_dir.filePath("missing.xls")));
}

void tst_SheetReader::findsColumnsByName_data()
{
    QTest::addColumn<QStringList>("header");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QList<int>>("positions");
    QTest::addColumn<bool>("found");
    // Positions follow the order of the requested names, not the header: 编号 is found at 1 and 名称
    // at 0.
    QTest::newRow("any order") << QStringList{"名称", "编号", "零售价"} << QStringList{"编号", "名称"}
                               << QList<int>{1, 0} << true;
    // Header cells are trimmed before matching, and empty header cells are skipped over.
    QTest::newRow("trimmed names") << QStringList{" 编号 ", "", "名称\t"} << QStringList{"编号", "名称"}
                                   << QList<int>{0, 2} << true;
    // A single missing name makes the whole lookup fail rather than return partial positions.
    QTest::newRow("a missing column") << QStringList{"编号", "名称"} << QStringList{"编号", "名称", "规格"}
                                      << QList<int>{} << false;
}

void tst_SheetReader::findsColumnsByName()
{
    QFETCH(QStringList, header);
    QFETCH(QStringList, names);
    QFETCH(QList<int>, positions);
    QFETCH(bool, found);
    const std::optional<QList<int>> result = columnPositions(SheetRow{1, header}, names);
    QCOMPARE(result.has_value(), found);
    if (found)
        QCOMPARE(*result, positions);
}

void tst_SheetReader::numbersReadAsShown_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("mobile number") << 13800001111.0 << "13800001111";
    QTest::newRow("whole") << 1001.0 << "1001";
    QTest::newRow("decimal") << 12.5 << "12.5";
    QTest::newRow("negative") << -0.25 << "-0.25";
    // Negative zero is written as "0", without a sign.
    QTest::newRow("zero") << -0.0 << "0";
}

void tst_SheetReader::numbersReadAsShown()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(numberText(value), text);
}

void tst_SheetReader::exportedFilesReadBackByRow()
{
    // readXlsx accepts the .xls fixture too. Its rows are keyed from zero, so key 4 holds sheet
    // row 5, and the empty sheet row 4 has no key 3.
    const XlsxContent content = readXlsx(XlsFixture);
    QCOMPARE(content.sheetName, QString("产品"));
    QCOMPARE(content.rows.value(4), (QStringList{"湿巾 'x'", "1001", "3", "", "末行"}));
    QVERIFY(!content.rows.contains(3));
}

void tst_SheetReader::datesReadAsDates_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<QList<CellType>>("types");
    // In .xlsx every date-formatted cell, including the time-only one, is typed Date and shown in
    // ISO form. The "0.00" number is shown with two decimals as "12.50".
    QTest::newRow("xlsx") << "xlsx"
                          << QStringList{"000123", "2024-03-01", "1999-12-31", "2024-03-01 08:30:15", "18:05:00", "12.50"}
                          << QList<CellType>{CellType::Text, CellType::Date, CellType::Date, CellType::Date,
                                             CellType::Date, CellType::Number};
    // The .xls fixture has four cells here and shows the number as "12.5"; its other custom-format
    // date is in the following row, which is checked below.
    QTest::newRow("xls") << "xls" << QStringList{"000123", "2024-03-01", "2024-03-01 08:30:15", "12.5"}
                         << QList<CellType>{CellType::Text, CellType::Date, CellType::Date, CellType::Number};
}

void tst_SheetReader::datesReadAsDates()
{
    QFETCH(QString, kind);
    QFETCH(QStringList, cells);
    QFETCH(QList<CellType>, types);
    QString file = XlsDates;
    if (kind == "xlsx") {
        file = m_dir.filePath("dates.xlsx");
        writeDates(file);
    }
    const std::optional<Sheet> sheet = readSheet(file);
    QVERIFY(sheet);
    QCOMPARE(sheet->rows.value(1).cells, cells);
    QCOMPARE(sheet->rows.value(1).types, types);
    if (kind == "xls")
        QCOMPARE(sheet->rows.value(2).cells.value(1), QString("1999-12-31"));
}

// Runs with a core application only, since nothing here needs a GUI.
QTEST_GUILESS_MAIN(tst_SheetReader)
#include "tst_sheet_reader.moc"
