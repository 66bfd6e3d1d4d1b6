/*
 * Drives the Backups functions against a fresh ShopFixture that init fills with 3000 member rows
 * and cleanup drops, so every test starts from the same database. The snapshot test copies while a
 * second thread commits paired inserts, then opens the copy through a private "copy" connection to
 * check that both tables agree. Other tests cancel or break a copy, feed a built 400-day history
 * to the expiry rule, restore over changed data and read the process memory map. Where copies land
 * follows Backups::folder and the Backup/Folder setting, which the failure test changes and then
 * clears.
 */
#include "app_settings.h"
#include "backups.h"
#include "database.h"
#include "shop_fixture.h"
#include "shop_schema.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTest>
#include <QThread>
#include <QtConcurrent>

#include <atomic>

using Backups::Info;
using Backups::Reason;

// Copies of the embedded shop database: consistent while postings go on,
// cancelled or failed without a trace, kept by the retention rule, restored whole.
class tst_Backups : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs before each test function: a new fixture, then the member rows that make the file large
    // enough for a copy to take several steps.
    void init();
    void cleanup();
    void copyWhilePostingsGoOnIsOneSnapshot();
    void cancelledOrFailedCopiesLeaveNoFile();
    void retentionOverFourHundredDays();
    void restoreBringsBackTheCopy();
    void oneSqliteLibraryInTheProcess();

private:
    // Path of the embedded database file the fixture set up; take and restore work on this file,
    // not on a connection.
    QString shopFile() const { return m_fixture->settings().embeddedFile(); }
    // Plain file names in the backup folder, used to prove that a cancelled copy left nothing
    // behind.
    QStringList backupFiles() const;

    // Recreated by init and released by cleanup, so no connection or file of one test is seen by
    // the next.
    std::unique_ptr<ShopFixture> m_fixture;
};

namespace {

// One document with its journal row, as a posting writes them together.
bool post(const QSqlDatabase &db, int number)
{
    // Both inserts share one BEGIN IMMEDIATE transaction, which takes the write lock at its start;
    // the && chain stops at the first failing step and returns false, and the caller then counts
    // nothing for that number.
    QSqlQuery query(db);
    // Zero-padded to fourteen digits: number 12 gives XJ00000000000012, so every number from the
    // counter is distinct and of one width.
    const QString danHao = QStringLiteral("XJ%1").arg(number, 14, 10, QLatin1Char('0'));
    return query.exec("BEGIN IMMEDIATE")
           && Sql::exec(query, "INSERT INTO XSYW_KuCunBianDing_SJB(BD_DanHao,BD_LeiXing) VALUES(?,'充值')", {danHao})
           && Sql::exec(query, "INSERT INTO YGZL_YuanGongShouZhi_SJB(SH_DanHao,SH_LeiBie) VALUES(?,'收入')", {danHao})
           && query.exec("COMMIT");
}

// Opens the given file on its own connection named "copy", runs one scalar query and returns its
// first column, or -1 when the file will not open or the query gives no row.
qint64 countIn(const QString &file, const QString &statement)
{
    qint64 value = -1;
    {
        // The inner block ends the database and query handles before removeDatabase, since Qt
        // keeps a connection and warns if handles to it are still alive.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "copy");
        db.setDatabaseName(file);
        QSqlQuery query(db);
        if (db.open() && query.exec(statement) && query.next())
            value = query.value(0).toLongLong();
    }
    QSqlDatabase::removeDatabase("copy");
    return value;
}

// Builds backup metadata without touching disk: the file name comes from Backups::fileName for the
// Automatic reason at that moment; the retention test turns some of them into Manual ones.
Info automatic(const QDateTime &moment)
{
    Info info;
    info.file = Backups::fileName(Reason::Automatic, moment);
    info.moment = moment;
    info.reason = Reason::Automatic;
    return info;
}

} // namespace

