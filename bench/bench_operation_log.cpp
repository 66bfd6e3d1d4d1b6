// The operation log window over a million log rows: opening (count and first
// page) and jumping to the last page, against the engine's own count and
// indexed LIMIT query.

#include "bench_support.h"
#include "operation_log_window.h"
#include "session.h"

#include <QApplication>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTextStream>
#include <QToolButton>

namespace {

// 1000000 % 30 = 10, so the last-page check expects 10 rows.
constexpr qint64 Rows = 1000000;
constexpr int Repeats = 15;

bool fill(DatabaseKind kind)
{
    QSqlQuery query(shop());
    // The employee rows are inserted only if the million log rows went in, because && skips the
    // second exec. Log rows alternate between YG001 (even x) and YG002 (odd x); both ids get an
    // employee row, so the left join in the page queries finds a YG_XingMing for every log row.
    bool ok = query.exec(QStringLiteral("INSERT INTO YGZL_YuanGongCaoZuoJiLu_SJB(JL_YuanGongID,JL_CaoZuoLeiBie,"
                                        "JL_CaoZuoQingKuang,JL_ChuLiJieGuo,JL_ShuoMing,JL_ShiJian,JL_RiQi) "
                                        "SELECT CASE WHEN x % 2 = 0 THEN 'YG001' ELSE 'YG002' END,'系统登陆',"
                                        "'操作员工系统登陆','登陆成功','第' || x || '次','2026-12-14 10:00:00',"
                                        "'2026-12-14' FROM (%1) AS s")
                             .arg(numberSeries(kind, Rows)))
              && query.exec(QStringLiteral("INSERT INTO YGZL_YuanGongJibenXinXi_SJB(YG_YuanGongID,YG_XingMing) "
                                           "VALUES('YG001','管理员'),('YG002','收银员')"));
    if (!ok)
        QTextStream(stderr) << query.lastError().text() << Qt::endl;
    // Refreshes PostgreSQL statistics for the whole database after the bulk inserts.
    if (kind == DatabaseKind::PostgreSQL)
        query.exec(QStringLiteral("VACUUM ANALYZE"));
    return ok;
}

// Mirrors the window's opening, a count followed by the newest 30 joined rows. Both statements are
// prepared once, outside the timed runs.
double rawOpening()
{
    QSqlQuery count(shop());
    count.prepare(QStringLiteral("SELECT COUNT(JL_ID) FROM YGZL_YuanGongCaoZuoJiLu_SJB"));
    QSqlQuery page(shop());
    page.setForwardOnly(true);
    page.prepare(QStringLiteral("SELECT JL_ID,JL_YuanGongID,JL_CaoZuoLeiBie,JL_CaoZuoQingKuang,JL_ChuLiJieGuo,JL_ShiJian,"
                                "JL_ShuoMing,JL_BeiZhu,YG_XingMing FROM YGZL_YuanGongCaoZuoJiLu_SJB left join "
                                "YGZL_YuanGongJibenXinXi_SJB on YGZL_YuanGongCaoZuoJiLu_SJB.JL_YuanGongID="
                                "YGZL_YuanGongJibenXinXi_SJB.YG_YuanGongID ORDER BY JL_ID DESC LIMIT 30"));
    return medianMicros(Repeats, [&] {
        count.exec();
        // Steps onto the single count row; the value itself is not read.
        count.next();
        page.exec();
        int rows = 0;
        while (page.next())
            ++rows;
        // A million rows always fill the newest page, so anything other than 30 rows means the
        // query broke.
        if (rows != 30)
            qFatal("raw page returned %d rows", rows);
    });
}

// The same page query without the count, used as the baseline for a first-page press.
double rawPage()
{
    QSqlQuery page(shop());
    page.setForwardOnly(true);
    page.prepare(QStringLiteral("SELECT JL_ID,JL_YuanGongID,JL_CaoZuoLeiBie,JL_CaoZuoQingKuang,JL_ChuLiJieGuo,JL_ShiJian,"
                                "JL_ShuoMing,JL_BeiZhu,YG_XingMing FROM YGZL_YuanGongCaoZuoJiLu_SJB left join "
                                "YGZL_YuanGongJibenXinXi_SJB on YGZL_YuanGongCaoZuoJiLu_SJB.JL_YuanGongID="
                                "YGZL_YuanGongJibenXinXi_SJB.YG_YuanGongID ORDER BY JL_ID DESC LIMIT 30"));
    return medianMicros(Repeats, [&] {
        page.exec();
        // Walks every returned row, so fetching the rows is part of the time and not only
        // executing the query.
        while (page.next()) {
        }
    });
}

void measure(const QString &engine)
{
    // The engine baselines are taken before the window exists.
    const double rawOpen = rawOpening();
    const double rawFirst = rawPage();
    TQHCaoZuoJiLuChaXun window;
    // The opening is timed by calling loadNow repeatedly on one window.
    const double opening = medianMicros(Repeats, [&] { window.loadNow(); });
    // The buttons are found once here, outside the timed runs.
    auto *last = window.findChild<QToolButton *>(QStringLiteral("BWeiYe"));
    auto *first = window.findChild<QToolButton *>(QStringLiteral("BShouYe"));
    // Paging buttons are throttled: each is enabled again from the event loop.
    const auto press = [](QToolButton *button) {
        button->click();
        QCoreApplication::processEvents();
    };
    const double firstPage = medianMicros(Repeats, [&] { press(first); });
    // Runs after the first-page runs, so the window ends on the last page, which the row check
    // below reads.
    const double lastPage = medianMicros(Repeats, [&] { press(last); });
    if (window.list()->rowCount() != int(Rows % 30 ? Rows % 30 : 30))
        qFatal("last page shows %d rows", window.list()->rowCount());
    // Each window figure is printed against the engine figure of the same shape: the opening
    // against count plus LIMIT, the first page against the LIMIT query, and the last page against
    // the first page.
    printRow(engine, QStringLiteral("engine: count + indexed LIMIT"), rawOpen, 0);
    printRow(engine, QStringLiteral("window opening: count + first page"), opening, rawOpen);
    printRow(engine, QStringLiteral("engine: indexed LIMIT"), rawFirst, 0);
    printRow(engine, QStringLiteral("window: first page, list filled (vs engine)"), firstPage, rawFirst);
    printRow(engine, QStringLiteral("window: last page (vs first page)"), lastPage, firstPage);
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TTData data;
    session().CaoZuoYuanID = QStringLiteral("YG001");
    // Gives 30 rows per page, the count that the raw queries and the last-page check assume.
    session().Xing_shu = 30;
    BenchDatabases databases;
    QTextStream(stdout) << "Operation log window over " << Rows << " rows, 30 per page, median of " << Repeats
                        << " runs" << Qt::endl;
    onBothEngines(databases, fill, [](const QString &engine, DatabaseKind) {
        measure(engine);
    });
    return 0;
}
