/*
 * Checks PasswordHash. hash must produce an argon2id string with at least the memory and time
 * costs tested, and a different result on each call. verify compares a typed password with a
 * stored value. The three-argument verify also accepts the initial marker when the typed text
 * equals the name exactly. The marker, the old Enc form and an empty stored value never pass the
 * two-argument check.
 */
#include "password_hash.h"
#include "scramble.h"

#include <QRegularExpression>
#include <QTest>

class tst_PasswordHash : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void hashesWithArgon2idAtLeastAsStrongAsRecommended();
    void verifies_data();
    void verifies();
    void initialPasswordIsTheName_data();
    void initialPasswordIsTheName();
};

void tst_PasswordHash::hashesWithArgon2idAtLeastAsStrongAsRecommended()
{
    const QString hash = PasswordHash::hash(QStringLiteral("secret"));
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral(R"(^\$argon2id\$v=19\$m=(\d+),t=(\d+),p=\d+\$)")).match(hash);
    QVERIFY2(match.hasMatch(), qPrintable(hash));
    // In the argon2 encoding m is in KiB, so the floor is 19456 KiB; t is the number of passes.
    QVERIFY(match.captured(1).toInt() >= 19 * 1024);
    QVERIFY(match.captured(2).toInt() >= 2);
    // Two hashes of the same password must differ.
    QVERIFY(hash != PasswordHash::hash(QStringLiteral("secret")));
}

void tst_PasswordHash::verifies_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("matches");
    const QString hash = PasswordHash::hash(QStringLiteral("密码 Ab1"));
    QTest::newRow("same password") << hash << "密码 Ab1" << true;
    QTest::newRow("other password") << hash << "密码 Ab2" << false;
    QTest::newRow("trailing blank counts") << hash << "密码 Ab1 " << false;
    // A value made by Enc is not a hash and is rejected, even when the typed text is the one it
    // was made from.
    QTest::newRow("the old scrambled form") << Enc(QStringLiteral("secret")) << "secret" << false;
    QTest::newRow("empty stored value") << QString() << "" << false;
}

void tst_PasswordHash::verifies()
{
    QFETCH(QString, stored);
    QFETCH(QString, typed);
    QFETCH(bool, matches);
    QCOMPARE(PasswordHash::verify(stored, typed), matches);
}

void tst_PasswordHash::initialPasswordIsTheName_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("matches");
    const QString marker = PasswordHash::initialMarker();
    const QString hash = PasswordHash::hash(QStringLiteral("张三"));
    QTest::newRow("marker, the name") << marker << "张三" << "张三" << true;
    QTest::newRow("marker, another text") << marker << "张四" << "张三" << false;
    QTest::newRow("marker, the name with a blank") << marker << "张三 " << "张三" << false;
    QTest::newRow("marker, a prefix of the name") << marker << "张" << "张三" << false;
    // An empty name is matched by an empty typed text.
    QTest::newRow("marker, nothing typed for an empty name") << marker << "" << "" << true;
    QTest::newRow("marker typed as the password") << marker << marker << "张三" << false;
    // With a real hash the name plays no part: the typed text must be the hashed password,
    // whatever name is given.
    QTest::newRow("a hash still needs its password") << hash << "张三" << "李四" << true;
    QTest::newRow("a hash is not the name") << hash << "李四" << "李四" << false;
}

// A marked password matches the name; the two-argument check never lets the marker through.
void tst_PasswordHash::initialPasswordIsTheName()
{
    QFETCH(QString, stored);
    QFETCH(QString, typed);
    QFETCH(QString, name);
    QFETCH(bool, matches);
    QCOMPARE(PasswordHash::verify(stored, typed, name), matches);
    QVERIFY(!PasswordHash::verify(PasswordHash::initialMarker(), name));
    // The marker cannot be taken for one of the $-prefixed hash strings.
    QVERIFY(!PasswordHash::initialMarker().startsWith(QLatin1Char('$')));
    // isInitial holds exactly for the marker, and never for hashes or other stored values.
    QCOMPARE(PasswordHash::isInitial(stored), stored == PasswordHash::initialMarker());
}

QTEST_GUILESS_MAIN(tst_PasswordHash)
#include "tst_password_hash.moc"
