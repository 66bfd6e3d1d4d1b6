/*
 * Tests the shared business routines of TGGShiWu (aliased R) against a ShopFixture database, with
 * a ScriptedMessages recorder whose recorded message boxes the tests inspect. QTest calls init
 * before each test and cleanup after it, so every test gets a new fixture and recorder. init also
 * makes YG002 the operator and pins the TextFormats clock to one fixed moment, so stored time and
 * date columns compare against constant text. Routines that write take a Posting: a test runs its
 * steps inside a scoped Posting, commits it, and then reads tables through the text, amount and
 * count helpers. A Posting that is dropped without a commit, or that a failing step has closed,
 * leaves none of its rows behind.
 */
#include "money.h"
#include "money_literal.h"
#include "posting.h"
#include "scripted_messages.h"
#include "session.h"
#include "shared_routines.h"
#include "shop_fixture.h"
#include "text_formats.h"

#include <QSqlRecord>
#include <QTest>

using R = TGGShiWu;

// Each private slot is one test function; a slot named X_data builds the table whose rows X reads
// with QFETCH, and X runs once per row.
class tst_SharedRoutines : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void characterCheck_data();
    void characterCheck();
    void messageCodes_data();
    void messageCodes();
    void operationLog();
    void permissions_data();
    void permissions();
    void printWithoutPrintWindowFails();

    void memberModes_data();
    void memberModes();
    void memberFailuresRollBackTheCaller_data();
    void memberFailuresRollBackTheCaller();
    void operatorAmount_data();
    void operatorAmount();
    void companyAccounts_data();
    void companyAccounts();
    void missingCompanyRowRollsBack();
    void stockChanges_data();
    void stockChanges();
    void stocktakeSetsTheQuantity();
    void textArgumentsAreStoredVerbatim_data();
    void textArgumentsAreStoredVerbatim();
    void failedStepFailsThePosting();
    void logEntryBelongsToThePosting();

private:
    // Owns the shop database for a single test. It is reset in cleanup, so each test starts from
    // the fixture's initial rows, such as the GS001 company row that companyAccounts reads.
    std::unique_ptr<ShopFixture> m_fixture;
    // Records every message a routine shows; tests compare shown() for title and icon, and texts()
    // or lastText() for wording.
    std::unique_ptr<ScriptedMessages> m_messages;

    // Returns the first value of the query as a string; used for text and date columns that need
    // no money formatting.
    QString text(const QString &statement, const QVariantList &values = {}) const
    {
        return m_fixture->value(statement, values).toString();
    }
    // Reads the value through Money::fromSql and formats it the way the expected strings are
    // written, with two decimals, so a stored 12.5 compares as "12.50".
    QString amount(const QString &statement, const QVariantList &values = {}) const
    {
        return Money::fromSql(m_fixture->value(statement, values))->toString();
    }
    // The table name is concatenated into the statement, so this is only ever called with the
    // fixed table names written in these tests.
    int count(const QString &table) const
    {
        return m_fixture->value("SELECT COUNT(*) FROM " + table).toInt();
    }
};

void tst_SharedRoutines::init()
{
    m_messages = std::make_unique<ScriptedMessages>();
    m_fixture = std::make_unique<ShopFixture>();
    // The default operator for every test; the permission rows and the log checks below rely on
    // YG002.
    session().CaoZuoYuanID = "YG002";
    // Stored timestamps such as JL_ShiJian and CP_RiQi come from this clock, which is why tests
    // can compare them with literal text.
    TextFormats::setClock([] { return QDateTime(QDate(2026, 12, 14), QTime(10, 30, 0)); });
}

void tst_SharedRoutines::cleanup()
{
    // The clock and the print handler are process-wide, so they are cleared here; otherwise a stub
    // would leak into the next test.
    TextFormats::setClock({});
    TGGShiWu::setPrintHandler({});
    // Teardown runs in the reverse order of init: the fixture goes first, then the message
    // recorder.
    m_fixture.reset();
    m_messages.reset();
}

void tst_SharedRoutines::characterCheck_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("apostrophe") << "O'Brien" << true;
    QTest::newRow("chinese") << "张三" << true;
    QTest::newRow("empty") << "" << true;
    // Each of these six characters alone is enough to reject the input; the row name is the input
    // itself.
    for (const char *bad : {"a=b", "a,b", "a+b", "a-b", "a?b", "a/b"})
        QTest::newRow(bad) << bad << false;
}

