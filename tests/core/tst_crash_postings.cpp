#include "backups.h"
#include "crash_rounds.h"
#include "database.h"
#include "ledger_snapshot.h"
#include "posting_cycle.h"
#include "shop_fixture.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTest>

// The posting cycler is killed (SIGKILL) at random moments while it posts
// every kind of posting, again and again on one database: afterwards the
// database is sound, every posting it reported is there, no document is
// there in part, and the books moved by exactly what the committed postings
// do. A restore killed midway leaves either the old data or the backup's.
class tst_CrashPostings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void everyKindBooksItsKnownEffect();
    void killedPostingsLeaveWholeDocuments();
    void killedRestoreLeavesOneWholeState();

private:
    QRandomGenerator m_random;
};

namespace {

constexpr int PostingRounds = 20;
// Kills land within this time after the cycler has opened the database.
constexpr int KillWindowMilliseconds = 300;
constexpr int RestoreRounds = 12;

// The shop database as the cycler's arguments name it.
QString databaseOf(const ShopFixture &fixture)
{
    const ShopSettings settings = fixture.settings();
    return settings.kind == DatabaseKind::SQLite ? settings.embeddedFile() : settings.database;
}

// The crash test counts only under the program's own durability settings.
bool isProgramsDurability(const QString &readyLine)
{
    if (TestBackend::kind() == DatabaseKind::SQLite)
        return readyLine == QLatin1String("ready journal_mode=wal synchronous=2");
    return readyLine.startsWith(QLatin1String("ready fsync="));
}

// The shop connection is closed while a restore writes the file.
void closeShop()
{
    const QString name = TTData::instance().Adata().connectionName();
    closeConnection(name);
}

bool reopenShop(const ShopFixture &fixture)
{
    return TTData::instance().connectShop(fixture.settings());
}

struct Books
{
    LedgerSnapshot ledger;
    QMap<QString, PostingCycle::RowCounts> rows;

    static Books take(const QSqlDatabase &db)
    {
        return {LedgerSnapshot::take(db), PostingCycle::rowsByNumber(db).value_or(QMap<QString, PostingCycle::RowCounts>{})};
    }
    bool operator==(const Books &) const = default;
};

// Puts the file with the current data back, its log files gone with it.
bool putBack(const QString &copy, const QString &file)
{
    for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
        QFile::remove(file + suffix);
    return QFile::copy(copy, file);
}

} // namespace

void tst_CrashPostings::initTestCase()
{
    m_random = crashRandom();
}

// The cycler running to its end: the table of effects the crash checks rely
// on holds for every kind, twice round the cycle.
void tst_CrashPostings::everyKindBooksItsKnownEffect()
{
    ShopFixture fixture;
    PostingCycle::stockShop(fixture);
    const LedgerSnapshot before = LedgerSnapshot::take(fixture.shop());

    CyclerProcess cycler;
    QVERIFY2(cycler.start({"post", databaseOf(fixture), "0", "18"}), qPrintable(cycler.errorOutput()));
    QVERIFY2(isProgramsDurability(cycler.firstLine()), qPrintable(cycler.firstLine()));
    QVERIFY2(cycler.finish(), qPrintable(cycler.errorOutput()));

    const RoundResult result = checkAfterStop(fixture.shop(), before, 0, cycler.lines());
    QVERIFY2(result.problems.isEmpty(), qPrintable(result.problems));
    QCOMPARE(result.printed, 18);
    QVERIFY(!result.inFlightCommitted);
}

void tst_CrashPostings::killedPostingsLeaveWholeDocuments()
{
    ShopFixture fixture;
    PostingCycle::stockShop(fixture);
    const QSqlDatabase db = fixture.shop();
    QElapsedTimer took;
    took.start();
    qint64 place = 0;
    int unreported = 0;
    for (int round = 0; round < PostingRounds; ++round) {
        const LedgerSnapshot before = LedgerSnapshot::take(db);
        CyclerProcess cycler;
        QVERIFY2(cycler.start({"post", databaseOf(fixture), QString::number(place)}), qPrintable(cycler.errorOutput()));
        QVERIFY2(isProgramsDurability(cycler.firstLine()), qPrintable(cycler.firstLine()));
        QVERIFY2(cycler.runFor(int(m_random.bounded(KillWindowMilliseconds))),
                 qPrintable("the cycler stopped by itself: " + cycler.errorOutput()));
        cycler.kill();

        QVERIFY(otherSessionsGone(db));
        const QString damage = integrityProblem(db);
        QVERIFY2(damage.isEmpty(), qPrintable(damage));
        const RoundResult result = checkAfterStop(db, before, place, cycler.lines());
        QVERIFY2(result.problems.isEmpty(),
                 qPrintable(QStringLiteral("round %1, from %2:\n%3").arg(round).arg(place).arg(result.problems)));
        place = result.nextPlace;
        unreported += result.inFlightCommitted ? 1 : 0;
    }
    qInfo("%d kills, %lld postings committed (%d of them unreported), %lld ms", PostingRounds, place, unreported,
          took.elapsed());
    QVERIFY(place > 0);
}

