/*
 * Checks three money helpers against fixed tables: ConvertMoney spelling an amount in capitals,
 * lineAmount multiplying a quantity by a price and rounding to cents, and
 * StockDocuments::discountForRate taking a discount off a total at a given rate. Each _data method
 * lists named rows, and its partner fetches one row at a time and compares a single call against
 * the expected result.
 */
#include "money.h"
#include "money_literal.h"
#include "stock_documents.h"

#include <QTest>

// The figures of the stock documents: amounts in capitals, line amounts and
// the discount of a rate.
class tst_StockAmounts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void capitals_data();
    void capitals();
    void lineAmounts_data();
    void lineAmounts();
    void discountOfRate_data();
    void discountOfRate();
};

void tst_StockAmounts::capitals_data()
{
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("capital");
    // Zero gives only the unit character, and amounts below one yuan such as 0.01 start with that
    // unit before the cents.
    QTest::newRow("0") << "0" << "元";
    QTest::newRow("10") << "10" << "壹十元";
    QTest::newRow("100") << "100" << "壹佰元";
    QTest::newRow("1005") << "1005" << "壹千零伍元";
    QTest::newRow("100000") << "100000" << "十万元";
    QTest::newRow("100000000") << "100000000" << "壹亿元";
    QTest::newRow("123456.78") << "123456.78" << "十贰万叁千肆佰伍十陆元柒角捌分";
    QTest::newRow("12.05") << "12.05" << "壹十贰元零伍分";
    QTest::newRow("0.01") << "0.01" << "元零壹分";
    QTest::newRow("12.50") << "12.50" << "壹十贰元伍角";
    QTest::newRow("100010000") << "100010000" << "壹亿零壹万元";
    QTest::newRow("999999999999.99") << "999999999999.99"
                                     << "玖千玖佰玖十玖亿玖千玖佰玖十玖万玖千玖佰玖十玖元玖角玖分";
    QTest::newRow("-5") << "-5" << "负伍元";
}

void tst_StockAmounts::capitals()
{
    QFETCH(QString, amount);
    QFETCH(QString, capital);
    // value() is taken straight away, so every amount in the table must parse.
    QCOMPARE(ConvertMoney(Money::parse(amount).value()), capital);
}

void tst_StockAmounts::lineAmounts_data()
{
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("amount");
    QTest::newRow("whole") << "3" << "12.50" << "37.50";
    // 0.5 × 0.05 = 0.025 rounds up to 0.03, and 0.33 × 0.10 = 0.033 rounds down to 0.03.
    QTest::newRow("half cent rounds up") << "0.5" << "0.05" << "0.03";
    QTest::newRow("below half") << "0.33" << "0.10" << "0.03";
    // −0.025 rounds away from zero to −0.03, not toward it.
    QTest::newRow("negative half away from zero") << "-0.5" << "0.05" << "-0.03";
    // 999999.99 squared is 999999980000.0001, so the product must keep twelve integer digits exact
    // before rounding to 999999980000.00.
    QTest::newRow("large") << "999999.99" << "999999.99" << "999999980000.00";
}

void tst_StockAmounts::lineAmounts()
{
    QFETCH(QString, quantity);
    QFETCH(QString, price);
    QFETCH(QString, amount);
    QCOMPARE(lineAmount(Money::parse(quantity).value(), Money::parse(price).value()).toString(), amount);
}

void tst_StockAmounts::discountOfRate_data()
{
    QTest::addColumn<Money>("rate");
    QTest::addColumn<Money>("total");
    QTest::addColumn<Money>("discount");
    // The rate keeps that many tenths of the total: 9 keeps 90% of 200, taking off 20.00. 8.5
    // takes 15% of 99.99, which is 14.9985 and shown as 15.00. 10 keeps everything.
    QTest::newRow("9 on 200") << 9_yuan << 200_yuan << 20.00_yuan;
    QTest::newRow("8.5 on 99.99") << 8.5_yuan << 99.99_yuan << 15.00_yuan;
    QTest::newRow("10 gives nothing off") << 10_yuan << 50_yuan << 0_yuan;
}

void tst_StockAmounts::discountOfRate()
{
    QFETCH(Money, rate);
    QFETCH(Money, total);
    QFETCH(Money, discount);
    QCOMPARE(StockDocuments::discountForRate(rate, total), discount);
}

QTEST_APPLESS_MAIN(tst_StockAmounts)
#include "tst_stock_amounts.moc"