void tst_SharedRoutines::characterCheck()
{
    QFETCH(QString, input);
    QFETCH(bool, accepted);
    QCOMPARE(R::SW_FangZhuRu(input), accepted);
    // Accepted input shows nothing. Rejected input shows exactly one warning box, titled 警告, with
    // the fixed text checked below.
    if (accepted) {
        QVERIFY(m_messages->shown().isEmpty());
        return;
    }
    QCOMPARE(m_messages->shown().size(), 1);
    QCOMPARE(m_messages->shown().first().title, QString("警告"));
    QCOMPARE(m_messages->lastText(), QString("数据输入有非法字符"));
}

void tst_SharedRoutines::messageCodes_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("icon");
    QTest::addColumn<QString>("text");
    // The enum is stored as int because the test column compares against int(shown().icon).
    const int warning = int(Messages::Icon::Warning);
    const int information = int(Messages::Icon::Information);
    QTest::newRow("#002") << "#002" << "您好" << warning << "您没有当前权限，请与管理员联系";
    QTest::newRow("#003") << "#003" << "您好" << information << "数据添加成功";
    QTest::newRow("#004") << "#004" << "您好" << warning << "数据添加失败";
    QTest::newRow("#005") << "#005" << "您好" << warning << "数据查询失败。";
    QTest::newRow("#006") << "#006" << "您好" << warning << "数据连接失败，系统将自动关闭本窗口";
    QTest::newRow("#008") << "#008" << "提示" << warning << "打印失败";
    QTest::newRow("#009") << "#009" << "错误" << warning << "数据处理失败";
    // For #007 and unknown codes the title and icon columns are never read: an empty expected text
    // ends the test after checking that nothing was shown.
    QTest::newRow("#007 shows nothing") << "#007" << "" << 0 << "";
    QTest::newRow("unknown shows nothing") << "#099" << "" << 0 << "";
}

void tst_SharedRoutines::messageCodes()
{
    QFETCH(QString, code);
    QFETCH(QString, title);
    QFETCH(int, icon);
    QFETCH(QString, text);
    R::SW_TiShi(code);
    if (text.isEmpty()) {
        QVERIFY(m_messages->shown().isEmpty());
        return;
    }
    QCOMPARE(m_messages->shown().size(), 1);
    QCOMPARE(m_messages->shown().first().title, title);
    QCOMPARE(int(m_messages->shown().first().icon), icon);
    QCOMPARE(m_messages->lastText(), text);
}

void tst_SharedRoutines::operationLog()
{
    // The padded id checks that JL_YuanGongID stores the trimmed operator id.
    session().CaoZuoYuanID = " YG002 ";
    // This overload takes no Posting and writes at once, so the row is readable without any
    // commit. The first argument lands in JL_CaoZuoLeiBie and the fourth in JL_ShuoMing, while
    // JL_BeiZhu stays empty; the apostrophe in "it's" is stored as given.
    QVERIFY(R::SW_CaoZuoJiLu("系统登陆", "操作员工系统登陆", "登陆成功", "it's"));
    QSqlQuery row(m_fixture->shop());
    QVERIFY(Sql::exec(row, "SELECT JL_YuanGongID, JL_CaoZuoLeiBie, JL_ShuoMing, JL_ShiJian, JL_RiQi, JL_BeiZhu "
                           "FROM YGZL_YuanGongCaoZuoJiLu_SJB"));
    QVERIFY(row.next());
    QCOMPARE(row.value(0).toString(), QString("YG002"));
    QCOMPARE(row.value(1).toString(), QString("系统登陆"));
    QCOMPARE(row.value(2).toString(), QString("it's"));
    // Both the time stamp and the date column are text taken from the pinned clock.
    QCOMPARE(row.value(3).toString(), QString("2026-12-14 10:30:00"));
    QCOMPARE(row.value(4).toString(), QString("2026-12-14"));
    QCOMPARE(row.value(5).toString(), QString());
}

void tst_SharedRoutines::permissions_data()
{
    QTest::addColumn<QString>("operatorId");
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("function");
    QTest::addColumn<bool>("allowed");
    // YG001 passes the function check even though no grant rows exist for it.
    QTest::newRow("administrator without rows") << "YG001" << "会员信息管理" << "删除" << true;
    // This row goes through the window check with a padded id. No grant rows exist for YG001, so
    // the result is false.
    QTest::newRow("administrator with a blank runs the query") << " YG001" << "会员信息管理" << "" << false;
    QTest::newRow("granted window") << "YG002" << "产品销售管理" << "" << true;
    // The window name is trimmed before it is matched against the granted 产品销售管理.
    QTest::newRow("granted window, trimmed name") << "YG002" << " 产品销售管理 " << "" << true;
    QTest::newRow("granted function") << "YG002" << "产品销售管理" << "打印" << true;
    QTest::newRow("function not granted") << "YG002" << "产品销售管理" << "删除" << false;
    // 会员充值 is granted with QX_QuanXianID "0", which the check treats as not granted.
    QTest::newRow("revoked row") << "YG002" << "会员充值" << "" << false;
    QTest::newRow("other employee") << "YG003" << "产品销售管理" << "" << false;
    // The quotes in both the id and the window name must not widen the match; both are compared as
    // plain values, so nothing is found.
    QTest::newRow("injection") << "YG002' OR '1'='1" << "x' OR '1'='1" << "" << false;
}

