#pragma once

#include "print_tables.h"
#include "report_template.h"

#include <QImage>
#include <QList>
#include <QPageLayout>
#include <QPointF>

class QPagedPaintDevice;
class QPainter;

// Drawing one element, shared by the renderer and the designer. Coordinates
// are report units, hundredths of a millimetre: fonts get whole pixel sizes
// in these units, so text measures the same on every device.
namespace ReportPainting {

inline constexpr double Unit = 100;

QFont fontFor(const Report::ReportTemplate &report, const Report::Element &element);
// A text element's height in millimetres for the text, padding included.
double textHeight(const Report::ReportTemplate &report, const Report::Element &element, const QString &text);
// The width in millimetres the text needs on one line, padding included.
double textWidth(const Report::ReportTemplate &report, const Report::Element &element, const QString &text);
void paintElement(QPainter &painter, const Report::Element &element, const QRectF &rect, const QFont &font,
                  const QString &text, const QImage &picture);

} // namespace ReportPainting

// Lays a template out with the print data and draws it: the one renderer for
// printers, PDF files and the preview. The detail band repeats for each line;
// a long run breaks across pages, each new page repeating the page and column
// headers. A roll page is exactly as long as its content. A list's columns are
// sized for the values of the print (list_columns.h), and elements whose
// hide-when-empty field prints empty are left out.
class ReportRenderer
{
public:
    // A list's columns as the template draws them, or sized for the values
    // (what a printer in its own characters needs, and what a picture looks best with).
    enum class Columns { Fitted, AsDesigned };

    ReportRenderer(Report::ReportTemplate report, PrintData data, QImage qrCode = {}, Columns columns = Columns::Fitted);

    const Report::ReportTemplate &report() const { return m_report; }
    // The printed page in millimetres (for a roll, as long as the content).
    QSizeF pageSize() const { return m_pageSize; }
    QPageLayout pageLayout() const;
    int pageCount() const { return int(m_pages.size()); }

    // painter draws in device pixels at the given resolution.
    void paintPage(QPainter &painter, int index, double dotsPerMillimetre) const;

    // One element as a page prints it: its place on the page in millimetres
    // and its text with the fields filled in. Elements left out are not listed.
    struct PlacedElement
    {
        const Report::Element *element;
        QRectF rect;
        QString text;
    };
    QList<PlacedElement> placedElements(int index) const;
    // Draws every page; false when the device cannot be painted on.
    bool render(QPagedPaintDevice &device) const;

private:
    struct Placed
    {
        const Report::Band *band;
        QPointF origin;   // millimetres on the page
        double height;
        int line;         // the XiangXi line of a detail band, otherwise -1
    };
    using Page = QList<Placed>;

    void layOut();
    void layOutLabels();
    void layOutBands();
    // Where each element of a band goes (relative to the band) and how high
    // the band gets, once its growing texts are measured.
    struct Arranged
    {
        QList<QRectF> rects;
        QList<bool> shown;
        double height = 0;
    };
    Arranged collapse(const Report::Band &band, int line) const;
    Arranged arrange(const Report::Band &band, int line) const;
    double bandHeight(const Report::Band &band, int line) const { return arrange(band, line).height; }
    QString resolve(const QString &text, int page, int line) const;
    QImage pictureOf(const Report::Element &element) const;

    Report::ReportTemplate m_report;
    PrintData m_data;
    QImage m_qrCode;
    QSizeF m_pageSize;
    QList<Page> m_pages;
};
