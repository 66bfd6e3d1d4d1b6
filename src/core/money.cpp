/*
 * Implements Money as a count of cents held in a 64-bit integer. It parses typed or stored
 * decimals, converts database values, formats with two or no decimals, multiplies a quantity by a
 * price, and spells an amount in Chinese capitals. Parsing, line amounts and whole-number output
 * all round through roundedDivide, which rounds half away from zero, so all three treat halves
 * alike.
 */
#include "money.h"

#include <cmath>

namespace {

// NUMERIC(14,2) holds twelve digits before the point.
constexpr int maxWholeDigits = 12;

// Rounds by adding half the divisor to the magnitude: 15/10 gives 2, -15/10 gives -2, 14/10 gives
// 1. The divisor must be positive.
qint64 roundedDivide(qint64 value, qint64 divisor)
{
    const qint64 half = divisor / 2;
    return value >= 0 ? (value + half) / divisor : -((-value + half) / divisor);
}

} // namespace

std::optional<Money> Money::parse(QStringView text)
{
    const QStringView trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;

    qsizetype pos = 0;
    bool negative = false;
    // A lone sign with no digits after it is rejected later by the digit-count check.
    if (trimmed.at(0) == u'-' || trimmed.at(0) == u'+') {
        negative = trimmed.at(0) == u'-';
        ++pos;
    }

    qint64 whole = 0;
    int wholeDigits = 0;
    for (; pos < trimmed.size() && trimmed.at(pos).isDigit(); ++pos) {
        // Leading zeros count toward the twelve digits. The cap also keeps whole * 1000 far inside
        // qint64.
        if (++wholeDigits > maxWholeDigits)
            return std::nullopt;
        whole = whole * 10 + trimmed.at(pos).digitValue();
    }

    qint64 fraction = 0; // in thousandths
    int fractionDigits = 0;
    if (pos < trimmed.size() && trimmed.at(pos) == u'.') {
        for (++pos; pos < trimmed.size() && trimmed.at(pos).isDigit(); ++pos) {
            const int digit = trimmed.at(pos).digitValue();
            // Half away from zero only looks at the third decimal.
            if (fractionDigits < 3)
                fraction = fraction * 10 + digit;
            // Digits past the third are consumed but ignored, so 1.23499 becomes 1234 thousandths
            // and then 123 cents.
            ++fractionDigits;
        }
    }
    // Trailing text such as a second point or an exponent fails here, as does a bare sign or
    // point; ".5" and "5." both pass.
    if (pos != trimmed.size() || (wholeDigits == 0 && fractionDigits == 0))
        return std::nullopt;

    // Pads the fraction to thousandths: "2.5" collects 5, which becomes 500, so the amount is 2500
    // thousandths and 250 cents.
    for (int i = fractionDigits; i < 3; ++i)
        fraction *= 10;
    const qint64 thousandths = whole * 1000 + fraction;
    const qint64 cents = roundedDivide(thousandths, 10);
    // The magnitude is rounded before the sign is applied, so "-0.005" gives 5 thousandths, 1
    // cent, then -1.
    return Money(negative ? -cents : cents);
}

std::optional<Money> Money::fromSql(const QVariant &value)
{
    if (value.isNull())
        return Money();
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        // std::round also rounds halves away from zero; NaN or infinity is refused rather than
        // cast.
        const double scaled = std::round(value.toDouble() * 100.0);
        if (!std::isfinite(scaled))
            return std::nullopt;
        return Money(static_cast<qint64>(scaled));
    }
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        // Integer columns hold whole units and are multiplied by 100 into cents.
        return Money(value.toLongLong() * 100);
    default: {
        const QString text = value.toString();
        // Blank text reads as zero, like NULL; any other text must pass parse().
        if (text.trimmed().isEmpty())
            return Money();
        return parse(text);
    }
    }
}

