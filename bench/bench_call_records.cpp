// The call records window over 200,000 calls: opening, the last page, the kind
// and date filters and the number search, each against the engine running
// the same count and page query directly.

#include "bench_support.h"
#include "call_records_window.h"
#include "session.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTextStream>
#include <QToolButton>
#include <QTreeWidget>

namespace {

// Fills the call records table from a number series, then times the call records window opening,
// paging, filtering by tree item and by calendar day, and searching by number, each beside the
// engine's own count and page query. engineFigure prepares both queries once and times running and
// reading them together. The window is driven through its own widgets, found by object name, and
// events are processed inside each timed run so the work they set off is counted.
constexpr qint64 Calls = 200000;
constexpr int Repeats = 21;
const QDate Day(2026, 6, 1);

bool fill(DatabaseKind kind)
{
    // x % 400 days back spreads the 200,000 calls evenly, 500 on each day.
    const QString date = kind == DatabaseKind::SQLite ? QStringLiteral("date('2026-12-14', '-' || (x % 400) || ' days')")
                                                      : QStringLiteral("to_char(date '2026-12-14' - (x % 400), 'YYYY-MM-DD')");
    QSqlQuery query(shop());
    // Numbers are '0' || (20000000 + x); kind cycles with x % 3 and importance with x % 4, so a
    // kind filter matches about 66,667 rows and an importance filter 50,000.
    const bool ok = query.exec(
        QStringLiteral("INSERT INTO DXPT_KehuLaiDianXiangXi_SJB(LD_LaiDianHaoMa,LD_DianHuaLeiXing,LD_ZhongYaoDengJi,"
                       "LD_RiQi,LD_ShiJian,LD_YeWuShiXiang,LD_ZhaiYao,LD_ChuLiFangShi,LD_LuYinDiZhi) "
                       "SELECT '0' || (20000000 + x), CASE x % 3 WHEN 0 THEN '拨入' WHEN 1 THEN '拨出' ELSE '未接' END,"
                       "CASE x % 4 WHEN 0 THEN '普通事务' WHEN 1 THEN '重要事务' WHEN 2 THEN '紧急事务' ELSE '私人事务' END,"
                       "%2, '2026年12月14日 10点00分', '事项', '摘要', '等待处理', '' FROM (%1) AS s")
            .arg(numberSeries(kind, Calls), date));
    if (!ok)
        QTextStream(stderr) << query.lastError().text() << Qt::endl;
    query.exec(kind == DatabaseKind::PostgreSQL ? QStringLiteral("VACUUM ANALYZE") : QStringLiteral("ANALYZE"));
    return ok;
}

// The engine's own count and first page for a condition with one bound value.
double engineFigure(const QString &condition, const QVariant &value)
{
    QSqlQuery count(shop());
    count.setForwardOnly(true);
    // condition is appended as given, so it starts with a space and WHERE or is empty for the
    // whole table.
    count.prepare(QStringLiteral("SELECT COUNT(LD_ID) FROM DXPT_KehuLaiDianXiangXi_SJB") + condition);
    QSqlQuery page(shop());
    page.setForwardOnly(true);
    // Newest thirty rows, the same number main sets in session().Xing_shu.
    page.prepare(QStringLiteral("SELECT * FROM DXPT_KehuLaiDianXiangXi_SJB") + condition
                 + QStringLiteral(" ORDER BY LD_ID DESC LIMIT 30"));
    return medianMicros(Repeats, [&] {
        for (QSqlQuery *query : {&count, &page}) {
            // An invalid QVariant, as used for opening, binds nothing.
            if (value.isValid())
                query->bindValue(0, value);
            if (!query->exec())
                qFatal("engine query failed: %s", qPrintable(query->lastError().text()));
            while (query->next()) {
            }
            query->finish();
        }
    });
}

void measure(const QString &engine, DatabaseKind kind)
{
    const double opening = engineFigure({}, {});
    // A new window on every run, so building it and its first load both fall within the figure.
    double windowOpening = medianMicros(Repeats, [] {
        THTongHuaJiLuGuanLi window;
        window.loadNow();
    });
    printRow(engine, QStringLiteral("engine: count and first page"), opening, 0);
    printRow(engine, QStringLiteral("opening (vs engine)"), windowOpening, opening);

    THTongHuaJiLuGuanLi window;
    window.loadNow();
    const auto press = [&window](const char *name) {
        // processEvents runs the work the click queues, inside the timed run.
        window.findChild<QAbstractButton *>(QString::fromLatin1(name))->click();
        QCoreApplication::processEvents();
    };
    const double first = medianMicros(Repeats, [&] { press("BShouYe"); });
    const double last = medianMicros(Repeats, [&] { press("BWeiYe"); });
    printRow(engine, QStringLiteral("first page"), first, 0);
    printRow(engine, QStringLiteral("last page (vs first)"), last, first);

    auto *tree = window.findChild<QTreeWidget *>(QStringLiteral("TreeView1"));
    const auto treeItem = [tree](const QString &text) {
        // Exact, recursive match on the tree, so the filter list names items by their shown text.
        return tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive).first();
    };
    const QList<std::tuple<QString, QString, QString, QString>> filters = {
        {QStringLiteral("kind filter"), QStringLiteral("未接电话"), QStringLiteral(" WHERE LD_DianHuaLeiXing = ?"),
         QStringLiteral("未接")},
        {QStringLiteral("importance filter"), QStringLiteral("紧急事务"),
         QStringLiteral(" WHERE LD_ZhongYaoDengJi = ?"), QStringLiteral("紧急事务")},
    };
    for (const auto &[what, item, condition, value] : filters) {
        const double raw = engineFigure(condition, value);
        // Emits the tree's click signal directly, as a click on that item would.
        const double filtered = medianMicros(Repeats, [&] { Q_EMIT tree->itemClicked(treeItem(item), 0); });
        printRow(engine, what + QStringLiteral(" (vs engine)"), filtered, raw);
    }
    // The same day as Day, as the text the engine compares LD_RiQi against.
    const double rawDate = engineFigure(QStringLiteral(" WHERE LD_RiQi = ?"), QStringLiteral("2026-06-01"));
    auto *calendar = window.findChild<QCalendarWidget *>(QStringLiteral("MonthCalendar1"));
    const double date = medianMicros(Repeats, [&] { Q_EMIT calendar->clicked(Day); });
    printRow(engine, QStringLiteral("date filter (vs engine)"), date, rawDate);

