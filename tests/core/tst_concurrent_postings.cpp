#include "money.h"
#include "money_literal.h"
#include "posting.h"
#include "scripted_messages.h"
#include "session.h"
#include "shared_routines.h"
#include "shop_fixture.h"

#include <QTest>

#include <atomic>
#include <thread>

// Two workstations posting to the same member, employee, account and product
// at once must lose nothing.
class tst_ConcurrentPostings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void twoConnectionsLoseNothing();
};

namespace {

constexpr int PostingsPerConnection = 200;

// One workstation: its own connection, its own transactions.
void postRepeatedly(const ShopSettings &settings, const QString &connectionName, std::atomic<int> &committed)
{
    if (!openShopConnection(connectionName, settings))
        return;
    {
        const QSqlDatabase db = QSqlDatabase::database(connectionName, false);
        for (int i = 0; i < PostingsPerConnection; ++i) {
            Posting posting(db);
            if (!TGGShiWu::SW_XiuGqiHuiYuanYuE(posting, "3", "QH000001", 1_yuan, 0.10_yuan, 0_yuan)
                || !TGGShiWu::SW_XiuGaiCaoZuoYuanJinE(posting, "收入", "YG002", 0.01_yuan)
                || !TGGShiWu::SW_XiuGaiGongSiZhangHuJinE(posting, "收入", "现金", 0.25_yuan)
                || !TGGShiWu::SW_ChanPinKuCunBianDong(posting, "出库", "CP00001", "", 1_yuan, 0_yuan, ""))
                continue;
            if (posting.commit())
                ++committed;
        }
    }
    closeConnection(connectionName);
}

} // namespace

void tst_ConcurrentPostings::twoConnectionsLoseNothing()
{
    ScriptedMessages messages;
    ShopFixture fixture;
    session().CaoZuoYuanID = "YG001";
    fixture.exec("INSERT INTO KHZL_KeHuZiLiaoXiangXi_SJB(KH_BianHao) VALUES(?)", {"QH000001"});
    fixture.exec("INSERT INTO YGZL_YuanGongJibenXinXi_SJB(YG_YuanGongID) VALUES(?)", {"YG002"});
    fixture.exec("INSERT INTO XSYW_ChanPinjiBenZiLiaoXiangXi_SJB(CP_BianHao,CP_ShuLiang) VALUES(?,1000)", {"CP00001"});

    const ShopSettings shared = fixture.settings();

    std::atomic<int> committed{0};
    std::thread first(postRepeatedly, shared, QStringLiteral("workstation-1"), std::ref(committed));
    std::thread second(postRepeatedly, shared, QStringLiteral("workstation-2"), std::ref(committed));
    first.join();
    second.join();

    QCOMPARE(committed.load(), 2 * PostingsPerConnection);
    const auto amount = [&](const QString &statement) { return Money::fromSql(fixture.value(statement))->toString(); };
    QCOMPARE(amount("SELECT KH_DangQianYuCun FROM KHZL_KeHuZiLiaoXiangXi_SJB"), QString("40.00"));
    QCOMPARE(amount("SELECT KH_DangQianJiFen FROM KHZL_KeHuZiLiaoXiangXi_SJB"), QString("400.00"));
    QCOMPARE(amount("SELECT YG_YeWuJinE FROM YGZL_YuanGongJibenXinXi_SJB"), QString("4.00"));
    QCOMPARE(amount("SELECT GS_XianJin FROM XTWH_GongSiJiBenXinXi_SJB"), QString("100.00"));
    QCOMPARE(amount("SELECT CP_ShuLiang FROM XSYW_ChanPinjiBenZiLiaoXiangXi_SJB"), QString("600.00"));
    QVERIFY(messages.shown().isEmpty());
}

QTEST_MAIN(tst_ConcurrentPostings)
#include "tst_concurrent_postings.moc"
