/*
 * Tests server backups made by Backups::takeServer and restored by Backups::restoreServer, and
 * skips every test unless the backend is PostgreSQL. A dump is restored with pg_restore into a
 * second database and read there. A missing pg_dump must fail without any backup being listed. A
 * restore must drop the rows and tables added after its dump, in two rounds, and is refused while
 * a connection to the database is open.
 */
#include "app_settings.h"
#include "backups.h"
#include "database.h"
#include "shop_fixture.h"
#include "text_formats.h"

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
    void restoreBringsBackTheDumpWhole();
    void restoreIsRefusedWhileATillIsConnected();
};

void tst_ServerBackup::init()
{
    // Skipping in init skips every test function in the class.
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
    // The backup counts the two members just inserted.
    QCOMPARE(result.info.members, 2);
    QCOMPARE(result.info.check, "ok");
    QCOMPARE(Backups::list().size(), 1);
    // No .part file may remain in the backup folder after a successful dump.
    QVERIFY(QDir(Backups::folder()).entryList({"*.part"}).isEmpty());

    // false gives an empty database for pg_restore to fill.
    const ShopSettings other = TestBackend::freshDatabase(false);
    QProcess restore;
    // --no-owner makes pg_restore skip restoring object ownership, so the restoring user owns what
    // it creates.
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
    // The setting is cleared before the checks, so a failing check cannot leave the bad path set
    // for later tests.
    AppSettings::setValue("Backup/PgDumpPath", QString());
    QVERIFY(!result.ok);
    QVERIFY(result.error.contains("pg_dump"));
    QVERIFY(Backups::list().isEmpty());
}

// The dump's rows come back, rows and tables added since go (a later
// upgrade step's table too), and a second restore of a dump taken after a
// restore works alike.
void tst_ServerBackup::restoreBringsBackTheDumpWhole()
{
    ShopFixture fixture;
    fixture.exec("INSERT INTO KHZL_KeHuZiLiaoXiangXi_SJB(KH_BianHao,KH_MingCheng) VALUES('QH000001','王''小丫')");
    const Backups::Result dump = Backups::takeServer(fixture.settings(), Backups::Reason::Manual);
    QVERIFY2(dump.ok, qPrintable(dump.error));
    fixture.exec("INSERT INTO KHZL_KeHuZiLiaoXiangXi_SJB(KH_BianHao,KH_MingCheng) VALUES('QH000002','李四')");
    fixture.exec("CREATE TABLE later_step(id INTEGER)");

    // The second round restores a dump of the restored schema.
    QString file = dump.info.file;
    for (int round = 0; round < 2; ++round) {
        // The fixture's own connection is closed first, because an open connection makes
        // restoreServer refuse, as the last test shows.
        closeConnection(fixture.shop().connectionName());
        const Backups::Result restored = Backups::restoreServer(fixture.settings(), file);
        QVERIFY2(restored.ok, qPrintable(restored.error));
        QVERIFY(TTData::instance().connectShop(fixture.settings()));
        // Only the member present at dump time comes back.
        QCOMPARE(fixture.column("SELECT KH_MingCheng FROM KHZL_KeHuZiLiaoXiangXi_SJB"), QStringList{"王'小丫"});
        QCOMPARE(fixture.value("SELECT COUNT(*) FROM information_schema.tables WHERE table_name='later_step'").toInt(), 0);
        QVERIFY(fixture.value("SELECT COUNT(*) FROM XTWH_ShuJuKuBanBen_SJB").toInt() > 0);
        // The clock is fixed, one minute later in the second round, so the two dumps taken in the
        // loop carry different times.
        TextFormats::setClock([round] { return QDateTime(QDate(2026, 12, 15), QTime(9, round)); });
        const Backups::Result again = Backups::takeServer(fixture.settings(), Backups::Reason::Manual);
        TextFormats::setClock({});
        QVERIFY2(again.ok, qPrintable(again.error));
        // Recreating later_step and emptying the member table give the next round's restore
        // something to undo.
        fixture.exec("CREATE TABLE later_step(id INTEGER)");
        fixture.exec("DELETE FROM KHZL_KeHuZiLiaoXiangXi_SJB");
        file = again.info.file;
    }
}

// Another till's connection (this test's own shop connection stands in for
// it) keeps the schema where it is.
void tst_ServerBackup::restoreIsRefusedWhileATillIsConnected()
{
    ShopFixture fixture;
    fixture.exec("INSERT INTO KHZL_KeHuZiLiaoXiangXi_SJB(KH_BianHao,KH_MingCheng) VALUES('QH000001','王五')");
    const Backups::Result dump = Backups::takeServer(fixture.settings(), Backups::Reason::Manual);
    QVERIFY2(dump.ok, qPrintable(dump.error));
    fixture.exec("DELETE FROM KHZL_KeHuZiLiaoXiangXi_SJB");

    // The fixture's connection is still open here, standing in for another till.
    const Backups::Result refused = Backups::restoreServer(fixture.settings(), dump.info.file);
    QVERIFY(!refused.ok);
    QVERIFY2(refused.error.startsWith("其他收银台仍连接着数据库"), qPrintable(refused.error));
    // The count stays 0, so the delete made after the dump was not undone.
    QCOMPARE(fixture.value("SELECT COUNT(*) FROM KHZL_KeHuZiLiaoXiangXi_SJB").toInt(), 0);
}

QTEST_MAIN(tst_ServerBackup)
#include "tst_server_backup.moc"
