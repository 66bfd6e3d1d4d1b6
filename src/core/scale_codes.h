#pragma once

#include "money.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <optional>

// The 13-digit labels a shop's scale prints (EAN-13 with an in-store
// prefix): prefix, the product's scale item code, the price in fen or the
// weight in grams, the check digit. The layout is the shop's own, the same
// at every till.
struct ScaleFormat
{
    enum class Value { Price, Weight };

    QList<int> prefixes{20, 21, 22, 23, 24, 25, 26, 27, 28, 29};
    int itemDigits = 5;   // 4 to 6; the value takes the rest
    Value value = Value::Price;

    // "20-29" or "21,22" (two digits each); nothing for any other text.
    static std::optional<QList<int>> parsePrefixes(const QString &text);
    // The prefixes as the settings page writes them: ranges joined.
    QString prefixText() const;
    int valueDigits() const { return 10 - itemDigits; }

    // The shop's format from its shared settings; the default where unset or unreadable.
    static ScaleFormat read(const QSqlDatabase &db);
};

struct ScaleLabel
{
    QString digits;
    int item = 0;
    ScaleFormat::Value value = ScaleFormat::Value::Price;
    Money price;     // a price label's amount
    int grams = 0;   // a weight label's weight
};

namespace ScaleCodes {

// A label when the code is 13 digits with a configured prefix, a right EAN-13
// check digit and a value above zero; nothing otherwise.
std::optional<ScaleLabel> decode(const QString &code, const ScaleFormat &format);
// Whether the code is laid out as the shop's labels are (13 digits, a
// configured prefix), whatever its check digit and value.
bool looksLikeLabel(const QString &code, const ScaleFormat &format);

// How a label reads, for the settings page: "秤码 123，金额 12.50元".
QString describe(const ScaleLabel &label);

// price per kilogram × grams, half away from zero to the cent.
Money weighedAmount(Money pricePerKilogram, int grams);
// The grams a price buys at a price per kilogram, to the gram.
int gramsFor(Money price, Money pricePerKilogram);
// Grams as the till's quantities keep them: kilograms to 0.01.
Quantity kilograms(int grams);
// Grams as the screen and the receipt show them: "0.385".
QString kilogramText(int grams);

} // namespace ScaleCodes