void tst_SharedRoutines::permissions()
{
    QFETCH(QString, operatorId);
    QFETCH(QString, window);
    QFETCH(QString, function);
    QFETCH(bool, allowed);
    const QString insert = "INSERT INTO YGZL_YuanGongCaoZuoQuanXian_SJB(QX_YuanGongID,QX_CaoZuoMingCheng,"
                           "QX_QuanXianMingCheng,QX_QuanXianID) VALUES(?,?,?,?)";
    // Window grants store a group name in QX_CaoZuoMingCheng and the window in
    // QX_QuanXianMingCheng. Function grants store the window in QX_CaoZuoMingCheng and the
    // function in QX_QuanXianMingCheng.
    m_fixture->exec(insert, {"YG002", "消费收银", "产品销售管理", "1"});
    m_fixture->exec(insert, {"YG002", "产品销售管理", "打印", "1"});
    m_fixture->exec(insert, {"YG002", "消费收银", "会员充值", "0"});
    session().CaoZuoYuanID = operatorId;
    // An empty function selects the window check; any other value checks that function within the
    // window.
    const bool result = function.isEmpty() ? R::SW_ChuangKouQuanXian(window) : R::SW_GongNengQuanXian(window, function);
    QCOMPARE(result, allowed);
}

void tst_SharedRoutines::printWithoutPrintWindowFails()
{
    // cleanup clears the handler and init sets none, so with no handler installed SW_DaYin returns
    // false.
    QVERIFY(!R::SW_DaYin("打印", "产品销售单", "", "", "XS1", "", ""));
    PrintRequest received;
    // The handler captures the request and reports success, which SW_DaYin passes on as its own
    // result.
    TGGShiWu::setPrintHandler([&received](const PrintRequest &request) {
        received = request;
        return true;
    });
    QVERIFY(R::SW_DaYin("打印", "产品销售单", "标题", "是否打印", "XS1", "2", "3"));
    QCOMPARE(received.MoBan, QString("产品销售单"));
    // The last three arguments fill ShuJu1 to ShuJu3 in order: "XS1" + "2" + "3" gives "XS123".
    QCOMPARE(received.ShuJu1 + received.ShuJu2 + received.ShuJu3, QString("XS123"));
}

namespace {

// Seeds one member with fixed counters that memberModes and the rollback tests compare against.
// The number is a bound value, so textArgumentsAreStoredVerbatim can use its payload as the key.
void addMember(const ShopFixture &fixture, const QString &number)
{
    fixture.exec("INSERT INTO KHZL_KeHuZiLiaoXiangXi_SJB(KH_BianHao,KH_MingCheng,KH_DangQianJiFen,KH_ZongJiFen,"
                 "KH_DangQianYuCun,KH_XiaoFeiZongE,KH_ShengYuCiShu,KH_CiShuZongShu) VALUES(?,?,10,40,30,100,5,8)",
                 {number, "王小明"});
}

// The column order matches the six expected values in each memberModes_data row.
const QString memberColumns = "KH_DangQianJiFen,KH_ZongJiFen,KH_DangQianYuCun,KH_XiaoFeiZongE,KH_ShengYuCiShu,"
                              "KH_CiShuZongShu";

} // namespace

