#pragma once

#include <QString>

#include <functional>

class QPagedPaintDevice;
class QWidget;
class ReportRenderer;

// Where a finished report goes: the default printer, a printer chosen in the
// print dialog, or a PDF file. Without any installed printer a print offers a
// PDF file instead of failing silently.
namespace PrintOutput {

enum class Outcome { Printed, Cancelled, Failed };

struct Result
{
    Outcome outcome = Outcome::Failed;
    QString error;
};

Result printDirect(const ReportRenderer &renderer, QWidget *parent);
// Pages painted by a function (a chart), on the default printer or, without
// one, into a PDF file the user names.
Result printDirect(const QString &title, const std::function<bool(QPagedPaintDevice &)> &paint, QWidget *parent);
Result printWithDialog(const ReportRenderer &renderer, QWidget *parent);
// Asks for a file name, then writes the PDF.
Result exportPdf(const ReportRenderer &renderer, QWidget *parent);
bool writePdf(const ReportRenderer &renderer, const QString &file, QString *error = nullptr);

// What the machine offers; tests replace it, an empty function restores the real one.
struct Environment
{
    std::function<bool()> hasPrinter;
    // The chosen PDF file, or empty when the user cancelled.
    std::function<QString(QWidget *parent, const QString &caption, const QString &suggested)> choosePdfFile;
};
void setEnvironment(const Environment &environment);

} // namespace PrintOutput
