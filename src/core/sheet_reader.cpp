/*
 * Reads the first worksheet of an .xls or .xlsx file into a Sheet: rows of cell texts, each with
 * its type, number format code and bold flag. readSheet chooses the reader from the file's first
 * bytes. The .xls reader goes through freexl; the .xlsx reader follows the package's relationship
 * parts from _rels/.rels to the workbook, its first sheet, the shared strings and the styles. Both
 * readers collect cells in a row-keyed map through place and turn it into a Sheet with toSheet.
 * The .xlsx reader loads strings, styles and the 1904 flag into members before it reads cells,
 * because the cell decoding reads those members. Number format codes decide whether a number is
 * shown as a date, a time or a number with fixed decimals.
 */
#include "sheet_reader.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QLocale>
#include <QMap>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <freexl.h>
#include <minizip/unzip.h>

#include <cmath>

namespace {

// One cell as it will be shown. A default Cell is empty text with no format and no bold, which is
// what place pads a row with.
struct Cell
{
    QString text;
    CellType type = CellType::Text;
    QString format;
    bool bold = false;
};

using CellMap = QMap<int, QList<Cell>>;

// Rows are 1-based and columns 0-based. A row or column outside that range is dropped, such as a
// cell met before any <row>, which still has row 0.
void place(CellMap &rows, int row, int column, const Cell &cell)
{
    if (row < 1 || column < 0)
        return;
    QList<Cell> &cells = rows[row];
    // Pads the row so a cell's list index is its column. For example, placing column 3 into an
    // empty row gives four cells, the first three empty.
    while (cells.size() <= column)
        cells << Cell();
    cells[column] = cell;
}

// QMap walks its keys in ascending order, so rows come out sorted by row number even when they
// were placed out of order. Rows that never got a cell are absent rather than empty.
Sheet toSheet(const QString &name, const CellMap &rows, int frozenRows = 0)
{
    Sheet sheet{name, {}, frozenRows};
    for (auto it = rows.cbegin(); it != rows.cend(); ++it) {
        SheetRow row{it.key(), {}, {}, {}, {}};
        // The four lists of a row are filled together, so they always have the same length.
        for (const Cell &cell : it.value()) {
            row.cells << cell.text;
            row.types << cell.type;
            row.formats << cell.format;
            row.bold << cell.bold;
        }
        sheet.rows << row;
    }
    return sheet;
}

// What a number format shows: a date, a time of day, both, or a number with
// a fixed count of decimals (-1: as many as it takes).
struct NumberStyle
{
    bool date = false;
    bool time = false;
    int decimals = -1;

    bool isDateOrTime() const { return date || time; }
};

// The parts of a format code that are no placeholders: quoted and escaped
// texts, colours and conditions in brackets (elapsed hours, minutes and
// seconds stay), padding and fill characters.
QString placeholders(const QString &code)
{
    QString kept;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code.at(i);
        if (c == QLatin1Char('"')) {
            // Quoted text is literal. An unclosed quote swallows the rest of the code.
            const qsizetype end = code.indexOf(QLatin1Char('"'), i + 1);
            i = end < 0 ? code.size() : end;
        } else if (c == QLatin1Char('\\') || c == QLatin1Char('_') || c == QLatin1Char('*')) {
            // A backslash escapes the next character, and underscore and asterisk take it as
            // padding or fill, so that character is skipped too; for example "_)" drops the ")".
            ++i;
        } else if (c == QLatin1Char('[')) {
            const qsizetype end = code.indexOf(QLatin1Char(']'), i + 1);
            const QString inside = code.mid(i + 1, end < 0 ? -1 : end - i - 1).toLower();
            // Only brackets made of one repeated h, m or s survive, so "[hh]" keeps "hh" while
            // colours such as "[Red]" and conditions such as "[>=100]" vanish.
            if (!inside.isEmpty() && QStringLiteral("hms").contains(inside.at(0)) && inside.count(inside.at(0)) == inside.size())
                kept += inside;
            i = end < 0 ? code.size() : end;
        } else {
            // Lower-casing makes the letter checks in styleOf case-blind.
            kept += c.toLower();
        }
    }
    return kept;
}

