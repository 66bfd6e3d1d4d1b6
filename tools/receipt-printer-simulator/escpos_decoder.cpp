/*
 * Parses a byte stream of printer commands into Command records and renders a command list as a
 * receipt image. parseOne looks at the byte at an offset and hands off to parseEsc, parseGs (and
 * parseQr) or parseText; each returns Complete with a command, NeedMore when the bytes end inside
 * a command, or Unknown. decode calls parseOne from offset 0, advancing by each command's length,
 * and stops at the first result that is not Complete. textRows and renderPage replay commands:
 * text bytes gather until a line feed and are then decoded from GB18030, and renderPage also
 * tracks alignment, bold, size and QR settings, stacking each printed piece on a Page of fixed dot
 * width.
 */
#include "escpos_decoder.h"

#include <QPainter>
#include <QStringDecoder>

#include <zint.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace EscPosDecoder {

namespace {

constexpr uchar ESC = 0x1B;
constexpr uchar GS = 0x1D;
constexpr uchar FS = 0x1C;
constexpr uchar DLE = 0x10;
constexpr uchar LF = 0x0A;
// A single-byte character takes one 12-pixel column and any other character two; LineHeight leaves
// room around the 24-pixel glyph cell.
constexpr int CellWidth = 12;
constexpr int CellHeight = 24;
constexpr int LineHeight = 30;
constexpr int QrSymbol = 49;

using Kind = Command::Kind;

// Read-only view at offset: has(count) is true when count bytes starting at offset exist, and at()
// returns 0..255 because QByteArray::at yields a char that may be signed.
struct Reader
{
    const QByteArray &bytes;
    qsizetype offset;

    bool has(qsizetype count) const { return offset + count <= bytes.size(); }
    int at(qsizetype index) const { return uchar(bytes.at(offset + index)); }
};

// The command starts at r.offset and spans length bytes; decode relies on that length to find the
// next command.
Parsed complete(Kind kind, const Reader &r, qsizetype length, int value = 0, int second = 0, int third = 0,
                QByteArray data = {})
{
    Parsed p{Step::Complete, {}};
    p.command = Command{kind, r.offset, length, value, second, third, std::move(data)};
    return p;
}

Parsed needMore()
{
    return {Step::NeedMore, {}};
}

Parsed unknown()
{
    return {Step::Unknown, {}};
}

// isLead and isTrail together accept a two-byte pair: lead 0x81 to 0xFE, then trail 0x40 to 0x7E
// or 0x80 to 0xFE.
bool isLead(int b)
{
    return b >= 0x81 && b <= 0xFE;
}

bool isTrail(int b)
{
    return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFE);
}

// Consumes printable ASCII and valid two-byte pairs, ending the run at the first other byte;
// reaching the end of the bytes ends the run normally.
Parsed parseText(const Reader &r)
{
    qsizetype length = 0;
    while (r.has(length + 1)) {
        const int b = r.at(length);
        if (b >= 0x20 && b <= 0x7E) {
            ++length;
            continue;
        }
        if (!isLead(b))
            break;
        // A lead byte as the last byte: text read so far is returned without it, else NeedMore, so
        // a split pair is not cut. Example: "AB" then a lead byte gives Text of length 2, and the
        // next call, at the lead byte, gives NeedMore.
        if (!r.has(length + 2))
            return length > 0 ? complete(Kind::Text, r, length, 0, 0, 0, r.bytes.mid(r.offset, length)) : needMore();
        if (!isTrail(r.at(length + 1)))
            break;
        length += 2;
    }
    // The first byte was neither printable nor a valid pair, for example another control byte, so
    // nothing was consumed.
    if (length == 0)
        return unknown();
    return complete(Kind::Text, r, length, 0, 0, 0, r.bytes.mid(r.offset, length));
}

Parsed parseEsc(const Reader &r)
{
    if (!r.has(2))
        return needMore();
    const int c = r.at(1);
    if (c == '@')
        return complete(Kind::Initialize, r, 2);
    // Align accepts only 0 to 2 and Bold only 0 or 1; Feed takes any count.
    const QList<std::pair<int, Kind>> oneByte{{'a', Kind::Align}, {'E', Kind::Bold}, {'d', Kind::Feed}};
    for (const auto &[letter, kind] : oneByte) {
        if (c != letter)
            continue;
        if (!r.has(3))
            return needMore();
        const int n = r.at(2);
        if ((kind == Kind::Align && n > 2) || (kind == Kind::Bold && n > 1))
            return unknown();
        return complete(kind, r, 3, n);
    }
    if (c == 'p') {
        if (!r.has(5))
            return needMore();
        // The pin may come as a raw number or an ASCII digit: byte 1 and '1' both give 1, while
        // byte 5 or '5' give 5 and are rejected.
        const int pin = r.at(2) >= '0' ? r.at(2) - '0' : r.at(2);
        if (pin > 1)
            return unknown();
        return complete(Kind::Pulse, r, 5, pin, r.at(3), r.at(4));
    }
    return unknown();
}

