/*
 * Checks the program's stored text forms. Encrypt and Decrypt are checked against a fixed key,
 * both ways. Money is checked for parsing, rounding to cents and to whole units, and conversion
 * from SQL values. The TextFormats date helpers are checked through an injected clock. The tables
 * give exact expected strings, so any change in format or rounding shows up as a mismatch.
 * dateForms must restore the default clock at the end, because setClock changes what every later
 * TextFormats call returns.
 */
#include "money.h"
#include "scramble.h"
#include "text_formats.h"

#include <QTest>

// The stored text forms: scrambled credentials, money and dates.
class tst_TextForms : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void encryptRoundTrip_data();
    void encryptRoundTrip();
    void decryptIgnoresATrailingOddCharacter();
    void moneyParse_data();
    void moneyParse();
    void moneyWhole_data();
    void moneyWhole();
    void moneyFromSql_data();
    void moneyFromSql();
    void dateForms();
};

namespace {
// Every expected scrambled string in the table was made with this key, so changing the key changes
// all of them.
const QByteArray testKey = QByteArray::fromHex("0102037F80FEFF10");
}

void tst_TextForms::encryptRoundTrip_data()
{
    QTest::addColumn<QString>("plain");
    QTest::addColumn<QString>("scrambled");
    QTest::addColumn<QString>("decrypted");
    QTest::newRow("empty") << "" << "" << "";
    QTest::newRow("ascii") << "sa" << "7263" << "sa";
    QTest::newRow("longer than the key") << "password1" << "71DB1541F50CB95EE7" << "password1";
    // A character up to U+00FF survives the round trip unchanged.
    QTest::newRow("latin-1 survives") << QString(QChar(0xE9)) << "E8" << QString(QChar(0xE9));
    // Only the low 8 bits of a character above U+00FF are kept.
    QTest::newRow("above U+00FF") << QString(QChar(0x4E2D)) << "2C" << QString(QChar(0x2D));
    QTest::newRow("apostrophe") << "a'b" << "602561" << "a'b";
}

void tst_TextForms::encryptRoundTrip()
{
    QFETCH(QString, plain);
    QFETCH(QString, scrambled);
    QFETCH(QString, decrypted);
    const QString result = Encrypt(plain, testKey);
    QCOMPARE(result, scrambled);
    // Each character becomes exactly two hex digits, so the length doubles and an empty input
    // stays empty.
    QCOMPARE(result.size(), plain.size() * 2);
    QCOMPARE(Decrypt(result, testKey), decrypted);
}

void tst_TextForms::decryptIgnoresATrailingOddCharacter()
{
    // A single extra character after the last full pair is dropped, not decoded.
    QCOMPARE(Decrypt(Encrypt("ab", testKey) + "F", testKey), QString("ab"));
    // Enc must give the same text as Encrypt with its default key, and the one-argument forms must
    // round-trip.
    QCOMPARE(Enc("secret"), Encrypt("secret"));
    QCOMPARE(Decrypt(Encrypt("secret")), QString("secret"));
}

void tst_TextForms::moneyParse_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("formatted");
    QTest::newRow("whole") << "12" << true << "12.00";
    QTest::newRow("blanks") << " 12.5 " << true << "12.50";
    QTest::newRow("negative") << "-5" << true << "-5.00";
    QTest::newRow("plus") << "+3.1" << true << "3.10";
    QTest::newRow("leading point") << ".5" << true << "0.50";
    // Amounts are rounded to cents half away from zero: 2.345 gives 2.35 and -2.345 gives -2.35.
    QTest::newRow("half up") << "2.345" << true << "2.35";
    QTest::newRow("half away from zero") << "-2.345" << true << "-2.35";
    // The rounding looks at all the digits, so 2.3449 gives 2.34 and is not first rounded to 2.345
    // and then up.
    QTest::newRow("below half") << "2.3449" << true << "2.34";
    // A negative amount that rounds to zero is shown as 0.00, without a minus sign.
    QTest::newRow("small negative") << "-0.004" << true << "0.00";
    QTest::newRow("largest") << "999999999999.99" << true << "999999999999.99";
    // 999999999999.99 is the largest amount accepted; one cent more is already refused.
    QTest::newRow("too large") << "1000000000000" << false << "";
    QTest::newRow("empty") << "" << false << "";
    QTest::newRow("letters") << "abc" << false << "";
    QTest::newRow("two points") << "1.2.3" << false << "";
    // Only an optional sign, digits, one point and surrounding blanks are accepted. Exponents,
    // commas and quotes all make the parse return no value.
    QTest::newRow("exponent") << "1e2" << false << "";
    QTest::newRow("comma") << "1,5" << false << "";
    QTest::newRow("injection") << "1' or '1'='1" << false << "";
}

void tst_TextForms::moneyParse()
{
    QFETCH(QString, input);
    QFETCH(bool, valid);
    QFETCH(QString, formatted);
    const std::optional<Money> amount = Money::parse(input);
    QCOMPARE(amount.has_value(), valid);
    if (valid)
        QCOMPARE(amount->toString(), formatted);
}

void tst_TextForms::moneyWhole_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");
    QTest::newRow("half up") << "98.5" << "99";
    QTest::newRow("below half") << "98.49" << "98";
    // Whole-unit rounding is also half away from zero: 98.5 gives 99 and -2.5 gives -3.
    QTest::newRow("negative half") << "-2.5" << "-3";
    QTest::newRow("zero") << "0.4" << "0";
}

void tst_TextForms::moneyWhole()
{
    QFETCH(QString, input);
    QFETCH(QString, expected);
    QCOMPARE(Money::parse(input)->toWholeString(), expected);
}

void tst_TextForms::moneyFromSql_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<qint64>("cents");
    // A null value and empty text both count as zero cents. The optional is dereferenced directly,
    // so every row here expects a value.
    QTest::newRow("null") << QVariant() << qint64(0);
    // The double 0.1 + 0.2 is slightly above 0.3, yet it must give exactly 30 cents.
    QTest::newRow("double drift") << QVariant(0.1 + 0.2) << qint64(30);
    QTest::newRow("integer") << QVariant(qlonglong(7)) << qint64(700);
    QTest::newRow("numeric text") << QVariant(QString("-20.00")) << qint64(-2000);
    QTest::newRow("empty text") << QVariant(QString("")) << qint64(0);
}

void tst_TextForms::moneyFromSql()
{
    QFETCH(QVariant, value);
    QFETCH(qint64, cents);
    QCOMPARE(Money::fromSql(value)->cents(), cents);
}

void tst_TextForms::dateForms()
{
    // Fixes the clock at a known time, so every helper below gives a predictable text.
    TextFormats::setClock([] { return QDateTime(QDate(2026, 3, 7), QTime(9, 5, 4)); });
    QCOMPARE(TextFormats::now(), QString("2026-03-07 09:05:04"));
    QCOMPARE(TextFormats::today(), QString("2026-03-07"));
    QCOMPARE(TextFormats::yearText() + TextFormats::monthText() + TextFormats::dayText(), QString("20260307"));
    // documentNumber adds the clock's year through second, 14 digits, to the prefix.
    QCOMPARE(TextFormats::documentNumber("XS"), QString("XS20260307090504"));
    // An empty function puts the default clock back for later tests.
    TextFormats::setClock({});
}

QTEST_GUILESS_MAIN(tst_TextForms)
#include "tst_text_forms.moc"