void tst_SharedRoutines::memberModes_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QStringList>("expected");
    // Member before: points 10, total 40, balance 30, spent 100, uses 5, total uses 8;
    // arguments: points 2.5, money 50, uses 1.
    QTest::newRow("1 sale") << "1" << QStringList{"12.50", "42.50", "30.00", "100.00", "5.00", "8.00"};
    // Mode 2 takes the points back from the current points only: 10−2.5=7.50, while the total
    // stays at 40.
    QTest::newRow("2 return") << "2" << QStringList{"7.50", "40.00", "30.00", "100.00", "5.00", "8.00"};
    // Mode 3 adds 50 to both balance and spending (30→80, 100→150) and adds the points as a sale
    // does.
    QTest::newRow("3 top-up") << "3" << QStringList{"12.50", "42.50", "80.00", "150.00", "5.00", "8.00"};
    // Mode 4 subtracts the money and the points. 30−50 is stored as −20.00; the balance has no
    // floor here.
    QTest::newRow("4 withdrawal below zero") << "4" << QStringList{"7.50", "40.00", "-20.00", "100.00", "5.00", "8.00"};
    // Mode 5 adds the use count to both counters (5→6, 8→9) and also adds the points.
    QTest::newRow("5 uses") << "5" << QStringList{"12.50", "42.50", "30.00", "100.00", "6.00", "9.00"};
    // Mode 6 takes one use from the remaining count only, so points and totals keep their seeded
    // values.
    QTest::newRow("6 use taken") << "6" << QStringList{"10.00", "40.00", "30.00", "100.00", "4.00", "8.00"};
    // Mode 7 pays 50 out of the balance (30→−20) and adds the points, but unlike mode 3 it leaves
    // spending at 100.
    QTest::newRow("7 paid from balance") << "7" << QStringList{"12.50", "42.50", "-20.00", "100.00", "5.00", "8.00"};
}

void tst_SharedRoutines::memberModes()
{
    QFETCH(QString, mode);
    QFETCH(QStringList, expected);
    addMember(*m_fixture, "QH000001");
    {
        Posting posting;
        // The padded member number still matches "QH000001", so the routine trims it. The
        // enclosing block ends the Posting before the rows are read back.
        QVERIFY(R::SW_XiuGqiHuiYuanYuE(posting, mode, " QH000001 ", 2.5_yuan, 50_yuan, 1_yuan));
        QVERIFY(posting.commit());
    }
    QSqlQuery row(m_fixture->shop());
    QVERIFY(Sql::exec(row, "SELECT " + memberColumns + " FROM KHZL_KeHuZiLiaoXiangXi_SJB"));
    QVERIFY(row.next());
    QStringList actual;
    for (int i = 0; i < 6; ++i)
        actual << Money::fromSql(row.value(i))->toString();
    QCOMPARE(actual, expected);
    QVERIFY(m_messages->shown().isEmpty());
}

void tst_SharedRoutines::memberFailuresRollBackTheCaller_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("member");
    QTest::addColumn<QString>("message");
    QTest::newRow("missing member") << "3" << "QH999999" << "会员不存在";
    QTest::newRow("unknown mode") << "9" << "QH000001" << "会员金额处理失败";
    QTest::newRow("mode not a number") << "3a" << "QH000001" << "会员金额处理失败";
    // The missing-member message wins even when the mode is also unknown, so the member lookup
    // happens before the mode is examined.
    QTest::newRow("unknown mode, missing member") << "9" << "QH999999" << "会员不存在";
}

void tst_SharedRoutines::memberFailuresRollBackTheCaller()
{
    QFETCH(QString, mode);
    QFETCH(QString, member);
    QFETCH(QString, message);
    addMember(*m_fixture, "QH000001");
    {
        Posting posting;
        // Two earlier steps succeed in the same posting, so the check below shows that the failing
        // member step undoes their writes too.
        QVERIFY(R::SW_XiuGaiCaoZuoYuanJinE(posting, "收入", "YG001", 1_yuan));
        QVERIFY(R::SW_KuCunDan(posting, {.DanHao = "XJ1", .LeiXing = "充值", .YeWuID = member, .ZhiFuFangShi = "现金",
                                         .YouHuiJinE = 0_yuan, .HeJiJinE = 50_yuan, .ShiShouJinE = 50_yuan,
                                         .JiFen = 0_yuan}));
        // A failing step closes the posting, and the later commit is refused.
        QVERIFY(!R::SW_XiuGqiHuiYuanYuE(posting, mode, member, 0_yuan, 50_yuan, 0_yuan));
        QVERIFY(!posting.isOpen());
        QVERIFY(!posting.commit());
    }
    // Exactly one message is shown per failure; the posting itself adds none.
    QCOMPARE(m_messages->texts(), QStringList{message});
    // The stock document written by SW_KuCunDan is gone, and the balance keeps its seeded 30.
    QCOMPARE(count("XSYW_KuCunBianDing_SJB"), 0);
    QCOMPARE(amount("SELECT KH_DangQianYuCun FROM KHZL_KeHuZiLiaoXiangXi_SJB"), QString("30.00"));
}