void tst_CrashPostings::killedRestoreLeavesOneWholeState()
{
    if (TestBackend::kind() != DatabaseKind::SQLite)
        QSKIP("a restore writes the embedded database file");
    ShopFixture fixture;
    PostingCycle::stockShop(fixture);
    // Some megabytes, so that the copy takes a while to kill it in.
    fixture.exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<20000) "
                 "INSERT INTO YGZL_YuanGongCaoZuoJiLu_SJB(JL_ShuoMing) SELECT printf('%0200d',i) FROM n");
    const QString file = fixture.settings().embeddedFile();
    const Books backupBooks = Books::take(fixture.shop());
    const Backups::Result backup = Backups::take(file, Backups::Reason::Manual);
    QVERIFY2(backup.ok, qPrintable(backup.error));
    {
        CyclerProcess cycler;
        QVERIFY2(cycler.start({"post", file, "0", "27"}), qPrintable(cycler.errorOutput()));
        QVERIFY2(cycler.finish(), qPrintable(cycler.errorOutput()));
    }
    const Books currentBooks = Books::take(fixture.shop());
    QVERIFY(!(currentBooks == backupBooks));
    // Closed, the file holds every commit: the copy is the data a restore replaces.
    closeShop();
    QVERIFY(!QFile::exists(file + "-wal"));
    const QString current = fixture.dataRoot() + "/current.db";
    QVERIFY(QFile::copy(file, current));

    // One restore to its end, to know how long one takes.
    QVERIFY(putBack(current, file));
    QElapsedTimer restoring;
    {
        CyclerProcess restorer;
        QVERIFY2(restorer.start({"restore", backup.info.file, file}), qPrintable(restorer.errorOutput()));
        restoring.start();
        QVERIFY2(restorer.finish(), qPrintable(restorer.errorOutput()));
    }
    const int full = int(restoring.elapsed());
    QVERIFY(reopenShop(fixture));
    QCOMPARE(integrityProblem(fixture.shop()), QString());
    QVERIFY(Books::take(fixture.shop()) == backupBooks);
    closeShop();

    int endedCurrent = 0;
    for (int round = 0; round < RestoreRounds; ++round) {
        QVERIFY(putBack(current, file));
        {
            CyclerProcess restorer;
            QVERIFY2(restorer.start({"restore", backup.info.file, file}), qPrintable(restorer.errorOutput()));
            // Within the time a whole restore took; one that ends sooner is as good a moment.
            restorer.runFor(int(m_random.bounded(full + 1)));
            restorer.kill();
        }
        QVERIFY(reopenShop(fixture));
        const QString damage = integrityProblem(fixture.shop());
        QVERIFY2(damage.isEmpty(), qPrintable(QStringLiteral("round %1: %2").arg(round).arg(damage)));
        const Books books = Books::take(fixture.shop());
        QVERIFY2(books == currentBooks || books == backupBooks,
                 qPrintable(QStringLiteral("round %1, a mix; from the current data:\n%2\nfrom the backup's:\n%3")
                                .arg(round)
                                .arg(LedgerChange(currentBooks.ledger, books.ledger).describe(),
                                     LedgerChange(backupBooks.ledger, books.ledger).describe())));
        endedCurrent += books == currentBooks ? 1 : 0;
        closeShop();
    }
    qInfo("a restore takes %d ms; %d of %d killed ones left the current data, the others the backup's", full,
          endedCurrent, RestoreRounds);
    QVERIFY(reopenShop(fixture));
}

QTEST_MAIN(tst_CrashPostings)
#include "tst_crash_postings.moc"
