#include "money.h"

#include <cmath>

namespace {

// NUMERIC(14,2) holds twelve digits before the point.
constexpr int maxWholeDigits = 12;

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
    if (trimmed.at(0) == u'-' || trimmed.at(0) == u'+') {
        negative = trimmed.at(0) == u'-';
        ++pos;
    }

    qint64 whole = 0;
    int wholeDigits = 0;
    for (; pos < trimmed.size() && trimmed.at(pos).isDigit(); ++pos) {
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
            ++fractionDigits;
        }
    }
    if (pos != trimmed.size() || (wholeDigits == 0 && fractionDigits == 0))
        return std::nullopt;

    for (int i = fractionDigits; i < 3; ++i)
        fraction *= 10;
    const qint64 thousandths = whole * 1000 + fraction;
    const qint64 cents = roundedDivide(thousandths, 10);
    return Money(negative ? -cents : cents);
}

std::optional<Money> Money::fromSql(const QVariant &value)
{
    if (value.isNull())
        return Money();
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        const double scaled = std::round(value.toDouble() * 100.0);
        if (!std::isfinite(scaled))
            return std::nullopt;
        return Money(static_cast<qint64>(scaled));
    }
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return Money(value.toLongLong() * 100);
    default: {
        const QString text = value.toString();
        if (text.trimmed().isEmpty())
            return Money();
        return parse(text);
    }
    }
}

QString Money::toString() const
{
    const qint64 magnitude = m_cents < 0 ? -m_cents : m_cents;
    return QStringLiteral("%1%2.%3")
        .arg(m_cents < 0 ? QStringLiteral("-") : QString())
        .arg(magnitude / 100)
        .arg(magnitude % 100, 2, 10, QLatin1Char('0'));
}

QString Money::toWholeString() const
{
    const qint64 whole = roundedDivide(m_cents, 100);
    return QString::number(whole);
}