void tst_SharedRoutines::operatorAmount_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("employee");
    QTest::addColumn<Money>("value");
    QTest::addColumn<QString>("expected");
    // The padded id is trimmed before lookup; 100+12.5 gives 112.50.
    QTest::newRow("income") << "收入" << " YG002 " << 12.5_yuan << "112.50";
    // 支出 subtracts without a floor: 100−120 gives −20.00.
    QTest::newRow("expense") << "支出" << "YG002" << 120_yuan << "-20.00";
    // Kinds other than 收入 and 支出, and unknown employees, change nothing, yet the routine still
    // returns true and shows no message.
    QTest::newRow("other kind changes nothing") << "转账" << "YG002" << 5_yuan << "100.00";
    QTest::newRow("missing employee changes nothing") << "收入" << "YG404" << 5_yuan << "100.00";
}

void tst_SharedRoutines::operatorAmount()
{
    QFETCH(QString, kind);
    QFETCH(QString, employee);
    QFETCH(Money, value);
    QFETCH(QString, expected);
    // Every row starts from a business amount of 100.
    m_fixture->exec("INSERT INTO YGZL_YuanGongJibenXinXi_SJB(YG_YuanGongID,YG_XingMing,YG_YeWuJinE) VALUES(?,?,100)",
                    {"YG002", "李四"});
    {
        Posting posting;
        QVERIFY(R::SW_XiuGaiCaoZuoYuanJinE(posting, kind, employee, value));
        QVERIFY(posting.commit());
    }
    QCOMPARE(amount("SELECT YG_YeWuJinE FROM YGZL_YuanGongJibenXinXi_SJB"), expected);
    QVERIFY(m_messages->texts().isEmpty());
}

void tst_SharedRoutines::companyAccounts_data()
{
    QTest::addColumn<QString>("direction");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("expected");
    QTest::newRow("cash in") << "收入" << "现金" << "GS_XianJin" << "10.25";
    // 支出 subtracts from the mapped column, giving −10.25 from a zero start.
    QTest::newRow("bank card out") << "支出" << "银联" << "GS_YinLian" << "-10.25";
    QTest::newRow("wechat") << "收入" << "微信" << "GS_WeiXin" << "10.25";
    QTest::newRow("alipay") << "收入" << "支付宝" << "GS_ZhiFuBao" << "10.25";
    QTest::newRow("other") << "收入" << "其它" << "GS_QiTa" << "10.25";
    // 信用卡 maps to no column, so every account stays at zero while the call still succeeds.
    QTest::newRow("credit card changes nothing") << "收入" << "信用卡" << "GS_XianJin" << "0.00";
}

void tst_SharedRoutines::companyAccounts()
{
    QFETCH(QString, direction);
    QFETCH(QString, kind);
    QFETCH(QString, column);
    QFETCH(QString, expected);
    {
        Posting posting;
        QVERIFY(R::SW_XiuGaiGongSiZhangHuJinE(posting, direction, kind, 10.25_yuan));
        QVERIFY(posting.commit());
    }
    QCOMPARE(amount("SELECT " + column + " FROM XTWH_GongSiJiBenXinXi_SJB WHERE GS_GongSiID=?", {"GS001"}), expected);
    // The sum of all five columns equals the single column's value only when no other column
    // moved, so this checks that exactly one account changed.
    QCOMPARE(amount("SELECT GS_XianJin+GS_YinLian+GS_WeiXin+GS_ZhiFuBao+GS_QiTa FROM XTWH_GongSiJiBenXinXi_SJB"),
             expected);
}

void tst_SharedRoutines::missingCompanyRowRollsBack()
{
    // With the company row removed, even the unmapped 信用卡 kind fails, so the row lookup comes
    // before the kind is matched.
    m_fixture->exec("DELETE FROM XTWH_GongSiJiBenXinXi_SJB");
    for (const QString kind : {"现金", "信用卡"}) {
        // Cleared on each pass, so the comparison below sees only the message from that iteration.
        m_messages->clear();
        Posting posting;
        // A journal step that succeeds first, so its row must vanish with the failed posting.
        QVERIFY(R::SW_GongSiLiuShui(posting, {.DanHao = "XS1", .LeiBie = "收入", .MingCheng = "产品销售",
                                              .ShouRuJinE = 10_yuan, .ZhiChuJine = 0_yuan, .ChengBenJinE = 0_yuan,
                                              .JSFangShi = "现金"}));
        QVERIFY(!R::SW_XiuGaiGongSiZhangHuJinE(posting, "收入", kind, 10_yuan));
        QVERIFY(!posting.isOpen());
        QCOMPARE(m_messages->texts(), QStringList{"公司账户结算失败"});
    }
    // Neither of the two postings leaves its journal row.
    QCOMPARE(count("XTWH_GongSiLiuShuiXiangXi_SJB"), 0);
}

