#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

// The ESC/POS commands this program sends to a receipt printer, and the
// status bytes it reads back. Nothing else goes to the printer: the
// simulator's decoder accepts exactly these and rejects any other byte.
namespace EscPos {

// A raster strip never exceeds this many rows: small printers drop larger ones.
inline constexpr int MaxStripRows = 256;
// Characters are 12 dots wide, ideographs two columns.
inline constexpr int ColumnDots = 12;

enum class Align { Left = 0, Centre = 1, Right = 2 };
enum class Pin { Two = 0, Five = 1 };

QByteArray initialize();                    // ESC @
QByteArray chineseMode();                   // FS &: two-byte GB18030 characters
QByteArray align(Align align);              // ESC a n
QByteArray bold(bool on);                   // ESC E n
QByteArray size(int widthTimes, int heightTimes);   // GS ! n, 1 to 8 each
// Text as GB18030 bytes; a line is followed by LF.
QByteArray text(const QString &text);
QByteArray line(const QString &text);
// Whether every character is ASCII or one of GB18030's two-byte ones, so
// that a printer with a GB18030 font prints it as text.
bool printableAsText(const QString &text);
// The image as GS v 0 strips: a pixel darker than half grey prints. The
// width is rounded up to whole bytes with white.
QByteArray raster(const QImage &image);
// The printer's own QR code (model 2, error correction M) of the bytes, each
// module moduleDots dots wide (1 to 16).
QByteArray qrCode(const QByteArray &data, int moduleDots);
QByteArray feedLines(int lines);            // ESC d n
QByteArray cut(int feedDots = 0);           // GS V 66 n: feed to the cutter, partial cut
// ESC p m t1 t2: the drawer's pulse on the pin for the milliseconds (2 ms steps).
QByteArray pulse(Pin pin, int milliseconds);

// DLE EOT n: 2 asks why the printer is off line, 4 about the roll's sensors.
QByteArray statusRequest(int n);
inline constexpr char OfflineStatus = 2;
inline constexpr char PaperStatus = 4;

// What the two status bytes say.
struct Status
{
    bool coverOpen = false;
    bool paperOut = false;
    bool error = false;
    bool paperNearEnd = false;

    // The status bytes of a printer in this state (as the simulator answers).
    char offlineByte() const;
    char paperByte() const;
    static Status fromBytes(char offline, char paper);
    // Why nothing can print now; empty when it can.
    QString refusal() const;
};

} // namespace EscPos
