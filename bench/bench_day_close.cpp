// The day-close statement over 1,000,000 employee journal rows (100 days,
// two operators; sales and top-ups with their 700,000 document headers, cash
// entries, transfers and handovers without): one day and 31 days, against the
// engine grouping the same header and journal rows plainly by day, operator
// and payment.

#include "bench_support.h"
#include "day_close.h"
#include "session.h"
#include "text_formats.h"

#include <QCoreApplication>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>

namespace {

// 1,000,000 journal rows at 10,000 a day make the 100 days described above.
constexpr qint64 Rows = 1000000;
constexpr int Repeats = 11;
// The fill SQL hard-codes '2026-12-14' and main fixes the clock to this day, so all three must
// agree for the day ranges to find rows.
const QDate Today(2026, 12, 14);

// Gives an SQL expression with the row's day as 'YYYY-MM-DD' text, counted back by integer
// division. For example, x = 1,000,000 gives 0 days back (2026-12-14), x = 990,000 gives 1
// (2026-12-13) and x = 1 gives 999,999 / 10,000 = 99, the oldest of 100 days. Both dialects
// produce the same text, so ISO date strings compare correctly.
QString dayOf(DatabaseKind kind)
{
    // Days run backwards from today as the rows get older, 10,000 rows a day.
    return kind == DatabaseKind::SQLite
               ? QStringLiteral("date('2026-12-14', '-' || ((%1 - x) / 10000) || ' days')").arg(Rows)
               : QStringLiteral("to_char(date '2026-12-14' - ((%1 - x) / 10000)::int, 'YYYY-MM-DD')").arg(Rows);
}

// Inserts two operators, then a journal row for each of the million x, then a header for each x
// with x % 10 < 7, which is 700,000. A header and its journal row share a document number. The
// steps are chained by &&, so the first failure stops the rest and is printed.
bool fill(DatabaseKind kind)
{
    const QString series = numberSeries(kind, Rows);
    const QString day = dayOf(kind);
    // Of ten rows: six cash sales, a top-up (both with headers), a cash entry, a transfer, a handover.
    const QString number = QStringLiteral("CASE x % 10 WHEN 6 THEN 'XJ' WHEN 7 THEN 'XJ' WHEN 8 THEN 'ZZ' "
                                          "WHEN 9 THEN 'JB' ELSE 'XS' END || x");
    QSqlQuery query(shop());
    bool ok = query.exec(QStringLiteral("INSERT INTO YGZL_YuanGongJibenXinXi_SJB(YG_YuanGongID,YG_XingMing,YG_YeWuJinE) "
                                        "VALUES('YG002','张三',100),('YG003','李四',50)"));
    // Every third row (x % 3 = 0) is an expense of 3.20 and the others are income of 12.50. Rows
    // alternate between YG002 and YG003 by the parity of x.
    ok = ok
         && query.exec(QStringLiteral(
                           "INSERT INTO YGZL_YuanGongShouZhi_SJB(SH_DanHao,SH_LeiBie,SH_YuanGongID,SH_FaPiaoHaoMa,"
                           "SH_MingCheng,SH_ShouRuJinE,SH_ZhiChuJinE,SH_JieSuanFangShi,SH_KaiPiaoRiQi,SH_KaiPiaoJine,"
                           "SH_ShiJian,SH_RiQi) SELECT %1,CASE x % 3 WHEN 0 THEN '支出' ELSE '收入' END,"
                           "CASE x % 2 WHEN 0 THEN 'YG002' ELSE 'YG003' END,%1,'产品销售',"
                           "CASE x % 3 WHEN 0 THEN 0 ELSE 12.5 END,CASE x % 3 WHEN 0 THEN 3.2 ELSE 0 END,'现金',%2,"
                           "12.5,%2 || ' 10:00:00',%2 FROM (%3) AS s")
                           .arg(number, day, series));
    // The WHERE clause keeps x % 10 from 0 to 6, the six kinds of sale plus the x % 10 = 6 row,
    // which becomes the '充值' header with a 5 discount. Every header takes 12.50.
    ok = ok
         && query.exec(QStringLiteral(
                           "INSERT INTO XSYW_KuCunBianDing_SJB(BD_DanHao,BD_LeiXing,BD_CaoZuoYuanID,BD_YeWuYuanID,"
                           "BD_ZhiFuFangShi,BD_YouHuiJinE,BD_ShiShouJinE,BD_ShiJian,BD_RiQi) "
                           "SELECT %1,CASE x % 10 WHEN 6 THEN '充值' ELSE '销售' END,"
                           "CASE x % 2 WHEN 0 THEN 'YG002' ELSE 'YG003' END,CASE x % 2 WHEN 0 THEN 'YG002' ELSE 'YG003' END,"
                           "'现金',CASE x % 10 WHEN 6 THEN 5 ELSE 0 END,12.5,%2 || ' 10:00:00',%2 FROM (%3) AS s "
                           "WHERE x % 10 < 7")
                           .arg(number, day, series));
    if (!ok)
        QTextStream(stderr) << query.lastError().text() << Qt::endl;
    // The statistics are refreshed even after a failed fill, and the result of that refresh is not
    // checked.
    query.exec(kind == DatabaseKind::PostgreSQL ? QStringLiteral("VACUUM ANALYZE") : QStringLiteral("ANALYZE"));
    return ok;
}

// The same header and journal rows, grouped plainly.
class PlainGroups
{
public:
    // Both groupings are prepared once, forward-only, so each run times only execution and
    // fetching. Headers are grouped by day, operator, type and payment. Journal rows are grouped
    // by day, employee and payment, summing income minus expense.
    PlainGroups()
        : m_headers(shop())
        , m_journal(shop())
    {
        m_headers.setForwardOnly(true);
        m_headers.prepare(QStringLiteral("SELECT BD_RiQi,BD_YeWuYuanID,BD_LeiXing,BD_ZhiFuFangShi,COUNT(*),"
                                         "SUM(BD_ShiShouJinE) FROM XSYW_KuCunBianDing_SJB WHERE BD_RiQi>=? AND BD_RiQi<=? "
                                         "GROUP BY BD_RiQi,BD_YeWuYuanID,BD_LeiXing,BD_ZhiFuFangShi"));
        m_journal.setForwardOnly(true);
        m_journal.prepare(QStringLiteral("SELECT SH_RiQi,SH_YuanGongID,SH_JieSuanFangShi,COUNT(*),"
                                         "SUM(SH_ShouRuJinE-SH_ZhiChuJinE) FROM YGZL_YuanGongShouZhi_SJB "
                                         "WHERE SH_RiQi>=? AND SH_RiQi<=? GROUP BY SH_RiQi,SH_YuanGongID,SH_JieSuanFangShi"));
    }

