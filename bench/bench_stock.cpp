// The stock documents among 100,000 products: a 50-line stock-in through the
// posting the window calls against the same statements prepared once and run
// in one transaction; a scanned code + Enter to its grid line against the
// indexed lookup by code; and the low-stock collection against one DELETE +
// INSERT ... SELECT transaction. Commits are durable on both engines.

#include "bench_support.h"
#include "document_grid.h"
#include "session.h"
#include "sql_dialect.h"
#include "stock_documents.h"
#include "stock_in_window.h"
#include "text_formats.h"

#include <QApplication>
#include <QLineEdit>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QTextStream>

namespace {

// Times three shop operations in a freshly filled database per engine, printing each beside a
// direct SQL baseline that does the same work. The stock-in baseline, RawStockIn, replays its six
// prepared statements per posting, while the real side builds a StockIn and posts it through
// StockDocuments. The scanner test times a prepared lookup, then types codes into the stock-in
// window's box and presses Enter. The low-stock test alternates a raw transaction with
// LowStock::collect. All three share the session operator and the product rows filled beforehand,
// and main runs them in this order.
constexpr int Products = 100000;
constexpr int Lines = 50;
constexpr int Repeats = 21;
constexpr int CollectionRounds = 9;
// Interpolated into the raw lookup and collection SQL; it is the product table that fillProducts
// fills and the stock update names.
const QString Table = QStringLiteral("XSYW_ChanPinjiBenZiLiaoXiangXi_SJB");

// Builds the 50 lines of the timed document: i*1000+7 gives codes CP001007 to CP050007, all among
// the filled products and none a multiple of ten, so stock-in never changes the products the
// low-stock collection picks.
QList<DocumentLine> lines()
{
    QList<DocumentLine> lines;
    // Every line carries the same amounts, 3.00 and 8.00; the raw header's fixed totals 150.00 and
    // 1200.00 equal 50 × 3.00 and 50 × 3.00 × 8.00.
    for (int i = 1; i <= Lines; ++i)
        lines << DocumentLine{productCode(i * 1000 + 7), QStringLiteral("婴儿用品"), Money::fromCents(300), Money::fromCents(800),
                              QStringLiteral("说明")};
    return lines;
}

// The statements the posting runs, prepared once, bound and run in one transaction.
class RawStockIn
{
public:
    // Runs one posting in a single explicit transaction: the number check, the header, then the
    // stock increase, line row and statistic row for each line, then the log row. That is 3 + 3 ×
    // 50 = 153 executions for this document. A failing statement ends the process inside
    // PreparedStatements, so a call that returns has committed.
    void post(const QString &number, const QList<DocumentLine> &lines)
    {
        // Opens the write transaction first, so all 153 statements commit together at the final
        // COMMIT.
        m_statements.begin();
        // Read once so every row of the posting carries the same time and date, taken from the
        // clock that measureStockIn fixes.
        const QString now = TextFormats::now();
        const QString today = TextFormats::today();
        // The same number fills the three placeholders of the union; run discards any rows.
        m_statements.run(Taken, {number, number, number});
        // Binds the 24 header values in the order of the INSERT's column list.
        m_statements.run(Header, {number, QStringLiteral("入库"), QStringLiteral("YG001"), QStringLiteral("YG001"),
                                  QStringLiteral("DW001"), QString(), today, QString(), QStringLiteral("0.00"),
                                  QStringLiteral("0.00"), QStringLiteral("0.00"), QStringLiteral("0.00"),
                                  QStringLiteral("管理员"), QStringLiteral("150.00"), QStringLiteral("1200.00"),
                                  QStringLiteral("1200.00"), QStringLiteral("1200.00"), QStringLiteral("1200.00"), today,
                                  QStringLiteral("1200.00"), QString(), QString(), now, today});
        for (const DocumentLine &line : lines) {
            const QString amount = line.amount().toString();
            // Adds the line's quantity to the product's stock by code, so each of the 50 products
            // rises by 3 per posting.
            m_statements.run(Stock, {line.quantity.toString(), now, line.code});
            m_statements.run(Line, {number, line.code, line.quantity.toString(), line.price.toString(), amount,
                                    QStringLiteral("0"), QStringLiteral("0"), today, line.description, QString(), now,
                                    today});
            m_statements.run(Statistic, {number, QStringLiteral("YG001"), QStringLiteral("DW001"), QStringLiteral("入库"),
                                         line.code, line.quantity.toString(), line.price.toString(), amount,
                                         TextFormats::yearText(), TextFormats::monthText(), TextFormats::dayText(),
                                         line.description, QString(), now, today});
        }
        m_statements.run(Log, {QStringLiteral("YG001"), QStringLiteral("产品入库管理"), QStringLiteral("产品批量入库"),
                               QStringLiteral("入库成功"), QStringLiteral("单号：") + number, now, today, QString()});
        m_statements.commit();
    }

private:
    // Indexes into m_statements; their order must match the order of the SQL strings below, or run
    // would bind values to the wrong statement.
    enum { Taken, Header, Stock, Line, Statistic, Log };
    // Prepared on construction against the shop connection, so a RawStockIn can only be built once
    // the current engine's database is open.
    PreparedStatements m_statements{{
        QStringLiteral("SELECT 1 FROM XSYW_KuCunBianDing_SJB WHERE BD_DanHao=? UNION ALL SELECT 1 FROM "
                       "XTWH_GongSiLiuShuiXiangXi_SJB WHERE LS_DanHao=? UNION ALL SELECT 1 FROM "
                       "YGZL_YuanGongShouZhi_SJB WHERE SH_DanHao=?"),
        QStringLiteral("INSERT INTO XSYW_KuCunBianDing_SJB(BD_DanHao,BD_LeiXing,BD_CaoZuoYuanID,"
                       "BD_YeWuYuanID,BD_YeWuID,BD_FaHuoFangShi,BD_FaHuoRiQi,BD_ZhiFuFangShi,BD_YouHuiLu,"
                       "BD_YouHuiJinE,BD_FeiYong,BD_ShuiShou,BD_ShouKuanZhangHu,BD_HeJiShuLiAng,"
                       "BD_HeJiJinE,BD_YouHuiHouJinE,BD_ShiShouJinE,BD_KaiPiaoJinE,BD_JieSuanQiXian,"
                       "BD_JiFen,BD_ShuoMing,BD_BeiZhu,BD_ShiJian,BD_RiQi) "
                       "VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
        QStringLiteral("UPDATE XSYW_ChanPinjiBenZiLiaoXiangXi_SJB SET CP_ShuLiang=CP_ShuLiang+?,"
                       "CP_ShiJian=? WHERE CP_BianHao=?"),
        QStringLiteral("INSERT INTO XSYW_ChanPinKuCunBianDingXiangXi_SJB(XX_DanHao,XX_BianHaoID,"
                       "XX_ShuLiang,XX_DanJia,XX_HeJi,XX_SheKou,XX_ZhiBaoShiJian,XX_BaoXiuRiQi,XX_ShuoMing,"
                       "XX_BeiZhu,XX_ShiJian,XX_RiQi) VALUES(?,?,?,?,?,?,?,?,?,?,?,?)"),
        QStringLiteral("INSERT INTO XSYW_ChanPinChuRuKuTongJi_SJB(TJ_DanHao,TJ_CaoZuoYuanID,"
                       "TJ_KeHuID,TJ_LeiBieID,TJ_BianHao,TJ_ShuLiang,TJ_DanJia,TJ_HeJi,TJ_Nian,"
                       "TJ_Yue,TJ_Ri,TJ_ShuoMing,TJ_BeiZhu,TJ_ShiJian,TJ_RiQi) "
                       "VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
        QStringLiteral("INSERT INTO YGZL_YuanGongCaoZuoJiLu_SJB(JL_YuanGongID,JL_CaoZuoLeiBie,"
                       "JL_CaoZuoQingKuang,JL_ChuLiJieGuo,JL_ShuoMing,JL_ShiJian,JL_RiQi,JL_BeiZhu) "
                       "VALUES(?,?,?,?,?,?,?,?)"),
    }};
};

// Times 21 raw postings against 21 postings through StockDocuments::postStockIn with the same 50
// lines, and prints both medians along with the posting's ratio to the raw time.
void measureStockIn(const QString &engine)
{
    // Each posting in a second of its own, as documents posted apart would be.
    static QDateTime moment(QDate(2026, 3, 2), QTime(8, 0));
    // Both timed sides read this clock through TextFormats, so every posting takes its times from
    // moment.
    TextFormats::setClock([] { return moment; });
    const QList<DocumentLine> document = lines();
    RawStockIn raw;
    int rawNumber = 0;
    const double direct = medianMicros(Repeats, [&] {
        moment = moment.addSecs(1);
        // Zero-padded to six digits, so the first call gives RW000001. rawNumber restarts for each
        // engine, and each engine measures in a new database.
        raw.post(QStringLiteral("RW%1").arg(++rawNumber, 6, 10, QLatin1Char('0')), document);
    });
    printRow(engine, QStringLiteral("(a) engine: 50-line stock-in, raw"), direct, 0);
    const double posted = medianMicros(Repeats, [&] {
        moment = moment.addSecs(1);
        const StockIn stockIn{TextFormats::documentNumber(StockDocuments::StockInPrefix), QStringLiteral("DW001"),
                              {}, {}, {}, {}, {}, {}, document};
        // A posting that does not report a commit ends the run, so no median includes a failed
        // post.
        if (!StockDocuments::postStockIn(shop(), stockIn).isCommitted())
            qFatal("stock-in did not commit");
    });
    printRow(engine, QStringLiteral("stock-in posting, 50 lines (vs a)"), posted, direct);
    // Hands TextFormats an empty clock function once timing is done, so later measurements no
    // longer read the fixed moment.
    TextFormats::setClock({});
}

// next keeps counting across both loops. The lookup reads CP050001 to CP050021 and the window gets
// CP060022 to CP060042, so every scan uses a new code.
void measureScanner(const QString &engine)
{
    QSqlQuery lookup(shop());
    lookup.setForwardOnly(true);
    lookup.prepare(QStringLiteral("SELECT CP_BianHao,CP_MingCheng,CP_GuiGe,CP_DanWei,CP_JinHuoJia,CP_XiaoShouJia,"
                                  "CP_ShuLiang,CP_ShuoMing FROM ")
                   + Table + QStringLiteral(" WHERE CP_BianHao=?"));
    int next = 0;
    const double indexed = medianMicros(Repeats, [&] {
        lookup.bindValue(0, productCode(50000 + ++next));
        if (!lookup.exec() || !lookup.next())
            qFatal("indexed lookup found nothing");
        QStringList values;
        // Reads all eight selected columns, so the baseline pays for fetching every value and not
        // only for executing.
        for (int column = 0; column < 8; ++column)
            values << lookup.value(column).toString();
        // finish releases the result so the same prepared query can be bound and run again in the
        // next repetition.
        lookup.finish();
    });
    printRow(engine, QStringLiteral("(b) engine: indexed lookup by code"), indexed, 0);
    THChanPinRuKuGuanLi window;
    // Loads the window before timing, so its setup stays outside the measured loop.
    window.loadNow();
    auto *box = window.findChild<QLineEdit *>(QStringLiteral("EChanXun"));
    auto *grid = window.findChild<DocumentGrid *>(QStringLiteral("StringGrid1"));
    const double scanned = medianMicros(Repeats, [&] {
        box->setText(productCode(60000 + ++next));
        QTest::keyClick(box, Qt::Key_Return);
        // A cleared box after Enter is taken as the sign that the code was accepted; a box still
        // holding text ends the run.
        if (!box->text().isEmpty())
            qFatal("scan added no line");
    });
    // Only the last scanned code is checked for a grid row, after timing, so the check adds
    // nothing to the measured loop.
    if (grid->rowOfCode(productCode(60000 + next)) < 0)
        qFatal("scanned code has no line");
    printRow(engine, QStringLiteral("scan + Enter to the grid line (vs b)"), scanned, indexed);
}

void measureLowStock(const QString &engine)
{
    QSqlQuery control(shop());
    // The dialect's begin text, issued through control so the prepared remove and collect run
    // inside one transaction.
    const QString begin = SqlDialect::of(shop()).beginWrite();
    QSqlQuery remove(shop());
    remove.prepare(QStringLiteral("DELETE FROM GG_GongGongTongJiLinShi_SJB WHERE TJ_CaoZuoYuanID=?"));
    QSqlQuery collect(shop());
    // Copies every product at or below its lower limit into the shared statistics table, tagged
    // with an operator id; COALESCE treats a missing limit or quantity as zero.
    collect.prepare(QStringLiteral("INSERT INTO GG_GongGongTongJiLinShi_SJB(TJ_CaoZuoYuanID,TJ_LeiBie,TJ_BianHao,"
                                   "TJ_MingCheng,TJ_GuiGe,TJ_DanWei,TJ_DanJia,TJ_ShuLiang,TJ_HeJi,TJ_ShuoMing,TJ_ShiJian) "
                                   "SELECT ?,CP_LeiBieID,CP_BianHao,CP_MingCheng,CP_GuiGe,CP_DanWei,CP_JinHuoJia,"
                                   "COALESCE(CP_ShuLiang,0),COALESCE(CP_XiaXian,0),CP_ShuoMing,? FROM ")
                    + Table + QStringLiteral(" WHERE COALESCE(CP_XiaXian,0) >= COALESCE(CP_ShuLiang,0)"));
    // Each round replaces 10,000 rows: the two sides take turns, so that the
    // table's growing dead rows weigh on both alike.
    const auto [raw, collected] = medianMicrosInTurns(
        CollectionRounds,
        [&] {
            control.exec(begin);
            // YG009 keeps the raw side's rows apart from LowStock's YG001 rows, so each side
            // deletes only what it inserted in its previous round.
            remove.bindValue(0, QStringLiteral("YG009"));
            collect.bindValue(0, QStringLiteral("YG009"));
            collect.bindValue(1, TextFormats::now());
            // fillProducts gives every tenth product stock 3 against limit 5 and the rest 40, so
            // 100,000 products yield exactly 10,000 rows. Stock-in raised only codes ending in 7,
            // which were already above the limit.
            if (!remove.exec() || !collect.exec() || collect.numRowsAffected() != Products / 10)
                qFatal("raw collection failed");
            control.exec(QStringLiteral("COMMIT"));
        },
        [] {
            if (LowStock::collect(shop(), QStringLiteral("YG001")) != LowStock::Collection::Collected)
                qFatal("collection failed");
        });
    printRow(engine, QStringLiteral("(c) engine: DELETE + INSERT ... SELECT"), raw, 0);
    printRow(engine, QStringLiteral("low-stock collection (vs c)"), collected, raw);
}

} // namespace

int main(int argc, char *argv[])
{
    // Set before QApplication is built, so the window in measureScanner can be created without a
    // display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TTData data;
    // Matches the YG001 operator that the raw stock-in binds.
    session().CaoZuoYuanID = QStringLiteral("YG001");
    session().CaoZuoYuan = QStringLiteral("管理员");
    session().Xing_shu = 30;
    // Owns the temporary folder and the PostgreSQL server for the whole run; its destructor at the
    // end of main stops and removes them.
    BenchDatabases databases;
    QTextStream(stdout) << "Products: " << Products << ", medians of " << Repeats << " runs (collection: " << CollectionRounds << ")" << Qt::endl;
    onBothEngines(databases, [](DatabaseKind kind) { return fillProducts(kind, Products); },
                  [](const QString &engine, DatabaseKind) {
        measureStockIn(engine);
        measureScanner(engine);
        measureLowStock(engine);
    });
    return 0;
}