void tst_SharedRoutines::stockChanges_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("code");
    QTest::addColumn<Quantity>("quantity");
    QTest::addColumn<int>("products");
    QTest::addColumn<QString>("stock");
    // The padded code is trimmed before lookup; 10+2.5 gives 12.50.
    QTest::newRow("in, existing") << "入库" << " CP00001 " << 2.5_yuan << 1 << "12.50";
    // 出库 may take stock below zero: 10−12 gives −2.00.
    QTest::newRow("out, existing, may go negative") << "出库" << "CP00001" << 12_yuan << 1 << "-2.00";
    // 出库 on a product that does not exist, and unknown kinds, write nothing but still succeed.
    QTest::newRow("out, missing does nothing") << "出库" << "CP09999" << 3_yuan << 1 << "10.00";
    QTest::newRow("unknown kind does nothing") << "调拨" << "CP00001" << 3_yuan << 1 << "10.00";
    // 入库 on a product that does not exist creates it, so the table grows to two rows while CP00001
    // keeps 10.
    QTest::newRow("in, missing creates the product") << "入库" << "CP09999" << 3_yuan << 2 << "10.00";
}

void tst_SharedRoutines::stockChanges()
{
    QFETCH(QString, kind);
    QFETCH(QString, code);
    QFETCH(Quantity, quantity);
    QFETCH(int, products);
    QFETCH(QString, stock);
    m_fixture->exec("INSERT INTO XSYW_ChanPinjiBenZiLiaoXiangXi_SJB(CP_BianHao,CP_MingCheng,CP_ShuLiang) VALUES(?,?,10)",
                    {"CP00001", "奶粉"});
    {
        Posting posting;
        // The arguments are kind, code, the name for a new product, quantity, purchase price and
        // remark; the name and price matter only when a product is created.
        QVERIFY(R::SW_ChanPinKuCunBianDong(posting, kind, code, "新品", quantity, 8.8_yuan, "入库新建"));
        QVERIFY(posting.commit());
    }
    QCOMPARE(count("XSYW_ChanPinjiBenZiLiaoXiangXi_SJB"), products);
    QCOMPARE(amount("SELECT CP_ShuLiang FROM XSYW_ChanPinjiBenZiLiaoXiangXi_SJB WHERE CP_BianHao=?", {"CP00001"}), stock);
    // Only the creating row has a second product. Its quantity, purchase price 8.8 and clock date
    // are checked here.
    if (products == 2) {
        QCOMPARE(amount("SELECT CP_ShuLiang FROM XSYW_ChanPinjiBenZiLiaoXiangXi_SJB WHERE CP_BianHao=?", {code}), QString("3.00"));
        QCOMPARE(amount("SELECT CP_JinHuoJia FROM XSYW_ChanPinjiBenZiLiaoXiangXi_SJB WHERE CP_BianHao=?", {code}), QString("8.80"));
        QCOMPARE(text("SELECT CP_RiQi FROM XSYW_ChanPinjiBenZiLiaoXiangXi_SJB WHERE CP_BianHao=?", {code}), QString("2026-12-14"));
    }
}

void tst_SharedRoutines::stocktakeSetsTheQuantity()
{
    m_fixture->exec("INSERT INTO XSYW_ChanPinjiBenZiLiaoXiangXi_SJB(CP_BianHao,CP_ShuLiang) VALUES(?,10)", {"CP00001"});
    {
        Posting posting;
        // A stocktake sets the quantity rather than adding to it: 10 becomes 7.456, which reads
        // back through amount as 7.46. A nullopt price is accepted for an existing product.
        QVERIFY(R::SW_ChanPinKuCunXiuGai(posting, "CP00001 ", "奶粉", 7.456_yuan, std::nullopt, "盘点"));
        // A product that does not exist is created with the counted quantity 4 and the given price
        // 2.
        QVERIFY(R::SW_ChanPinKuCunXiuGai(posting, "CP00002", "尿布", 4_yuan, 2_yuan, "盘点新建"));
        QVERIFY(posting.commit());
    }
    QCOMPARE(amount("SELECT CP_ShuLiang FROM XSYW_ChanPinjiBenZiLiaoXiangXi_SJB WHERE CP_BianHao=?", {"CP00001"}), QString("7.46"));
    QCOMPARE(amount("SELECT CP_ShuLiang FROM XSYW_ChanPinjiBenZiLiaoXiangXi_SJB WHERE CP_BianHao=?", {"CP00002"}), QString("4.00"));
}

