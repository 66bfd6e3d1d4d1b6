// A member top-up and a withdrawal through their posting functions against
// the same statements prepared once and run directly, on SQLite and on
// PostgreSQL, with durable commits.

#include "bench_support.h"
#include "member_money.h"
#include "session.h"
#include "text_formats.h"

#include <QCoreApplication>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>

namespace {

// 200 postings per round; perPosting divides the round's time by this number.
constexpr int PostingsPerRound = 200;
// The best of 3 rounds is kept for each side, because each minimum starts at 1e18.
constexpr int Rounds = 3;
const QString Member = QStringLiteral("QH000001");
const QString Employee = QStringLiteral("YG001");

// Tills do not post hundreds of times a second: every reading of the clock is
// a second later, so that each posting finds its number free at once.
void advanceClockEveryReading()
{
    // The lambda captures nothing, so moment is static and lives for the whole program. The first
    // reading returns 08:00:01, and each later reading returns one second more.
    static QDateTime moment(QDate(2026, 12, 14), QTime(8, 0));
    TextFormats::setClock([] { return moment = moment.addSecs(1); });
}

// Both balances start at 1,000,000. The 1,200 withdrawals of 30.00 across both sides can then
// never fail the balance check, whatever the top-ups add.
void seed()
{
    QSqlQuery query(shop());
    Sql::exec(query,
              QStringLiteral("INSERT INTO KHZL_KeHuZiLiaoXiangXi_SJB(KH_BianHao,KH_MingCheng,KH_DangQianYuCun) VALUES(?,?,?)"),
              {Member, QStringLiteral("会员一"), QStringLiteral("1000000")});
    Sql::exec(query, QStringLiteral("INSERT INTO YGZL_YuanGongJibenXinXi_SJB(YG_YuanGongID,YG_XingMing,YG_YeWuJinE) VALUES(?,?,?)"),
              {Employee, QStringLiteral("管理员"), QStringLiteral("1000000")});
}

MemberMoney::TopUp topUp()
{
    // 10000 cents is the 100.00 paid and 2000 cents the 20.00 bonus. The raw top-up mirrors them
    // as 100.00 to the employee and 120.00 to the member.
    return {Member, QStringLiteral("会员一"), Money::fromCents(10000), Money::fromCents(2000),
            MemberMoney::Payment::Cash, QString(), Employee, QStringLiteral("管理员")};
}

MemberMoney::Withdrawal withdrawal()
{
    // The 3000 cents here match the 30.00 and the cents bound for the raw balance check.
    return {Member, QStringLiteral("会员一"), Money::fromCents(3000), QString(), Employee, QStringLiteral("管理员")};
}

// The statements the posting functions run, prepared once.
class RawPostings
{
public:
    explicit RawPostings(const QSqlDatabase &db)
        : m_db(db)
    {
        // The position of each statement is the index that run() is called with. 0 looks up the
        // number in three tables, 1 adds to the employee, 2 and 3 are the two journal inserts and
        // 4 updates the member after a top-up. 5 inserts the header and 6 the log. 7 takes money
        // only if the balance in cents covers it, and 8 adjusts points and balance.
        const QStringList statements = {
            QStringLiteral("SELECT 1 FROM XSYW_KuCunBianDing_SJB WHERE BD_DanHao=? "
                           "UNION ALL SELECT 1 FROM XTWH_GongSiLiuShuiXiangXi_SJB WHERE LS_DanHao=? "
                           "UNION ALL SELECT 1 FROM YGZL_YuanGongShouZhi_SJB WHERE SH_DanHao=?"),
            QStringLiteral("UPDATE YGZL_YuanGongJibenXinXi_SJB SET YG_YeWuJinE=ROUND(COALESCE(YG_YeWuJinE,0)+?,2) WHERE YG_YuanGongID=?"),
            QStringLiteral("INSERT INTO YGZL_YuanGongShouZhi_SJB(SH_DanHao,SH_LeiBie,SH_YuanGongID,SH_FaPiaoHaoMa,SH_MingCheng,"
                           "SH_ShouRuJinE,SH_ZhiChuJinE,SH_JieSuanFangShi,SH_KaiPiaoRiQi,SH_KaiPiaoJine,SH_ShuoMing,SH_ShiJian,"
                           "SH_RiQi,SH_BeiZhu) VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
            QStringLiteral("INSERT INTO XTWH_GongSiLiuShuiXiangXi_SJB(LS_YuanGongID,LS_DanHao,LS_LeiBie,LS_MingCheng,LS_JSMingCheng,"
                           "LS_ShouRuJinE,LS_ZhiChuJine,LS_ChengBenJinE,LS_JSFangShi,LS_ShuoMing,LS_NianFen,LS_YueDu,LS_LRiQi,"
                           "LS_ShiJian,LS_RiQi) VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
            QStringLiteral("UPDATE KHZL_KeHuZiLiaoXiangXi_SJB SET KH_DangQianJiFen=ROUND(COALESCE(KH_DangQianJiFen,0)+?,2),"
                           "KH_ZongJiFen=ROUND(COALESCE(KH_ZongJiFen,0)+?,2),KH_DangQianYuCun=ROUND(COALESCE(KH_DangQianYuCun,0)+?,2),"
                           "KH_XiaoFeiZongE=ROUND(COALESCE(KH_XiaoFeiZongE,0)+?,2) WHERE KH_BianHao=?"),
            QStringLiteral("INSERT INTO XSYW_KuCunBianDing_SJB(BD_DanHao,BD_LeiXing,BD_CaoZuoYuanID,BD_YeWuYuanID,BD_YeWuID,"
                           "BD_FaHuoFangShi,BD_FaHuoRiQi,BD_ZhiFuFangShi,BD_YouHuiLu,BD_YouHuiJinE,BD_FeiYong,BD_ShuiShou,"
                           "BD_ShouKuanZhangHu,BD_HeJiShuLiAng,BD_HeJiJinE,BD_YouHuiHouJinE,BD_ShiShouJinE,BD_KaiPiaoJinE,"
                           "BD_JieSuanQiXian,BD_JiFen,BD_ShuoMing,BD_BeiZhu,BD_ShiJian,BD_RiQi) "
                           "VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
            QStringLiteral("INSERT INTO YGZL_YuanGongCaoZuoJiLu_SJB(JL_YuanGongID,JL_CaoZuoLeiBie,JL_CaoZuoQingKuang,"
                           "JL_ChuLiJieGuo,JL_ShuoMing,JL_ShiJian,JL_RiQi,JL_BeiZhu) VALUES(?,?,?,?,?,?,?,?)"),
            QStringLiteral("UPDATE KHZL_KeHuZiLiaoXiangXi_SJB SET KH_DangQianYuCun=ROUND(COALESCE(KH_DangQianYuCun,0)-?,2) "
                           "WHERE KH_BianHao=? AND ROUND(COALESCE(KH_DangQianYuCun,0)*100)>=?"),
            QStringLiteral("UPDATE KHZL_KeHuZiLiaoXiangXi_SJB SET KH_DangQianJiFen=ROUND(COALESCE(KH_DangQianJiFen,0)+?,2),"
                           "KH_DangQianYuCun=ROUND(COALESCE(KH_DangQianYuCun,0)+?,2) WHERE KH_BianHao=?"),
        };
        // Each query is bound to m_db and prepared once; the postings only bind and execute.
        for (const QString &statement : statements) {
            m_queries.emplace_back(m_db);
            m_queries.back().prepare(statement);
        }
    }

    // A top-up of 100.00 with a 20.00 bonus: the employee gets +100.00, and the member's four
    // running totals each get +120.00. The && chain stops at the first failing step, and posting
    // then rolls everything back.
    bool topUp()
    {
        return posting(QStringLiteral("XJ"), [this](const QString &number, const QString &now, const QString &today) {
            return run(1, {QStringLiteral("100.00"), Employee})
                   && journals(number, QStringLiteral("收入"), QStringLiteral("会员充值"), QStringLiteral("100.00"),
                               QStringLiteral("0.00"), now, today)
                   && run(4, {QStringLiteral("120.00"), QStringLiteral("120.00"), QStringLiteral("120.00"),
                              QStringLiteral("120.00"), Member})
                   && document(number, QStringLiteral("充值"), QStringLiteral("20.00"), QStringLiteral("120.00"),
                               QStringLiteral("100.00"), QStringLiteral("120.00"), now, today)
                   && log(number, QStringLiteral("会员充值管理"), QStringLiteral("会员充值"), QStringLiteral("充值成功"), now,
                          today);
        });
    }

    // The conditional update must change exactly one row, which happens only while the balance ×
    // 100 is at least 3000. The next step binds −30.00 to the points column and 0.00 to the
    // balance.
    bool withdrawal()
    {
        return posting(QStringLiteral("TX"), [this](const QString &number, const QString &now, const QString &today) {
            return run(1, {QStringLiteral("-30.00"), Employee})
                   && journals(number, QStringLiteral("支出"), QStringLiteral("会员提现"), QStringLiteral("0.00"),
                               QStringLiteral("30.00"), now, today)
                   && run(7, {QStringLiteral("30.00"), Member, 3000}, true)
                   && run(8, {QStringLiteral("-30.00"), QStringLiteral("0.00"), Member})
                   && document(number, QStringLiteral("提现"), QStringLiteral("0.00"), QStringLiteral("30.00"),
                               QStringLiteral("30.00"), QStringLiteral("30.00"), now, today)
                   && log(number, QStringLiteral("会员提现管理"), QStringLiteral("会员提现"), QStringLiteral("提现成功"), now,
                          today);
        });
    }

private:
    // The number and times are read before the transaction opens. The number must not exist in any
    // of the three tables, or the steps are skipped. COMMIT runs only if every step succeeded,
    // otherwise ROLLBACK, and a failed COMMIT also returns false.
    template<typename Steps>
    bool posting(const QString &prefix, Steps steps)
    {
        const QString number = TextFormats::documentNumber(prefix);
        const QString now = TextFormats::now();
        const QString today = TextFormats::today();
        QSqlQuery transaction(m_db);
        if (!transaction.exec(SqlDialect::of(m_db).beginWrite()))
            return false;
        QSqlQuery &lookup = m_queries[0];
        // The same number fills all three placeholders of the UNION lookup; any row returned means
        // the number is already taken.
        for (int i = 0; i < 3; ++i)
            lookup.bindValue(i, number);
        const bool free = lookup.exec() && !lookup.next();
        // The lookup is finished inside the transaction so that its result is released before the
        // writes.
        lookup.finish();
        const bool ok = free && steps(number, now, today);
        return transaction.exec(ok ? QStringLiteral("COMMIT") : QStringLiteral("ROLLBACK")) && ok;
    }

    bool journals(const QString &number, const QString &kind, const QString &item, const QString &income,
                  const QString &expense, const QString &now, const QString &today)
    {
        // The single amount is the side that is not 0.00: 100.00 for a top-up and 30.00 for a
        // withdrawal.
        const QString amount = income == QLatin1String("0.00") ? expense : income;
        return run(2, {number, kind, Employee, number, item, income, expense, QStringLiteral("现金"), today, amount,
                       QString(), now, today, QString()})
               && run(3, {Employee, number, kind, item, QStringLiteral("会员一"), income, expense, QStringLiteral("0.00"),
                          QStringLiteral("现金"), QString(), TextFormats::yearText(), TextFormats::monthText(),
                          TextFormats::dayText(), now, today});
    }

    bool document(const QString &number, const QString &kind, const QString &discount, const QString &total,
                  const QString &paid, const QString &points, const QString &now, const QString &today)
    {
        return run(5, {number, kind, Employee, Employee, Member, QString(), today, QStringLiteral("现金"),
                       QStringLiteral("0.00"), discount, QStringLiteral("0.00"), QStringLiteral("0.00"),
                       QStringLiteral("管理员"), QStringLiteral("0.00"), total, paid, paid, paid, today, points, QString(),
                       QString(), now, today});
    }

    bool log(const QString &number, const QString &category, const QString &action, const QString &result,
             const QString &now, const QString &today)
    {
        return run(6, {Employee, category, action, result, QStringLiteral("单号：") + number, now, today, QString()});
    }

    // Binds values by position and, with oneRow, also requires numRowsAffected() == 1. Each
    // statement is finished afterwards so the next posting starts from a fresh result.
    bool run(size_t index, const QVariantList &values, bool oneRow = false)
    {
        QSqlQuery &query = m_queries[index];
        for (int i = 0; i < values.size(); ++i)
            query.bindValue(i, values.at(i));
        const bool ok = query.exec() && (!oneRow || query.numRowsAffected() == 1);
        query.finish();
        return ok;
    }

    QSqlDatabase m_db;
    std::vector<QSqlQuery> m_queries;
};

void measure(const QString &engine)
{
    RawPostings raw(shop());
    double rawTopUp = 1e18, rawWithdrawal = 1e18, topUps = 1e18, withdrawals = 1e18;
    // Runs 200 postings, aborting on the first failure, and returns microseconds per posting:
    // nanoseconds / 1000 / 200.
    const auto perPosting = [](const std::function<bool()> &post) {
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < PostingsPerRound; ++i) {
            if (!post())
                qFatal("posting failed");
        }
        return timer.nsecsElapsed() / 1000.0 / PostingsPerRound;
    };
    // The raw and function sides take turns in every round, so changes in machine load reach both.
    for (int round = 0; round < Rounds; ++round) {
        rawTopUp = std::min(rawTopUp, perPosting([&] { return raw.topUp(); }));
        // Each posting builds a fresh TopUp, and only a committed outcome counts as success.
        topUps = std::min(topUps, perPosting([] { return MemberMoney::postTopUp(shop(), topUp()).isCommitted(); }));
        rawWithdrawal = std::min(rawWithdrawal, perPosting([&] { return raw.withdrawal(); }));
        withdrawals = std::min(withdrawals,
                               perPosting([] { return MemberMoney::postWithdrawal(shop(), withdrawal()).isCommitted(); }));
    }
    printRow(engine, QStringLiteral("raw top-up statements, per posting"), rawTopUp, 0);
    printRow(engine, QStringLiteral("top-up posting function, per posting"), topUps, rawTopUp);
    printRow(engine, QStringLiteral("raw withdrawal statements, per posting"), rawWithdrawal, 0);
    printRow(engine, QStringLiteral("withdrawal posting function, per posting"), withdrawals, rawWithdrawal);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    TTData data;
    session().CaoZuoYuanID = Employee;
    session().CaoZuoYuan = QStringLiteral("管理员");
    // The stepping clock is installed before any posting reads a number or time.
    advanceClockEveryReading();
    BenchDatabases databases;
    QTextStream(stdout) << "Member top-up and withdrawal, best of " << Rounds << " rounds of " << PostingsPerRound
                        << " postings" << Qt::endl;
    // Seeding cannot fail as far as onBothEngines is told: it always returns true, and Sql::exec's
    // results are not checked.
    onBothEngines(databases, [](DatabaseKind) {
        seed();
        return true;
    }, [](const QString &engine, DatabaseKind) {
        measure(engine);
    });
    return 0;
}