void tst_Backups::init()
{
    m_fixture = std::make_unique<ShopFixture>();
    // A few thousand rows, so that the copy takes many steps.
    QSqlQuery query(m_fixture->shop());
    QVERIFY(query.exec("BEGIN"));
    // All 3000 inserts run in one transaction to keep setup quick; each row gets a six-digit
    // number such as QH000042 and a 200-character description, so the file spans many pages.
    for (int i = 0; i < 3000; ++i)
        QVERIFY(Sql::exec(query, "INSERT INTO KHZL_KeHuZiLiaoXiangXi_SJB(KH_BianHao,KH_MingCheng,KH_ShuoMing) VALUES(?,?,?)",
                          {QString("QH%1").arg(i, 6, 10, QLatin1Char('0')), "会员", QString(200, QChar('x'))}));
    QVERIFY(query.exec("COMMIT"));
}

void tst_Backups::cleanup()
{
    m_fixture.reset();
}

QStringList tst_Backups::backupFiles() const
{
    return QDir(Backups::folder()).entryList(QDir::Files | QDir::NoDotAndDotDot);
}

// Another connection posts all along; every copy holds each document with its journal row or neither.
void tst_Backups::copyWhilePostingsGoOnIsOneSnapshot()
{
    std::atomic<bool> stop = false;
    std::atomic<int> posted = 0;
    const ShopSettings settings = m_fixture->settings();
    // The other till runs on a pool thread with its own connection; only this thread changes
    // posted, and only on a successful commit, so the next number it uses is always unused.
    QFuture<void> till = QtConcurrent::run([&] {
        QVERIFY(openShopConnection("other-till", settings));
        const QSqlDatabase db = QSqlDatabase::database("other-till", false);
        while (!stop)
            posted += post(db, posted + 1) ? 1 : 0;
        closeConnection("other-till");
    });
    // Waits until some pairs are committed so the copy starts on a database already being written
    // to.
    QTRY_VERIFY(posted > 5);
    int steps = 0;
    // The progress callback counts steps and sleeps 2 ms in each, stretching the copy so the other
    // till commits between steps; returning true lets it go on.
    const Backups::Result result = Backups::take(shopFile(), Reason::Manual, [&](qint64, qint64) {
        ++steps;
        QThread::msleep(2);
        return true;
    });
    stop = true;
    till.waitForFinished();

    QVERIFY2(result.ok, qPrintable(result.error));
    // More than one step shows the copy was made in pieces, so postings could land in the middle
    // of it.
    QVERIFY(steps > 1);
    QCOMPARE(result.info.check, "ok");
    QCOMPARE(result.info.members, 3000);
    QCOMPARE(result.info.schemaVersion, ShopSchema::programVersion());
    const qint64 documents = countIn(result.info.file, "SELECT COUNT(*) FROM XSYW_KuCunBianDing_SJB");
    QVERIFY(documents > 0);
    // Equal counts in both tables mean no pair was split: the copy holds one state between
    // commits.
    QCOMPARE(countIn(result.info.file, "SELECT COUNT(*) FROM YGZL_YuanGongShouZhi_SJB"), documents);
    QCOMPARE(result.info.documents, documents);
    QCOMPARE(countIn(result.info.file, "SELECT COUNT(*) FROM pragma_journal_mode WHERE journal_mode='delete'"), 1);
    // A .json file lies beside the copy, and list returns exactly this one copy with the same
    // document count and reason.
    QVERIFY(QFile::exists(result.info.file + ".json"));
    const QList<Info> listed = Backups::list();
    QCOMPARE(listed.size(), 1);
    QCOMPARE(listed.first().documents, documents);
    QCOMPARE(listed.first().reason, Reason::Manual);
}

void tst_Backups::cancelledOrFailedCopiesLeaveNoFile()
{
    // The callback refuses once done reaches 10, so take stops partway; it must report cancelled
    // and leave no partial file.
    const Backups::Result cancelled = Backups::take(shopFile(), Reason::Automatic, [](qint64 done, qint64) {
        return done < 10;
    });
    QVERIFY(!cancelled.ok);
    QVERIFY(cancelled.cancelled);
    QVERIFY(backupFiles().isEmpty());

    // A plain file named not-a-folder stands where the backup folder's parent should be, so the
    // folder cannot be created.
    QFile blocker(m_fixture->dataRoot() + "/not-a-folder");
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    AppSettings::setValue("Backup/Folder", blocker.fileName() + "/Backup");
    const Backups::Result failed = Backups::take(shopFile(), Reason::Automatic);
    // The setting is cleared before the checks, so a failing QVERIFY, which returns early, does
    // not leave the broken folder to later tests.
    AppSettings::setValue("Backup/Folder", QString());
    QVERIFY(!failed.ok);
    QVERIFY(!failed.cancelled);
    // The error text must name the path that could not be used.
    QVERIFY(failed.error.contains("not-a-folder"));
}

