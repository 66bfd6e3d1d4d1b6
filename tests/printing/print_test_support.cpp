/*
 * Helpers for the printing tests. They build PrintData whose every header and line value is a
 * distinct marker that can be found again in output, and run the pdftotext, pdftoppm and zbarimg
 * programs named by the PDFTOTEXT, PDFTOPPM and ZBARIMG macros, parsing what they print.
 * PdfPrinter installs a PrintOutput environment whose first function returns false and whose
 * second names each requested file print-1.pdf, print-2.pdf and so on in its folder; on
 * destruction it installs an empty environment. Every tool call goes through run, so a missing
 * tool or a timeout yields empty output rather than an error.
 */
#include "print_test_support.h"

#include "print_output.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStringDecoder>

namespace PrintTest {

namespace {

// Returns the tool's standard output. An empty program, a failed start or a run over 60 s returns
// empty output and leaves *exitCode untouched.
QByteArray run(const QString &program, const QStringList &arguments, int *exitCode = nullptr)
{
    if (program.isEmpty())
        return {};
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000))
        return {};
    if (exitCode)
        *exitCode = process.exitCode();
    return process.readAllStandardOutput();
}

} // namespace

QString headerMarker(const QString &field)
{
    // The main title gets the company short name instead of a marker.
    if (field == QStringLiteral("总标题名称"))
        return CompanyShortName;
    // Two-digit index of the field: index 5 gives "H05"; a field not in the list gives "H-1".
    return QStringLiteral("H%1").arg(PrintTables::headerFields().indexOf(field), 2, 10, QLatin1Char('0'));
}

QString lineMarker(int line, int lineCount, int column)
{
    const QChar row = line == 0 ? QLatin1Char('A') : line == lineCount - 1 ? QLatin1Char('Z') : QLatin1Char('M');
    return QLatin1Char('@') + row + QString::number(column, 16).toUpper();
}

PrintData sampleData(int lineCount)
{
    PrintData data;
    for (const QString &field : PrintTables::headerFields())
        data.header.insert(field, headerMarker(field));
    for (int line = 0; line < lineCount; ++line) {
        QHash<QString, QString> values;
        for (int column = 1; column <= PrintTables::ContentCount; ++column)
            values.insert(PrintTables::contentField(column), lineMarker(line, lineCount, column));
        data.lines << values;
    }
    return data;
}

QString pdfText(const QString &pdf, int page)
{
    QStringList arguments{QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8")};
    // Page 0 reads the whole document; otherwise -f and -l limit output to one page, and "-" sends
    // it to standard output.
    if (page > 0)
        arguments << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l") << QString::number(page);
    return QString::fromUtf8(run(QStringLiteral(PDFTOTEXT), arguments << pdf << QStringLiteral("-")));
}

QList<PdfWord> pdfWords(const QString &pdf, int page)
{
    // With -bbox, pdftotext writes HTML with one word element per word and its coordinates.
    const QString html = QString::fromUtf8(run(QStringLiteral(PDFTOTEXT),
                                               {QStringLiteral("-bbox"), QStringLiteral("-enc"), QStringLiteral("UTF-8"),
                                                QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                                                QString::number(page), pdf, QStringLiteral("-")}));
    static const QRegularExpression word(QStringLiteral(
        "<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
    QList<PdfWord> words;
    for (auto it = word.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        QString text = match.captured(5);
        // &amp; is decoded last so that "&amp;lt;" becomes "&lt;", not "<".
        text.replace(QStringLiteral("&lt;"), QStringLiteral("<"))
            .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
            .replace(QStringLiteral("&quot;"), QStringLiteral("\""))
            .replace(QStringLiteral("&apos;"), QStringLiteral("'"))
            .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
        words << PdfWord{text, QRectF(QPointF(match.captured(1).toDouble(), match.captured(2).toDouble()),
                                      QPointF(match.captured(3).toDouble(), match.captured(4).toDouble()))};
    }
    return words;
}

// Empty output, for example a missing tool, counts 0 pages.
int pdfPageCount(const QString &pdf)
{
    // pdftotext ends every page with a form feed.
    return int(pdfText(pdf).count(QLatin1Char('\f')));
}

QString pdfPageImage(const QString &pdf, int page, int dotsPerInch)
{
    // The image is written next to the PDF: "/tmp/print-1.pdf" gives "/tmp/print-1-page".
    // -singlefile makes pdftoppm write that base plus ".png" with no page suffix. The path is
    // returned even if the tool failed.
    const QString base = QFileInfo(pdf).absoluteDir().filePath(QFileInfo(pdf).completeBaseName() + QStringLiteral("-page"));
    run(QStringLiteral(PDFTOPPM), {QStringLiteral("-png"), QStringLiteral("-singlefile"), QStringLiteral("-r"),
                                   QString::number(dotsPerInch), QStringLiteral("-f"), QString::number(page),
                                   QStringLiteral("-l"), QString::number(page), pdf, base});
    return base + QStringLiteral(".png");
}

QStringList decodeQrCodes(const QString &image)
{
    // Raw bytes, so that the test decodes them as the program encoded them.
    const QByteArray output = run(QStringLiteral(ZBARIMG),
                                  {QStringLiteral("--quiet"), QStringLiteral("--raw"), QStringLiteral("-Sbinary"),
                                   QStringLiteral("-Sqrcode.enable"), image});
    if (output.isEmpty())
        return {};
    QStringDecoder fromGb18030("GB18030");
    QString text = fromGb18030.decode(output);
    // zbarimg ends its output with a newline, which is dropped before returning.
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return {text};
}

bool toolsAvailable()
{
    // Only checks that the macros are non-empty, not that the programs exist.
    return !QStringLiteral(PDFTOTEXT).isEmpty() && !QStringLiteral(PDFTOPPM).isEmpty()
           && !QStringLiteral(ZBARIMG).isEmpty();
}

PdfPrinter::PdfPrinter(const QString &folder)
    : m_folder(folder)
{
    // A pending cancel answers one file request with an empty name and is then cleared. Otherwise
    // the next name is numbered from the files so far: after two files it is print-3.pdf.
    PrintOutput::setEnvironment({[] { return false; },
                                 [this](QWidget *, const QString &, const QString &) {
                                     if (m_cancelNext) {
                                         m_cancelNext = false;
                                         return QString();
                                     }
                                     m_files << QDir(m_folder).filePath(QStringLiteral("print-%1.pdf").arg(m_files.size() + 1));
                                     return m_files.last();
                                 }});
}

PdfPrinter::~PdfPrinter()
{
    // The installed lambda captures this, so it is replaced before the printer is destroyed.
    PrintOutput::setEnvironment({});
}

} // namespace PrintTest
