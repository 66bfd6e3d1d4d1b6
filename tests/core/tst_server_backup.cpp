#include "app_settings.h"
#include "backups.h"
#include "database.h"
#include "shop_fixture.h"

#include <QDir>
#include <QProcess>
#include <QSqlQuery>
#include <QTest>

// A dump of the shop database on a server: counts from the dump's own
// snapshot, a file pg_restore reads back whole, a clear refusal without pg_dump.
class tst_ServerBackup : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void dumpRestoresIntoAnotherDatabase();
    void missingPgDumpIsRefused();
};

void tst_ServerBackup::init()
{
    if (TestBackend::kind() != DatabaseKind::PostgreSQL)
        QSKIP("dumps are of a server");
}

void tst_ServerBackup::dumpRestoresIntoAnotherDatabase()
{
    ShopFixture fixture;
    for (const QString number : {"QH000001", "QH000002"})
        fixture.exec("INSERT INTO KHZL_KeHuZiLiaoXiangXi_SJB(KH_BianHao,KH_MingCheng) VALUES(?,'王''小丫')", {number});
    const Backups::Result result = Backups::takeServer(fixture.settings(), Backups::Reason::Manual);
    QVERIFY2(result.ok, qPrintable(result.error));
    QVERIFY(result.info.file.endsWith("-manual.dump"));
    QCOMPARE(result.info.members, 2);
    QCOMPARE(result.info.check, "ok");
    QCOMPARE(Backups::list().size(), 1);
    QVERIFY(QDir(Backups::folder()).entryList({"*.part"}).isEmpty());

    const ShopSettings other = TestBackend::freshDatabase(false);
    QProcess restore;
    restore.start("pg_restore", {"--no-owner", "-h", other.host, "-p", other.port, "-U", other.user, "-d", other.database,
                                 result.info.file});
    QVERIFY(restore.waitForFinished(60000));
    QCOMPARE(restore.exitCode(), 0);
    QVERIFY(openShopConnection("restored", other));
    {
        QSqlQuery query(QSqlDatabase::database("restored", false));
        QVERIFY(query.exec("SELECT COUNT(*) FROM KHZL_KeHuZiLiaoXiangXi_SJB WHERE KH_MingCheng='王''小丫'") && query.next());
        QCOMPARE(query.value(0).toInt(), 2);
    }
    closeConnection("restored");
}

void tst_ServerBackup::missingPgDumpIsRefused()
{
    ShopFixture fixture;
    AppSettings::setValue("Backup/PgDumpPath", fixture.dataRoot() + "/nowhere/pg_dump");
    const Backups::Result result = Backups::takeServer(fixture.settings(), Backups::Reason::Manual);
    AppSettings::setValue("Backup/PgDumpPath", QString());
    QVERIFY(!result.ok);
    QVERIFY(result.error.contains("pg_dump"));
    QVERIFY(Backups::list().isEmpty());
}

QTEST_MAIN(tst_ServerBackup)
#include "tst_server_backup.moc"
