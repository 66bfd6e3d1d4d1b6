#include "crash_rounds.h"
#include "database.h"
#include "ledger_snapshot.h"
#include "posting_cycle.h"
#include "shop_fixture.h"
#include "test_cluster.h"

#include <QElapsedTimer>
#include <QTest>

// A PostgreSQL server of this test's own, with its flushes to disk on, is
// crashed (stopped without a checkpoint) while the posting cycler posts, then
// started again: every posting the cycler saw committed survived the crash
// whole, and the books hold exactly the committed postings' effects.
class tst_ServerCrash : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void reportedPostingsSurviveACrash();

private:
    TestCluster m_cluster;
    QRandomGenerator m_random;
};

namespace {

constexpr int Crashes = 3;
// The crash lands within this time after the cycler's first commit, while it posts.
constexpr int LatestCrashMilliseconds = 500;

} // namespace

void tst_ServerCrash::initTestCase()
{
    QVERIFY(m_cluster.start(TestCluster::Durability::Durable));
    m_random = crashRandom();
}

void tst_ServerCrash::reportedPostingsSurviveACrash()
{
    ShopFixture fixture;
    PostingCycle::stockShop(fixture);
    const QSqlDatabase db = fixture.shop();
    QElapsedTimer took;
    took.start();
    qint64 place = 0;
    int unreported = 0;
    for (int crash = 0; crash < Crashes; ++crash) {
        const LedgerSnapshot before = LedgerSnapshot::take(db);
        CyclerProcess cycler;
        QVERIFY2(cycler.start({"post", fixture.settings().database, QString::number(place)}),
                 qPrintable(cycler.errorOutput()));
        QCOMPARE(cycler.firstLine(), "ready fsync=on synchronous_commit=on full_page_writes=on");
        QVERIFY2(cycler.waitForAStep(), qPrintable("the cycler posts nothing: " + cycler.errorOutput()));
        QVERIFY2(cycler.runFor(int(m_random.bounded(LatestCrashMilliseconds))),
                 qPrintable("the cycler stopped by itself: " + cycler.errorOutput()));
        QVERIFY(m_cluster.crash());
        // Its connection is gone; the next posting fails and it stops, or it is killed.
        cycler.kill();
        QVERIFY(m_cluster.resume());

        QVERIFY(ServerConnection::reopen(db));
        const QString damage = integrityProblem(db);
        QVERIFY2(damage.isEmpty(), qPrintable(damage));
        const RoundResult result = checkAfterStop(db, before, place, cycler.lines());
        QVERIFY2(result.problems.isEmpty(),
                 qPrintable(QStringLiteral("crash %1, from %2:\n%3").arg(crash).arg(place).arg(result.problems)));
        place = result.nextPlace;
        unreported += result.inFlightCommitted ? 1 : 0;
    }
    qInfo("%d crashes, %lld postings committed (%d of them unreported), %lld ms", Crashes, place, unreported,
          took.elapsed());
}

QTEST_MAIN(tst_ServerCrash)
#include "tst_server_crash.moc"
