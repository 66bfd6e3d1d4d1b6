// The analysis charts over a large shop: monthly and annual figures over
// 1,000,000 company journal rows (about three years), member growth over 31
// days and members per region over 200,000 members. Each window's calculation
// (its grouped query and the chart series it builds) is set against the
// engine running the same GROUP BY directly.

#include "analysis_figures.h"
#include "bench_support.h"
#include "finance_analysis_windows.h"
#include "member_analysis_windows.h"
#include "session.h"
#include "text_formats.h"

#include <QApplication>
#include <QDateEdit>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>

namespace {

// Fills a shop database with journal rows, regions and members, then times each analysis
// calculation against the engine's own grouped query over the same rows. fill builds every row
// from a number series, with dates made by daysBack relative to the fixed today that main also
// hands the program's clock, so the windows and the engine queries pick the same days.
// engineFigure prepares a statement once and times only binding, running and reading every row.
// The window subclasses expose each window's counting so it can be timed without its waiting
// panel, and each figure is printed beside the engine figure it is set against.
constexpr qint64 JournalRows = 1000000;
constexpr qint64 Members = 200000;
constexpr int Regions = 20;
// Every timed figure uses this many runs; main prints the count as the number of runs each median
// is taken over.
constexpr int Repeats = 11;
// The literal in daysBack must name this same day, or the dates fill writes and the dates the
// program's clock gives drift apart.
const QDate Today(2026, 12, 14);

// The date text of x days before today.
QString daysBack(DatabaseKind kind, const QString &days)
{
    // Returns SQL text, not a date: both branches yield a YYYY-MM-DD string, SQLite through a '-N
    // days' modifier and PostgreSQL through date minus int formatted by to_char, so substr and
    // text comparisons on the result behave alike on both engines; days is pasted in as an
    // expression such as x % 730.
    return kind == DatabaseKind::SQLite
               ? QStringLiteral("date('2026-12-14', '-' || (%1) || ' days')").arg(days)
               : QStringLiteral("to_char(date '2026-12-14' - (%1)::int, 'YYYY-MM-DD')").arg(days);
}

// Prints the engine's error on failure, so fill can end its chain of inserts at the first failing
// statement.
bool run(QSqlQuery &query, const QString &statement)
{
    if (query.exec(statement))
        return true;
    QTextStream(stderr) << query.lastError().text() << Qt::endl;
    return false;
}

// One transaction: the journal rows spread over 1,095 days as the journal
// writes them (year, "MM", "dd"), the regions and the members, registered
// over two years and spread over the regions.
bool fill(DatabaseKind kind)
{
    QSqlQuery query(shop());
    // Spreads the rows over 1,095 days, oldest first: x = 1 gives 999,999 × 1,095 / 1,000,000 =
    // 1,094 days back in integer division and x = 1,000,000 gives 0, so the newest rows fall on
    // today and about 913 land on each day.
    const QString journalDay = daysBack(kind, QStringLiteral("(%1 - x) * 1095 / %1").arg(JournalRows));
    // Each later statement runs only while ok is still true, so the first failure skips the rest
    // and the commit; the journal insert derives LS_NianFen, LS_YueDu and LS_LRiQi by substr from
    // the same d, keeping all three in step with LS_RiQi.
    bool ok = shop().transaction()
              && run(query,
                     QStringLiteral("INSERT INTO XTWH_GongSiLiuShuiXiangXi_SJB(LS_YuanGongID,LS_DanHao,LS_LeiBie,"
                                    "LS_MingCheng,LS_ShouRuJinE,LS_ZhiChuJine,LS_JSFangShi,LS_RiQi,LS_NianFen,LS_YueDu,"
                                    "LS_LRiQi) SELECT 'YG001','XJ' || x, CASE x % 3 WHEN 0 THEN '支出' ELSE '收入' END,"
                                    "'会员充值', 12.5, 3.2, '现金', d, substr(d,1,4), substr(d,6,2), substr(d,9,2) "
                                    "FROM (SELECT x, %2 AS d FROM (%1) AS n) AS s")
                         .arg(numberSeries(kind, JournalRows), journalDay));
    // Twenty region rows share one category value, the one RegionCounts and the engine's join
    // later filter on.
    for (int region = 1; ok && region <= Regions; ++region)
        ok = run(query, QStringLiteral("INSERT INTO GG_GongGongShuXing_SJB(PID,LB_LeiBieID,LB_MingCheng) "
                                       "VALUES(0,'会员区域','区域%1')")
                            .arg(region));
    // Members register x % 730 days back, about 274 on each day of two years, and x % 21 gives
    // region values 0 to 20 stored as text; for example x = 42 gives 0 and x = 43 gives 1.
    ok = ok
         && run(query, QStringLiteral("INSERT INTO KHZL_KeHuZiLiaoXiangXi_SJB(KH_BianHao,KH_MingCheng,KH_QuYuID,KH_RiQi) "
                                      "SELECT 'QH' || x, '会员' || x, %3, %2 FROM (%1) AS n")
                              .arg(numberSeries(kind, Members), daysBack(kind, QStringLiteral("x % 730")),
                                   // Region 0 matches none of the 20 regions.
                                   QStringLiteral("CAST(x % %1 AS TEXT)").arg(Regions + 1)))
         && shop().commit();
    // Refreshes the planner's statistics after the commit so the timed queries plan against the
    // filled tables; its result is not checked and leaves ok as it was.
    query.exec(kind == DatabaseKind::PostgreSQL ? QStringLiteral("VACUUM ANALYZE") : QStringLiteral("ANALYZE"));
    return ok;
}

// The engine's own grouped query, every row read.
double engineFigure(const QString &statement, const QVariantList &values)
{
    QSqlQuery query(shop());
    // Forward-only lets the driver hand rows over without keeping them for scrolling back.
    query.setForwardOnly(true);
    // Prepared once outside the timed body, so only binding, running and reading count toward the
    // median.
    query.prepare(statement);
    return medianMicros(Repeats, [&] {
        // Values bind by position, in the order of the statement's ? marks.
        for (int i = 0; i < values.size(); ++i)
            query.bindValue(i, values.at(i));
        if (!query.exec())
            qFatal("engine query failed: %s", qPrintable(query.lastError().text()));
        // Every row is fetched, so moving the whole result is part of the figure.
        while (query.next()) {
        }
        // Releases the result before the next run executes the same prepared query.
        query.finish();
    });
}

// The windows' calculations without the waiting panel and its timer.
class Monthly : public THYueDuCaiWuFenXi
{
public:
    using THYueDuCaiWuFenXi::count;
};

// As with Monthly, the using declaration only makes the inherited count callable here.
class Annual : public THNianDuCaiWuFenXi
{
public:
    using THNianDuCaiWuFenXi::count;
};

// Growth and RegionCounts make the same AnalysisFigures call the plain figures time and pass its
// result to drawCounts, so the gap between the two timings is what drawCounts adds.
class Growth : public THHuiYuanZengZhangQuShi
{
public:
    void count(QDate start, QDate end) { drawCounts(AnalysisFigures::growth(shop(), start, end)); }
};

class RegionCounts : public THKeHuQuYuFenBu
{
public:
    void count() { drawCounts(AnalysisFigures::distribution(shop(), QStringLiteral("会员区域"), QStringLiteral("KH_QuYuID"))); }
};

void measureJournal(const QString &engine)
{
    // %1 is the grouping column and %2 the date condition; the two ? of the IN list come after the
    // date values and take the two sides.
    const QString sums = QStringLiteral("SELECT %1,LS_LeiBie,SUM(LS_ShouRuJinE),SUM(LS_ZhiChuJine) "
                                        "FROM XTWH_GongSiLiuShuiXiangXi_SJB WHERE %2 AND LS_LeiBie IN (?,?) "
                                        "GROUP BY %1,LS_LeiBie");
    const QVariantList sides = {QStringLiteral("收入"), QStringLiteral("支出")};
    // Binds year and month first, then the two sides, matching the order of the ? marks once
    // sums.arg has filled in the condition.
    const double rawMonth = engineFigure(sums.arg(QStringLiteral("LS_LRiQi"), QStringLiteral("LS_NianFen = ? AND LS_YueDu = ?")),
                                         QVariantList{QStringLiteral("2025"), QStringLiteral("06")} + sides);
    const double figuresMonth = medianMicros(Repeats, [] { AnalysisFigures::monthly(shop(), 2025, 6); });
    Monthly monthly;
    // The editors are set to the same year and month the engine query binds, so the window counts
    // the same month.
    monthly.findChild<QDateEdit *>(QStringLiteral("NianFen"))->setDate(QDate(2025, 1, 1));
    monthly.findChild<QDateEdit *>(QStringLiteral("YueFen"))->setDate(QDate(2025, 6, 1));
    const double windowMonth = medianMicros(Repeats, [&monthly] { monthly.count(); });
    // A baseline of 0 prints the engine figure on its own; the rows after it are set against it.
    printRow(engine, QStringLiteral("engine: one month, GROUP BY day"), rawMonth, 0);
    printRow(engine, QStringLiteral("monthly figures (vs engine)"), figuresMonth, rawMonth);
    printRow(engine, QStringLiteral("monthly figures and 3 charts (vs engine)"), windowMonth, rawMonth);

    // Grouping a year by LS_YueDu binds only the year before the two sides.
    const double rawYear = engineFigure(sums.arg(QStringLiteral("LS_YueDu"), QStringLiteral("LS_NianFen = ?")),
                                        QVariantList{QStringLiteral("2025")} + sides);
    const double figuresYear = medianMicros(Repeats, [] { AnalysisFigures::annual(shop(), 2025); });
    Annual annual;
    annual.findChild<QDateEdit *>(QStringLiteral("NianFen"))->setDate(QDate(2025, 1, 1));
    const double windowYear = medianMicros(Repeats, [&annual] { annual.count(); });
    printRow(engine, QStringLiteral("engine: one year, GROUP BY month"), rawYear, 0);
    printRow(engine, QStringLiteral("annual figures (vs engine)"), figuresYear, rawYear);
    printRow(engine, QStringLiteral("annual figures and 2 charts (vs engine)"), windowYear, rawYear);
}

void measureMembers(const QString &engine)
{
    // Thirty days back plus today gives the 31 days the labels name; both bounds are inclusive in
    // the engine query.
    const QDate start = Today.addDays(-30);
    const double rawGrowth = engineFigure(QStringLiteral("SELECT KH_RiQi,COUNT(KH_ID) FROM KHZL_KeHuZiLiaoXiangXi_SJB "
                                                         "WHERE KH_RiQi >= ? AND KH_RiQi <= ? GROUP BY KH_RiQi"),
                                          {TextFormats::dateText(start), TextFormats::dateText(Today)});
    const double figuresGrowth = medianMicros(Repeats, [&] { AnalysisFigures::growth(shop(), start, Today); });
    Growth growth;
    const double windowGrowth = medianMicros(Repeats, [&] { growth.count(start, Today); });
    printRow(engine, QStringLiteral("engine: 31 days, GROUP BY day"), rawGrowth, 0);
    printRow(engine, QStringLiteral("growth figures (vs engine)"), figuresGrowth, rawGrowth);
    printRow(engine, QStringLiteral("growth figures and chart (vs engine)"), windowGrowth, rawGrowth);

    // fill stored KH_QuYuID as text, so the dialect supplies the text of the join's comparison
    // with g.ID for each engine.
    const QString join = SqlDialect::of(shop()).textIdEquals(QStringLiteral("m.KH_QuYuID"), QStringLiteral("g.ID"));
    const double rawRegions =
        engineFigure(QStringLiteral("SELECT g.ID,g.LB_MingCheng,COUNT(m.KH_ID) FROM GG_GongGongShuXing_SJB g "
                                    "LEFT JOIN KHZL_KeHuZiLiaoXiangXi_SJB m ON %1 WHERE g.LB_LeiBieID = ? "
                                    "GROUP BY g.ID,g.LB_MingCheng")
                         .arg(join),
                     {QStringLiteral("会员区域")});
    // The empty list binds nothing; this plain grouping is the baseline both the join and the
    // window are set against.
    const double rawPlain = engineFigure(QStringLiteral("SELECT KH_QuYuID,COUNT(KH_ID) FROM KHZL_KeHuZiLiaoXiangXi_SJB "
                                                        "GROUP BY KH_QuYuID"),
                                         {});
    RegionCounts regions;
    const double windowRegions = medianMicros(Repeats, [&regions] { regions.count(); });
    printRow(engine, QStringLiteral("engine: members GROUP BY region"), rawPlain, 0);
    printRow(engine, QStringLiteral("engine: regions LEFT JOIN every member"), rawRegions, rawPlain);
    printRow(engine, QStringLiteral("region figures and chart (vs GROUP BY)"), windowRegions, rawPlain);
}

} // namespace

int main(int argc, char *argv[])
{
    // Set before QApplication is built, so the windows are created without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TTData data;
    // Fixes the program's clock at noon of Today, so whatever the program dates by its clock sees
    // the same today fill used.
    TextFormats::setClock([] { return QDateTime(Today, QTime(12, 0)); });
    // Matches the LS_YuanGongID every journal row was filled with.
    session().CaoZuoYuanID = QStringLiteral("YG001");
    BenchDatabases databases;
    QTextStream(stdout) << "Journal rows: " << JournalRows << ", members: " << Members << ", medians of " << Repeats
                        << " runs" << Qt::endl;
    // fill and the measuring lambda are handed to onBothEngines; the lambda uses only the engine's
    // name.
    onBothEngines(databases, fill, [](const QString &engine, DatabaseKind) {
        measureJournal(engine);
        measureMembers(engine);
    });
    return 0;
}