// Layout: GS ( k pL pH cn fn then the rest; parameters = pL + pH*256 counts the bytes from cn on,
// so the command spans 5 + parameters bytes. Example pL=4, pH=0: 9 bytes, with count 2 bytes after
// fn.
Parsed parseQr(const Reader &r)
{
    if (!r.has(5))
        return needMore();
    const int parameters = r.at(3) | (r.at(4) << 8);
    // Fewer than 2 would leave no room for cn and fn, so at(5) and at(6) are only read when they
    // belong to this command.
    if (parameters < 2)
        return unknown();
    if (!r.has(5 + parameters))
        return needMore();
    if (r.at(5) != QrSymbol)
        return unknown();
    const qsizetype length = 5 + parameters;
    const int fn = r.at(6);
    const int count = parameters - 2;   // bytes after cn and fn
    switch (fn) {
    case 65:
        // The model byte 49 to 51 is stored as 1 to 3.
        return count == 2 && r.at(7) >= 49 && r.at(7) <= 51 ? complete(Kind::QrModel, r, length, r.at(7) - 48) : unknown();
    case 67:
        return count == 1 && r.at(7) >= 1 && r.at(7) <= 16 ? complete(Kind::QrModule, r, length, r.at(7)) : unknown();
    case 69:
        return count == 1 && r.at(7) >= 48 && r.at(7) <= 51 ? complete(Kind::QrLevel, r, length, r.at(7)) : unknown();
    case 80:
        // After the 48 byte, the data is the remaining count-1 bytes; with parameters 6 that is 3
        // bytes starting at offset+8.
        return count >= 1 && r.at(7) == 48 ? complete(Kind::QrStore, r, length, 0, 0, 0, r.bytes.mid(r.offset + 8, count - 1))
                                           : unknown();
    case 81:
        return count == 1 && r.at(7) == 48 ? complete(Kind::QrPrint, r, length) : unknown();
    default:
        return unknown();
    }
}

Parsed parseGs(const Reader &r)
{
    if (!r.has(2))
        return needMore();
    const int c = r.at(1);
    if (c == '!') {
        if (!r.has(3))
            return needMore();
        // The high nibble's low three bits give the width and the low three bits the height, each
        // plus 1: 0x11 gives 2 by 2, 0x00 gives 1 by 1.
        return complete(Kind::Size, r, 3, ((r.at(2) >> 4) & 7) + 1, (r.at(2) & 7) + 1);
    }
    if (c == 'v') {
        if (!r.has(8))
            return needMore();
        if (r.at(2) != '0' || r.at(3) != 0)
            return unknown();
        const int width = r.at(4) | (r.at(5) << 8);
        const int rows = r.at(6) | (r.at(7) << 8);
        // width is bytes per row; the product is taken in qsizetype because 65535*65535 does not
        // fit in an int. Example width 2, rows 3: 8 + 6 = 14 bytes.
        const qsizetype length = 8 + qsizetype(width) * rows;
        if (width == 0 || rows == 0)
            return unknown();
        if (!r.has(length))
            return needMore();
        return complete(Kind::Raster, r, length, width, rows, 0, r.bytes.mid(r.offset + 8, length - 8));
    }
    if (c == '(') {
        if (!r.has(3))
            return needMore();
        return r.at(2) == 'k' ? parseQr(r) : unknown();
    }
    if (c == 'V') {
        if (!r.has(3))
            return needMore();
        const int m = r.at(2);
        // These modes take 3 bytes; 65 and 66 carry one more byte, kept as second.
        if (m == 0 || m == 1 || m == 48 || m == 49)
            return complete(Kind::Cut, r, 3, m);
        if (m != 65 && m != 66)
            return unknown();
        if (!r.has(4))
            return needMore();
        return complete(Kind::Cut, r, 4, m, r.at(3));
    }
    return unknown();
}

