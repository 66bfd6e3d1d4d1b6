// The company journal window over 1,000,000 journal rows (about 1,000 days,
// two operators, four channels): opening on one day and on a range over all
// rows, each against the engine running the same count and page query (with
// the operator join) directly, and the range's last page against its first.

#include "bench_support.h"
#include "company_journal_window.h"
#include "session.h"
#include "text_formats.h"

#include <QApplication>
#include <QDateEdit>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>

namespace {

// Fills the company journal with two operators and a million rows, a thousand to a day, then times
// the company journal window listing one day and a range covering every row, and the first and
// last pages of that range. engineFigure prepares a count and a page query that joins the
// operator's name, binds the condition's values in order and reads every row. The window is built
// once and reused, so its first listing is timed on its own apart from the repeated loads. The
// range must list every row or the bench stops.
constexpr qint64 Rows = 1000000;
constexpr int Repeats = 11;
const QDate Today(2026, 12, 14);

bool fill(DatabaseKind kind)
{
    // Days run backwards from today as the rows get older, a thousand rows a day.
    const QString date = kind == DatabaseKind::SQLite
                             ? QStringLiteral("date('2026-12-14', '-' || ((%1 - x) / 1000) || ' days')")
                             : QStringLiteral("to_char(date '2026-12-14' - ((%1 - x) / 1000)::int, 'YYYY-MM-DD')");
    QSqlQuery query(shop());
    // Both operator ids the journal refers to, so the page query's join finds a name for every
    // row.
    bool ok = query.exec(QStringLiteral("INSERT INTO YGZL_YuanGongJibenXinXi_SJB(YG_YuanGongID,YG_XingMing) "
                                        "VALUES('YG001','超级管理员'),('YG002','张三')"));
    // Operator alternates with x % 2 and channel with x % 4; with date given Rows, x = 1 lands
    // 999,999 / 1,000 = 999 days back and x = 1,000,000 on today, so 1,000 days each hold exactly
    // 1,000 rows.
    ok = ok
         && query.exec(
             QStringLiteral("INSERT INTO XTWH_GongSiLiuShuiXiangXi_SJB(LS_YuanGongID,LS_DanHao,LS_LeiBie,LS_MingCheng,"
                            "LS_JSMingCheng,LS_ShouRuJinE,LS_ZhiChuJine,LS_JSFangShi,LS_ShuoMing,LS_ShiJian,LS_RiQi) "
                            "SELECT CASE x % 2 WHEN 0 THEN 'YG001' ELSE 'YG002' END, 'XJ' || x,"
                            "CASE x % 3 WHEN 0 THEN '支出' ELSE '收入' END, '会员充值', '王五', 12.5, 3.2,"
                            "CASE x % 4 WHEN 0 THEN '现金' WHEN 1 THEN '微信' WHEN 2 THEN '银联' ELSE '支付宝' END,"
                            "'说明', %2 || ' 10:00:00', %2 FROM (%1) AS s")
                 .arg(numberSeries(kind, Rows), date.arg(Rows)));
    if (!ok)
        QTextStream(stderr) << query.lastError().text() << Qt::endl;
    // Refreshes the planner's statistics after the fill; the result is not checked and does not
    // change ok.
    query.exec(kind == DatabaseKind::PostgreSQL ? QStringLiteral("VACUUM ANALYZE") : QStringLiteral("ANALYZE"));
    return ok;
}

// The engine's own count and first page (with the operator join) for a condition.
double engineFigure(const QString &condition, const QVariantList &values)
{
    QSqlQuery count(shop());
    count.setForwardOnly(true);
    // condition follows WHERE directly, so it must not be empty.
    count.prepare(QStringLiteral("SELECT COUNT(LS_ID) FROM XTWH_GongSiLiuShuiXiangXi_SJB WHERE ") + condition);
    QSqlQuery page(shop());
    page.setForwardOnly(true);
    // The LEFT JOIN brings in YG_XingMing; a journal row whose employee is missing still lists,
    // with a null name.
    page.prepare(QStringLiteral("SELECT LS_ID,LS_DanHao,LS_JSMingCheng,LS_MingCheng,LS_JSFangShi,LS_LeiBie,LS_ShouRuJinE,"
                                "LS_ZhiChuJine,LS_ShuoMing,YG_XingMing,LS_ShiJian FROM XTWH_GongSiLiuShuiXiangXi_SJB "
                                "LEFT JOIN YGZL_YuanGongJibenXinXi_SJB ON "
                                "XTWH_GongSiLiuShuiXiangXi_SJB.LS_YuanGongID=YGZL_YuanGongJibenXinXi_SJB.YG_YuanGongID "
                                "WHERE ")
                 + condition + QStringLiteral(" ORDER BY LS_ID DESC LIMIT 30"));
    return medianMicros(Repeats, [&] {
        for (QSqlQuery *query : {&count, &page}) {
            // Values bind by position in the order of the condition's ? marks, the same for both
            // queries.
            for (int i = 0; i < values.size(); ++i)
                query->bindValue(i, values.at(i));
            if (!query->exec())
                qFatal("engine query failed: %s", qPrintable(query->lastError().text()));
            while (query->next()) {
            }
            query->finish();
        }
    });
}

void measure(const QString &engine)
{
    // Today's rows: the 1,000 from x = 999,001 to 1,000,000.
    const double rawDay = engineFigure(QStringLiteral("LS_RiQi = ?"), {QStringLiteral("2026-12-14")});
    // The window is built once; its start-up listing is what opening costs the database.
    THGongsiLiuShuiGuanLi window;
    // A single run on the freshly built window, taken before the repeated loads.
    const double built = medianMicros(1, [&window] { window.loadNow(); });
    // Repeated loads on the window already built and loaded once.
    const double day = medianMicros(Repeats, [&window] { window.loadNow(); });
    printRow(engine, QStringLiteral("engine: one day, count and first page"), rawDay, 0);
    printRow(engine, QStringLiteral("opening on one day (vs engine)"), day, rawDay);
    printRow(engine, QStringLiteral("first listing of a new window"), built, 0);

    // Today less 1,000 days reaches past the oldest day, 999 back, so the range covers every row.
    const QString first = TextFormats::dateText(Today.addDays(-1000));
    const QString last = TextFormats::dateText(Today);
    const double rawRange = engineFigure(QStringLiteral("LS_RiQi >= ? AND LS_RiQi <= ?"), {first, last});
    window.findChild<QDateEdit *>(QStringLiteral("KaiShi"))->setDate(Today.addDays(-1000));
    window.findChild<QDateEdit *>(QStringLiteral("JieShu"))->setDate(Today);
    const auto press = [&window](const char *name) {
        window.findChild<QAbstractButton *>(QString::fromLatin1(name))->click();
        QCoreApplication::processEvents();
    };
    const double range = medianMicros(Repeats, [&] { press("BRiQiChaXun"); });
    printRow(engine, QStringLiteral("engine: all rows by range, count and first page"), rawRange, 0);
    printRow(engine, QStringLiteral("range over all rows (vs engine)"), range, rawRange);
    // Stops the bench if the range did not list every row, since the range timings would then not
    // cover the whole table.
    if (window.RowCount() != Rows)
        qFatal("the range listed %lld rows", window.RowCount());

    const double firstPage = medianMicros(Repeats, [&] { press("BShouYe"); });
    const double lastPage = medianMicros(Repeats, [&] { press("BWeiYe"); });
    printRow(engine, QStringLiteral("range: first page"), firstPage, 0);
    printRow(engine, QStringLiteral("range: last page (vs first)"), lastPage, firstPage);
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TTData data;
    TextFormats::setClock([] { return QDateTime(Today, QTime(12, 0)); });
    session().CaoZuoYuanID = QStringLiteral("YG001");
    // Thirty, the same number as the LIMIT in the engine's page query.
    session().Xing_shu = 30;
    BenchDatabases databases;
    QTextStream(stdout) << "Journal rows: " << Rows << ", medians of " << Repeats << " runs" << Qt::endl;
    onBothEngines(databases, fill, [](const QString &engine, DatabaseKind) {
        measure(engine);
    });
    return 0;
}