    // PostgreSQL's LIKE is case-sensitive, so ILIKE is used there; ESCAPE '\\' makes backslash the
    // escape character on both engines.
    const QString like = kind == DatabaseKind::PostgreSQL ? QStringLiteral(" WHERE LD_LaiDianHaoMa ILIKE ? ESCAPE '\\'")
                                                          : QStringLiteral(" WHERE LD_LaiDianHaoMa LIKE ? ESCAPE '\\'");
    // Matches numbers containing the digits anywhere: x = 12345 gives '020012345', which matches.
    const double rawNumber = engineFigure(like, QStringLiteral("%12345%"));
    // Set once before the timed runs; each press repeats the same search.
    window.findChild<QLineEdit *>(QStringLiteral("EHaoMa"))->setText(QStringLiteral("12345"));
    const double number = medianMicros(Repeats, [&] { press("BKuaiSu"); });
    printRow(engine, QStringLiteral("number search (vs engine)"), number, rawNumber);
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TTData data;
    session().CaoZuoYuanID = QStringLiteral("YG001");
    // Thirty, the same number as the LIMIT in the engine's page query.
    session().Xing_shu = 30;
    BenchDatabases databases;
    QTextStream(stdout) << "Calls: " << Calls << ", medians of " << Repeats << " runs" << Qt::endl;
    onBothEngines(databases, fill, [](const QString &engine, DatabaseKind kind) {
        measure(engine, kind);
    });
    return 0;
}