    // Binds the inclusive from/to dates as ISO text to both statements and aborts on any failure.
    // Each statement is drained and then finished, so the next run starts from a fresh result.
    void run(const QString &from, const QString &to)
    {
        for (QSqlQuery *query : {&m_headers, &m_journal}) {
            query->bindValue(0, from);
            query->bindValue(1, to);
            if (!query->exec())
                qFatal("engine query failed: %s", qPrintable(query->lastError().text()));
            while (query->next()) {
            }
            query->finish();
        }
    }

private:
    QSqlQuery m_headers;
    QSqlQuery m_journal;
};

// Both sides in turns, so that the machine's load weighs on them alike.
void measureRange(const QString &engine, int days)
{
    // from = Today − (days − 1). One day gives Today itself; 31 days give 2026-11-14 to 2026-12-14
    // inclusive, which is 310,000 journal rows and 217,000 headers.
    const QDate from = Today.addDays(1 - days);
    PlainGroups plain;
    qint64 groups = 0;
    // groups keeps the size from the collect side's latest run, for the printed label. A collect
    // that returns nothing aborts the bench rather than being timed.
    const auto [raw, collected] = medianMicrosInTurns(
        Repeats, [&] { plain.run(from.toString(Qt::ISODate), Today.toString(Qt::ISODate)); },
        [&] {
            const auto figures = DayClose::collect(shop(), from, Today, {});
            if (!figures)
                qFatal("collect failed");
            groups = figures->size();
        });
    const QString what = days == 1 ? QStringLiteral("one day") : QStringLiteral("%1 days").arg(days);
    printRow(engine, QStringLiteral("engine: plain GROUP BY, ") + what, raw, 0);
    printRow(engine, QStringLiteral("collect, %1 (%2 groups) (vs engine)").arg(what).arg(groups), collected, raw);
}

} // namespace

// A QCoreApplication is enough here because no widget is created.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    TTData data;
    // Fixes TextFormats' clock to noon of Today, the day the filled dates count back from.
    TextFormats::setClock([] { return QDateTime(Today, QTime(12, 0)); });
    session().CaoZuoYuanID = QStringLiteral("YG001");
    BenchDatabases databases;
    QTextStream(stdout) << "Journal rows: " << Rows << ", medians of " << Repeats << " runs" << Qt::endl;
    // Each engine gets the one-day range and then the 31-day range over the same filled data.
    onBothEngines(databases, fill, [](const QString &engine, DatabaseKind) {
        measureRange(engine, 1);
        measureRange(engine, 31);
    });
    return 0;
}