// The QR symbol's modules, one pixel each, black on white, without a quiet zone.
QImage qrModules(const QByteArray &data, int level)
{
    // The unique_ptr hands the symbol to ZBarcode_Delete on every return. option_1 maps level 48
    // to 51 onto 1 to 4, and the clamp keeps other values in range; the default level 49 gives 2.
    const std::unique_ptr<zint_symbol, decltype(&ZBarcode_Delete)> symbol(ZBarcode_Create(), ZBarcode_Delete);
    if (!symbol)
        return {};
    symbol->symbology = BARCODE_QRCODE;
    symbol->input_mode = DATA_MODE;
    symbol->option_1 = std::clamp(level - 47, 1, 4);
    // Results below ZINT_ERROR, warnings included, still yield an image.
    if (ZBarcode_Encode(symbol.get(), reinterpret_cast<const unsigned char *>(data.constData()), int(data.size()))
        >= ZINT_ERROR)
        return {};
    QImage image(symbol->width, symbol->rows, QImage::Format_Grayscale8);
    image.fill(255);
    for (int y = 0; y < symbol->rows; ++y) {
        for (int x = 0; x < symbol->width; ++x) {
            // Each row stores module x as bit x&7 of byte x>>3 of encoded_data.
            if ((symbol->encoded_data[y][x >> 3] >> (x & 7)) & 1)
                image.setPixel(x, y, qRgb(0, 0, 0));
        }
    }
    return image;
}

// Each row holds value bytes, so the strip is value*8 pixels wide; Format_Mono reads bits
// high-first, with index 1 painted black. Converted so Page paints into grayscale rows.
QImage rasterStrip(const Command &command)
{
    QImage strip(command.value * 8, command.second, QImage::Format_Mono);
    strip.setColor(0, qRgb(255, 255, 255));
    strip.setColor(1, qRgb(0, 0, 0));
    for (int y = 0; y < command.second; ++y)
        std::memcpy(strip.scanLine(y), command.data.constData() + qsizetype(y) * command.value, size_t(command.value));
    return strip.convertToFormat(QImage::Format_Grayscale8);
}

// Lays the printed pieces one under the other.
class Page
{
public:
    explicit Page(int dots)
        : m_dots(dots)
    {
    }

    // The piece goes into a full-width white row: align 1 centres, 2 right-aligns, anything else
    // left-aligns. Example: 384 dots and a 100-pixel piece centred gives x = 142; a piece wider
    // than the page starts at 0 and is clipped.
    void add(const QImage &piece, int align)
    {
        QImage row(m_dots, piece.height(), QImage::Format_Grayscale8);
        row.fill(255);
        const int free = std::max(0, m_dots - piece.width());
        const int x = align == 1 ? free / 2 : align == 2 ? free : 0;
        QPainter painter(&row);
        painter.drawImage(x, 0, piece);
        painter.end();
        m_rows << row;
    }
    void blank(int height)
    {
        // At least one pixel high, so a zero height never makes a null image.
        QImage row(m_dots, std::max(1, height), QImage::Format_Grayscale8);
        row.fill(255);
        m_rows << row;
    }
    // Joins the rows top to bottom; with no rows the result is a one-pixel-high white page.
    QImage image() const
    {
        int height = 0;
        for (const QImage &row : m_rows)
            height += row.height();
        QImage page(m_dots, std::max(1, height), QImage::Format_Grayscale8);
        page.fill(255);
        QPainter painter(&page);
        int y = 0;
        for (const QImage &row : m_rows) {
            painter.drawImage(0, y, row);
            y += row.height();
        }
        return page;
    }

private:
    int m_dots;
    QList<QImage> m_rows;
};

struct TextState
{
    // The defaults here are what Initialize restores in renderPage.
    int align = 0;
    bool bold = false;
    int width = 1;
    int height = 1;
};

// Counts columns by code point, ASCII as 1 and others as 2: "合计 5" makes 2+2+1+1 = 6 columns, 72
// pixels wide at width 1. The painter is scaled, so cells laid out at unscaled size stretch to the
// chosen width and height.
QImage textRow(const QString &text, const TextState &state)
{
    int columns = 0;
    for (const char32_t code : text.toUcs4())
        columns += code < 0x80 ? 1 : 2;
    QImage row(std::max(1, columns * CellWidth * state.width), LineHeight * state.height, QImage::Format_Grayscale8);
    row.fill(255);
    QPainter painter(&row);
    QFont font(QStringLiteral("WenQuanYi Micro Hei"));
    font.setPixelSize(CellHeight - 2);
    font.setBold(state.bold);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.scale(state.width, state.height);
    int column = 0;
    for (const char32_t code : text.toUcs4()) {
        const int span = code < 0x80 ? 1 : 2;
        painter.drawText(QRect(column * CellWidth, 0, span * CellWidth, CellHeight), Qt::AlignCenter,
                         QString::fromUcs4(&code, 1));
        column += span;
    }
    return row;
}

} // namespace

QString Command::name() const
{
    static const QStringList names{"ESC @", "FS &", "ESC a", "ESC E", "GS !", "text", "LF", "GS v 0",
                                   "GS ( k 65", "GS ( k 67", "GS ( k 69", "GS ( k 80", "GS ( k 81", "ESC d",
                                   "GS V", "ESC p", "DLE EOT"};
    // Indexed by int(kind), so the list order has to follow Kind's; value() returns an empty
    // string for an index past the end.
    return names.value(int(kind));
}