QString Money::toString() const
{
    // The magnitude is formatted and the sign prefixed, so -5 cents reads "-0.05".
    const qint64 magnitude = m_cents < 0 ? -m_cents : m_cents;
    return QStringLiteral("%1%2.%3")
        .arg(m_cents < 0 ? QStringLiteral("-") : QString())
        .arg(magnitude / 100)
        .arg(magnitude % 100, 2, 10, QLatin1Char('0'));
}

QString Money::toWholeString() const
{
    // 250 cents gives "3", -250 gives "-3" and 249 gives "2".
    const qint64 whole = roundedDivide(m_cents, 100);
    return QString::number(whole);
}

Money lineAmount(Quantity quantity, Money price)
{
    // quantity × whole yuan is already in cents; only the price's cents need
    // rounding. Both parts carry the price's sign, so the sum rounds alike.
    const qint64 wholeYuan = price.cents() / 100;
    const qint64 centsPart = price.cents() % 100;
    // Example: quantity 3 (300) at 1.33 (133) gives 300 * 1 = 300 plus roundedDivide(300 * 33,
    // 100) = 99, so 399 cents.
    return Money::fromCents(quantity.cents() * wholeYuan + roundedDivide(quantity.cents() * centsPart, 100));
}

namespace {

const QString CapitalDigits = QStringLiteral("零壹贰叁肆伍陆柒捌玖");

// Consecutive zero digits collapse into a single 零.
void appendDigit(QString &text, int digit)
{
    if (digit != 0)
        text += CapitalDigits.at(digit);
    else if (!text.endsWith(u'零'))
        text += u'零';
}

void removeTrailing(QString &text, QChar character)
{
    if (text.endsWith(character))
        text.chop(1);
}

// What follows a whole-number digit with `places` digits to its right.
void appendPlace(QString &text, int digit, int places)
{
    // places counts the whole-number digits to the right: 0 is the 元 position, 4 the 万, 8 the 亿
    // and 12 the 万 above 亿.
    switch (places) {
    case 0:
        removeTrailing(text, u'零');
        text += u'元';
        break;
    case 1:
    case 9:
        if (digit != 0)
            text += u'十';
        break;
    case 2:
    case 6:
    case 10:
        if (digit != 0)
            text += u'佰';
        break;
    case 3:
    case 7:
    case 11:
        if (digit != 0)
            text += u'千';
        break;
    case 4:
        // After appendDigit a zero always leaves the text ending in 零. That 零 is replaced by 万, or
        // kept as 零 when the text already ends in 亿.
        if (digit == 0) {
            text.chop(1);
            text += text.endsWith(u'亿') ? u'零' : u'万';
        } else {
            text += u'万';
        }
        break;
    case 5:
        if (digit != 0) {
            // A 壹 written at this position is dropped before 十, so 150000 reads 十伍万元.
            removeTrailing(text, u'壹');
            text += u'十';
        }
        break;
    case 8:
        // A zero here drops the trailing 零, so 亿 follows the higher digits directly.
        if (digit == 0)
            removeTrailing(text, u'零');
        text += u'亿';
        break;
    case 12:
        if (digit != 0)
            text += u'万';
        break;
    default:
        break;
    }
}

} // namespace

QString ConvertMoney(Money amount)
{
    if (amount.cents() < 0)
        return QStringLiteral("负") + ConvertMoney(-amount);
    QString text;
    const QString whole = QString::number(amount.cents() / 100);
    for (int i = 0; i < whole.size(); ++i) {
        const int digit = whole.at(i).digitValue();
        appendDigit(text, digit);
        appendPlace(text, digit, int(whole.size()) - 1 - i);
    }
    // The fraction in its shortest form: none, one or two digits.
    const int cents = int(amount.cents() % 100);
    // Whole amounts end at 元, with no 整.
    if (cents == 0)
        return text;
    appendDigit(text, cents / 10);
    if (cents / 10 != 0)
        text += u'角';
    // 12.05 reads 壹十贰元零伍分: the zero 角 digit adds 零 without 角. 12.50 ends at 伍角.
    if (cents % 10 == 0)
        return text;
    appendDigit(text, cents % 10);
    text += u'分';
    return text;
}
