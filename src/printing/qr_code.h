#pragma once

#include <QImage>
#include <QString>

// The QR picture of a print: a white 213×209 picture with the code of the
// text (as GB18030 bytes, symbol 58, the library's defaults otherwise) drawn
// stretched into (10,10)-(200,200). When the library reports an error, for an
// empty or too long text, the picture stays white and printing goes on.
QImage SW_ShengCheng(const QString &ShuJu1);

// The code of the text (as above) one pixel per module, without a quiet
// zone, for printing at whole dots per module; null when it cannot be encoded.
QImage qrModules(const QString &text);