// Three automatic copies a day for 400 days, a manual one a week: the newest
// of each of the last 14 days and of each of the last 12 months stay, and
// every manual copy.
void tst_Backups::retentionOverFourHundredDays()
{
    const QDate today(2026, 12, 14);
    QList<Info> backups;
    for (int day = 0; day < 400; ++day) {
        // Three automatic copies a day; the one at 21 is the newest of its day and the only hour
        // expected to survive.
        for (int hour : {9, 13, 21})
            backups << automatic(QDateTime(today.addDays(-day), QTime(hour, 0)));
        // Every seventh day, starting with today, also gets a manual copy at noon, which must
        // never be listed as gone.
        if (day % 7 == 0) {
            Info manual = automatic(QDateTime(today.addDays(-day), QTime(12, 0)));
            manual.reason = Reason::Manual;
            manual.file = Backups::fileName(Reason::Manual, manual.moment);
            backups << manual;
        }
    }
    // Works on the list alone: given today, 14 days and 12 months, expired returns the files to
    // delete.
    const QStringList gone = Backups::expired(backups, today, 14, 12);
    QStringList kept;
    for (const Info &info : backups) {
        if (!gone.contains(info.file) && info.reason == Reason::Automatic)
            kept << info.moment.toString("yyyy-MM-dd HH");
        if (info.reason != Reason::Automatic)
            QVERIFY(!gone.contains(info.file));
    }
    kept.sort();
    QStringList expected;
    // The newest copy of each earlier month is the 21 o'clock one on its last day: the first of
    // month 2 plus one month minus one day is the last day of month 2. The current month's newest
    // is already among the 14 days, so eleven month-ends appear.
    for (int month = 1; month <= 11; ++month)
        expected << QDate(2026, month, 1).addMonths(1).addDays(-1).toString("yyyy-MM-dd") + " 21";
    for (int day = 1; day <= 14; ++day)
        expected << QDate(2026, 12, day).toString("yyyy-MM-dd") + " 21";
    QCOMPARE(kept, expected);
}

void tst_Backups::restoreBringsBackTheCopy()
{
    // Copies first, then deletes all members and adds a document, so a working restore shows 3000
    // members and no documents again.
    const Backups::Result copy = Backups::take(shopFile(), Reason::Manual);
    QVERIFY(copy.ok);
    m_fixture->exec("DELETE FROM KHZL_KeHuZiLiaoXiangXi_SJB");
    m_fixture->exec("INSERT INTO XSYW_KuCunBianDing_SJB(BD_DanHao) VALUES('XS1')");
    // The fixture's connection is closed before the restore writes over the file it had open.
    closeConnection(m_fixture->shop().connectionName());

    const Backups::Result restored = Backups::restore(copy.info.file, shopFile());
    QVERIFY2(restored.ok, qPrintable(restored.error));
    QCOMPARE(restored.info.members, 3000);
    QCOMPARE(countIn(shopFile(), "SELECT COUNT(*) FROM XSYW_KuCunBianDing_SJB"), 0);
    QCOMPARE(Backups::inspect(shopFile(), true).check, "ok");
}

void tst_Backups::oneSqliteLibraryInTheProcess()
{
    // A copy is taken first so the backup code has used SQLite; then every libsqlite3 path mapped
    // into the process, canonicalised to fold symlinks, must be one file.
    QVERIFY(Backups::take(shopFile(), Reason::Manual).ok);
    QFile maps("/proc/self/maps");
    QVERIFY(maps.open(QIODevice::ReadOnly));
    QSet<QString> libraries;
    for (const QByteArray &line : maps.readAll().split('\n')) {
        // The last space-separated field of a maps line is the mapped path; lines without a path
        // give text that does not match.
        const QString path = QString::fromUtf8(line).section(' ', -1);
        if (path.contains("libsqlite3"))
            libraries.insert(QFileInfo(path).canonicalFilePath());
    }
    QCOMPARE(libraries.size(), 1);
}

QTEST_MAIN(tst_Backups)
#include "tst_backups.moc"
