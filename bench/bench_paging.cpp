// PageShowOne over a million operation-log rows: the first, a middle and the
// last page against the engine's own indexed LIMIT query.

#include "bench_support.h"
#include "paging.h"

#include <QCoreApplication>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>

namespace {

// Gives 33334 pages of 30, the last one holding 1000000 - 33333 * 30 = 10 rows.
constexpr qint64 Rows = 1000000;
constexpr int PageSize = 30;
constexpr int Repeats = 41;

// Every row belongs to YG001, and no employee table is filled, because PageShowOne here reads the
// log table alone.
bool fill(DatabaseKind kind)
{
    QSqlQuery query(shop());
    const bool ok = query.exec(QStringLiteral("INSERT INTO YGZL_YuanGongCaoZuoJiLu_SJB(JL_YuanGongID,JL_CaoZuoLeiBie,"
                                              "JL_CaoZuoQingKuang,JL_ChuLiJieGuo,JL_ShuoMing,JL_ShiJian,JL_RiQi) "
                                              "SELECT 'YG001','系统登陆','操作员工系统登陆','登陆成功','第' || x || '次',"
                                              "'2026-12-14 10:00:00','2026-12-14' FROM (%1) AS s")
                                   .arg(numberSeries(kind, Rows)));
    if (!ok)
        QTextStream(stderr) << query.lastError().text() << Qt::endl;
    if (kind == DatabaseKind::PostgreSQL)
        query.exec(QStringLiteral("VACUUM ANALYZE YGZL_YuanGongCaoZuoJiLu_SJB"));
    return ok;
}

// Builds a request for a page numbered from 1, newest JL_ID first, keyed on JL_ID. RowCount is
// given the known total so no count has to be run, and timePage reads it to predict the page size.
PageRequest logPage(int page)
{
    PageRequest request;
    request.PageSize = PageSize;
    request.PageCurrent = page;
    request.FdName = QStringLiteral("JL_ID");
    request.SelectStr = QStringLiteral("JL_ID,JL_YuanGongID,JL_CaoZuoLeiBie,JL_CaoZuoQingKuang,JL_ChuLiJieGuo,JL_ShuoMing,JL_ShiJian");
    request.FromStr = QStringLiteral("YGZL_YuanGongCaoZuoJiLu_SJB");
    request.OrderByStr = QStringLiteral("JL_ID desc");
    request.RowCount = Rows;
    return request;
}

double timePage(const PageRequest &request)
{
    // Counts the rows left after the preceding pages, capped at PageSize. Page 1 gives min(30,
    // 1000000) = 30. Page 33334 gives 1000000 - 999990 = 10, and with RowCount set to Rows - 3 it
    // gives 7. RowCount must be set, since it is dereferenced here.
    const qint64 expected = std::min<qint64>(PageSize, *request.RowCount - qint64(request.PageCurrent - 1) * PageSize);
    return medianMicros(Repeats, [&] {
        const PageResult result = PageShowOne(shop(), request);
        // Both a failed result and a wrong row count abort the run, printing the page number and
        // the error text.
        if (!result.ok || result.rows.size() != expected)
            qFatal("page %d failed: %s", request.PageCurrent, qPrintable(result.error));
    });
}

double timeRaw(const QString &statement)
{
    QSqlQuery query(shop());
    query.setForwardOnly(true);
    query.prepare(statement);
    return medianMicros(Repeats, [&] {
        query.exec();
        // Each record is copied into a list, so the raw figure includes building rows, as a
        // PageResult does.
        QList<QSqlRecord> rows;
        while (query.next())
            rows << query.record();
        // The engine baseline must return a full page, or the comparison is meaningless.
        if (rows.size() != PageSize)
            qFatal("raw query returned %lld rows", qlonglong(rows.size()));
    });
}

// The engine walking the key alone to a row: what a deep page cannot beat.
double timeKeyOnly(qint64 offset)
{
    QSqlQuery query(shop());
    query.setForwardOnly(true);
    // The dialect supplies the LIMIT/OFFSET clause for one row at the given offset.
    query.prepare(QStringLiteral("SELECT JL_ID FROM YGZL_YuanGongCaoZuoJiLu_SJB ORDER BY JL_ID DESC")
                  + SqlDialect::of(shop()).limit(1, offset));
    return medianMicros(Repeats, [&] {
        // Only reaching the row matters; its value is never read.
        if (!query.exec() || !query.next())
            qFatal("key-only query failed");
    });
}

// A long session typing page numbers into a list whose key has gaps: every
// page sits at its own OFFSET. The statements Sql::prepared keeps must not
// grow with the pages shown.
void countKeptStatements(const QString &engine)
{
    constexpr int Pages = 1000;
    const int before = Sql::keptCount(shop());
    for (int page = 1; page <= Pages; ++page) {
        // Pages 7, 14, …, 7000 are all distinct, so every request needs a different offset. Page
        // 7000 starts at row 209970, well inside the table.
        PageRequest typed = logPage(page * 7);
        // Matches the three rows already deleted by measure before it calls this function.
        typed.RowCount = Rows - 3;
        if (!PageShowOne(shop(), typed).ok)
            qFatal("page %d failed", typed.PageCurrent);
    }
    QTextStream out(stdout);
    // Pads the engine name to 12 characters and the label to 44, left-aligned, then resets the
    // width to 0 so the counts print unpadded.
    out << qSetFieldWidth(12) << Qt::left << engine << qSetFieldWidth(44)
        << QStringLiteral("kept statements, 1,000 typed pages") << qSetFieldWidth(0)
        << QString::asprintf("%d before, %d after", before, Sql::keptCount(shop())) << Qt::endl;
}

void measure(const QString &engine)
{
    // Rounds up: (1000000 + 29) / 30 = 33334, so middlePage is 16667.
    const int lastPage = int((Rows + PageSize - 1) / PageSize);
    const int middlePage = lastPage / 2;
    const double raw = timeRaw(QStringLiteral("SELECT JL_ID,JL_YuanGongID,JL_CaoZuoLeiBie,JL_CaoZuoQingKuang,JL_ChuLiJieGuo,"
                                              "JL_ShuoMing,JL_ShiJian FROM YGZL_YuanGongCaoZuoJiLu_SJB "
                                              "ORDER BY JL_ID DESC LIMIT 30"));
    const double first = timePage(logPage(1));
    printRow(engine, QStringLiteral("engine: indexed LIMIT, first page"), raw, 0);
    printRow(engine, QStringLiteral("first page (vs engine)"), first, raw);
    printRow(engine, QStringLiteral("middle page (vs first)"), timePage(logPage(middlePage)), first);
    printRow(engine, QStringLiteral("last page (vs first)"), timePage(logPage(lastPage)), first);

    // A few deleted rows: the key has gaps, so a page is reached from the
    // nearest known place instead.
    QSqlQuery query(shop());
    // Removes three ids spread across the table, leaving Rows - 3 rows. Every request after this
    // must carry that count, or the expected page sizes would be wrong.
    query.exec(QStringLiteral("DELETE FROM YGZL_YuanGongCaoZuoJiLu_SJB WHERE JL_ID IN (10, 500000, 999990)"));
    PageRequest next = logPage(middlePage);
    next.RowCount = Rows - 3;
    // Shows the middle page once, untimed, only to obtain its anchor for the next request.
    const PageResult anchor = PageShowOne(shop(), next);
    next.Anchor = anchor.anchor;
    // The timed request is the page right after the anchored one, so it can start from the anchor
    // instead of counting from the top.
    next.PageCurrent = middlePage + 1;
    printRow(engine, QStringLiteral("with gaps: next after the middle (vs first)"), timePage(next), first);
    // Without an anchor. timePage expects 999997 - 33333 * 30 = 7 rows here.
    PageRequest last = logPage(lastPage);
    last.RowCount = Rows - 3;
    printRow(engine, QStringLiteral("with gaps: last page (vs first)"), timePage(last), first);
    // The same middle page again, but with no anchor, as if the number had been typed in.
    PageRequest jump = logPage(middlePage);
    jump.RowCount = Rows - 3;
    const double typed = timePage(jump);
    printRow(engine, QStringLiteral("with gaps: typed middle page (vs first)"), typed, first);
    // Offset (16667 - 1) * 30 = 499980: the first row of the middle page.
    const double keyOnly = timeKeyOnly(qint64(middlePage - 1) * PageSize);
    printRow(engine, QStringLiteral("engine: key-only OFFSET to the middle page"), keyOnly, 0);
    printRow(engine, QStringLiteral("with gaps: typed middle page (vs key-only OFFSET)"), typed, keyOnly);
    // Runs after the deletes, so the key has the gaps that the comment above countKeptStatements
    // relies on.
    countKeptStatements(engine);
}

} // namespace

int main(int argc, char *argv[])
{
    // Only a core application is needed, since no widgets are created here, so no platform is set.
    QCoreApplication app(argc, argv);
    BenchDatabases databases;
    QTextStream(stdout) << "PageShowOne over " << Rows << " operation-log rows, " << PageSize
                        << " per page, median of " << Repeats << " runs" << Qt::endl;
    onBothEngines(databases, fill, [](const QString &engine, DatabaseKind) {
        measure(engine);
    });
    return 0;
}
