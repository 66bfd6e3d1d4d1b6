#pragma once

#include <QString>
#include <QVariant>

#include <compare>
#include <optional>

// An exact amount with two decimals, held as integer cents. Money, prices,
// quantities and points all use it; rounding is half away from zero.
class Money
{
public:
    constexpr Money() = default;
    static constexpr Money fromCents(qint64 cents) { return Money(cents); }

    // Parses a typed or stored decimal ("12", "-3.5", " 12.50 ", "1e2" is refused).
    // More than two decimals round half away from zero; nothing else is accepted.
    static std::optional<Money> parse(QStringView text);
    // A value read from a database column: numbers, numeric text, NULL (zero).
    static std::optional<Money> fromSql(const QVariant &value);

    constexpr qint64 cents() const { return m_cents; }
    constexpr bool isZero() const { return m_cents == 0; }

    // "%10.2f" trimmed: "123.40", "-5.00".
    QString toString() const;
    // "%10.0f" trimmed, rounded half away from zero: "99", "-3".
    QString toWholeString() const;

    constexpr Money operator+(Money other) const { return Money(m_cents + other.m_cents); }
    constexpr Money operator-(Money other) const { return Money(m_cents - other.m_cents); }
    constexpr Money operator-() const { return Money(-m_cents); }
    Money &operator+=(Money other) { m_cents += other.m_cents; return *this; }
    Money &operator-=(Money other) { m_cents -= other.m_cents; return *this; }
    constexpr auto operator<=>(const Money &) const = default;

private:
    constexpr explicit Money(qint64 cents) : m_cents(cents) {}
    qint64 m_cents = 0;
};

// Quantities are exact decimals with two places, like money.
using Quantity = Money;

// A document line's amount: quantity × price, rounded half away from zero to cents.
Money lineAmount(Quantity quantity, Money price);

// The amount in Chinese capitals as receipts write it ("壹十贰元零伍分"): no
// "整", "十" and "千" as the shop's forms have them; a negative amount is
// "负" + the text of its absolute value.
QString ConvertMoney(Money amount);

Q_DECLARE_METATYPE(Money)
