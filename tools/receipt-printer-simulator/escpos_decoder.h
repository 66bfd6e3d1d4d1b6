#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

// Reads what a receipt printer is sent, byte for byte, with no knowledge of
// the program's encoder: the commands this simulator understands and nothing
// else. Any other byte is rejected with its offset, as a real printer would
// print garbage there.
namespace EscPosDecoder {

struct Command
{
    enum class Kind {
        Initialize,     // ESC @
        ChineseMode,    // FS &
        Align,          // ESC a n       value: 0 left, 1 centre, 2 right
        Bold,           // ESC E n       value: 0/1
        Size,           // GS ! n        value: width times, second: height times
        Text,           // printable ASCII and two-byte GB18030 bytes in data
        LineFeed,       // LF
        Raster,         // GS v 0        value: width in bytes, second: rows, data: the bits
        QrModel,        // GS ( k fn 65  value: model
        QrModule,       // GS ( k fn 67  value: dots per module
        QrLevel,        // GS ( k fn 69  value: 48 L, 49 M, 50 Q, 51 H
        QrStore,        // GS ( k fn 80  data: the symbol's bytes
        QrPrint,        // GS ( k fn 81
        Feed,           // ESC d n       value: lines
        Cut,            // GS V m [n]    value: m, second: n
        Pulse,          // ESC p m t1 t2 value: pin (0 → 2, 1 → 5), second: t1, third: t2
        StatusRequest,  // DLE EOT n     value: n
    };

    Kind kind = Kind::Initialize;
    qsizetype offset = 0;
    qsizetype length = 0;
    int value = 0;
    int second = 0;
    int third = 0;
    QByteArray data;

    QString name() const;
};

enum class Step { Complete, NeedMore, Unknown };

struct Parsed
{
    Step step = Step::NeedMore;
    Command command;
};

// The command starting at offset. NeedMore: the bytes end inside it.
Parsed parseOne(const QByteArray &bytes, qsizetype offset);

struct Decoded
{
    QList<Command> commands;
    QString error;          // empty when every byte was understood
    qsizetype errorOffset = -1;

    bool ok() const { return error.isEmpty(); }
    int count(Command::Kind kind) const;
};

// The whole of a receipt's bytes; the first unknown or unfinished command ends it.
Decoded decode(const QByteArray &bytes);

// The printed text rows (LF-ended), decoded from GB18030.
QStringList textRows(const QList<Command> &commands);

// What comes out of a printer paperDots wide: raster strips as sent, text
// in 12×24 cells, QR codes of whole modules; white where nothing printed.
QImage renderPage(const QList<Command> &commands, int paperDots);

} // namespace EscPosDecoder
