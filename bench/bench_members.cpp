// The main window's quick member search among 200,000 members against the
// engine's own indexed lookup, and the member list's first and last page.

#include "bench_support.h"
#include "member_lookup.h"
#include "member_list_window.h"
#include "session.h"

#include <QApplication>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTextStream>
#include <QToolButton>

namespace {

constexpr qint64 Members = 200000;
constexpr int Repeats = 41;

bool fill(DatabaseKind kind)
{
    // Zero-pads x to six digits in each dialect. For x=42 the SQLite form takes the last 6
    // characters of '00000042', giving '000042', so that member's number is QH000042.
    const QString number = kind == DatabaseKind::SQLite ? QStringLiteral("substr('000000' || x, -6, 6)")
                                                        : QStringLiteral("lpad(x::text, 6, '0')");
    QSqlQuery query(shop());
    // One statement inserts a member for every x of numberSeries. The number, the card 'K' || x
    // and the mobile '139' || (10000000 + x) all derive from the same x, so the searches below can
    // predict which row they hit.
    const bool ok = query.exec(
        QStringLiteral("INSERT INTO KHZL_KeHuZiLiaoXiangXi_SJB(KH_BianHao,KH_KaHao,KH_MingCheng,KH_ShouJi,KH_LaiYuan,"
                       "KH_ZhuangTai,KH_RiQi,KH_DangQianYuCun,KH_DangQianJiFen) "
                       "SELECT 'QH' || %2, 'K' || x, '会员' || x, '139' || (10000000 + x),"
                       "'系统','正常','2026-12-14',0,0 FROM (%1) AS s")
            .arg(numberSeries(kind, Members), number));
    // On failure only the engine's error text is printed; the returned false is left for the
    // caller to act on.
    if (!ok)
        QTextStream(stderr) << query.lastError().text() << Qt::endl;
    // Refreshes PostgreSQL's planner statistics after the bulk insert, so the timed lookups are
    // planned against the filled table.
    if (kind == DatabaseKind::PostgreSQL)
        query.exec(QStringLiteral("VACUUM ANALYZE"));
    return ok;
}

void measureSearch(const QString &engine)
{
    // 10000000 + 200000 / 2 gives mobile 13910100000, which is the row with x=100000. That row's
    // number is QH100000 and its card is K100000, so all three quick searches below look for the
    // same member.
    const QString mobile = QStringLiteral("139%1").arg(10000000 + Members / 2);
    QSqlQuery raw(shop());
    // Prepared once, outside the timed lambda, so each run only binds, executes and reads one row.
    raw.setForwardOnly(true);
    raw.prepare(QStringLiteral("SELECT KH_BianHao FROM KHZL_KeHuZiLiaoXiangXi_SJB WHERE KH_ShouJi=? LIMIT 1"));
    const double engineLookup = medianMicros(Repeats, [&] {
        raw.bindValue(0, mobile);
        raw.exec();
        if (!raw.next())
            qFatal("raw lookup found nothing");
        // Releases the result before the next run re-executes the same prepared statement.
        raw.finish();
    });
    printRow(engine, QStringLiteral("engine: indexed lookup by mobile"), engineLookup, 0);
    const QList<std::pair<QString, QString>> typed = {
        {QStringLiteral("quick search by mobile"), mobile},
        {QStringLiteral("quick search by number"), QStringLiteral("QH100000")},
        {QStringLiteral("quick search by card"), QStringLiteral("K100000")},
    };
    for (const auto &[what, text] : typed) {
        const double search = medianMicros(Repeats, [&] {
            const std::optional<QString> member = MemberLookup::byCardNumberOrMobile(text);
            // An empty optional or an empty member string aborts the run, so a failed search can
            // never be timed as a fast one.
            if (!member || member->isEmpty())
                qFatal("quick search found nothing");
        });
        // engineLookup is passed as the figure that the "(vs engine)" label compares against.
        printRow(engine, what + QStringLiteral(" (vs engine)"), search, engineLookup);
    }
}

void measureList(const QString &engine)
{
    THKeHuHuiYuanGuanLi window;
    // Called once before timing, so only the paging presses fall inside the measured runs.
    window.loadNow();
    const auto press = [&window](const char *name) {
        // The button is looked up by object name on every press, so the lookup is part of each
        // timed run.
        window.findChild<QToolButton *>(QString::fromLatin1(name))->click();
        // Runs the queued events after the click, so work that the press leaves to the event loop
        // counts in the time.
        QCoreApplication::processEvents();
    };
    const double first = medianMicros(Repeats, [&] { press("BShouYe"); });
    // The last-page runs come second, so the window still shows the last page when the row check
    // reads it.
    const double last = medianMicros(Repeats, [&] { press("BWeiYe"); });
    // 200000 % 30 = 20 rows on the last page; a remainder of 0 would mean a full page of 30. The
    // 30 matches the Xing_shu set in main.
    if (window.list()->rowCount() != int(Members % 30 ? Members % 30 : 30))
        qFatal("last page shows %d rows", window.list()->rowCount());
    printRow(engine, QStringLiteral("member list: first page"), first, 0);
    printRow(engine, QStringLiteral("member list: last page (vs first)"), last, first);
}

} // namespace

int main(int argc, char *argv[])
{
    // Set before QApplication is built, so widgets can be created without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TTData data;
    session().CaoZuoYuanID = QStringLiteral("YG001");
    // Gives 30, the page size assumed by the last-page check in measureList.
    session().Xing_shu = 30;
    BenchDatabases databases;
    QTextStream(stdout) << "Members: " << Members << ", medians of " << Repeats << " runs" << Qt::endl;
    // fill is handed over as each engine's setup, and the lambda runs both measurements with that
    // engine's name.
    onBothEngines(databases, fill, [](const QString &engine, DatabaseKind) {
        measureSearch(engine);
        measureList(engine);
    });
    return 0;
}