NumberStyle styleOf(const QString &code)
{
    // Plain number codes give their decimals from capture 2: "#,##0.00" gives 2 and "0" or "#,##0"
    // gives 0.
    static const QRegularExpression plainNumber(QStringLiteral("^[#,]*0+(\\.(0+))?$"));
    NumberStyle style;
    const QRegularExpressionMatch plain = plainNumber.match(code.trimmed());
    if (plain.hasMatch()) {
        style.decimals = int(plain.capturedLength(2));
        return style;
    }
    // Only the first section, the one for positive numbers, is judged.
    const QString kept = placeholders(code.section(QLatin1Char(';'), 0, 0));
    // General, text and empty codes keep decimals at -1 with neither flag set, so the value is
    // written as numberText would. An unknown built-in id arrives here as an empty code.
    if (kept == QLatin1String("general") || kept.contains(QLatin1Char('@')))
        return style;
    // "m" is minutes when an hour or second is present and months otherwise. So "mm:ss" is a time
    // only, "mmm-yy" is a date, and "m/d/yy h:mm" is both.
    style.time = kept.contains(QLatin1Char('h')) || kept.contains(QLatin1Char('s'));
    style.date = kept.contains(QLatin1Char('y')) || kept.contains(QLatin1Char('d'))
                 || (kept.contains(QLatin1Char('m')) && !style.time);
    return style;
}

// The built-in number formats a writer may refer to by number alone: the
// plain numbers and the dates and times, East Asian ones included.
QString builtInFormat(int id)
{
    static const QHash<int, QString> formats = {
        {1, QStringLiteral("0")},
        {2, QStringLiteral("0.00")},
        {3, QStringLiteral("#,##0")},
        {4, QStringLiteral("#,##0.00")},
        {14, QStringLiteral("mm-dd-yy")},
        {15, QStringLiteral("d-mmm-yy")},
        {16, QStringLiteral("d-mmm")},
        {17, QStringLiteral("mmm-yy")},
        {18, QStringLiteral("h:mm AM/PM")},
        {19, QStringLiteral("h:mm:ss AM/PM")},
        {20, QStringLiteral("h:mm")},
        {21, QStringLiteral("h:mm:ss")},
        {22, QStringLiteral("m/d/yy h:mm")},
        {27, QStringLiteral("yyyy\"年\"m\"月\"")},
        {28, QStringLiteral("m\"月\"d\"日\"")},
        {29, QStringLiteral("m\"月\"d\"日\"")},
        {30, QStringLiteral("m-d-yy")},
        {31, QStringLiteral("yyyy\"年\"m\"月\"d\"日\"")},
        {32, QStringLiteral("h\"时\"mm\"分\"")},
        {33, QStringLiteral("h\"时\"mm\"分\"ss\"秒\"")},
        {34, QStringLiteral("上午/下午h\"时\"mm\"分\"")},
        {35, QStringLiteral("上午/下午h\"时\"mm\"分\"ss\"秒\"")},
        {36, QStringLiteral("yyyy\"年\"m\"月\"")},
        {45, QStringLiteral("mm:ss")},
        {46, QStringLiteral("[h]:mm:ss")},
        {47, QStringLiteral("mmss.0")},
        {50, QStringLiteral("yyyy\"年\"m\"月\"")},
        {51, QStringLiteral("m\"月\"d\"日\"")},
        {52, QStringLiteral("yyyy\"年\"m\"月\"")},
        {53, QStringLiteral("m\"月\"d\"日\"")},
        {54, QStringLiteral("m\"月\"d\"日\"")},
        {55, QStringLiteral("上午/下午h\"时\"mm\"分\"")},
        {56, QStringLiteral("上午/下午h\"时\"mm\"分\"ss\"秒\"")},
        {57, QStringLiteral("yyyy\"年\"m\"月\"")},
        {58, QStringLiteral("m\"月\"d\"日\"")},
    };
    // Ids not in the table give an empty code, which styleOf treats as a plain number.
    return formats.value(id);
}

