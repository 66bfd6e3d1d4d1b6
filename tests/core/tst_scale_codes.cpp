/*
 * Tests the scale-label decoder, the prefix-list parser and the weighed-price arithmetic. decode
 * reads a 13-digit code under a ScaleFormat whose value field says whether the five value digits
 * are a price or grams, and returns a ScaleLabel or nothing. parsePrefixes turns typed text into a
 * list that prefixText writes back in a normal form.
 */
#include "money_literal.h"
#include "scale_codes.h"

#include <QTest>

// Registers the enum with the meta-type system so it can be a QTest data column and be read back
// with QFETCH.
Q_DECLARE_METATYPE(ScaleFormat::Value)

// Scale labels as the default layout reads them: prefix 20-29, five digits
// of item code, five of value, the check digit.
class tst_ScaleCodes : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void decode_data();
    void decode();
    void prefixes_data();
    void prefixes();
    void weighedFigures();
};

void tst_ScaleCodes::decode_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<ScaleFormat::Value>("value");
    QTest::addColumn<bool>("decoded");
    QTest::addColumn<int>("item");
    QTest::addColumn<Money>("price");
    QTest::addColumn<int>("grams");
    const auto price = ScaleFormat::Value::Price;
    const auto weight = ScaleFormat::Value::Weight;
    // Read as prefix 20, item 00123 and value 01250; under the Price format the value is in
    // hundredths, so 12.50, and grams stay 0.
    QTest::newRow("price 12.50") << "2000123012506" << price << true << 123 << 12.50_yuan << 0;
    // Under the Weight format the value digits mean grams: 00385 is 385 g, and the price stays
    // zero.
    QTest::newRow("385 g") << "2100456003858" << weight << true << 456 << 0_yuan << 385;
    QTest::newRow("250 g") << "2100456002509" << weight << true << 456 << 0_yuan << 250;
    QTest::newRow("zero") << "2200123000002" << price << false << 0 << 0_yuan << 0;
    QTest::newRow("check digit off by one") << "2000123012507" << price << false << 0 << 0_yuan << 0;
    // Item 123 becomes 213 while the check digit stays as it was, so only the check digit can
    // catch the swap.
    QTest::newRow("digits swapped") << "2000213012506" << price << false << 0 << 0_yuan << 0;
    // A prefix outside 20-29, such as 69, 40 or 19, is never read as a scale label.
    QTest::newRow("a maker's code") << "6901234567892" << price << false << 0 << 0_yuan << 0;
    QTest::newRow("another maker's code") << "4006381333931" << weight << false << 0 << 0_yuan << 0;
    QTest::newRow("12 digits") << "200012301250" << price << false << 0 << 0_yuan << 0;
    QTest::newRow("letters") << "20001230125A6" << price << false << 0 << 0_yuan << 0;
    QTest::newRow("prefix outside") << "1900123012509" << price << false << 0 << 0_yuan << 0;
}

void tst_ScaleCodes::decode()
{
    QFETCH(QString, code);
    QFETCH(ScaleFormat::Value, value);
    QFETCH(bool, decoded);
    QFETCH(int, item);
    QFETCH(Money, price);
    QFETCH(int, grams);
    ScaleFormat format;
    format.value = value;
    const std::optional<ScaleLabel> label = ScaleCodes::decode(code, format);
    // Presence is compared first; a rejected code has no fields to check, so the row ends there.
    QCOMPARE(label.has_value(), decoded);
    if (!label)
        return;
    QCOMPARE(label->item, item);
    QCOMPARE(label->price, price);
    QCOMPARE(label->grams, grams);
    QCOMPARE(label->digits, code);
}

void tst_ScaleCodes::prefixes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("written");
    QTest::newRow("range") << "20-29" << true << "20-29";
    // prefixText sorts the prefixes and joins consecutive ones into a range, so 21 and 22 come
    // back as "21-22" and the mixed row as "20-23,25,28", with the spaces gone.
    QTest::newRow("list") << "21,22" << true << "21-22";
    QTest::newRow("mixed") << " 28, 20-23 ,25" << true << "20-23,25,28";
    // A single digit, a range that runs backwards, non-digits and empty text all make
    // parsePrefixes return nothing.
    QTest::newRow("one digit") << "2" << false << "";
    QTest::newRow("backwards") << "29-20" << false << "";
    QTest::newRow("words") << "二十" << false << "";
    QTest::newRow("empty") << "" << false << "";
}

void tst_ScaleCodes::prefixes()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(QString, written);
    const std::optional<QList<int>> prefixes = ScaleFormat::parsePrefixes(text);
    QCOMPARE(prefixes.has_value(), valid);
    if (!prefixes)
        return;
    ScaleFormat format;
    format.prefixes = *prefixes;
    QCOMPARE(format.prefixText(), written);
}

// 250 g at 12.98 a kilogram is 3.245: half away from zero, 3.25. A price of
// 4.93 at 12.80 buys 385 g, kept as 0.39 kg and shown as "0.385".
void tst_ScaleCodes::weighedFigures()
{
    QCOMPARE(ScaleCodes::weighedAmount(12.98_yuan, 250), 3.25_yuan);
    QCOMPARE(ScaleCodes::weighedAmount(12.80_yuan, 385), 4.93_yuan);
    // 11.50 a kilogram for 385 g is 4.4275, which rounds to 4.43.
    QCOMPARE(ScaleCodes::weighedAmount(11.50_yuan, 385), 4.43_yuan);
    QCOMPARE(ScaleCodes::gramsFor(4.93_yuan, 12.80_yuan), 385);
    QCOMPARE(ScaleCodes::kilograms(385), 0.39_yuan);
    // kilograms keeps two decimals, so 1004 g (1.004 kg) is held as 1.00, while kilogramText keeps
    // all three gram digits.
    QCOMPARE(ScaleCodes::kilograms(1004), 1_yuan);
    QCOMPARE(ScaleCodes::kilogramText(385), "0.385");
    QCOMPARE(ScaleCodes::kilogramText(12050), "12.050");
}

QTEST_MAIN(tst_ScaleCodes)
#include "tst_scale_codes.moc"
