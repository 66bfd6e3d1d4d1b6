/*
 * Sends a rendered report or a painted chart to a printer or a PDF file. Every path first asks one
 * replaceable Environment whether a printer is installed, and the same Environment chooses the PDF
 * file. Without a printer, the direct paths fall back to savePdf: it suggests a file named from
 * the title and a stamp inside a writable folder, then writes to whatever file the chooser
 * returns. The dialog path instead presets that suggested file as the print output. Each path
 * returns a Result: Printed, Cancelled when no file or dialog was accepted, or Failed with a
 * message naming the printer or the file.
 */
#include "print_output.h"

#include "report_renderer.h"
#include "text_formats.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStandardPaths>

namespace PrintOutput {

namespace {

bool realHasPrinter()
{
    // Any installed printer counts; whether one is set as the default is not checked here.
    return !QPrinterInfo::availablePrinterNames().isEmpty();
}

QString realChoosePdfFile(QWidget *parent, const QString &caption, const QString &suggested)
{
    // The extension is added by hand, so a typed name "report" becomes "report.pdf". A name
    // already ending in ".PDF" is kept, since the test ignores case. An empty name means the user
    // cancelled and is passed on unchanged.
    QString file = QFileDialog::getSaveFileName(parent, caption, suggested,
                                                QStringLiteral("PDF 文件 (*.pdf)"));
    if (!file.isEmpty() && !file.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
        file += QStringLiteral(".pdf");
    return file;
}

Environment &environment()
{
    // Built on first use and shared by every call. setEnvironment overwrites its two functions in
    // place, so all later calls see the replacement.
    static Environment current{realHasPrinter, realChoosePdfFile};
    return current;
}

bool isWritableFolder(const QString &folder)
{
    const QFileInfo info(folder);
    return !folder.isEmpty() && info.isDir() && info.isWritable();
}

// A folder the file can be written to: the documents folder, made when it is
// the usual one in the home folder and still missing; otherwise the home
// folder, or the temporary one.
QString pdfFolder()
{
    // The documents folder is created only when it is the standard Documents folder under home; a
    // location configured elsewhere is never created here.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (QDir::cleanPath(documents) == QDir::cleanPath(QDir::homePath() + QStringLiteral("/Documents")))
        QDir().mkpath(documents);
    for (const QString &folder : {documents, QDir::homePath()}) {
        if (isWritableFolder(folder))
            return folder;
    }
    // Reached only when neither documents nor home is a writable folder.
    return QDir::tempPath();
}

QString suggestedFile(const QString &title)
{
    // A title "Sales" gives <folder>/Sales_<stamp>.pdf; an empty title uses the default name in
    // its place.
    return QDir(pdfFolder()).filePath((title.isEmpty() ? QStringLiteral("打印") : title) + QLatin1Char('_')
                                 + TextFormats::stamp() + QStringLiteral(".pdf"));
}

QString suggestedFile(const ReportRenderer &renderer)
{
    return suggestedFile(renderer.report().title);
}

using PdfWrite = std::function<bool(const QString &file, QString *error)>;

Result savePdf(const QString &title, const PdfWrite &write, QWidget *parent, const QString &caption)
{
    // The suggestion is only a starting point: the chooser returns the final path, or an empty one
    // on cancel.
    const QString file = environment().choosePdfFile(parent, caption, suggestedFile(title));
    if (file.isEmpty())
        return {Outcome::Cancelled, {}};
    QString error;
    // The write callback fills error itself when it fails; savePdf only forwards that message.
    if (write(file, &error))
        return {Outcome::Printed, {}};
    return {Outcome::Failed, error};
}

Result savePdf(const ReportRenderer &renderer, QWidget *parent, const QString &caption)
{
    return savePdf(
        renderer.report().title,
        [&renderer](const QString &file, QString *error) { return writePdf(renderer, file, error); }, parent, caption);
}

const QString NoPrinterCaption = QStringLiteral("没有安装打印机，请选择保存 PDF 文件的位置");

Result renderOn(const ReportRenderer &renderer, QPrinter &printer)
{
    if (renderer.render(printer))
        return {Outcome::Printed, {}};
    return {Outcome::Failed, QStringLiteral("打印机“%1”无法打印").arg(printer.printerName())};
}

} // namespace

Result printDirect(const ReportRenderer &renderer, QWidget *parent)
{
    if (!environment().hasPrinter())
        return savePdf(renderer, parent, NoPrinterCaption);
    // A default QPrinter takes the system's default printer. When that leaves the name empty, the
    // first installed name is used; value(0) gives an empty name if the list is empty.
    QPrinter printer(QPrinter::HighResolution);
    if (printer.printerName().isEmpty())
        printer.setPrinterName(QPrinterInfo::availablePrinterNames().value(0));
    return renderOn(renderer, printer);
}

Result printDirect(const QString &title, const std::function<bool(QPagedPaintDevice &)> &paint, QWidget *parent)
{
    if (!environment().hasPrinter()) {
        // title and paint are captured by reference. This works because savePdf calls the lambda
        // before this function returns.
        const PdfWrite write = [&title, &paint](const QString &file, QString *error) {
            QPdfWriter writer(file);
            // Charts are written at 300 dpi, while writePdf writes reports at 1200.
            writer.setResolution(300);
            writer.setCreator(QStringLiteral("QHClient"));
            writer.setTitle(title);
            if (paint(writer))
                return true;
            *error = QStringLiteral("无法写入文件“%1”").arg(QDir::toNativeSeparators(file));
            return false;
        };
        return savePdf(title, write, parent, NoPrinterCaption);
    }
    QPrinter printer(QPrinter::HighResolution);
    if (printer.printerName().isEmpty())
        printer.setPrinterName(QPrinterInfo::availablePrinterNames().value(0));
    if (paint(printer))
        return {Outcome::Printed, {}};
    return {Outcome::Failed, QStringLiteral("打印机“%1”无法打印").arg(printer.printerName())};
}

Result printWithDialog(const ReportRenderer &renderer, QWidget *parent)
{
    QPrinter printer(QPrinter::HighResolution);
    // The layout is set before the dialog opens, so the dialog shows the report's paper and
    // orientation.
    printer.setPageLayout(renderer.pageLayout());
    // Without a printer, the dialog can still print to a file, and its output name is preset to
    // the suggested PDF path.
    if (!environment().hasPrinter())
        printer.setOutputFileName(suggestedFile(renderer));
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(QStringLiteral("选择打印机"));
    if (dialog.exec() != QDialog::Accepted)
        return {Outcome::Cancelled, {}};
    return renderOn(renderer, printer);
}

Result exportPdf(const ReportRenderer &renderer, QWidget *parent)
{
    return savePdf(renderer, parent, QStringLiteral("导出 PDF 文件"));
}

bool writePdf(const ReportRenderer &renderer, const QString &file, QString *error)
{
    QPdfWriter writer(file);
    writer.setResolution(1200);
    writer.setCreator(QStringLiteral("QHClient"));
    writer.setTitle(renderer.report().title);
    if (renderer.render(writer))
        return true;
    // error is optional; a null pointer only suppresses the message.
    if (error)
        *error = QStringLiteral("无法写入文件“%1”").arg(QDir::toNativeSeparators(file));
    return false;
}

void setEnvironment(const Environment &replacement)
{
    // Each member is restored separately when its replacement is empty, so a test can replace just
    // one of the two functions.
    environment().hasPrinter = replacement.hasPrinter ? replacement.hasPrinter : realHasPrinter;
    environment().choosePdfFile = replacement.choosePdfFile ? replacement.choosePdfFile : realChoosePdfFile;
}

} // namespace PrintOutput