Parsed parseOne(const QByteArray &bytes, qsizetype offset)
{
    const Reader r{bytes, offset};
    if (!r.has(1))
        return needMore();
    // Control bytes other than these five fall to parseText, which returns Unknown for them.
    switch (r.at(0)) {
    case ESC:
        return parseEsc(r);
    case GS:
        return parseGs(r);
    case FS:
        if (!r.has(2))
            return needMore();
        return r.at(1) == '&' ? complete(Kind::ChineseMode, r, 2) : unknown();
    case DLE:
        if (!r.has(3))
            return needMore();
        // Only DLE EOT with n from 1 to 4 is accepted, n kept as value.
        return r.at(1) == 0x04 && r.at(2) >= 1 && r.at(2) <= 4 ? complete(Kind::StatusRequest, r, 3, r.at(2)) : unknown();
    case LF:
        return complete(Kind::LineFeed, r, 1);
    default:
        return parseText(r);
    }
}

int Decoded::count(Command::Kind kind) const
{
    return int(std::count_if(commands.begin(), commands.end(), [kind](const Command &c) { return c.kind == kind; }));
}

// Commands parsed before a failure are kept; errorOffset is where the failing command starts.
// Example: a stray 0x07 at offset 12 gives "unknown byte 0x07 at offset 12".
Decoded decode(const QByteArray &bytes)
{
    Decoded decoded;
    qsizetype offset = 0;
    while (offset < bytes.size()) {
        const Parsed parsed = parseOne(bytes, offset);
        if (parsed.step != Step::Complete) {
            decoded.errorOffset = offset;
            decoded.error = parsed.step == Step::NeedMore
                                ? QStringLiteral("unfinished command at offset %1").arg(offset)
                                : QStringLiteral("unknown byte 0x%1 at offset %2")
                                      .arg(uchar(bytes.at(offset)), 2, 16, QLatin1Char('0'))
                                      .arg(offset);
            return decoded;
        }
        decoded.commands << parsed.command;
        offset += parsed.command.length;
    }
    return decoded;
}

// Text not followed by a line feed is dropped, and a line feed with no text adds an empty row; a
// new decoder for each row keeps state from carrying across rows.
QStringList textRows(const QList<Command> &commands)
{
    QStringList rows;
    QByteArray pending;
    for (const Command &command : commands) {
        if (command.kind == Kind::Text) {
            pending += command.data;
        } else if (command.kind == Kind::LineFeed) {
            QStringDecoder fromGb18030("GB18030");
            rows << fromGb18030.decode(pending);
            pending.clear();
        }
    }
    return rows;
}

// QR settings start at module 3 and level 49 and are not reset by Initialize; kinds not handled
// here, QrModel among them, change nothing.
QImage renderPage(const QList<Command> &commands, int paperDots)
{
    Page page(paperDots);
    TextState state;
    QByteArray pending;
    QByteArray qrData;
    int qrModule = 3;
    int qrLevel = 49;
    for (const Command &command : commands) {
        switch (command.kind) {
        case Kind::Initialize:
            state = TextState();
            break;
        case Kind::Align:
            state.align = command.value;
            break;
        case Kind::Bold:
            state.bold = command.value;
            break;
        case Kind::Size:
            state.width = command.value;
            state.height = command.second;
            break;
        case Kind::Text:
            pending += command.data;
            break;
        case Kind::LineFeed:
            if (pending.isEmpty()) {
                // An empty line still takes the current text height, so double-height text leaves
                // a double-height gap.
                page.blank(LineHeight * state.height);
            } else {
                QStringDecoder fromGb18030("GB18030");
                page.add(textRow(fromGb18030.decode(pending), state), state.align);
            }
            pending.clear();
            break;
        case Kind::Raster:
            // Raster strips are always placed at the left, whatever the alignment.
            page.add(rasterStrip(command), 0);
            break;
        case Kind::QrModule:
            qrModule = command.value;
            break;
        case Kind::QrLevel:
            qrLevel = command.value;
            break;
        case Kind::QrStore:
            qrData = command.data;
            break;
        case Kind::QrPrint: {
            const QImage modules = qrModules(qrData, qrLevel);
            // A failed encode adds nothing; otherwise each module becomes a qrModule-pixel square,
            // so 25 modules at 3 make 75 pixels.
            if (!modules.isNull())
                page.add(modules.scaled(modules.size() * qrModule), state.align);
            break;
        }
        case Kind::Feed:
            // Feed uses the plain line height per line, not scaled by the text size.
            page.blank(LineHeight * command.value);
            break;
        default:
            break;
        }
    }
    return page.image();
}

} // namespace EscPosDecoder