// A date serial as the sheet shows it. Serials count days from 1899-12-30,
// except below 61: those count from 1899-12-31, as Lotus's day for the
// missing 1900-02-29 left them; the 1904 system counts from 1904-01-01.
std::optional<QString> serialText(double serial, bool date1904, const NumberStyle &style)
{
    // Values that are not finite, are negative or are too large give nothing, and numberCell then
    // shows the plain number.
    if (!std::isfinite(serial) || serial < 0 || serial > 2958466)
        return std::nullopt;
    // Rounding to whole seconds before splitting off the day lets a value a hair below midnight
    // carry into the next day instead of showing 23:59:59. For example, 45352.5 gives 45352 days
    // and 43200 seconds, which is 2024-03-01 12:00:00.
    const qint64 seconds = std::llround(serial * 86400.0);
    const qint64 days = seconds / 86400;
    // For example, serial 1 is 1899-12-31 plus one day, which is 1900-01-01.
    const QDate base = date1904 ? QDate(1904, 1, 1) : (days < 61 ? QDate(1899, 12, 31) : QDate(1899, 12, 30));
    // The remainder is below 86400, so it fits an int.
    const QDateTime moment(base.addDays(days), QTime(0, 0).addSecs(int(seconds % 86400)));
    if (style.date && style.time)
        return moment.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (style.date)
        return moment.toString(QStringLiteral("yyyy-MM-dd"));
    // A style with neither flag would also take this branch; numberCell calls this only for date
    // or time styles.
    return moment.toString(QStringLiteral("HH:mm:ss"));
}

// With -1 decimals the shortest text is written. Comparing against 0 also catches -0.0, so no
// "-0.00" appears. For example, 2.5 with 2 decimals gives "2.50".
QString numberWithDecimals(double value, int decimals)
{
    if (decimals < 0)
        return numberText(value);
    return QString::number(value == 0 ? 0.0 : value, 'f', decimals);
}

// .xls through freexl, which reads BIFF5 and BIFF8 workbooks.
class XlsFile
{
public:
    explicit XlsFile(const QString &file)
    {
        if (freexl_open(QFile::encodeName(file).constData(), &m_handle) != FREEXL_OK)
            m_handle = nullptr;   // freexl releases what it opened on failure
    }
    ~XlsFile()
    {
        if (m_handle)
            freexl_close(m_handle);
    }
    // Copying is disabled because two copies would close one handle twice.
    XlsFile(const XlsFile &) = delete;
    XlsFile &operator=(const XlsFile &) = delete;

