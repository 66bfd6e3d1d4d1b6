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
};

void tst_PasswordHash::hashesWithArgon2idAtLeastAsStrongAsRecommended()
{
    const QString hash = PasswordHash::hash(QStringLiteral("secret"));
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral(R"(^\$argon2id\$v=19\$m=(\d+),t=(\d+),p=\d+\$)")).match(hash);
    QVERIFY2(match.hasMatch(), qPrintable(hash));
    QVERIFY(match.captured(1).toInt() >= 19 * 1024);
    QVERIFY(match.captured(2).toInt() >= 2);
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

QTEST_GUILESS_MAIN(tst_PasswordHash)
#include "tst_password_hash.moc"
