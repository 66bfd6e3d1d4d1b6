#pragma once

#include "print_font.h"

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QMarginsF>
#include <QRectF>
#include <QString>

#include <optional>

// A report template: the page, the bands and the elements on them. Lengths are
// millimetres, font sizes points. Texts may hold the fields [NeiRong.字段],
// [XiangXi.字段], [Page], [Pages], [Row] and [RowCount]; nothing in a template
// is executed. The file format is described in docs/report-templates.md.
namespace Report {

inline const QString DefaultFontFamily = PrintFont::Family;
// The picture that receives the QR code of the print window.
inline const QString QrPictureName = QStringLiteral("Picture1");

enum class BandKind { Title, PageHeader, ColumnHeader, Detail, Summary, PageFooter, Label };
enum class ElementKind { Text, Line, Frame, Picture };

enum FrameSide { NoSide = 0, LeftSide = 1, TopSide = 2, RightSide = 4, BottomSide = 8, AllSides = 15 };

struct Font
{
    QString family;   // empty: the report's font
    double size = 0;  // 0: the report's size
    bool bold = false;
    bool italic = false;

    bool operator==(const Font &) const = default;
};

struct Element
{
    ElementKind kind = ElementKind::Text;
    QString name;
    // Relative to the band. A line runs from the top-left to the bottom-right
    // corner: a zero height makes it horizontal, a zero width vertical.
    QRectF rect;
    QString text;
    Font font;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    bool wordWrap = true;
    bool grow = false;        // the band grows when the text needs more room
    int frame = NoSide;       // FrameSide flags of a text
    double lineWidth = 0.2;   // of lines, frames and text frames
    QColor color = Qt::black;
    QColor fill;              // invalid: transparent
    QByteArray image;         // PNG or JPEG bytes of a picture
    bool keepAspect = true;
    // A field such as "[NeiRong.内容7]": when it prints as empty text, the element
    // is left out and the height it stood in closes up unless something else stands there.
    QString hideWhenEmpty;

    bool operator==(const Element &) const = default;
};

struct Band
{
    BandKind kind = BandKind::Detail;
    double height = 10;
    QList<Element> elements;

    bool operator==(const Band &) const = default;
};

// Label sheets: a grid of labels, each one drawing the label band.
struct LabelGrid
{
    int columns = 0;
    int rows = 0;
    double width = 0;
    double height = 0;
    double gapX = 0;
    double gapY = 0;
    int count = 0;   // 0: the whole sheet

    bool isActive() const { return columns > 0 && rows > 0 && width > 0 && height > 0; }
    bool operator==(const LabelGrid &) const = default;
};

struct Page
{
    QString size = QStringLiteral("A4");   // A4, A5, roll80, roll58, custom
    double width = 210;
    double height = 297;                   // 0: the page is as long as its content (rolls)
    bool landscape = false;
    QMarginsF margins{10, 10, 10, 10};
    LabelGrid labels;

    bool followsContent() const { return height <= 0; }
    // Width and height as printed, after the orientation.
    double printedWidth() const { return landscape && !followsContent() ? height : width; }
    double printedHeight() const { return landscape && !followsContent() ? width : height; }
    bool operator==(const Page &) const = default;
};

// The preset page sizes the designer offers.
struct PagePreset
{
    QString id;
    QString caption;
    double width;
    double height;
};
QList<PagePreset> pagePresets();

QString bandKindId(BandKind kind);
QString bandCaption(BandKind kind);
QList<BandKind> bandKinds();

struct ReportTemplate
{
    QString title;
    Page page;
    Font font{DefaultFontFamily, 9, false, false};
    QList<Band> bands;   // at most one band of each kind, in the order of bandKinds()

    const Band *band(BandKind kind) const;
    Band *band(BandKind kind);
    // Adds the band in its place when missing.
    Band &ensureBand(BandKind kind);
    // The element's font with the report's family and size filled in.
    Font effectiveFont(const Element &element) const;
    bool operator==(const ReportTemplate &) const = default;
};

// Reads a template; on failure the reason, with its line, is in error.
std::optional<ReportTemplate> fromXml(const QByteArray &xml, QString *error);
QByteArray toXml(const ReportTemplate &report);

} // namespace Report
