/*
 * Checks PageShowOne against a reference built in memory. fillLog writes numbered rows into the
 * operation log of a fresh ShopFixture and deletes chosen keys. expectedKeys computes what a plain
 * OFFSET would return, and pages compares it with the keys of each returned page. Rows with an
 * anchor first fetch the anchor page and pass its Anchor into the real request, so pages reached
 * relative to an earlier page are checked too. Two further tests check that WhereValues are bound
 * as values and that SqlDialect's contains pattern treats % and _ as ordinary characters.
 */
#include "paging.h"
#include "shop_fixture.h"
#include "sql_dialect.h"

#include <QSqlQuery>
#include <QTest>

// PageShowOne over the operation log: every way of reaching a page returns
// exactly the rows a plain OFFSET would.
class tst_Paging : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pages_data();
    void pages();
    void conditionValuesAreBound();
    void containsPatternTakesWildcardsLiterally();

private:
    static void fillLog(const ShopFixture &fixture, int rows, const QList<int> &deleted);
};

// Row i gets JL_ShuoMing i, and employee YG002 when i is a multiple of 3, else YG001. expectedKeys
// relies on JL_ID running 1..rows in insert order on the fresh table. The inserts share one
// transaction, and the deletions run after COMMIT.
void tst_Paging::fillLog(const ShopFixture &fixture, int rows, const QList<int> &deleted)
{
    QSqlDatabase db = fixture.shop();
    QSqlQuery begin(db);
    begin.exec("BEGIN");
    QSqlQuery insert(db);
    insert.prepare("INSERT INTO YGZL_YuanGongCaoZuoJiLu_SJB(JL_YuanGongID,JL_CaoZuoLeiBie,JL_ShuoMing) VALUES(?,?,?)");
    for (int i = 1; i <= rows; ++i) {
        insert.addBindValue(i % 3 == 0 ? "YG002" : "YG001");
        insert.addBindValue("系统登陆");
        insert.addBindValue(QString::number(i));
        QVERIFY(insert.exec());
    }
    begin.exec("COMMIT");
    for (const int key : deleted)
        fixture.exec("DELETE FROM YGZL_YuanGongCaoZuoJiLu_SJB WHERE JL_ID=?", {key});
}

namespace {

QList<int> keysOf(const PageResult &result)
{
    QList<int> keys;
    for (const PageRecord &row : result.rows)
        keys << row.value("JL_ID").toInt();
    return keys;
}

// The rows a plain OFFSET query returns, as the reference.
QList<int> expectedKeys(int rows, const QList<int> &deleted, int pageSize, int page, bool descending)
{
    QList<int> all;
    for (int i = 1; i <= rows; ++i) {
        if (!deleted.contains(i))
            all << i;
    }
    if (descending)
        std::reverse(all.begin(), all.end());
    // A page or page size of zero or less gives no rows, which is what the "page 0" and "page size
    // 0" rows expect.
    if (page <= 0 || pageSize <= 0)
        return {};
    // Example: 61 rows descending, size 30, page 3 takes mid(60, 30) of 61..1, leaving only key 1;
    // page 4 starts at 90 and yields nothing.
    return all.mid(qsizetype(page - 1) * pageSize, pageSize);
}

} // namespace

void tst_Paging::pages_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<QList<int>>("deleted");
    QTest::addColumn<int>("pageSize");
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("order");
    QTest::addColumn<bool>("withCount");
    QTest::addColumn<int>("anchorPage");   // 0: no anchor

    const QList<int> none;
    const QList<int> gaps{5, 17, 18, 60};
    QTest::newRow("first page") << 61 << none << 30 << 1 << "JL_ID desc" << true << 0;
    QTest::newRow("last, partial page") << 61 << none << 30 << 3 << "JL_ID desc" << true << 0;
    QTest::newRow("last page without count") << 61 << none << 30 << 3 << "JL_ID desc" << false << 0;
    QTest::newRow("page past the end") << 61 << none << 30 << 4 << "JL_ID desc" << true << 0;
    QTest::newRow("page 0") << 61 << none << 30 << 0 << "JL_ID desc" << true << 0;
    QTest::newRow("page size 0") << 61 << none << 0 << 1 << "JL_ID desc" << true << 0;
    QTest::newRow("empty table") << 0 << none << 30 << 1 << "JL_ID desc" << true << 0;
    QTest::newRow("exactly one page") << 30 << none << 30 << 1 << "JL_ID desc" << true << 0;
    QTest::newRow("dense middle") << 200 << none << 10 << 9 << "JL_ID desc" << true << 0;
    QTest::newRow("dense middle ascending") << 200 << none << 10 << 9 << "JL_ID asc" << true << 0;
    QTest::newRow("gaps middle") << 200 << gaps << 10 << 9 << "JL_ID desc" << true << 0;
    // With the gaps, 196 keys remain. Descending, keys 200 to 61 fill the first 140 places and 59
    // to 40 the next 20, so page 17 at offset 160 starts with key 39.
    QTest::newRow("gaps from the end") << 200 << gaps << 10 << 17 << "JL_ID desc" << true << 0;
    // An order that does not end in "desc" counts as ascending in pages.
    QTest::newRow("gaps ascending from the end") << 200 << gaps << 10 << 18 << "JL_ID" << true << 0;
    QTest::newRow("next from anchor") << 200 << gaps << 10 << 6 << "JL_ID desc" << false << 5;
    QTest::newRow("previous from anchor") << 200 << gaps << 10 << 4 << "JL_ID desc" << false << 5;
    QTest::newRow("two back from anchor") << 200 << gaps << 10 << 2 << "JL_ID asc" << false << 5;
    QTest::newRow("same page as anchor") << 200 << gaps << 10 << 5 << "JL_ID desc" << true << 5;
    QTest::newRow("other order column") << 61 << none << 30 << 2 << "JL_ShuoMing desc" << true << 0;
}

