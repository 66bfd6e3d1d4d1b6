#include "print_font.h"

#include <algorithm>

namespace PrintFont {

QFont font(int pixelSize, bool bold, const QString &family)
{
    QFont result(family);
    result.setPixelSize(std::max(1, pixelSize));
    result.setBold(bold);
    result.setHintingPreference(QFont::PreferNoHinting);
    // Shaped Latin text gets glyphs the PDF text layer cannot name: numbers
    // such as "XS2024..." would copy out of a PDF as "XS".
    result.setStyleStrategy(QFont::PreferNoShaping);
    return result;
}

} // namespace PrintFont