    // Only worksheet 0 is read, and it must be made active before its dimensions are asked for.
    // freexl gives no frozen panes, so frozenRows stays 0.
    std::optional<Sheet> firstSheet() const
    {
        unsigned int sheetCount = 0;
        if (!m_handle || freexl_get_info(m_handle, FREEXL_BIFF_SHEET_COUNT, &sheetCount) != FREEXL_OK
            || sheetCount == 0 || freexl_select_active_worksheet(m_handle, 0) != FREEXL_OK)
            return std::nullopt;
        const char *name = nullptr;
        freexl_get_worksheet_name(m_handle, 0, &name);
        unsigned int rowCount = 0;
        unsigned short columnCount = 0;
        if (freexl_worksheet_dimensions(m_handle, &rowCount, &columnCount) != FREEXL_OK)
            return std::nullopt;
        CellMap rows;
        for (unsigned int row = 0; row < rowCount; ++row) {
            for (unsigned short column = 0; column < columnCount; ++column) {
                if (const std::optional<Cell> found = cell(row, column))
                    place(rows, int(row) + 1, column, *found);
            }
        }
        return toSheet(QString::fromUtf8(name), rows);
    }

private:
    // freexl gives no format or font, so cells from this reader have an empty format and are never
    // bold.
    std::optional<Cell> cell(unsigned int row, unsigned short column) const
    {
        FreeXL_CellValue value;
        if (freexl_get_cell_value(m_handle, row, column, &value) != FREEXL_OK)
            return std::nullopt;
        switch (value.type) {
        case FREEXL_CELL_INT:
            return Cell{QString::number(value.value.int_value), CellType::Number, {}, false};
        case FREEXL_CELL_DOUBLE:
            return Cell{numberText(value.value.double_value), CellType::Number, {}, false};
        case FREEXL_CELL_TEXT:
        case FREEXL_CELL_SST_TEXT:
            return Cell{QString::fromUtf8(value.value.text_value), CellType::Text, {}, false};
        // freexl gives dates and times as "YYYY-MM-DD", "YYYY-MM-DD HH:MM:SS" and "HH:MM:SS".
        case FREEXL_CELL_DATE:
        case FREEXL_CELL_DATETIME:
        case FREEXL_CELL_TIME:
            return Cell{QString::fromUtf8(value.value.text_value), CellType::Date, {}, false};
        // Other value types, empty cells among them, give nothing, so the cell stays as the empty
        // padding of place.
        default:
            return std::nullopt;
        }
    }

    const void *m_handle = nullptr;
};

// .xlsx: a zip of XML parts.
class XlsxFile
{
public:
    // unzOpen64 gives null when the file cannot be opened as a zip; firstSheet then gives nothing.
    explicit XlsxFile(const QString &file) : m_zip(unzOpen64(QFile::encodeName(file).constData())) {}
    ~XlsxFile()
    {
        if (m_zip)
            unzClose(m_zip);
    }
    XlsxFile(const XlsxFile &) = delete;
    XlsxFile &operator=(const XlsxFile &) = delete;

    std::optional<Sheet> firstSheet()
    {
        if (!m_zip)
            return std::nullopt;
        // The workbook part is the officeDocument relationship's target from the package root, or
        // the usual path when that relationship is missing.
        const QString workbook = target(QString(), QStringLiteral("_rels/.rels"), QStringLiteral("/officeDocument"))
                                     .value_or(QStringLiteral("xl/workbook.xml"));
        const auto [name, relation] = firstSheetEntry(workbook);
        if (relation.isEmpty())
            return std::nullopt;
        // For "xl/workbook.xml" this gives folder "xl" and relations "xl/_rels/workbook.xml.rels".
        const QString folder = workbook.section(QLatin1Char('/'), 0, -2);
        const QString relations = folder + QStringLiteral("/_rels/") + workbook.section(QLatin1Char('/'), -1)
                                  + QStringLiteral(".rels");
        const std::optional<QString> sheetPart = targetById(folder, relations, relation);
        if (!sheetPart)
            return std::nullopt;
        const std::optional<QString> stringsPart = target(folder, relations, QStringLiteral("/sharedStrings"));
        // A missing strings part leaves shared-string cells empty. A missing styles part makes
        // every cell use the default Style: an empty format shown as a plain number, not bold.
        m_strings = stringsPart ? sharedStrings(entry(*stringsPart)) : QStringList();
        const std::optional<QString> stylesPart = target(folder, relations, QStringLiteral("/styles"));
        m_styles = stylesPart ? styles(entry(*stylesPart)) : QList<Style>();
        m_date1904 = usesDate1904(entry(workbook));
        const QByteArray xml = entry(*sheetPart);
        // A sheet part that is missing or unreadable reads as empty and gives nothing.
        if (xml.isEmpty())
            return std::nullopt;
        return cells(name, xml);
    }

private:
    // A cell style (an <xf> of <cellXfs>): its number format and whether its font is bold.
    struct Style
    {
        // The raw format code, copied into every cell that uses this style.
        QString format;
        NumberStyle number;
        bool bold = false;
    };

