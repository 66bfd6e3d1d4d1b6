#include "sheet_reader.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QMap>
#include <QXmlStreamReader>

#include <freexl.h>
#include <minizip/unzip.h>

#include <cmath>

namespace {

using CellMap = QMap<int, QStringList>;

void place(CellMap &rows, int row, int column, const QString &text)
{
    if (row < 1 || column < 0)
        return;
    QStringList &cells = rows[row];
    while (cells.size() <= column)
        cells << QString();
    cells[column] = text;
}

Sheet toSheet(const QString &name, const CellMap &rows)
{
    Sheet sheet{name, {}};
    for (auto it = rows.cbegin(); it != rows.cend(); ++it)
        sheet.rows << SheetRow{it.key(), it.value()};
    return sheet;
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
    XlsFile(const XlsFile &) = delete;
    XlsFile &operator=(const XlsFile &) = delete;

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
                const std::optional<QString> text = cell(row, column);
                if (text)
                    place(rows, int(row) + 1, column, *text);
            }
        }
        return toSheet(QString::fromUtf8(name), rows);
    }

private:
    std::optional<QString> cell(unsigned int row, unsigned short column) const
    {
        FreeXL_CellValue value;
        if (freexl_get_cell_value(m_handle, row, column, &value) != FREEXL_OK)
            return std::nullopt;
        switch (value.type) {
        case FREEXL_CELL_INT:
            return QString::number(value.value.int_value);
        case FREEXL_CELL_DOUBLE:
            return numberText(value.value.double_value);
        case FREEXL_CELL_TEXT:
        case FREEXL_CELL_SST_TEXT:
        case FREEXL_CELL_DATE:
        case FREEXL_CELL_DATETIME:
        case FREEXL_CELL_TIME:
            return QString::fromUtf8(value.value.text_value);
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
        const QString workbook = target(QString(), QStringLiteral("_rels/.rels"), QStringLiteral("/officeDocument"))
                                     .value_or(QStringLiteral("xl/workbook.xml"));
        const auto [name, relation] = firstSheetEntry(workbook);
        if (relation.isEmpty())
            return std::nullopt;
        const QString folder = workbook.section(QLatin1Char('/'), 0, -2);
        const QString relations = folder + QStringLiteral("/_rels/") + workbook.section(QLatin1Char('/'), -1)
                                  + QStringLiteral(".rels");
        const std::optional<QString> sheetPart = targetById(folder, relations, relation);
        if (!sheetPart)
            return std::nullopt;
        const std::optional<QString> stringsPart = target(folder, relations, QStringLiteral("/sharedStrings"));
        m_strings = stringsPart ? sharedStrings(entry(*stringsPart)) : QStringList();
        const QByteArray xml = entry(*sheetPart);
        if (xml.isEmpty())
            return std::nullopt;
        return cells(name, xml);
    }

private:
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
        if (target.startsWith(QLatin1Char('/')))
            return target.mid(1);
        return QDir::cleanPath(folder.isEmpty() ? target : folder + QLatin1Char('/') + target);
    }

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
            QString relation;
            for (const QXmlStreamAttribute &attribute : reader.attributes()) {
                if (attribute.name() == QLatin1String("id"))
                    relation = attribute.value().toString();
            }
            return {reader.attributes().value(QLatin1String("name")).toString(), relation};
        }
        return {};
    }

    // The text of an <si> or <is>: its <t>, or its rich-text runs' <t>s, never
    // the phonetic reading in <rPh>.
    static QString stringItem(QXmlStreamReader &reader)
    {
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
        int column = 0;
        qsizetype i = 0;
        for (; i < text.size() && text.at(i).isLetter(); ++i)
            column = column * 26 + (text.at(i).toUpper().unicode() - 'A' + 1);
        return {text.mid(i).toInt(), column - 1};
    }

    QString cellText(const QString &type, const QString &value) const
    {
        if (type == QLatin1String("s"))
            return m_strings.value(value.toInt());
        if (type == QLatin1String("b"))
            return value.trimmed() == QLatin1String("1") ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
        if (type.isEmpty() || type == QLatin1String("n")) {
            bool ok = false;
            const double number = value.toDouble(&ok);
            return ok ? numberText(number) : value;
        }
        return value;   // str, inlineStr, e, d: the text as written
    }

    // Reads one <c> up to its end; nothing when it holds no value.
    std::optional<QString> cellValue(QXmlStreamReader &reader) const
    {
        const QString type = reader.attributes().value(QLatin1String("t")).toString();
        std::optional<QString> value;
        while (!reader.atEnd()) {
            const QXmlStreamReader::TokenType token = reader.readNext();
            if (token == QXmlStreamReader::EndElement && reader.name() == QLatin1String("c"))
                break;
            if (token != QXmlStreamReader::StartElement)
                continue;
            if (reader.name() == QLatin1String("v"))
                value = reader.readElementText();
            else if (reader.name() == QLatin1String("is"))
                value = stringItem(reader);
            else
                reader.skipCurrentElement();
        }
        if (!value)
            return std::nullopt;
        return cellText(type, *value);
    }

    std::optional<Sheet> cells(const QString &name, const QByteArray &xml) const
    {
        CellMap rows;
        QXmlStreamReader reader(xml);
        int row = 0;
        int column = -1;
        while (!reader.atEnd()) {
            if (reader.readNext() != QXmlStreamReader::StartElement)
                continue;
            if (reader.name() == QLatin1String("row")) {
                const int number = reader.attributes().value(QLatin1String("r")).toInt();
                row = number > 0 ? number : row + 1;
                column = -1;
            } else if (reader.name() == QLatin1String("c")) {
                const QStringView r = reader.attributes().value(QLatin1String("r"));
                column = r.isEmpty() ? column + 1 : reference(r).second;
                if (const std::optional<QString> text = cellValue(reader))
                    place(rows, row, column, *text);
            }
        }
        if (reader.hasError())
            return std::nullopt;
        return toSheet(name, rows);
    }

    unzFile m_zip = nullptr;
    QStringList m_strings;
};

enum class Format { Unknown, Xls, Xlsx };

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
        return XlsFile(file).firstSheet();
    case Format::Xlsx:
        return XlsxFile(file).firstSheet();
    case Format::Unknown:
        break;
    }
    return std::nullopt;
}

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
    if (value == 0)
        return QStringLiteral("0");
    // 'f' never writes an exponent; the shortest precision never adds ".0".
    return QString::number(value, 'f', QLocale::FloatingPointShortest);
}
