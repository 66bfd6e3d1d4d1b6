/*
 * Builds a shop database with an administrator and members, takes two automatic backups at fixed
 * clock times, damages the members' table in the live file (and in the newer backup for one row),
 * then shows the login window and checks the scripted restore conversation. A queued yes and a
 * password answer the offer and the prompt. Afterwards either a damaged-* folder sits beside the
 * file and the restored file holds the backup's member count and passes inspection, or, with a
 * wrong password, nothing is moved and the login shows a warning.
 */
#include "backups.h"
#include "database.h"
#include "login_window.h"
#include "password_hash.h"
#include "scripted_messages.h"
#include "session.h"
#include "shop_fixture.h"
#include "text_formats.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QSqlQuery>
#include <QTest>
#include <QUuid>

// The embedded database is checked while the login shows: a damaged file is
// replaced by the newest copy that is whole, once the administrator's
// password (as that copy stores it) is given.
class tst_StartupCheck : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void damagedFileIsReplacedByTheNewestSoundCopy_data();
    void damagedFileIsReplacedByTheNewestSoundCopy();
};

namespace {

const QDateTime Earlier(QDate(2026, 12, 12), QTime(21, 30));
const QDateTime Later(QDate(2026, 12, 13), QTime(21, 30));

void addMembers(const ShopFixture &fixture, int count)
{
    // Each call adds count members with unique IDs and 300-character names, so the rows take real
    // space in the table.
    for (int i = 0; i < count; ++i)
        fixture.exec("INSERT INTO KHZL_KeHuZiLiaoXiangXi_SJB(KH_BianHao,KH_MingCheng) VALUES(?,?)",
                     {QUuid::createUuid().toString(), QString(300, QChar('x'))});
}

// Fixes the clock only for the duration of the backup, so the backup records the given moment,
// then clears it; returns the backup file's path.
QString backupAt(const ShopFixture &fixture, const QDateTime &moment)
{
    TextFormats::setClock([moment] { return moment; });
    const Backups::Result result = Backups::take(fixture.settings().embeddedFile(), Backups::Reason::Automatic);
    TextFormats::setClock({});
    return result.info.file;
}

// Garbage over the first page of the members' table.
void overwriteTablePage(const QString &file, qint64 rootPage)
{
    QFile damaged(file);
    // Assumes 4096-byte pages: page n starts at (n - 1) * 4096, so root page 3 starts at byte
    // 8192. A failure to open or seek stops the whole run.
    if (!damaged.open(QIODevice::ReadWrite) || !damaged.seek((rootPage - 1) * 4096))
        qFatal("cannot damage %s", qPrintable(file));
    damaged.write(QByteArray(4096, '\x5a'));
}

int membersIn(const QString &file)
{
    int count = -1;
    {
        // Uses a separate named connection; the inner scope ends query and db before
        // removeDatabase, which expects no live handles.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "read");
        db.setDatabaseName(file);
        QSqlQuery query(db);
        if (db.open() && query.exec("SELECT COUNT(*) FROM KHZL_KeHuZiLiaoXiangXi_SJB") && query.next())
            count = query.value(0).toInt();
    }
    QSqlDatabase::removeDatabase("read");
    return count;
}

} // namespace

void tst_StartupCheck::damagedFileIsReplacedByTheNewestSoundCopy_data()
{
    QTest::addColumn<bool>("newestDamaged");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("offered");
    QTest::addColumn<int>("members");   // after the check; -1: the damaged file stays
    // The earlier backup holds 20 members and the later one 30; the live file holds 35 when it is
    // damaged.
    QTest::newRow("newest copy") << false << "admin'1" << Later.toString("yyyy-MM-dd HH:mm") << 30;
    QTest::newRow("newest copy damaged too") << true << "admin'1" << Earlier.toString("yyyy-MM-dd HH:mm") << 20;
    QTest::newRow("wrong password") << false << "admin" << Later.toString("yyyy-MM-dd HH:mm") << -1;
}

void tst_StartupCheck::damagedFileIsReplacedByTheNewestSoundCopy()
{
    QFETCH(bool, newestDamaged);
    QFETCH(QString, password);
    QFETCH(QString, offered);
    QFETCH(int, members);
    ScriptedMessages messages;
    ShopFixture fixture;
    fixture.exec("INSERT INTO YGZL_YuanGongJibenXinXi_SJB(YG_YuanGongID,YG_XingMing,YG_MiMa) VALUES(?,?,?)",
                 {"YG001", "超级管理员", PasswordHash::hash("admin'1")});
    addMembers(fixture, 20);
    backupAt(fixture, Earlier);
    addMembers(fixture, 10);
    const QString newest = backupAt(fixture, Later);
    addMembers(fixture, 5);
    // The root page is read while the connection is open; the checkpoint moves WAL content into
    // the main file so the overwrite hits the table's real data.
    const qint64 rootPage =
        fixture.value("SELECT rootpage FROM sqlite_master WHERE name='KHZL_KeHuZiLiaoXiangXi_SJB'").toLongLong();
    fixture.exec("PRAGMA wal_checkpoint(TRUNCATE)");
    const QString shopFile = fixture.settings().embeddedFile();
    // The fixture's connection is closed before the file is overwritten.
    closeConnection(fixture.shop().connectionName());
    overwriteTablePage(shopFile, rootPage);
    if (newestDamaged)
        overwriteTablePage(newest, rootPage);
    // The saved settings point the login at the damaged file.
    TTData::instance().saveSettings(fixture.settings());
    messages.queueAnswer(true);
    messages.queueInput(password);

    THDengLu login;
    login.show();
    // Waits up to 20 seconds for the offer, then for at least three shown messages so the final
    // result is present.
    QTRY_VERIFY_WITH_TIMEOUT(!messages.shown().isEmpty(), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(messages.shown().size() >= 3, 20000);

    QCOMPARE(messages.shown().first().text, QString("数据库文件已损坏。是否用最近一次完好的备份（%1）恢复？").arg(offered));
    // The restore offer must default to no.
    QVERIFY(messages.shown().first().defaultNo);
    // A restore moves the damaged file into a damaged-* folder beside it; none exists when the
    // password is refused.
    const QStringList damagedFolders = QDir(QFileInfo(shopFile).dir()).entryList({"damaged-*"}, QDir::Dirs);
    if (members < 0) {
        QCOMPARE(messages.texts().last(), "超级管理员密码不正确，数据未恢复");
        QVERIFY(damagedFolders.isEmpty());
        QCOMPARE(login.findChild<QLabel *>("TiShi")->text(), "数据库文件已损坏，请尽快恢复数据");
        return;
    }
    QCOMPARE(messages.texts().last(), "数据已恢复到 " + offered + " 的备份");
    QCOMPARE(damagedFolders.size(), 1);
    QCOMPARE(membersIn(shopFile), members);
    QCOMPARE(Backups::inspect(shopFile, true).check, "ok");
}

QTEST_MAIN(tst_StartupCheck)
#include "tst_startup_check.moc"