    // Only "1" and "true" count as on; an absent attribute is off.
    static bool isOn(const QXmlStreamAttributes &attributes, QLatin1String name)
    {
        const QStringView value = attributes.value(name);
        return value == QLatin1String("1") || value == QLatin1String("true");
    }

    // Stops at the first <workbookPr>; a workbook without one uses the 1900 system.
    static bool usesDate1904(const QByteArray &workbookXml)
    {
        QXmlStreamReader reader(workbookXml);
        while (!reader.atEnd()) {
            if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == QLatin1String("workbookPr"))
                return isOn(reader.attributes(), QLatin1String("date1904"));
        }
        return false;
    }

    // Whether each <font> is bold, in order.
    static QList<bool> fonts(QXmlStreamReader &reader)
    {
        // Called just past <fonts>; it reads through to </fonts>. Each <font> adds false and a <b>
        // inside it sets that entry, so a bare <b/> is bold. The list index is the fontId.
        QList<bool> bold;
        while (!reader.atEnd()) {
            const QXmlStreamReader::TokenType token = reader.readNext();
            if (token == QXmlStreamReader::EndElement && reader.name() == QLatin1String("fonts"))
                break;
            if (token != QXmlStreamReader::StartElement)
                continue;
            if (reader.name() == QLatin1String("font"))
                bold << false;
            else if (reader.name() == QLatin1String("b") && !bold.isEmpty())
                bold.last() = reader.attributes().value(QLatin1String("val")) != QLatin1String("0")
                              && reader.attributes().value(QLatin1String("val")) != QLatin1String("false");
        }
        return bold;
    }

    // Styles are read in one pass, so <numFmts> and <fonts> must come before <cellXfs>, as the
    // custom formats and bold flags are looked up while each <xf> is read. Only an <xf> inside
    // <cellXfs> is kept, since <cellStyleXfs> holds <xf>s too; a kept style's index in the list is
    // a cell's s value.
    static QList<Style> styles(const QByteArray &xml)
    {
        QHash<int, QString> custom;
        QList<bool> bold;
        QList<Style> found;
        bool inCellStyles = false;
        QXmlStreamReader reader(xml);
        while (!reader.atEnd()) {
            const QXmlStreamReader::TokenType token = reader.readNext();
            if (token == QXmlStreamReader::EndElement && reader.name() == QLatin1String("cellXfs"))
                inCellStyles = false;
            if (token != QXmlStreamReader::StartElement)
                continue;
            const QXmlStreamAttributes attributes = reader.attributes();
            if (reader.name() == QLatin1String("numFmt")) {
                custom.insert(attributes.value(QLatin1String("numFmtId")).toInt(),
                              attributes.value(QLatin1String("formatCode")).toString());
            } else if (reader.name() == QLatin1String("fonts")) {
                bold = fonts(reader);
            } else if (reader.name() == QLatin1String("cellXfs")) {
                inCellStyles = true;
            } else if (inCellStyles && reader.name() == QLatin1String("xf")) {
                const int id = attributes.value(QLatin1String("numFmtId")).toInt();
                // A custom format with the same id takes precedence over the built-in one.
                const QString format = custom.contains(id) ? custom.value(id) : builtInFormat(id);
                // An unknown fontId gives false from value().
                found << Style{format, styleOf(format), bold.value(attributes.value(QLatin1String("fontId")).toInt())};
            }
        }
        return found;
    }

    // Reads the whole zip entry in 16 KiB chunks. A missing entry, an open failure and a read
    // error (read < 0) all give an empty array, which callers cannot tell apart from an empty
    // entry.
    QByteArray entry(const QString &name) const
    {
        if (unzLocateFile(m_zip, name.toUtf8().constData(), 0) != UNZ_OK || unzOpenCurrentFile(m_zip) != UNZ_OK)
            return {};
        QByteArray data;
        char buffer[16384];
        int read = 0;
        while ((read = unzReadCurrentFile(m_zip, buffer, sizeof buffer)) > 0)
            data.append(buffer, read);
        unzCloseCurrentFile(m_zip);
        return read < 0 ? QByteArray() : data;
    }

    // A relationship target as a part name: absolute targets start at the
    // package root, the others at the folder of the part that names them.
    static QString resolve(const QString &folder, const QString &target)
    {
        // For example, "/xl/worksheets/sheet1.xml" gives "xl/worksheets/sheet1.xml", while
        // "worksheets/sheet1.xml" from "xl" gives the same, and cleanPath folds any "..".
        if (target.startsWith(QLatin1Char('/')))
            return target.mid(1);
        return QDir::cleanPath(folder.isEmpty() ? target : folder + QLatin1Char('/') + target);
    }

    // The first <Relationship> whose attributes satisfy match wins; a missing relations part gives
    // nothing.
    template <typename Match>
    std::optional<QString> findRelation(const QString &folder, const QString &relations, Match match) const
    {
        QXmlStreamReader reader(entry(relations));
        while (!reader.atEnd()) {
            if (reader.readNext() != QXmlStreamReader::StartElement
                || reader.name() != QLatin1String("Relationship"))
                continue;
            if (match(reader.attributes()))
                return resolve(folder, reader.attributes().value(QLatin1String("Target")).toString());
        }
        return std::nullopt;
    }

    // Matching only the end of Type accepts any namespace URI in front of it, such as
    // ".../relationships/sharedStrings" for "/sharedStrings".
    std::optional<QString> target(const QString &folder, const QString &relations, const QString &typeEnd) const
    {
        return findRelation(folder, relations, [&typeEnd](const QXmlStreamAttributes &attributes) {
            return attributes.value(QLatin1String("Type")).endsWith(typeEnd);
        });
    }

    std::optional<QString> targetById(const QString &folder, const QString &relations, const QString &id) const
    {
        return findRelation(folder, relations, [&id](const QXmlStreamAttributes &attributes) {
            return attributes.value(QLatin1String("Id")) == id;
        });
    }

    // The name and relationship id of the workbook's first <sheet>.
    std::pair<QString, QString> firstSheetEntry(const QString &workbook) const
    {
        QXmlStreamReader reader(entry(workbook));
        while (!reader.atEnd()) {
            if (reader.readNext() != QXmlStreamReader::StartElement || reader.name() != QLatin1String("sheet"))
                continue;
            // The attribute's local name is compared, so the prefixed relationship id matches
            // whatever its prefix is, while sheetId does not.
            QString relation;
            for (const QXmlStreamAttribute &attribute : reader.attributes()) {
                if (attribute.name() == QLatin1String("id"))
                    relation = attribute.value().toString();
            }
            return {reader.attributes().value(QLatin1String("name")).toString(), relation};
        }
        // With no <sheet> both parts are empty, and firstSheet stops on the empty relation.
        return {};
    }

    // The text of an <si> or <is>: its <t>, or its rich-text runs' <t>s, never
    // the phonetic reading in <rPh>.
    static QString stringItem(QXmlStreamReader &reader)
    {
        // Starts on the item's start tag, counted as depth 1. readElementText and
        // skipCurrentElement each consume a whole element, so only other wrappers such as <r>
        // change the depth. For example, runs "Ab" and "c" give "Abc".
        QString text;
        int depth = 1;
        while (depth > 0 && !reader.atEnd()) {
            const QXmlStreamReader::TokenType token = reader.readNext();
            if (token == QXmlStreamReader::EndElement) {
                --depth;
            } else if (token == QXmlStreamReader::StartElement) {
                if (reader.name() == QLatin1String("rPh"))
                    reader.skipCurrentElement();
                else if (reader.name() == QLatin1String("t"))
                    text += reader.readElementText();
                else
                    ++depth;
            }
        }
        return text;
    }

    // The list position of each <si> is the index that s cells use.
    static QStringList sharedStrings(const QByteArray &xml)
    {
        QStringList strings;
        QXmlStreamReader reader(xml);
        while (!reader.atEnd()) {
            if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == QLatin1String("si"))
                strings << stringItem(reader);
        }
        return strings;
    }

    // "C12" -> row 12, column 2 (from 0); a part left out stays 0 / -1.
    static std::pair<int, int> reference(QStringView text)
    {
        // Letters count in base 26 from A=1: "AB7" gives column 28 - 1 = 27 and row 7. With no
        // letters the column is -1; with no digits toInt gives row 0.
        int column = 0;
        qsizetype i = 0;
        for (; i < text.size() && text.at(i).isLetter(); ++i)
            column = column * 26 + (text.at(i).toUpper().unicode() - 'A' + 1);
        return {text.mid(i).toInt(), column - 1};
    }

    // A number cell: a date or time when its style shows one, else a number
    // with the style's decimals.
    Cell numberCell(const QString &value, const Style &style) const
    {
        bool ok = false;
        const double number = value.toDouble(&ok);
        // A value that is not a number is kept as text, still with its style.
        if (!ok)
            return {value, CellType::Text, style.format, style.bold};
        if (style.number.isDateOrTime()) {
            if (const std::optional<QString> text = serialText(number, m_date1904, style.number))
                return {*text, CellType::Date, style.format, style.bold};
        }
        // This path also covers date styles whose serial is out of range.
        return {numberWithDecimals(number, style.number.decimals), CellType::Number, style.format, style.bold};
    }

    // An ISO 8601 date cell (t="d"): "2024-03-01T08:30:00" as "2024-03-01 08:30:00".
    static Cell isoDateCell(const QString &value, const Style &style)
    {
        // left(19) drops fractional seconds and any zone, and text that does not parse stays text.
        // Midnight shows only the date, so "2024-03-01T00:00:00" gives "2024-03-01".
        const QDateTime moment = QDateTime::fromString(value.left(19), Qt::ISODate);
        if (!moment.isValid())
            return {value, CellType::Text, style.format, style.bold};
        const bool midnight = moment.time() == QTime(0, 0);
        return {moment.toString(midnight ? QStringLiteral("yyyy-MM-dd") : QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                CellType::Date, style.format, style.bold};
    }

    Cell cellOf(const QString &type, const QString &value, const Style &style) const
    {
        if (type == QLatin1String("s"))
            return {m_strings.value(value.toInt()), CellType::Text, style.format, style.bold};
        if (type == QLatin1String("b"))
            return {value.trimmed() == QLatin1String("1") ? QStringLiteral("TRUE") : QStringLiteral("FALSE"),
                    CellType::Text, style.format, style.bold};
        if (type.isEmpty() || type == QLatin1String("n"))
            return numberCell(value, style);
        if (type == QLatin1String("d"))
            return isoDateCell(value, style);
        return {value, CellType::Text, style.format, style.bold};   // str, inlineStr, e: the text as written
    }

    // Reads one <c> up to its end; nothing when it holds no value.
    std::optional<Cell> cellValue(QXmlStreamReader &reader) const
    {
        const QString type = reader.attributes().value(QLatin1String("t")).toString();
        // A cell without s uses style 0, and one beyond the list uses a default Style.
        const Style style = m_styles.value(reader.attributes().value(QLatin1String("s")).toInt());
        std::optional<QString> value;
        while (!reader.atEnd()) {
            const QXmlStreamReader::TokenType token = reader.readNext();
            if (token == QXmlStreamReader::EndElement && reader.name() == QLatin1String("c"))
                break;
            if (token != QXmlStreamReader::StartElement)
                continue;
            // Formula elements such as <f> are skipped, so the cached result in <v> is what is
            // shown.
            if (reader.name() == QLatin1String("v"))
                value = reader.readElementText();
            else if (reader.name() == QLatin1String("is"))
                value = stringItem(reader);
            else
                reader.skipCurrentElement();
        }
        // Cells with only a style and no <v> or <is> give nothing.
        if (!value)
            return std::nullopt;
        return cellOf(type, *value, style);
    }

    std::optional<Sheet> cells(const QString &name, const QByteArray &xml) const
    {
        CellMap rows;
        QXmlStreamReader reader(xml);
        int row = 0;
        int column = -1;
        int frozenRows = 0;
        while (!reader.atEnd()) {
            if (reader.readNext() != QXmlStreamReader::StartElement)
                continue;
            // ySplit of a frozen pane is the number of rows frozen at the top; a later frozen pane
            // overrides an earlier one.
            if (reader.name() == QLatin1String("pane")) {
                const QStringView state = reader.attributes().value(QLatin1String("state"));
                if (state == QLatin1String("frozen") || state == QLatin1String("frozenSplit"))
                    frozenRows = reader.attributes().value(QLatin1String("ySplit")).toInt();
            } else if (reader.name() == QLatin1String("row")) {
                const int number = reader.attributes().value(QLatin1String("r")).toInt();
                // A <row> without r follows the previous row; for example, after row 4 it becomes
                // row 5.
                row = number > 0 ? number : row + 1;
                column = -1;
            } else if (reader.name() == QLatin1String("c")) {
                const QStringView r = reader.attributes().value(QLatin1String("r"));
                // Only the column of the cell reference is used; the row comes from the enclosing
                // <row>. Without r, the column follows the previous cell, and the previous cell is
                // reset to -1 at each row.
                column = r.isEmpty() ? column + 1 : reference(r).second;
                if (const std::optional<Cell> cell = cellValue(reader))
                    place(rows, row, column, *cell);
            }
        }
        // Malformed XML anywhere in the sheet makes the whole sheet fail.
        if (reader.hasError())
            return std::nullopt;
        return toSheet(name, rows, frozenRows);
    }

    unzFile m_zip = nullptr;
    QStringList m_strings;
    QList<Style> m_styles;
    bool m_date1904 = false;
};

