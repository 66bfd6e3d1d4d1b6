/*
 * Reads and writes report templates as XML and answers the band and font lookups the template
 * structs declare. fromXml runs a private Reader over one QXmlStreamReader: readRoot sends each
 * child of <report> to the reader for the page, the font or a band. Every attribute helper leaves
 * its target untouched when the attribute is missing, so the struct defaults fill the gaps. Only
 * the first failure's message, prefixed with its line, is kept and handed back through error.
 * toXml walks the template the other way and leaves out attributes equal to the defaults the
 * reader keeps, so omitted values come back as those defaults. The band, element and side name
 * tables serve both directions.
 */
#include "report_template.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>
#include <cmath>
#include <array>

namespace Report {

namespace {

// A file is read only when its format attribute equals this and its version is not above
// FormatVersion; toXml writes both.
const QString FormatName = QStringLiteral("qh-report");
constexpr int FormatVersion = 1;
// Larger values are typing errors, not paper.
constexpr double MaxLength = 2000;

struct BandInfo
{
    BandKind kind;
    const char *id;
    const char16_t *caption;
};

// The order here is the band order: bandOrder returns an index into it, ensureBand keeps
// ReportTemplate::bands sorted by it, and bandKinds lists it.
constexpr std::array<BandInfo, 7> bandInfos{{
    {BandKind::Title, "title", u"报表标题"},
    {BandKind::PageHeader, "page-header", u"页眉"},
    {BandKind::ColumnHeader, "column-header", u"列标题"},
    {BandKind::Detail, "detail", u"明细（每行 XiangXi）"},
    {BandKind::Summary, "summary", u"汇总"},
    {BandKind::PageFooter, "page-footer", u"页脚"},
    {BandKind::Label, "label", u"标签"},
}};

struct ElementInfo
{
    ElementKind kind;
    const char *tag;
};

// writeElement indexes this table by the ElementKind value, so the entries must stay in the enum's
// order Text, Line, Frame, Picture.
constexpr std::array<ElementInfo, 4> elementInfos{{
    {ElementKind::Text, "text"},
    {ElementKind::Line, "line"},
    {ElementKind::Frame, "frame"},
    {ElementKind::Picture, "picture"},
}};

struct SideInfo
{
    FrameSide side;
    const char *id;
};

// frameText lists a frame's sides in this order, so LeftSide|BottomSide is written as "left
// bottom".
constexpr std::array<SideInfo, 4> sideInfos{{
    {LeftSide, "left"}, {TopSide, "top"}, {RightSide, "right"}, {BottomSide, "bottom"}}};

// The position of kind in bandInfos, e.g. Detail gives 3; bandKindId, bandCaption and ensureBand
// use it as index and sort key.
int bandOrder(BandKind kind)
{
    return int(std::find_if(bandInfos.begin(), bandInfos.end(), [kind](const BandInfo &info) {
                   return info.kind == kind;
               }) - bandInfos.begin());
}

// Reads one element or band; a failure stops the whole template with a message.
class Reader
{
public:
    explicit Reader(const QByteArray &xml)
        : m_xml(xml)
    {
    }

    std::optional<ReportTemplate> read(QString *error);

private:
    bool fail(const QString &message);
    bool readRoot(ReportTemplate &report);
    bool readPage(Page &page);
    bool readLabels(LabelGrid &labels);
    bool readFont(Font &font);
    bool readReportFont(Font &font);
    bool readBand(ReportTemplate &report);
    bool readElement(ElementKind kind, Element &element);
    bool readTextStyle(Element &element);
    bool number(const QString &attribute, double &value, double minimum = 0, double maximum = MaxLength);
    bool integer(const QString &attribute, int &value, int maximum);
    bool flag(const QString &attribute, bool &value);
    bool color(const QString &attribute, QColor &value);
    bool alignment(Qt::Alignment &value);
    bool frameSides(int &value);
    QString attribute(const QString &name) const { return m_xml.attributes().value(name).toString(); }
    bool has(const QString &name) const { return m_xml.attributes().hasAttribute(name); }

