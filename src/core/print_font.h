#pragma once

#include <QFont>
#include <QString>

// The font of everything the program prints: report templates and charts.
namespace PrintFont {

// The PDF text layer of Qt 6.4 names many Noto CJK ideographs by their
// radicals ("金" copies as "⾦"); this font's text copies and searches as written.
inline const QString Family = QStringLiteral("WenQuanYi Micro Hei");

// The family at a size in pixels of the device it is painted on.
QFont font(int pixelSize, bool bold = false, const QString &family = Family);

} // namespace PrintFont