enum class Format { Unknown, Xls, Xlsx };

// The reader is chosen by the first bytes, not the extension: the zip signature means .xlsx and
// the other eight-byte signature means .xls. A file that is short, unreadable or anything else is
// Unknown.
Format formatOf(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return Format::Unknown;
    const QByteArray head = f.read(8);
    if (head.startsWith("PK\x03\x04"))
        return Format::Xlsx;
    if (head == QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8))
        return Format::Xls;
    return Format::Unknown;
}

} // namespace

std::optional<Sheet> readSheet(const QString &file)
{
    switch (formatOf(file)) {
    case Format::Xls:
        // The temporary reader is destroyed after firstSheet returns, which closes its file.
        return XlsFile(file).firstSheet();
    case Format::Xlsx:
        return XlsxFile(file).firstSheet();
    case Format::Unknown:
        break;
    }
    return std::nullopt;
}

// Header cells and names are both trimmed. Positions follow the order of names, a duplicate header
// uses its first match, and any missing name gives nothing. For example, header "Code ", "Name"
// with names "Name", "Code" gives 1, 0.
std::optional<QList<int>> columnPositions(const SheetRow &header, const QStringList &names)
{
    QStringList trimmed;
    for (const QString &cell : header.cells)
        trimmed << cell.trimmed();
    QList<int> positions;
    for (const QString &name : names) {
        const int position = int(trimmed.indexOf(name.trimmed()));
        if (position < 0)
            return std::nullopt;
        positions << position;
    }
    return positions;
}

QString numberText(double value)
{
    // Comparing against 0 also catches -0.0, which would otherwise print as "-0". For example, 0.1
    // gives "0.1" and 1e20 gives twenty-one digits with no exponent.
    if (value == 0)
        return QStringLiteral("0");
    // 'f' never writes an exponent; the shortest precision never adds ".0".
    return QString::number(value, 'f', QLocale::FloatingPointShortest);
}