void tst_SharedRoutines::textArgumentsAreStoredVerbatim_data()
{
    QTest::addColumn<QString>("payload");
    QTest::newRow("apostrophe") << "O'Brien's";
    // If the text ran as SQL, the company table would be gone; the row count checked at the end
    // catches that.
    QTest::newRow("statement") << "x'); DROP TABLE XTWH_GongSiJiBenXinXi_SJB; --";
    QTest::newRow("tautology") << "x' or '1'='1";
    QTest::newRow("semicolon and quotes") << "a;\"b\";'c'";
    QTest::newRow("placeholder") << "? :name $1";
}

// A whole sale-shaped posting with the payload in every text argument.
void tst_SharedRoutines::textArgumentsAreStoredVerbatim()
{
    QFETCH(QString, payload);
    // The payload serves as member number, employee id, product code and operator id, so every
    // lookup in the posting keys on it.
    addMember(*m_fixture, payload);
    m_fixture->exec("INSERT INTO YGZL_YuanGongJibenXinXi_SJB(YG_YuanGongID,YG_YeWuJinE) VALUES(?,0)", {payload});
    m_fixture->exec("INSERT INTO XSYW_ChanPinjiBenZiLiaoXiangXi_SJB(CP_BianHao,CP_ShuLiang) VALUES(?,5)", {payload});
    session().CaoZuoYuanID = payload;
    {
        Posting posting;
        QVERIFY(R::SW_XiuGaiCaoZuoYuanJinE(posting, "收入", payload, 9_yuan));
        // Positional initialisers fill the record's fields in declaration order; each text field
        // gets the payload.
        QVERIFY(R::SW_YuanGongLiuShui(posting, {payload, payload, payload, payload, payload, 9_yuan, 0_yuan, payload,
                                                payload, 0_yuan, payload, payload}));
        // Mode 1 with 9 points takes the seeded 10 to 19.00, which is checked below.
        QVERIFY(R::SW_XiuGqiHuiYuanYuE(posting, "1", payload, 9_yuan, 0_yuan, 0_yuan));
        QVERIFY(R::SW_XiuGaiGongSiZhangHuJinE(posting, "收入", "现金", 9_yuan));
        QVERIFY(R::SW_GongSiLiuShui(posting, {payload, payload, payload, payload, 9_yuan, 0_yuan, 0_yuan, payload,
                                              payload}));
        QVERIFY(R::SW_KuCunDan(posting, {payload, payload, payload, payload, payload, payload, payload, 0_yuan, 0_yuan,
                                         0_yuan, 0_yuan, payload, 1_yuan, 9_yuan, 9_yuan, 9_yuan, 0_yuan, payload,
                                         9_yuan, payload, payload}));
        // Taking 1 out of the seeded 5 leaves 4.00.
        QVERIFY(R::SW_ChanPinKuCunBianDong(posting, "出库", payload, payload, 1_yuan, 9_yuan, payload));
        QVERIFY(R::SW_BianDongDanXiangXi(posting, {payload, payload, 1_yuan, 9_yuan, 9_yuan, payload, payload, payload,
                                                   payload, payload}));
        QVERIFY(R::SW_ChuRuKuTongJi(posting, {payload, payload, payload, payload, payload, 1_yuan, 9_yuan, 9_yuan,
                                              payload, payload}));
        QVERIFY(R::SW_CaoZuoJiLu(posting, payload, payload, payload, payload));
        QVERIFY(posting.commit());
    }
    QCOMPARE(amount("SELECT YG_YeWuJinE FROM YGZL_YuanGongJibenXinXi_SJB WHERE YG_YuanGongID=?", {payload}), QString("9.00"));
    QCOMPARE(amount("SELECT KH_DangQianJiFen FROM KHZL_KeHuZiLiaoXiangXi_SJB WHERE KH_BianHao=?", {payload}), QString("19.00"));
    QCOMPARE(amount("SELECT CP_ShuLiang FROM XSYW_ChanPinjiBenZiLiaoXiangXi_SJB WHERE CP_BianHao=?", {payload}), QString("4.00"));
    // The company cash account starts at zero here, so one 9 income shows as 9.00.
    QCOMPARE(amount("SELECT GS_XianJin FROM XTWH_GongSiJiBenXinXi_SJB"), QString("9.00"));
    const QList<QPair<QString, QString>> stored = {
        {"SELECT SH_MingCheng FROM YGZL_YuanGongShouZhi_SJB", "journal"},
        {"SELECT LS_YuanGongID FROM XTWH_GongSiLiuShuiXiangXi_SJB", "company journal operator"},
        {"SELECT LS_ShuoMing FROM XTWH_GongSiLiuShuiXiangXi_SJB", "company journal"},
        {"SELECT BD_CaoZuoYuanID FROM XSYW_KuCunBianDing_SJB", "document operator"},
        {"SELECT BD_BeiZhu FROM XSYW_KuCunBianDing_SJB", "document"},
        {"SELECT XX_BeiZhu FROM XSYW_ChanPinKuCunBianDingXiangXi_SJB", "line"},
        {"SELECT TJ_KeHuID FROM XSYW_ChanPinChuRuKuTongJi_SJB", "statistics"},
        {"SELECT JL_ShuoMing FROM YGZL_YuanGongCaoZuoJiLu_SJB", "log"},
    };
    // QVERIFY2 names which stored column lost the exact payload.
    for (const auto &[statement, what] : stored)
        QVERIFY2(text(statement) == payload, qPrintable(what));
    // The company table still holds its single row, whatever the payload was.
    QCOMPARE(count("XTWH_GongSiJiBenXinXi_SJB"), 1);
    QVERIFY(m_messages->shown().isEmpty());
}

