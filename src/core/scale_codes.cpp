/*
 * Reads the shop's scale label layout from three shop parameters, decodes 13-digit codes by that
 * layout, and does the price and weight arithmetic around them. Any parameter that is unset or
 * invalid keeps its default. All arithmetic stays in integer fen and grams, rounded half up
 * through roundedDivision.
 */
#include "scale_codes.h"

#include "shop_parameters.h"

#include <QRegularExpression>

namespace {

constexpr int CodeLength = 13;

// The EAN-13 weights are 1,3,1,3… from the left over the first twelve digits. For "201234500125"
// the sum is 49, so the digit is (10 - 9) % 10 = 1. The outer % 10 turns a sum ending in 0 into 0
// rather than 10.
int checkDigit(const QString &digits)
{
    int sum = 0;
    for (int i = 0; i < CodeLength - 1; ++i)
        sum += digits.at(i).digitValue() * (i % 2 ? 3 : 1);
    return (10 - sum % 10) % 10;
}

bool allDigits(const QString &text)
{
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// n / d rounded half away from zero, for n ≥ 0 and d > 0.
qint64 roundedDivision(qint64 n, qint64 d)
{
    return (n + d / 2) / d;
}

} // namespace

// " 21-23, 25,22" gives 21,22,23,25 after sorting and removing duplicates. A reversed range such
// as "25-21" fails the whole text, and so does an empty text, which splits into one empty piece.
std::optional<QList<int>> ScaleFormat::parsePrefixes(const QString &text)
{
    static const QRegularExpression range(QStringLiteral("^(\\d{2})-(\\d{2})$"));
    static const QRegularExpression single(QStringLiteral("^\\d{2}$"));
    QList<int> prefixes;
    for (const QString &part : text.split(QLatin1Char(','))) {
        const QString piece = part.trimmed();
        const QRegularExpressionMatch match = range.match(piece);
        if (match.hasMatch() && match.captured(1).toInt() <= match.captured(2).toInt()) {
            for (int p = match.captured(1).toInt(); p <= match.captured(2).toInt(); ++p)
                prefixes << p;
        } else if (single.match(piece).hasMatch()) {
            prefixes << piece.toInt();
        } else {
            return std::nullopt;
        }
    }
    std::sort(prefixes.begin(), prefixes.end());
    prefixes.erase(std::unique(prefixes.begin(), prefixes.end()), prefixes.end());
    return prefixes;
}

// Consecutive runs are joined, so 21,22,23,25 becomes "21-23,25".
QString ScaleFormat::prefixText() const
{
    QStringList parts;
    for (int i = 0; i < prefixes.size();) {
        int j = i;
        while (j + 1 < prefixes.size() && prefixes.at(j + 1) == prefixes.at(j) + 1)
            ++j;
        const QString first = QStringLiteral("%1").arg(prefixes.at(i), 2, 10, QLatin1Char('0'));
        const QString last = QStringLiteral("%1").arg(prefixes.at(j), 2, 10, QLatin1Char('0'));
        parts << (i == j ? first : first + QLatin1Char('-') + last);
        i = j + 1;
    }
    return parts.join(QLatin1Char(','));
}

// An unset item digit count reads as 0 and, like any count outside 4 to 6, keeps 5. Only the exact
// text 重量 selects weight labels.
ScaleFormat ScaleFormat::read(const QSqlDatabase &db)
{
    ScaleFormat format;
    if (const auto prefixes = parsePrefixes(ShopParameters::read(db, ShopParameters::ScalePrefixes).value_or(QString())))
        format.prefixes = *prefixes;
    const int digits = ShopParameters::read(db, ShopParameters::ScaleItemDigits).value_or(QString()).toInt();
    if (digits >= 4 && digits <= 6)
        format.itemDigits = digits;
    if (ShopParameters::read(db, ShopParameters::ScaleValue).value_or(QString()) == QStringLiteral("重量"))
        format.value = Value::Weight;
    return format;
}

namespace ScaleCodes {

bool looksLikeLabel(const QString &code, const ScaleFormat &format)
{
    return code.size() == CodeLength && allDigits(code) && format.prefixes.contains(code.left(2).toInt());
}

// With five item digits, "2012345001251" is prefix 20, item 12345, value 00125 and check digit 1.
// That reads as 1.25 yuan on a price label or 125 g on a weight label.
std::optional<ScaleLabel> decode(const QString &code, const ScaleFormat &format)
{
    if (!looksLikeLabel(code, format) || checkDigit(code) != code.at(CodeLength - 1).digitValue())
        return std::nullopt;
    const qint64 value = code.mid(2 + format.itemDigits, format.valueDigits()).toLongLong();
    if (value <= 0)
        return std::nullopt;
    ScaleLabel label;
    label.digits = code;
    label.item = code.mid(2, format.itemDigits).toInt();
    label.value = format.value;
    if (format.value == ScaleFormat::Value::Price)
        label.price = Money::fromCents(value);
    else
        label.grams = int(value);
    return label;
}

QString describe(const ScaleLabel &label)
{
    const QString value = label.value == ScaleFormat::Value::Price
                              ? QStringLiteral("金额 %1元").arg(label.price.toString())
                              : QStringLiteral("重量 %1克").arg(label.grams);
    return QStringLiteral("秤码 %1，%2").arg(label.item).arg(value);
}

// 3980 fen per kilogram × 385 g = 1,532,300; adding 500 and dividing by 1000 gives 1532, that is
// 15.32.
Money weighedAmount(Money pricePerKilogram, int grams)
{
    return Money::fromCents(roundedDivision(pricePerKilogram.cents() * grams, 1000));
}

// 12.50 at 39.80 per kilogram gives (1,250,000 + 1990) / 3980 = 314 g. A zero or negative price
// per kilogram gives 0.
int gramsFor(Money price, Money pricePerKilogram)
{
    if (pricePerKilogram <= Money())
        return 0;
    return int(roundedDivision(price.cents() * 1000, pricePerKilogram.cents()));
}

// 385 g becomes (385 + 5) / 10 = 39 hundredths, that is 0.39.
Quantity kilograms(int grams)
{
    return Money::fromCents(roundedDivision(qint64(grams), 10));
}

QString kilogramText(int grams)
{
    return QStringLiteral("%1.%2").arg(grams / 1000).arg(grams % 1000, 3, 10, QLatin1Char('0'));
}

} // namespace ScaleCodes
