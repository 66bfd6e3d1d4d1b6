#pragma once

#include "print_tables.h"

#include <QImage>
#include <QRectF>
#include <QString>
#include <QStringList>

// What the printing tests share: sample print data whose every value can be
// found again in a PDF, and the outside tools that read PDFs and QR codes.
namespace PrintTest {

inline const QString CompanyShortName = QStringLiteral("青禾母婴生活馆");

// Header values are markers "H00".."H27" (the main title is Chinese);
// line values are "@" + A (first line), M (middle) or Z (last) + the column in hex.
QString headerMarker(const QString &field);
QString lineMarker(int line, int lineCount, int column);
PrintData sampleData(int lineCount);

// Empty when the tool is missing or fails.
QString pdfText(const QString &pdf, int page = 0);
// A word of a PDF page as pdftotext finds it, its box in points.
struct PdfWord
{
    QString text;
    QRectF box;
};
QList<PdfWord> pdfWords(const QString &pdf, int page = 1);
int pdfPageCount(const QString &pdf);
QString pdfPageImage(const QString &pdf, int page, int dotsPerInch);
// The texts of the QR codes found in an image, decoded from GB18030.
QStringList decodeQrCodes(const QString &image);
bool toolsAvailable();

// Prints go to PDF files in a folder, as on a machine without a printer.
class PdfPrinter
{
public:
    explicit PdfPrinter(const QString &folder);
    ~PdfPrinter();
    PdfPrinter(const PdfPrinter &) = delete;
    PdfPrinter &operator=(const PdfPrinter &) = delete;

    QStringList files() const { return m_files; }
    void cancelNext() { m_cancelNext = true; }

private:
    QString m_folder;
    QStringList m_files;
    bool m_cancelNext = false;
};

} // namespace PrintTest

#include <QApplication>
#include <QTimer>

#include <functional>

namespace PrintTest {

// Acts on the next modal window of type T once it is shown (for windows
// that are shown with exec()).
template<class T>
void whenModal(std::function<void(T *)> act)
{
    auto *timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        auto *window = qobject_cast<T *>(QApplication::activeModalWidget());
        if (!window || !window->isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        act(window);
    });
    timer->start();
}

} // namespace PrintTest
