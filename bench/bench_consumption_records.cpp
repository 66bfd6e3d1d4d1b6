// The member consumption records window for one member holding 10,000 of a
// million document headers: opening (count and first page) and the last page,
// against the engine's own indexed count and LIMIT query.

#include "bench_support.h"
#include "consumption_records_window.h"
#include "paging.h"
#include "session.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTextStream>
#include <QToolButton>

namespace {

// With MemberEvery this fixes the member's share: 1,000,000 / 100 = 10,000 headers, the count that
// every check below expects.
constexpr qint64 Rows = 1000000;
constexpr qint64 MemberEvery = 100;   // one member's documents among all
constexpr int Repeats = 15;
// Must match the literal 'QH000001' written into fill's SQL and the customer row there; if the two
// differ, the count and row checks fail.
const QString Member = QStringLiteral("QH000001");

// Fills the headers, one operator and the member in three inserts chained by &&, so the first
// failure skips the rest and its error is printed. Statistics are refreshed whatever the outcome,
// so each engine plans against the full million rows.
bool fill(DatabaseKind kind)
{
    QSqlQuery query(shop());
    // %1 takes the number series and %2 takes MemberEvery. Each x with x % 100 = 0 belongs to the
    // member, for example x = 300. Any other x goes to 'QH' || (x % 5000 + 2), for example x = 250
    // gives 'QH252'. Those codes never equal the member's, and 'XS' || x keeps every document
    // number distinct.
    bool ok = query.exec(QStringLiteral("INSERT INTO XSYW_KuCunBianDing_SJB(BD_DanHao,BD_LeiXing,BD_CaoZuoYuanID,BD_YeWuID,"
                                        "BD_ZhiFuFangShi,BD_HeJiJinE,BD_ShiShouJinE,BD_YouHuiJinE,BD_JiFen,BD_ShuoMing,"
                                        "BD_ShiJian,BD_RiQi) "
                                        "SELECT 'XS' || x,'销售','YG001',CASE WHEN x % %2 = 0 THEN 'QH000001' "
                                        "ELSE 'QH' || (x % 5000 + 2) END,'现金',58.5,58.5,0,58,'','2026-12-14 10:00:00',"
                                        "'2026-12-14' FROM (%1) AS s")
                             .arg(numberSeries(kind, Rows))
                             .arg(MemberEvery))
              && query.exec(QStringLiteral("INSERT INTO YGZL_YuanGongJibenXinXi_SJB(YG_YuanGongID,YG_XingMing) "
                                           "VALUES('YG001','管理员')"))
              && query.exec(QStringLiteral("INSERT INTO KHZL_KeHuZiLiaoXiangXi_SJB(KH_BianHao,KH_MingCheng) "
                                           "VALUES('QH000001','会员一')"));
    if (!ok)
        QTextStream(stderr) << query.lastError().text() << Qt::endl;
    // The result is not checked: statistics only speed up the plans, and ok already records
    // whether the data went in.
    query.exec(kind == DatabaseKind::PostgreSQL ? QStringLiteral("VACUUM ANALYZE") : QStringLiteral("ANALYZE"));
    return ok;
}

// 1,000,000 / 100 = 10,000 rows belong to the member.
constexpr qint64 MemberRows = Rows / MemberEvery;
// This is the offset of the last 30-row page, rounded down to a multiple of 30: (10,000 − 1) / 30
// × 30 = 333 × 30 = 9,990. That page holds 10,000 − 9,990 = 10 rows.
constexpr qint64 LastPageOffset = (MemberRows - 1) / 30 * 30;

// This is the same select list, join, filter and order that pagingAlone hands to PageShowOne, and
// LIMIT 30 matches the session's 30 rows per page. Keep these statements and that request in step,
// or the comparisons measure different queries.
const QString RawPage = QStringLiteral(
    "SELECT BD_ID,BD_DanHao,BD_LeiXing,BD_ZhiFuFangShi,BD_HeJiJinE,BD_ShiShouJinE,BD_YouHuiJinE,BD_JiFen,BD_ShuoMing,"
    "BD_ShiJian,YG_XingMing FROM XSYW_KuCunBianDing_SJB LEFT JOIN YGZL_YuanGongJibenXinXi_SJB ON "
    "XSYW_KuCunBianDing_SJB.BD_CaoZuoYuanID=YGZL_YuanGongJibenXinXi_SJB.YG_YuanGongID WHERE BD_YeWuID=? "
    "ORDER BY BD_ID DESC LIMIT 30");
// The engine's own queries of the last page: the same from the last page's
// offset, and the last rows read backwards from the end of the index.
const QString RawLastPage = RawPage + QStringLiteral(" OFFSET %1").arg(LastPageOffset);
// The replace runs on a copy, so RawPage is left as it is. Ascending order with LIMIT 10000 − 9990
// = 10 reads the same ten rows as the last page, in reverse order, from the low end of BD_ID.
const QString RawLastRows = QString(RawPage).replace(QStringLiteral("BD_ID DESC LIMIT 30"),
                                                     QStringLiteral("BD_ID ASC LIMIT %1").arg(MemberRows - LastPageOffset));

// The engine's count and first page, prepared once; run() is one opening.
class RawOpening
{
public:
    // Both statements are prepared once on the shop connection, so each run() times only binding,
    // execution and fetching.
    RawOpening()
        : m_count(shop())
        , m_page(shop())
    {
        m_count.prepare(QStringLiteral("SELECT COUNT(BD_ID) FROM XSYW_KuCunBianDing_SJB WHERE BD_YeWuID=?"));
        m_page.setForwardOnly(true);
        m_page.prepare(RawPage);
    }

