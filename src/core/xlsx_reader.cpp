#include "xlsx_reader.h"

#include <QFile>
#include <QXmlStreamReader>

#include <minizip/unzip.h>

namespace {

QByteArray entry(unzFile zip, const char *name)
{
    if (unzLocateFile(zip, name, 0) != UNZ_OK || unzOpenCurrentFile(zip) != UNZ_OK)
        return {};
    QByteArray data;
    char buffer[8192];
    int read = 0;
    while ((read = unzReadCurrentFile(zip, buffer, sizeof buffer)) > 0)
        data.append(buffer, read);
    unzCloseCurrentFile(zip);
    return data;
}

QStringList sharedStrings(const QByteArray &xml)
{
    QStringList strings;
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (reader.name() == QLatin1String("si"))
            strings << QString();
        else if (reader.name() == QLatin1String("t") && !strings.isEmpty())
            strings.last() += reader.readElementText();
    }
    return strings;
}

// "C12" -> column 2, row 11.
std::pair<int, int> cellPosition(const QString &reference)
{
    int column = 0;
    int i = 0;
    for (; i < reference.size() && reference.at(i).isLetter(); ++i)
        column = column * 26 + (reference.at(i).toUpper().unicode() - 'A' + 1);
    return {reference.mid(i).toInt() - 1, column - 1};
}

} // namespace

XlsxContent readXlsx(const QString &file)
{
    XlsxContent content;
    unzFile zip = unzOpen64(QFile::encodeName(file).constData());
    if (!zip)
        return content;
    const QStringList strings = sharedStrings(entry(zip, "xl/sharedStrings.xml"));
    QXmlStreamReader workbook(entry(zip, "xl/workbook.xml"));
    while (!workbook.atEnd()) {
        if (workbook.readNext() == QXmlStreamReader::StartElement && workbook.name() == QLatin1String("sheet")) {
            content.sheetName = workbook.attributes().value(QLatin1String("name")).toString();
            break;
        }
    }
    QXmlStreamReader sheet(entry(zip, "xl/worksheets/sheet1.xml"));
    unzClose(zip);
    std::pair<int, int> position;
    bool shared = false;
    while (!sheet.atEnd()) {
        if (sheet.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (sheet.name() == QLatin1String("c")) {
            position = cellPosition(sheet.attributes().value(QLatin1String("r")).toString());
            shared = sheet.attributes().value(QLatin1String("t")) == QLatin1String("s");
        } else if (sheet.name() == QLatin1String("v")) {
            const QString value = sheet.readElementText();
            QStringList &row = content.rows[position.first];
            while (row.size() <= position.second)
                row << QString();
            row[position.second] = shared ? strings.value(value.toInt()) : value;
        }
    }
    return content;
}