    QXmlStreamReader m_xml;
    QString m_error;
};

// Succeeds only when readRoot succeeded and the stream reported no error. A stream error with no
// message of the reader's own, such as malformed XML, is reported with the stream's line and text;
// otherwise the first message from fail is used.
std::optional<ReportTemplate> Reader::read(QString *error)
{
    ReportTemplate report;
    const bool ok = readRoot(report);
    if (ok && !m_xml.hasError())
        return report;
    if (error) {
        *error = m_xml.hasError() && m_error.isEmpty()
                     ? QStringLiteral("第 %1 行：%2").arg(m_xml.lineNumber()).arg(m_xml.errorString())
                     : m_error;
    }
    return std::nullopt;
}

// Keeps only the first message, with the line the stream is at; returning false lets each caller
// end with return fail(...) and unwind.
bool Reader::fail(const QString &message)
{
    if (m_error.isEmpty())
        m_error = QStringLiteral("第 %1 行：%2").arg(m_xml.lineNumber()).arg(message);
    return false;
}

bool Reader::readRoot(ReportTemplate &report)
{
    // An empty stream gets its own message, but a stream error is left for read to report with the
    // stream's text.
    if (!m_xml.readNextStartElement())
        return m_xml.hasError() ? false : fail(QStringLiteral("文件是空的"));
    if (m_xml.name() != QLatin1String("report") || attribute(QStringLiteral("format")) != FormatName)
        return fail(QStringLiteral("不是打印模板文件"));
    // A missing or non-numeric version reads as 0 and is accepted.
    if (attribute(QStringLiteral("version")).toInt() > FormatVersion)
        return fail(QStringLiteral("模板版本太新"));
    report.title = attribute(QStringLiteral("title"));
    // Children may come in any order; each reader consumes its element up to the end tag so the
    // loop resumes at the next sibling. A repeated page or font updates only the attributes it
    // carries.
    while (m_xml.readNextStartElement()) {
        const auto tag = m_xml.name();
        bool ok = false;
        if (tag == QLatin1String("page"))
            ok = readPage(report.page);
        else if (tag == QLatin1String("font"))
            ok = readReportFont(report.font);
        else if (tag == QLatin1String("band"))
            ok = readBand(report);
        else
            ok = fail(QStringLiteral("未知的元素 <%1>").arg(tag));
        if (!ok)
            return false;
    }
    // A report font with an empty family or size 0 (which readFont allows) falls back to the
    // default family and 9 points, so effectiveFont always has values to fill in.
    if (report.font.family.isEmpty())
        report.font.family = DefaultFontFamily;
    if (report.font.size <= 0)
        report.font.size = 9;
    // readNextStartElement also returns false on a stream error, so the loop ending is not by
    // itself success.
    return !m_xml.hasError();
}

bool Reader::readPage(Page &page)
{
    if (has(QStringLiteral("size")))
        page.size = attribute(QStringLiteral("size"));
    // Margins start from the current values so a missing margin attribute keeps its default.
    double left = page.margins.left(), top = page.margins.top();
    double right = page.margins.right(), bottom = page.margins.bottom();
    // Width must be at least 10 mm; height may be 0, which Page::followsContent treats as a page
    // as long as its content.
    if (!number(QStringLiteral("width"), page.width, 10) || !number(QStringLiteral("height"), page.height)
        || !number(QStringLiteral("margin-left"), left) || !number(QStringLiteral("margin-top"), top)
        || !number(QStringLiteral("margin-right"), right) || !number(QStringLiteral("margin-bottom"), bottom))
        return false;
    page.margins = QMarginsF(left, top, right, bottom);
    // Any orientation but landscape, including none, means portrait.
    page.landscape = attribute(QStringLiteral("orientation")) == QLatin1String("landscape");
    // Checked against the unrotated width: width 80 with margins 45 and 35 gives 80 >= 80 and
    // fails.
    if (left + right >= page.width)
        return fail(QStringLiteral("页边距大于纸张宽度"));
    // Only <labels> may appear inside <page>; readLabels reads just its attributes, so
    // skipCurrentElement consumes the rest of it.
    while (m_xml.readNextStartElement()) {
        if (m_xml.name() != QLatin1String("labels"))
            return fail(QStringLiteral("未知的元素 <%1>").arg(m_xml.name()));
        if (!readLabels(page.labels))
            return false;
        m_xml.skipCurrentElement();
    }
    return true;
}

bool Reader::readLabels(LabelGrid &labels)
{
    // Missing attributes keep the grid's current values, so a <labels> with none leaves it
    // inactive; at most 50 columns, 100 rows and 5000 labels.
    return integer(QStringLiteral("columns"), labels.columns, 50) && integer(QStringLiteral("rows"), labels.rows, 100)
           && number(QStringLiteral("width"), labels.width) && number(QStringLiteral("height"), labels.height)
           && number(QStringLiteral("gap-x"), labels.gapX) && number(QStringLiteral("gap-y"), labels.gapY)
           && integer(QStringLiteral("count"), labels.count, 5000);
}

// Reads font attributes off the current element without consuming it, so a text element carries
// them among its own attributes.
bool Reader::readFont(Font &font)
{
    if (has(QStringLiteral("family")))
        font.family = attribute(QStringLiteral("family")).trimmed();
    return number(QStringLiteral("size"), font.size, 0, 200) && flag(QStringLiteral("bold"), font.bold)
           && flag(QStringLiteral("italic"), font.italic);
}

// After its attributes the rest of <font> is skipped, so the root loop continues at the next
// sibling.
bool Reader::readReportFont(Font &font)
{
    if (!readFont(font))
        return false;
    m_xml.skipCurrentElement();
    return true;
}

bool Reader::readBand(ReportTemplate &report)
{
    const QString id = attribute(QStringLiteral("kind"));
    const auto info = std::find_if(bandInfos.begin(), bandInfos.end(),
                                   [&id](const BandInfo &band) { return id == QLatin1String(band.id); });
    if (info == bandInfos.end())
        return fail(QStringLiteral("未知的区域 \"%1\"").arg(id));
    // Each kind may appear once; the check runs before any elements are read.
    if (report.band(info->kind))
        return fail(QStringLiteral("区域 \"%1\" 重复").arg(id));
    Band band;
    band.kind = info->kind;
    if (!number(QStringLiteral("height"), band.height))
        return false;
    // Each child names its element kind by its tag; readElement consumes it completely.
    while (m_xml.readNextStartElement()) {
        const auto tag = m_xml.name();
        const auto element = std::find_if(elementInfos.begin(), elementInfos.end(),
                                          [&tag](const ElementInfo &e) { return tag == QLatin1String(e.tag); });
        if (element == elementInfos.end())
            return fail(QStringLiteral("未知的元素 <%1>").arg(tag));
        Element item;
        if (!readElement(element->kind, item))
            return false;
        band.elements << item;
    }
    // ensureBand inserts an empty band at its place in band order and the read band replaces it,
    // so bands end up sorted however the file orders them.
    report.ensureBand(band.kind) = band;
    return true;
}

bool Reader::readElement(ElementKind kind, Element &element)
{
    element.kind = kind;
    element.name = attribute(QStringLiteral("name"));
    element.hideWhenEmpty = attribute(QStringLiteral("hide-when-empty")).trimmed();
    // Coordinates and sizes range from 0 to MaxLength and line-width from 0 to 10; line-width,
    // color and fill are accepted on every kind.
    double x = 0, y = 0, width = 0, height = 0;
    if (!number(QStringLiteral("x"), x) || !number(QStringLiteral("y"), y)
        || !number(QStringLiteral("width"), width) || !number(QStringLiteral("height"), height)
        || !number(QStringLiteral("line-width"), element.lineWidth, 0, 10)
        || !color(QStringLiteral("color"), element.color) || !color(QStringLiteral("fill"), element.fill))
        return false;
    element.rect = QRectF(x, y, width, height);
    if (kind == ElementKind::Text && !readTextStyle(element))
        return false;
    if (kind == ElementKind::Picture && !flag(QStringLiteral("keep-aspect"), element.keepAspect))
        return false;
    // Reads the element's text and moves past its end tag; a nested element is a stream error,
    // which read reports with the stream's line.
    const QString content = m_xml.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
    if (m_xml.hasError())
        return false;
    // The text of a line or frame is read but dropped.
    if (kind == ElementKind::Text)
        element.text = content;
    else if (kind == ElementKind::Picture)
        element.image = QByteArray::fromBase64(content.toLatin1());
    return true;
}

bool Reader::readTextStyle(Element &element)
{
    // Font, alignment, wrap, grow and frame all come from the text element's own attributes.
    return readFont(element.font) && alignment(element.alignment) && flag(QStringLiteral("wrap"), element.wordWrap)
           && flag(QStringLiteral("grow"), element.grow) && frameSides(element.frame);
}

// A missing attribute succeeds and leaves value as it was. The range is inclusive: with the
// default bounds "2000" is accepted, while "2000.5" or "-1" fail with the raw text in the message.
bool Reader::number(const QString &name, double &value, double minimum, double maximum)
{
    if (!has(name))
        return true;
    bool ok = false;
    const double parsed = attribute(name).toDouble(&ok);
    if (!ok || parsed < minimum || parsed > maximum)
        return fail(QStringLiteral("属性 %1 的值 \"%2\" 无效").arg(name, attribute(name)));
    value = parsed;
    return true;
}

// Starts from the current value so a missing attribute keeps it, then truncates: "2.9" columns
// becomes 2.
bool Reader::integer(const QString &name, int &value, int maximum)
{
    double parsed = value;
    if (!number(name, parsed, 0, maximum))
        return false;
    value = int(parsed);
    return true;
}

bool Reader::flag(const QString &name, bool &value)
{
    if (!has(name))
        return true;
    const QString text = attribute(name);
    // Only the exact words true and false pass; "True" or "1" fail.
    if (text != QLatin1String("true") && text != QLatin1String("false"))
        return fail(QStringLiteral("属性 %1 只能是 true 或 false").arg(name));
    value = text == QLatin1String("true");
    return true;
}

bool Reader::color(const QString &name, QColor &value)
{
    if (!has(name))
        return true;
    const QColor parsed = QColor::fromString(attribute(name));
    if (!parsed.isValid())
        return fail(QStringLiteral("属性 %1 不是颜色").arg(name));
    value = parsed;
    return true;
}

// Each axis keeps its current part when its attribute is missing: the default
// AlignLeft|AlignVCenter with only valign="top" becomes AlignLeft|AlignTop.
bool Reader::alignment(Qt::Alignment &value)
{
    const QString horizontal = attribute(QStringLiteral("align"));
    const QString vertical = attribute(QStringLiteral("valign"));
    Qt::Alignment h = value & Qt::AlignHorizontal_Mask;
    Qt::Alignment v = value & Qt::AlignVertical_Mask;
    if (horizontal == QLatin1String("left"))
        h = Qt::AlignLeft;
    else if (horizontal == QLatin1String("center"))
        h = Qt::AlignHCenter;
    else if (horizontal == QLatin1String("right"))
        h = Qt::AlignRight;
    else if (!horizontal.isEmpty())
        return fail(QStringLiteral("属性 align 只能是 left、center 或 right"));
    if (vertical == QLatin1String("top"))
        v = Qt::AlignTop;
    else if (vertical == QLatin1String("middle"))
        v = Qt::AlignVCenter;
    else if (vertical == QLatin1String("bottom"))
        v = Qt::AlignBottom;
    else if (!vertical.isEmpty())
        return fail(QStringLiteral("属性 valign 只能是 top、middle 或 bottom"));
    value = h | v;
    return true;
}

// A present frame attribute replaces the whole value: each word ORs its side onto NoSide, so "left
// top" gives 3 and an empty attribute gives no frame; "all" sets all four sides.
bool Reader::frameSides(int &value)
{
    if (!has(QStringLiteral("frame")))
        return true;
    value = NoSide;
    const QStringList words = attribute(QStringLiteral("frame")).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString &word : words) {
        if (word == QLatin1String("all")) {
            value = AllSides;
            continue;
        }
        const auto side = std::find_if(sideInfos.begin(), sideInfos.end(),
                                       [&word](const SideInfo &info) { return word == QLatin1String(info.id); });
        if (side == sideInfos.end())
            return fail(QStringLiteral("属性 frame 的值 \"%1\" 无效").arg(word));
        value |= side->side;
    }
    return true;
}

// Rounds to hundredths and prints up to 12 significant digits without trailing zeros, so 25.456 is
// written as 25.46 and 210.0 as 210.
QString decimal(double value)
{
    return QString::number(std::round(value * 100) / 100, 'g', 12);
}

void writeNumber(QXmlStreamWriter &xml, const QString &name, double value)
{
    xml.writeAttribute(name, decimal(value));
}

// Each attribute is written only when it differs from what readFont leaves in place, so an element
// font with empty family and size 0 still inherits the report's after reading back.
void writeFont(QXmlStreamWriter &xml, const Font &font)
{
    if (!font.family.isEmpty())
        xml.writeAttribute(QStringLiteral("family"), font.family);
    if (font.size > 0)
        writeNumber(xml, QStringLiteral("size"), font.size);
    if (font.bold)
        xml.writeAttribute(QStringLiteral("bold"), QStringLiteral("true"));
    if (font.italic)
        xml.writeAttribute(QStringLiteral("italic"), QStringLiteral("true"));
}

// HCenter is tested first; anything neither centred nor right, including no horizontal flag, is
// written as left.
QString alignmentText(Qt::Alignment alignment)
{
    if (alignment & Qt::AlignHCenter)
        return QStringLiteral("center");
    return alignment & Qt::AlignRight ? QStringLiteral("right") : QStringLiteral("left");
}

// Anything neither top nor bottom is written as middle, matching the element default AlignVCenter.
QString verticalText(Qt::Alignment alignment)
{
    if (alignment & Qt::AlignTop)
        return QStringLiteral("top");
    return alignment & Qt::AlignBottom ? QStringLiteral("bottom") : QStringLiteral("middle");
}

// AllSides is the single word all; other sets list their sides in sideInfos order, and NoSide
// gives an empty string.
QString frameText(int frame)
{
    if (frame == AllSides)
        return QStringLiteral("all");
    QStringList words;
    for (const SideInfo &info : sideInfos) {
        if (frame & info.side)
            words << QLatin1String(info.id);
    }
    return words.join(QLatin1Char(' '));
}

// align and valign are always written, wrap only when false and grow only when true. A text's
// line-width is written only with a frame, so a frameless text reads back with the 0.2 default.
void writeTextStyle(QXmlStreamWriter &xml, const Element &element)
{
    writeFont(xml, element.font);
    xml.writeAttribute(QStringLiteral("align"), alignmentText(element.alignment));
    xml.writeAttribute(QStringLiteral("valign"), verticalText(element.alignment));
    if (!element.wordWrap)
        xml.writeAttribute(QStringLiteral("wrap"), QStringLiteral("false"));
    if (element.grow)
        xml.writeAttribute(QStringLiteral("grow"), QStringLiteral("true"));
    if (element.frame != NoSide) {
        xml.writeAttribute(QStringLiteral("frame"), frameText(element.frame));
        writeNumber(xml, QStringLiteral("line-width"), element.lineWidth);
    }
}

// All attributes go before the content, since QXmlStreamWriter accepts attributes only until
// characters are written. Color is left out when black and fill when invalid, the values the
// reader keeps when they are missing.
void writeElement(QXmlStreamWriter &xml, const Element &element)
{
    xml.writeStartElement(QLatin1String(elementInfos[size_t(element.kind)].tag));
    if (!element.name.isEmpty())
        xml.writeAttribute(QStringLiteral("name"), element.name);
    writeNumber(xml, QStringLiteral("x"), element.rect.x());
    writeNumber(xml, QStringLiteral("y"), element.rect.y());
    writeNumber(xml, QStringLiteral("width"), element.rect.width());
    writeNumber(xml, QStringLiteral("height"), element.rect.height());
    if (element.kind == ElementKind::Text)
        writeTextStyle(xml, element);
    if (element.kind == ElementKind::Line || element.kind == ElementKind::Frame)
        writeNumber(xml, QStringLiteral("line-width"), element.lineWidth);
    if (element.color != QColor(Qt::black))
        xml.writeAttribute(QStringLiteral("color"), element.color.name());
    if (element.fill.isValid())
        xml.writeAttribute(QStringLiteral("fill"), element.fill.name());
    if (element.kind == ElementKind::Picture && !element.keepAspect)
        xml.writeAttribute(QStringLiteral("keep-aspect"), QStringLiteral("false"));
    if (!element.hideWhenEmpty.isEmpty())
        xml.writeAttribute(QStringLiteral("hide-when-empty"), element.hideWhenEmpty);
    if (element.kind == ElementKind::Text)
        xml.writeCharacters(element.text);
    if (element.kind == ElementKind::Picture)
        xml.writeCharacters(QString::fromLatin1(element.image.toBase64()));
    xml.writeEndElement();
}

// Page attributes are always written; the labels child only for an active grid, so an inactive
// grid's values are not kept.
void writePage(QXmlStreamWriter &xml, const Page &page)
{
    xml.writeStartElement(QStringLiteral("page"));
    xml.writeAttribute(QStringLiteral("size"), page.size);
    writeNumber(xml, QStringLiteral("width"), page.width);
    writeNumber(xml, QStringLiteral("height"), page.height);
    xml.writeAttribute(QStringLiteral("orientation"),
                       page.landscape ? QStringLiteral("landscape") : QStringLiteral("portrait"));
    writeNumber(xml, QStringLiteral("margin-left"), page.margins.left());
    writeNumber(xml, QStringLiteral("margin-top"), page.margins.top());
    writeNumber(xml, QStringLiteral("margin-right"), page.margins.right());
    writeNumber(xml, QStringLiteral("margin-bottom"), page.margins.bottom());
    if (page.labels.isActive()) {
        xml.writeStartElement(QStringLiteral("labels"));
        xml.writeAttribute(QStringLiteral("columns"), QString::number(page.labels.columns));
        xml.writeAttribute(QStringLiteral("rows"), QString::number(page.labels.rows));
        writeNumber(xml, QStringLiteral("width"), page.labels.width);
        writeNumber(xml, QStringLiteral("height"), page.labels.height);
        writeNumber(xml, QStringLiteral("gap-x"), page.labels.gapX);
        writeNumber(xml, QStringLiteral("gap-y"), page.labels.gapY);
        xml.writeAttribute(QStringLiteral("count"), QString::number(page.labels.count));
        xml.writeEndElement();
    }
    xml.writeEndElement();
}

} // namespace

