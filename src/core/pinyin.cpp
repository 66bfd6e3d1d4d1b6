/*
 * Turns each character of a name into the initial of its reading by encoding it as GB18030 and
 * looking its two-byte code up in a table of code ranges. Any character that is not in the table
 * is kept unchanged.
 */
#include "pinyin.h"

#include <QStringEncoder>

#include <array>

namespace {

struct InitialRange
{
    int first;
    int last;
    char initial;
};

// The classic ranges of the first GB2312 level, ordered by reading.
constexpr std::array<InitialRange, 23> initials{{
    {45217, 45252, 'A'}, {45253, 45760, 'B'}, {45761, 46317, 'C'}, {46318, 46825, 'D'},
    {46826, 47009, 'E'}, {47010, 47296, 'F'}, {47297, 47613, 'G'}, {47614, 48118, 'H'},
    {48119, 49061, 'J'}, {49062, 49323, 'K'}, {49324, 49895, 'L'}, {49896, 50370, 'M'},
    {50371, 50613, 'N'}, {50614, 50621, 'O'}, {50622, 50905, 'P'}, {50906, 51386, 'Q'},
    {51387, 51445, 'R'}, {51446, 52217, 'S'}, {52218, 52697, 'T'}, {52698, 52979, 'W'},
    {52980, 53688, 'X'}, {53689, 54480, 'Y'}, {54481, 55289, 'Z'},
}};

// Linear search over the ranges; 0 means no range holds the code.
char initialOf(int code)
{
    for (const InitialRange &range : initials) {
        if (code >= range.first && code <= range.last)
            return range.initial;
    }
    return 0;
}

} // namespace

QString HZtoPY(const QString &name)
{
    QStringEncoder encoder("GB18030");
    QString result;
    for (int i = 0; i < name.size();) {
        // A surrogate pair is taken as one character, so it is encoded whole rather than as two
        // halves.
        const int length = name.at(i).isHighSurrogate() && i + 1 < name.size() ? 2 : 1;
        const QString character = name.mid(i, length);
        i += length;
        const QByteArray bytes = encoder.encode(character);
        // Single-byte and four-byte encodings are not in the table, so they are copied through
        // unchanged.
        if (bytes.size() != 2) {
            result += character;
            continue;
        }
        // The two bytes read as one number, first byte high: 0xB0 0xC5 gives 176*256+197 = 45253,
        // the first code of the 'B' range.
        const int code = static_cast<unsigned char>(bytes.at(0)) * 256 + static_cast<unsigned char>(bytes.at(1));
        const char initial = initialOf(code);
        result += initial ? QString(QLatin1Char(initial)) : character;
    }
    return result;
}