void tst_Paging::pages()
{
    QFETCH(int, rows);
    QFETCH(QList<int>, deleted);
    QFETCH(int, pageSize);
    QFETCH(int, page);
    QFETCH(QString, order);
    QFETCH(bool, withCount);
    QFETCH(int, anchorPage);

    ShopFixture fixture;
    fillLog(fixture, rows, deleted);
    PageRequest request;
    request.PageSize = pageSize;
    request.FdName = "JL_ID";
    request.SelectStr = "JL_ID,JL_YuanGongID,JL_ShuoMing";
    request.FromStr = "YGZL_YuanGongCaoZuoJiLu_SJB";
    request.OrderByStr = order;
    // Rows without a count leave RowCount unset, so the last page is also checked with no total
    // given.
    if (withCount)
        request.RowCount = rows - deleted.size();
    // The anchor page is fetched first with the same request, and its Anchor is passed on. The
    // target page is then read with that anchor set, for example page 6, 4 or 2 from anchor page
    // 5.
    if (anchorPage > 0) {
        request.PageCurrent = anchorPage;
        const PageResult anchor = PageShowOne(fixture.shop(), request);
        QVERIFY(anchor.ok && anchor.anchor);
        request.Anchor = anchor.anchor;
    }
    request.PageCurrent = page;
    const PageResult result = PageShowOne(fixture.shop(), request);
    QVERIFY2(result.ok, qPrintable(result.error));

    const bool descending = order.endsWith("desc");
    // JL_ShuoMing holds the number as text, so its order differs from JL_ID, and only the page
    // size and first row are checked.
    if (order.startsWith("JL_ShuoMing")) {
        // Page 1 holds 9, 8, 7, 61, 60, 6, the eleven 5x values, the eleven 4x values, 39 and 38,
        // which is 30 rows, so page 2 starts at 37.
        QCOMPARE(result.rows.size(), 30);
        QCOMPARE(result.rows.first().value("JL_ShuoMing").toString(), QString("37")); // text order: 9, 8, 7, 61, 60, 6, 59 ...
        return;
    }
    QCOMPARE(keysOf(result), expectedKeys(rows, deleted, pageSize, page, descending));
}

void tst_Paging::conditionValuesAreBound()
{
    ShopFixture fixture;
    fillLog(fixture, 61, {});
    fixture.exec("INSERT INTO YGZL_YuanGongCaoZuoJiLu_SJB(JL_YuanGongID,JL_ShuoMing) VALUES(?,?)",
                 {"x' OR '1'='1", "注入"});
    PageRequest request;
    request.FdName = "JL_ID";
    request.SelectStr = "JL_ID,JL_YuanGongID";
    request.FromStr = "YGZL_YuanGongCaoZuoJiLu_SJB";
    request.OrderByStr = "JL_ID desc";
    request.WhereStr = "JL_YuanGongID = ?";
    request.WhereValues = {"YG002"};
    // Of the 61 rows, the multiples of 3 from 3 to 60 belong to YG002, which is 20 rows.
    // Descending, page 3 of size 8 starts at offset 16, leaving 12, 9, 6 and 3.
    request.RowCount = 20;
    request.PageSize = 8;
    request.PageCurrent = 3;
    PageResult result = PageShowOne(fixture.shop(), request);
    QVERIFY2(result.ok, qPrintable(result.error));
    QCOMPARE(keysOf(result), (QList<int>{12, 9, 6, 3}));

    // The quoted text matches only the one row that holds it literally, which shows the value is
    // compared rather than spliced into the condition. RowCount is cleared because the earlier
    // count no longer applies.
    request.WhereValues = {"x' OR '1'='1"};
    request.RowCount.reset();
    request.PageCurrent = 1;
    result = PageShowOne(fixture.shop(), request);
    QCOMPARE(result.rows.size(), 1);
    QCOMPARE(result.rows.first().value("JL_YuanGongID").toString(), QString("x' OR '1'='1"));
}

void tst_Paging::containsPatternTakesWildcardsLiterally()
{
    ShopFixture fixture;
    for (const char *text : {"100%纯棉", "100元", "a_b", "AXB", "奶粉"})
        fixture.exec("INSERT INTO YGZL_YuanGongCaoZuoJiLu_SJB(JL_ShuoMing) VALUES(?)", {QString::fromUtf8(text)});
    const SqlDialect dialect = SqlDialect::of(fixture.shop());
    const auto matches = [&](const QString &typed) {
        return fixture.value("SELECT COUNT(*) FROM YGZL_YuanGongCaoZuoJiLu_SJB WHERE "
                                 + dialect.containsCondition("JL_ShuoMing"),
                             {SqlDialect::containsPattern(typed)})
            .toInt();
    };
    // Taken as wildcards, % and _ would match every row; taken literally they match only 100%纯棉
    // and a_b.
    QCOMPARE(matches("%"), 1);
    QCOMPARE(matches("_"), 1);
    // ax finds AXB, so the condition ignores ASCII case.
    QCOMPARE(matches("ax"), 1);
    QCOMPARE(matches("粉"), 1);
    QCOMPARE(matches("100"), 2);
    // A lone quote matches nothing, and the query still runs.
    QCOMPARE(matches("'"), 0);
}

QTEST_MAIN(tst_Paging)
#include "tst_paging.moc"