// A height of 0 marks a roll page whose length follows its content; custom carries no size.
QList<PagePreset> pagePresets()
{
    return {{QStringLiteral("A4"), QStringLiteral("A4 (210×297)"), 210, 297},
            {QStringLiteral("A5"), QStringLiteral("A5 (148×210)"), 148, 210},
            {QStringLiteral("roll80"), QStringLiteral("80 毫米卷纸"), 80, 0},
            {QStringLiteral("roll58"), QStringLiteral("58 毫米卷纸"), 58, 0},
            {QStringLiteral("custom"), QStringLiteral("自定义"), 0, 0}};
}

QString bandKindId(BandKind kind)
{
    return QLatin1String(bandInfos[size_t(bandOrder(kind))].id);
}

QString bandCaption(BandKind kind)
{
    return QString::fromUtf16(bandInfos[size_t(bandOrder(kind))].caption);
}

QList<BandKind> bandKinds()
{
    QList<BandKind> kinds;
    for (const BandInfo &info : bandInfos)
        kinds << info.kind;
    return kinds;
}

// Linear search; the reader and ensureBand never add a second band of a kind, so the first match
// is the only one.
const Band *ReportTemplate::band(BandKind kind) const
{
    const auto it = std::find_if(bands.begin(), bands.end(), [kind](const Band &b) { return b.kind == kind; });
    return it == bands.end() ? nullptr : &*it;
}

