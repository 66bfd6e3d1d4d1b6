// A sale-shaped posting through the shared routines against the same
// statements run directly on the engine, on SQLite and on PostgreSQL.

#include "bench_support.h"
#include "posting.h"
#include "session.h"
#include "shared_routines.h"
#include "text_formats.h"

#include <QCoreApplication>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>

namespace {

// Each round runs this many postings on each path, so an engine takes 3 * 200 * 2 = 1200 postings
// in all.
constexpr int PostingsPerRound = 200;
constexpr int Rounds = 3;
// One line per product CP00001 to CP00005, so both paths post five lines of one unit at 11.70,
// which is 58.50 in total.
constexpr int LinesPerSale = 5;
// The ids inserted by seed, reused by every posting on both paths.
const QString Member = QStringLiteral("QH000001");
const QString Employee = QStringLiteral("YG001");

void seed()
{
    QSqlQuery query(shop());
    // Only the key columns are filled; the posting updates add to the other columns through
    // COALESCE(…,0) on the raw path.
    Sql::exec(query, QStringLiteral("INSERT INTO KHZL_KeHuZiLiaoXiangXi_SJB(KH_BianHao) VALUES(?)"), {Member});
    Sql::exec(query, QStringLiteral("INSERT INTO YGZL_YuanGongJibenXinXi_SJB(YG_YuanGongID) VALUES(?)"), {Employee});
    for (int i = 1; i <= LinesPerSale; ++i)
        Sql::exec(query, QStringLiteral("INSERT INTO XSYW_ChanPinjiBenZiLiaoXiangXi_SJB(CP_BianHao,CP_ShuLiang) VALUES(?,100000)"),
                  {QStringLiteral("CP%1").arg(i, 5, 10, QLatin1Char('0'))});
}

bool postThroughRoutines(int n)
{
    using R = TGGShiWu;
    // counter is shared with the raw path and incremented for every posting, so XS numbers never
    // collide with each other.
    const QString number = QStringLiteral("XS%1").arg(n);
    const QString sale = QStringLiteral("产品销售");
    const QString cash = QStringLiteral("现金");
    // 5850 cents is 58.50, the five lines of 11.70. 5800 cents (58.00), 4000 (40.00), 10000
    // (100.00) and 500 (5.00) below match the text values on the raw path.
    const Money total = Money::fromCents(5850);
    const Money price = Money::fromCents(1170);
    const Money zero;
    // Every step writes into this one Posting, which is committed only at the end.
    Posting p;
    // The && chain stops at the first step that fails, and then nothing is committed.
    bool ok = R::SW_XiuGaiCaoZuoYuanJinE(p, QStringLiteral("收入"), Employee, total)
              && R::SW_YuanGongLiuShui(p, {.DanHao = number, .LelBie = QStringLiteral("收入"), .YuanGongID = Employee,
                                           .FaPiaoHaoMa = number, .MingCheng = sale, .ShouRuJinE = total,
                                           .ZhiChuJine = zero, .JieSuanFangShi = cash, .KaiPiaoJine = zero})
              && R::SW_XiuGqiHuiYuanYuE(p, QStringLiteral("1"), Member, Money::fromCents(5800), zero, zero)
              && R::SW_GongSiLiuShui(p, {.DanHao = number, .LeiBie = QStringLiteral("收入"), .MingCheng = sale,
                                         .JSMingCheng = Member, .ShouRuJinE = total, .ZhiChuJine = zero,
                                         .ChengBenJinE = Money::fromCents(4000), .JSFangShi = cash})
              && R::SW_KuCunDan(p, {.DanHao = number, .LeiXing = QStringLiteral("销售"), .YeWuYuanID = Employee,
                                    .YeWuID = Member, .ZhiFuFangShi = cash, .YouHuiLu = Money::fromCents(10000),
                                    .YouHuiJinE = zero, .FeiYong = zero, .ShuiShou = zero, .ShouKuanZhangHu = cash,
                                    .HeJiShuLiAng = Money::fromCents(500), .HeJiJinE = total, .YouHuiHouJinE = total,
                                    .ShiShouJinE = total, .KaiPiaoJinE = zero, .JiFen = Money::fromCents(5800)});
    for (int line = 1; ok && line <= LinesPerSale; ++line) {
        const QString product = QStringLiteral("CP%1").arg(line, 5, 10, QLatin1Char('0'));
        // 100 cents is one unit, matching "1.00" on the raw path.
        const Quantity one = Money::fromCents(100);
        ok = R::SW_ChanPinKuCunBianDong(p, QStringLiteral("出库"), product, QString(), one, price, QString())
             && R::SW_BianDongDanXiangXi(p, {.DanHao = number, .BianHao = product, .ShuLiang = one, .DanJia = price,
                                             .HeJi = price})
             && R::SW_ChuRuKuTongJi(p, {.DanHao = number, .CaoZuoYuanID = Employee, .KeHuID = Member,
                                        .LeiBieID = QStringLiteral("销售"), .BianHao = product, .ShuLiang = one,
                                        .DanJia = price, .HeJi = price});
    }
    // The operation log entry is written only if the header and every line succeeded.
    ok = ok && R::SW_CaoZuoJiLu(p, QStringLiteral("产品销售管理"), sale, QStringLiteral("销售成功"), number);
    // commit runs only when every step succeeded, because && short-circuits.
    return ok && p.commit();
}

// The same statements, prepared once and run directly.
class RawPosting
{
public:
    explicit RawPosting(const QSqlDatabase &db)
        : m_db(db)
    {
        // The order is fixed, because post refers to statements by position: 0 updates the
        // employee's YG_YeWuJinE, 2 updates the member, 5 changes product stock, 6 and 7 write a
        // line each, and 8 writes the operation log.
        const QStringList statements = {
            QStringLiteral("UPDATE YGZL_YuanGongJibenXinXi_SJB SET YG_YeWuJinE=ROUND(COALESCE(YG_YeWuJinE,0)+?,2) WHERE YG_YuanGongID=?"),
            QStringLiteral("INSERT INTO YGZL_YuanGongShouZhi_SJB(SH_DanHao,SH_LeiBie,SH_YuanGongID,SH_FaPiaoHaoMa,SH_MingCheng,"
                           "SH_ShouRuJinE,SH_ZhiChuJinE,SH_JieSuanFangShi,SH_KaiPiaoRiQi,SH_KaiPiaoJine,SH_ShuoMing,SH_ShiJian,"
                           "SH_RiQi,SH_BeiZhu) VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
            QStringLiteral("UPDATE KHZL_KeHuZiLiaoXiangXi_SJB SET KH_DangQianJiFen=ROUND(COALESCE(KH_DangQianJiFen,0)+?,2),"
                           "KH_ZongJiFen=ROUND(COALESCE(KH_ZongJiFen,0)+?,2) WHERE KH_BianHao=?"),
            QStringLiteral("INSERT INTO XTWH_GongSiLiuShuiXiangXi_SJB(LS_YuanGongID,LS_DanHao,LS_LeiBie,LS_MingCheng,LS_JSMingCheng,"
                           "LS_ShouRuJinE,LS_ZhiChuJine,LS_ChengBenJinE,LS_JSFangShi,LS_ShuoMing,LS_NianFen,LS_YueDu,LS_LRiQi,"
                           "LS_ShiJian,LS_RiQi) VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
            QStringLiteral("INSERT INTO XSYW_KuCunBianDing_SJB(BD_DanHao,BD_LeiXing,BD_CaoZuoYuanID,BD_YeWuYuanID,BD_YeWuID,"
                           "BD_FaHuoFangShi,BD_FaHuoRiQi,BD_ZhiFuFangShi,BD_YouHuiLu,BD_YouHuiJinE,BD_FeiYong,BD_ShuiShou,"
                           "BD_ShouKuanZhangHu,BD_HeJiShuLiAng,BD_HeJiJinE,BD_YouHuiHouJinE,BD_ShiShouJinE,BD_KaiPiaoJinE,"
                           "BD_JieSuanQiXian,BD_JiFen,BD_ShuoMing,BD_BeiZhu,BD_ShiJian,BD_RiQi) "
                           "VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
            QStringLiteral("UPDATE XSYW_ChanPinjiBenZiLiaoXiangXi_SJB SET CP_ShuLiang=ROUND(COALESCE(CP_ShuLiang,0)+?,2),"
                           "CP_ShiJian=? WHERE CP_BianHao=?"),
            QStringLiteral("INSERT INTO XSYW_ChanPinKuCunBianDingXiangXi_SJB(XX_DanHao,XX_BianHaoID,XX_ShuLiang,XX_DanJia,XX_HeJi,"
                           "XX_SheKou,XX_ZhiBaoShiJian,XX_BaoXiuRiQi,XX_ShuoMing,XX_BeiZhu,XX_ShiJian,XX_RiQi) "
                           "VALUES(?,?,?,?,?,?,?,?,?,?,?,?)"),
            QStringLiteral("INSERT INTO XSYW_ChanPinChuRuKuTongJi_SJB(TJ_DanHao,TJ_CaoZuoYuanID,TJ_KeHuID,TJ_LeiBieID,TJ_BianHao,"
                           "TJ_ShuLiang,TJ_DanJia,TJ_HeJi,TJ_Nian,TJ_Yue,TJ_Ri,TJ_ShuoMing,TJ_BeiZhu,TJ_ShiJian,TJ_RiQi) "
                           "VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
            QStringLiteral("INSERT INTO YGZL_YuanGongCaoZuoJiLu_SJB(JL_YuanGongID,JL_CaoZuoLeiBie,JL_CaoZuoQingKuang,"
                           "JL_ChuLiJieGuo,JL_ShuoMing,JL_ShiJian,JL_RiQi,JL_BeiZhu) VALUES(?,?,?,?,?,?,?,?)"),
        };
        for (const QString &statement : statements) {
            // Queries are built in statements order, so each index in run matches its statement.
            // Preparing here keeps it out of the timed postings.
            m_queries.emplace_back(m_db);
            m_queries.back().prepare(statement);
        }
    }

    // Values are passed as two-decimal text, such as "58.50", carrying the same amounts as the
    // Money values on the routine path.
    bool post(int n)
    {
        const QString number = QStringLiteral("RAW%1").arg(n);
        const QString now = TextFormats::now();
        const QString today = TextFormats::today();
        QSqlQuery transaction(m_db);
        // The dialect supplies the statement that opens the write transaction. If it fails, the &&
        // chain skips every run and ROLLBACK is issued.
        bool ok = transaction.exec(SqlDialect::of(m_db).beginWrite())
                  && run(0, {QStringLiteral("58.50"), Employee})
                  && run(1, {number, QStringLiteral("收入"), Employee, number, QStringLiteral("产品销售"), QStringLiteral("58.50"),
                             QStringLiteral("0.00"), QStringLiteral("现金"), QString(), QStringLiteral("0.00"), QString(), now, today,
                             QString()})
                  && run(2, {QStringLiteral("58.00"), QStringLiteral("58.00"), Member})
                  && run(3, {Employee, number, QStringLiteral("收入"), QStringLiteral("产品销售"), Member, QStringLiteral("58.50"),
                             QStringLiteral("0.00"), QStringLiteral("40.00"), QStringLiteral("现金"), QString(),
                             TextFormats::yearText(), TextFormats::monthText(), TextFormats::dayText(), now, today})
                  && run(4, {number, QStringLiteral("销售"), Employee, Employee, Member, QString(), QString(), QStringLiteral("现金"),
                             QStringLiteral("100.00"), QStringLiteral("0.00"), QStringLiteral("0.00"), QStringLiteral("0.00"),
                             QStringLiteral("现金"), QStringLiteral("5.00"), QStringLiteral("58.50"), QStringLiteral("58.50"),
                             QStringLiteral("58.50"), QStringLiteral("0.00"), QString(), QStringLiteral("58.00"), QString(),
                             QString(), now, today});
        for (int line = 1; ok && line <= LinesPerSale; ++line) {
            const QString product = QStringLiteral("CP%1").arg(line, 5, 10, QLatin1Char('0'));
            // Adding -1.00 through ROUND(COALESCE(CP_ShuLiang,0)+?,2) takes one unit off the
            // product for each line.
            ok = run(5, {QStringLiteral("-1.00"), now, product})
                 && run(6, {number, product, QStringLiteral("1.00"), QStringLiteral("11.70"), QStringLiteral("11.70"), QString(),
                            QString(), QString(), QString(), QString(), now, today})
                 && run(7, {number, Employee, Member, QStringLiteral("销售"), product, QStringLiteral("1.00"),
                            QStringLiteral("11.70"), QStringLiteral("11.70"), TextFormats::yearText(), TextFormats::monthText(),
                            TextFormats::dayText(), QString(), QString(), now, today});
        }
        ok = ok && run(8, {Employee, QStringLiteral("产品销售管理"), QStringLiteral("产品销售"), QStringLiteral("销售成功"), number,
                           now, today, QString()});
        // The closing statement runs even after a failure, so a failed posting is rolled back. The
        // result is true only when both the postings and COMMIT succeeded.
        return transaction.exec(ok ? QStringLiteral("COMMIT") : QStringLiteral("ROLLBACK")) && ok;
    }

private:
    // Binds the values by position, so the list must hold one value per placeholder in the
    // statement at that index.
    bool run(size_t index, const QVariantList &values)
    {
        QSqlQuery &query = m_queries[index];
        for (int i = 0; i < values.size(); ++i)
            query.bindValue(i, values.at(i));
        const bool ok = query.exec();
        // Releases the result, so the same prepared query can run again in the next line or
        // posting.
        query.finish();
        return ok;
    }

    QSqlDatabase m_db;
    std::vector<QSqlQuery> m_queries;
};

void measure(const QString &engine);

void measure(const QString &engine)
{
    // Constructed once per engine, so preparing the statements stays outside the timed rounds.
    RawPosting raw(shop());
    // Starts far above any real figure, so the first round's result always replaces it.
    double rawBest = 1e18;
    double routinesBest = 1e18;
    // Shared by both paths across all rounds: round 0 gives raw postings 1–200 and routine
    // postings 201–400, so every document number is distinct within one engine's run.
    int counter = 0;
    for (int round = 0; round < Rounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < PostingsPerRound; ++i) {
            if (!raw.post(++counter))
                qFatal("raw posting failed");
        }
        // Nanoseconds / 1000 / 200 gives microseconds per posting; for example 40,000,000 ns for a
        // round gives 200 µs. The best (lowest) round is kept.
        rawBest = std::min(rawBest, timer.nsecsElapsed() / 1000.0 / PostingsPerRound);
        // Restarts the timer so the routine loop is timed on its own, after the raw loop of the
        // same round.
        timer.restart();
        for (int i = 0; i < PostingsPerRound; ++i) {
            if (!postThroughRoutines(++counter))
                qFatal("posting through the routines failed");
        }
        routinesBest = std::min(routinesBest, timer.nsecsElapsed() / 1000.0 / PostingsPerRound);
    }
    printRow(engine, QStringLiteral("raw statements, per posting"), rawBest, 0);
    printRow(engine, QStringLiteral("shared routines, per posting"), routinesBest, rawBest);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    TTData data;
    // Set to the same id as the seeded employee that both paths post under.
    session().CaoZuoYuanID = Employee;
    BenchDatabases databases;
    QTextStream(stdout) << "Sale-shaped posting: 1 header, " << LinesPerSale << " lines, "
                        << "best of " << Rounds << " rounds of " << PostingsPerRound << " postings" << Qt::endl;
    // This setup only seeds the rows, because the postings generate their own data, and it reports
    // success unconditionally.
    onBothEngines(databases, [](DatabaseKind) {
        seed();
        return true;
    }, [](const QString &engine, DatabaseKind) {
        measure(engine);
    });
    return 0;
}
