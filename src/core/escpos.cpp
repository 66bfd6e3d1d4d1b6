/*
 * Builds ESC/POS command bytes for a receipt printer: text encoded as GB18030, alignment, bold,
 * size, raster images in strips, QR codes, feed, cut and drawer pulse. It also encodes and reads
 * the bytes of a status reply. Every command is put together by bytes(), which keeps only the low
 * byte of each int, so most builders clamp their parameters to a byte range first.
 */
#include "escpos.h"

#include <QStringEncoder>

#include <algorithm>

namespace EscPos {

namespace {

constexpr char ESC = 0x1B;
constexpr char GS = 0x1D;
constexpr char FS = 0x1C;
constexpr char DLE = 0x10;
constexpr char LF = 0x0A;
// Status bytes always carry bits 1 and 4.
constexpr unsigned char StatusBase = 0x12;
constexpr unsigned char CoverOpenBit = 0x04;
constexpr unsigned char PaperEndStopBit = 0x20;
constexpr unsigned char ErrorBit = 0x40;
constexpr unsigned char NearEndBits = 0x0C;
constexpr unsigned char PaperEndBits = 0x60;

QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray result;
    result.reserve(qsizetype(values.size()));
    for (int value : values)
        result.append(char(value));
    return result;
}

QByteArray gb18030(const QString &text)
{
    QStringEncoder encoder("GB18030");
    return encoder.encode(text);
}

// GS ( k with function fn of symbol type 49 (QR) and its parameters.
QByteArray qrFunction(int fn, const QByteArray &parameters)
{
    // The length counts the symbol type 49 and fn besides the parameters and is sent low byte
    // first. For example, 3 parameter bytes give length 5, sent as 05 00.
    const int length = int(parameters.size()) + 2;
    return bytes({GS, '(', 'k', length & 0xFF, (length >> 8) & 0xFF, 49, fn}) + parameters;
}

void appendStrip(QByteArray &out, const QImage &grey, int top, int rows)
{
    // Eight pixels fit in a byte, rounded up: a 384-pixel-wide image takes 48 bytes per row, and
    // one 385 wide takes 49.
    const int widthBytes = (grey.width() + 7) / 8;
    out += bytes({GS, 'v', '0', 0, widthBytes & 0xFF, widthBytes >> 8, rows & 0xFF, rows >> 8});
    for (int y = top; y < top + rows; ++y) {
        const uchar *pixels = grey.constScanLine(y);
        QByteArray row(widthBytes, '\0');
        for (int x = 0; x < grey.width(); ++x) {
            // Pixels darker than mid-grey become dots, most significant bit first: x = 10 sets
            // 0x20 in byte 1.
            if (pixels[x] < 128)
                row[x / 8] = char(uchar(row[x / 8]) | (0x80 >> (x % 8)));
        }
        out += row;
    }
}

} // namespace

QByteArray initialize()
{
    return bytes({ESC, '@'});
}

QByteArray chineseMode()
{
    return bytes({FS, '&'});
}

QByteArray align(Align align)
{
    return bytes({ESC, 'a', int(align)});
}

QByteArray bold(bool on)
{
    return bytes({ESC, 'E', on ? 1 : 0});
}

QByteArray size(int widthTimes, int heightTimes)
{
    // Each factor is stored as times−1 in one nibble, so width 2 and height 3 give (1<<4)|2 =
    // 0x12.
    const int w = std::clamp(widthTimes, 1, 8) - 1;
    const int h = std::clamp(heightTimes, 1, 8) - 1;
    return bytes({GS, '!', (w << 4) | h});
}

QByteArray text(const QString &text)
{
    return gb18030(text);
}

QByteArray line(const QString &text)
{
    return gb18030(text) + LF;
}

bool printableAsText(const QString &text)
{
    // Printable ASCII passes. Other codes below 0x80 fail, as does any character whose GB18030
    // form is not exactly two bytes.
    for (const char32_t code : text.toUcs4()) {
        if (code >= 0x20 && code < 0x7F)
            continue;
        if (code < 0x80 || gb18030(QString::fromUcs4(&code, 1)).size() != 2)
            return false;
    }
    return true;
}

QByteArray raster(const QImage &image)
{
    if (image.isNull())
        return {};
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    QByteArray out;
    for (int top = 0; top < grey.height(); top += MaxStripRows)
        appendStrip(out, grey, top, std::min(MaxStripRows, grey.height() - top));
    return out;
}

QByteArray qrCode(const QByteArray &data, int moduleDots)
{
    const int module = std::clamp(moduleDots, 1, 16);
    return qrFunction(65, bytes({50, 0}))      // model 2
           + qrFunction(67, bytes({module}))   // module size
           + qrFunction(69, bytes({49}))       // error correction M
           + qrFunction(80, QByteArray(1, '0') + data)
           + qrFunction(81, QByteArray(1, '0'));
}

QByteArray feedLines(int lines)
{
    return bytes({ESC, 'd', std::clamp(lines, 0, 255)});
}

QByteArray cut(int feedDots)
{
    return bytes({GS, 'V', 66, std::clamp(feedDots, 0, 255)});
}

QByteArray pulse(Pin pin, int milliseconds)
{
    // The milliseconds are halved and clamped: 100 ms gives 50, and 0 or 1 ms still gives 1.
    const int on = std::clamp(milliseconds / 2, 1, 255);
    return bytes({ESC, 'p', int(pin), on, 250});
}

QByteArray statusRequest(int n)
{
    return bytes({DLE, 0x04, n});
}

char Status::offlineByte() const
{
    unsigned char b = StatusBase;
    if (coverOpen)
        b |= CoverOpenBit;
    if (paperOut)
        b |= PaperEndStopBit;
    if (error)
        b |= ErrorBit;
    return char(b);
}

char Status::paperByte() const
{
    unsigned char b = StatusBase;
    if (paperNearEnd)
        b |= NearEndBits;
    if (paperOut)
        b |= PaperEndBits;
    return char(b);
}

Status Status::fromBytes(char offline, char paper)
{
    const auto o = uchar(offline);
    const auto p = uchar(paper);
    Status s;
    s.coverOpen = o & CoverOpenBit;
    // Paper counts as out when either the offline byte's stop bit or the paper byte's end bits
    // show it.
    s.paperOut = (o & PaperEndStopBit) || (p & PaperEndBits);
    s.error = o & ErrorBit;
    s.paperNearEnd = p & NearEndBits;
    return s;
}

QString Status::refusal() const
{
    // The checks run in a fixed order, so a printer with its cover open and no paper reports only
    // the cover.
    if (coverOpen)
        return QStringLiteral("打印机盖未合上");
    if (paperOut)
        return QStringLiteral("打印机缺纸");
    if (error)
        return QStringLiteral("打印机故障");
    return {};
}

} // namespace EscPos