Band *ReportTemplate::band(BandKind kind)
{
    // Reuses the const lookup; the const_cast only removes the const that std::as_const added,
    // since *this is not const here.
    return const_cast<Band *>(std::as_const(*this).band(kind));
}

// A new band goes before the first band later in band order: with Title and Detail present,
// PageHeader is inserted between them and PageFooter at the end. The reference points into bands
// and holds only until the list changes.
Band &ReportTemplate::ensureBand(BandKind kind)
{
    if (Band *existing = band(kind))
        return *existing;
    const auto place = std::find_if(bands.begin(), bands.end(),
                                    [kind](const Band &b) { return bandOrder(b.kind) > bandOrder(kind); });
    Band added;
    added.kind = kind;
    return *bands.insert(place, added);
}

// Bold and italic always come from the element; only an empty family or a size of 0 or less take
// the report's.
Font ReportTemplate::effectiveFont(const Element &element) const
{
    Font result = element.font;
    if (result.family.isEmpty())
        result.family = font.family;
    if (result.size <= 0)
        result.size = font.size;
    return result;
}

std::optional<ReportTemplate> fromXml(const QByteArray &xml, QString *error)
{
    return Reader(xml).read(error);
}

// Page and report font are always written, ahead of the bands in their list order; the writer
// encodes into the bytes as UTF-8.
QByteArray toXml(const ReportTemplate &report)
{
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(2);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("report"));
    xml.writeAttribute(QStringLiteral("format"), FormatName);
    xml.writeAttribute(QStringLiteral("version"), QString::number(FormatVersion));
    if (!report.title.isEmpty())
        xml.writeAttribute(QStringLiteral("title"), report.title);
    writePage(xml, report.page);
    xml.writeStartElement(QStringLiteral("font"));
    writeFont(xml, report.font);
    xml.writeEndElement();
    for (const Band &band : report.bands) {
        xml.writeStartElement(QStringLiteral("band"));
        xml.writeAttribute(QStringLiteral("kind"), bandKindId(band.kind));
        writeNumber(xml, QStringLiteral("height"), band.height);
        for (const Element &element : band.elements)
            writeElement(xml, element);
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeEndDocument();
    return bytes;
}

} // namespace Report