    // Each opening checks what it read and aborts the bench if the count is not 10,000 or the page
    // is not 30 rows. A timing therefore never stands for a wrong answer.
    void run()
    {
        m_count.bindValue(0, Member);
        m_count.exec();
        // next() must move onto the single result row before value(0) can be read.
        m_count.next();
        if (m_count.value(0).toLongLong() != Rows / MemberEvery)
            qFatal("raw count %lld", m_count.value(0).toLongLong());
        m_page.bindValue(0, Member);
        m_page.exec();
        int rows = 0;
        // Every row is fetched, so the cost of reading the page counts as well as that of running
        // it.
        while (m_page.next())
            ++rows;
        if (rows != 30)
            qFatal("raw page returned %d rows", rows);
    }

private:
    QSqlQuery m_count;
    QSqlQuery m_page;
};

// The statement is prepared once outside the timed part. Each run rebinds the member to the single
// placeholder and drains every row. All three statements passed in are built from RawPage, so each
// has exactly that one placeholder.
double rawPage(const QString &statement)
{
    QSqlQuery page(shop());
    page.setForwardOnly(true);
    page.prepare(statement);
    return medianMicros(Repeats, [&] {
        page.bindValue(0, Member);
        page.exec();
        while (page.next()) {
        }
    });
}

// Builds a PageRequest from the same parts as RawPage and times PageShowOne alone, with no window.
// RowCount is set to the known 10,000 rather than counted, and pageNumber is 1-based: the last
// page is 9,990 / 30 + 1 = 334.
double pagingAlone(int pageNumber)
{
    PageRequest request;
    request.FdName = QStringLiteral("BD_ID");
    request.SelectStr = QStringLiteral("BD_ID,BD_DanHao,BD_LeiXing,BD_ZhiFuFangShi,BD_HeJiJinE,BD_ShiShouJinE,BD_YouHuiJinE,"
                                       "BD_JiFen,BD_ShuoMing,BD_ShiJian,YG_XingMing");
    request.FromStr = QStringLiteral("XSYW_KuCunBianDing_SJB LEFT JOIN YGZL_YuanGongJibenXinXi_SJB ON "
                                     "XSYW_KuCunBianDing_SJB.BD_CaoZuoYuanID=YGZL_YuanGongJibenXinXi_SJB.YG_YuanGongID");
    request.WhereStr = QStringLiteral("BD_YeWuID=?");
    request.WhereValues = {Member};
    request.OrderByStr = QStringLiteral("BD_ID desc");
    request.RowCount = MemberRows;
    request.PageCurrent = pageNumber;
    return medianMicros(Repeats, [&] { PageShowOne(shop(), request); });
}

// The raw timings come first and the window timings after. The window first gets the member in its
// query field and a click on the query button, so that each loadNow() opens the member's records
// and not an empty filter.
void measure(const QString &engine)
{
    const double rawFirst = rawPage(RawPage);
    const double rawLast = rawPage(RawLastPage);
    const double rawLastRows = rawPage(RawLastRows);
    const double pagedFirst = pagingAlone(1);
    const double pagedLast = pagingAlone(int(LastPageOffset / 30 + 1));
    THHuiYuanXiaoFeiJiLu window;
    window.findChild<QLineEdit *>(QStringLiteral("EChaXun"))->setText(Member);
    window.findChild<QPushButton *>(QStringLiteral("BChaXun"))->click();
    // The two sides take turns, so a busy machine weighs on both alike.
    RawOpening raw;
    const auto [rawOpen, opening] = medianMicrosInTurns(Repeats, [&] { raw.run(); }, [&] { window.loadNow(); });
    // The count check and the last-page check read the state the window is left in after the timed
    // runs.
    if (window.RowCount() != MemberRows)
        qFatal("window counted %lld rows", window.RowCount());
    auto *last = window.findChild<QToolButton *>(QStringLiteral("BWeiYe"));
    auto *first = window.findChild<QToolButton *>(QStringLiteral("BShouYe"));
    // Paging buttons are throttled: each is enabled again from the event loop.
    const auto press = [](QToolButton *button) {
        button->click();
        QCoreApplication::processEvents();
    };
    // first is timed before last, so the window ends on the last page, where the check below
    // expects 10,000 − 9,990 = 10 rows in the list.
    const double firstPage = medianMicros(Repeats, [&] { press(first); });
    const double lastPage = medianMicros(Repeats, [&] { press(last); });
    const int lastRows = int(MemberRows - LastPageOffset);
    if (window.list()->rowCount() != lastRows)
        qFatal("last page shows %d rows", window.list()->rowCount());
    // Each row whose label names a comparison passes that row's time as the last argument. Rows
    // that stand alone pass 0.
    printRow(engine, QStringLiteral("engine: count + indexed LIMIT"), rawOpen, 0);
    printRow(engine, QStringLiteral("window opening: count + first page"), opening, rawOpen);
    printRow(engine, QStringLiteral("engine: first page, indexed LIMIT"), rawFirst, 0);
    printRow(engine, QStringLiteral("PageShowOne: first page (vs engine)"), pagedFirst, rawFirst);
    printRow(engine, QStringLiteral("engine: last page, LIMIT OFFSET"), rawLast, 0);
    printRow(engine, QStringLiteral("PageShowOne: last page (vs engine)"), pagedLast, rawLast);
    printRow(engine, QStringLiteral("engine: last rows read backwards"), rawLastRows, 0);
    printRow(engine, QStringLiteral("PageShowOne: last page (vs backwards)"), pagedLast, rawLastRows);
    printRow(engine, QStringLiteral("window: first page, list filled (vs engine)"), firstPage, rawFirst);
    printRow(engine, QStringLiteral("window: last page, list filled (vs engine)"), lastPage, rawLast);
    printRow(engine, QStringLiteral("window: last page (vs first page)"), lastPage, firstPage);
}

} // namespace

// The offscreen platform has to be set before QApplication is built, because the window is a
// widget and needs a QApplication even on a machine with no display.
int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TTData data;
    session().CaoZuoYuanID = QStringLiteral("YG001");
    // 30 rows per page is the figure that LIMIT 30, LastPageOffset and the page checks assume;
    // change them together.
    session().Xing_shu = 30;
    BenchDatabases databases;
    QTextStream(stdout) << "Consumption records of one member holding " << Rows / MemberEvery << " of " << Rows
                        << " document headers, 30 per page, median of " << Repeats << " runs" << Qt::endl;
    // fill runs on each engine before measure, so every measurement reads freshly filled, freshly
    // analysed tables.
    onBothEngines(databases, fill, [](const QString &engine, DatabaseKind) {
        measure(engine);
    });
    return 0;
}