// A step that fails (here a document number already booked) stops the whole
// posting: later routines write nothing and the commit is refused.
void tst_SharedRoutines::failedStepFailsThePosting()
{
    addMember(*m_fixture, "QH000001");
    // A stock document XS1 already exists, so the second step below hits the unique key.
    m_fixture->exec("INSERT INTO XSYW_KuCunBianDing_SJB(BD_DanHao) VALUES(?)", {"XS1"});
    {
        Posting posting;
        QVERIFY(R::SW_GongSiLiuShui(posting, {.DanHao = "XS1", .LeiBie = "收入", .ShouRuJinE = 10_yuan}));
        // The posting records both that it failed and that the failure was a unique-key clash, so
        // a caller can tell a duplicate number apart from other errors.
        QVERIFY(!R::SW_KuCunDan(posting, {.DanHao = "XS1", .LeiXing = "销售"}));
        QVERIFY(posting.hasFailed());
        QVERIFY(posting.failedOnUniqueKey());
        // After the failure, every later routine returns false and writes nothing.
        QVERIFY(!R::SW_ChuRuKuTongJi(posting, {.DanHao = "XS1", .BianHao = "CP00001", .ShuLiang = 1_yuan}));
        QVERIFY(!R::SW_XiuGqiHuiYuanYuE(posting, "1", "QH000001", 5_yuan, 0_yuan, 0_yuan));
        QVERIFY(!R::SW_CaoZuoJiLu(posting, "产品销售管理", "产品销售", "销售成功", "XS1"));
        QVERIFY(!posting.commit());
    }
    // The company journal row from the first successful step is undone, and the member's points
    // keep their seeded 10.
    QCOMPARE(count("XTWH_GongSiLiuShuiXiangXi_SJB"), 0);
    QCOMPARE(count("XSYW_ChanPinChuRuKuTongJi_SJB"), 0);
    QCOMPARE(count("YGZL_YuanGongCaoZuoJiLu_SJB"), 0);
    QCOMPARE(amount("SELECT KH_DangQianJiFen FROM KHZL_KeHuZiLiaoXiangXi_SJB"), QString("10.00"));
    // The caller reports the failed step; the balance routine adds no message.
    QVERIFY(m_messages->shown().isEmpty());
}

// The log entry of a posting belongs to it: rolled back with it, committed with it.
void tst_SharedRoutines::logEntryBelongsToThePosting()
{
    {
        Posting posting;
        // This posting is destroyed without a commit, so its log row is rolled back.
        QVERIFY(R::SW_CaoZuoJiLu(posting, "会员充值管理", "会员充值", "充值成功", "rolled back"));
    }
    {
        Posting posting;
        QVERIFY(R::SW_CaoZuoJiLu(posting, "会员充值管理", "会员充值", "充值成功", "kept"));
        QVERIFY(posting.commit());
    }
    QCOMPARE(count("YGZL_YuanGongCaoZuoJiLu_SJB"), 1);
    QCOMPARE(text("SELECT JL_ShuoMing FROM YGZL_YuanGongCaoZuoJiLu_SJB"), QString("kept"));
    // The log row takes its operator from the session and its time stamp from the pinned clock.
    QCOMPARE(text("SELECT JL_YuanGongID FROM YGZL_YuanGongCaoZuoJiLu_SJB"), QString("YG002"));
    QCOMPARE(text("SELECT JL_ShiJian FROM YGZL_YuanGongCaoZuoJiLu_SJB"), QString("2026-12-14 10:30:00"));
}

// QTEST_MAIN creates the application object that matches the linked Qt modules, then runs every
// private slot.
QTEST_MAIN(tst_SharedRoutines)
#include "tst_shared_routines.moc"
