#include "app_paths.h"
#include "database.h"
#include "scripted_messages.h"
#include "shop_fixture.h"
#include "shop_schema.h"

#include <QFile>
#include <QSqlRecord>
#include <QTest>

class tst_Schema : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void createsEveryTableAndColumn_data();
    void createsEveryTableAndColumn();
    void seedsTheCompanyWithZeroBalances();
    void uniqueCodesAreEnforced();
    void ensureCreatesEmbeddedTablesAtOnce();
    void ensureAsksBeforeCreatingOnAServer();
    void localDatabasesAreCreated();
};

void tst_Schema::createsEveryTableAndColumn_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QStringList>("columns");
    QTest::newRow("members") << "KHZL_KeHuZiLiaoXiangXi_SJB"
                             << QStringList{"KH_ID", "KH_QuYuID", "KH_BianHao", "KH_KaHao", "KH_MingCheng", "KH_MiMa",
                                            "KH_XingBie", "KH_DianHua", "KH_ChuanZhen", "KH_ShouJi", "KH_QQ", "KH_WeiXin",
                                            "KH_Email", "KH_ShenFenZheng", "KH_YouZhengBianMa", "KH_DiZhi", "KH_ShuoMing",
                                            "KH_ShiJian", "KH_RiQi", "KH_LeiBieID", "KH_GuanLiYuanID", "KH_TuiJianRenID",
                                            "KH_LianXiRen", "KH_ChuShengRiQi", "KH_LaiYuan", "KH_ZhuangTai",
                                            "KH_YouXiaoQiXian", "KH_XiangPian", "KH_ZuiJinLianXiRiQi",
                                            "KH_ZuiJinLianXiShiJian", "KH_BeiZhu", "KH_DangQianYuCun", "KH_XiaoFeiZongE",
                                            "KH_DangQianJiFen", "KH_ZongJiFen", "KH_ShengYuCiShu", "KH_CiShuZongShu"};
    const QList<QPair<QString, QString>> memberSideTables = {
        {"KHZL_KeHuYeWuTiXing_SJB", "TX_KeHuID"}, {"KHZL_KeHuGouMaiJiLu_SJB", "GM_KeHuID"},
        {"KHZL_KeHuQiXianKa_SJB", "QXK_KeHuID"}, {"KHZL_KeHuLipinDuiHuanJiLu_SJB", "DH_KeHuID"},
        {"KHZL_KeHuYouHuiQuanJiLu_SJB", "YHQ_KeHuID"}, {"KHZL_KeiHuJiCiXiangMu_SJB", "JC_KeHuID"},
        {"KHZL_KeHuXiaoFeiJiLu_SJB", "XF_KeHuID"}, {"KHZL_KeHuCaiWuDuiZhangXiangXi_SJB", "DZ_KeHuID"},
        {"KHZL_KeHuYeWuDuiZhangXiangXi_SJB", "DZ_KeHuID"}, {"KHZL_KeHuJiFenJiLu_SJB", "JF_KeHuID"},
        {"KHZL_KehuLianXiRenXiangXi_SJB", "LXR_KeHuID"}};
    for (const auto &[table, column] : memberSideTables)
        QTest::newRow(qPrintable(table)) << table << QStringList{column};
    QTest::newRow("employees") << "YGZL_YuanGongJibenXinXi_SJB"
                               << QStringList{"YG_ID", "YG_YuanGongID", "YG_XingMing", "YG_XingBie", "YG_DianHua",
                                              "YG_ShouJi", "YG_QQ", "YG_Email", "YG_ShenFenZheng", "YG_DiZhi",
                                              "YG_ZaiZhiQingKuang", "YG_ShiJian", "YG_RiQi", "YG_MiMa", "YG_QuanXian",
                                              "YG_MinZu", "YG_JiGuan", "YG_JianMa", "YG_WeiXin", "YG_GongZiMoKuai",
                                              "YG_XiangPian", "YG_BeiZhu", "YG_YeWuJinE"};
    QTest::newRow("permissions") << "YGZL_YuanGongCaoZuoQuanXian_SJB"
                                 << QStringList{"ID", "QX_YuanGongID", "QX_CaoZuoMingCheng", "QX_QuanXianMingCheng",
                                                "QX_QuanXianID"};
    QTest::newRow("operation log") << "YGZL_YuanGongCaoZuoJiLu_SJB"
                                   << QStringList{"JL_ID", "JL_YuanGongID", "JL_CaoZuoLeiBie", "JL_CaoZuoQingKuang",
                                                  "JL_ChuLiJieGuo", "JL_ShuoMing", "JL_ShiJian", "JL_RiQi", "JL_BeiZhu"};
    QTest::newRow("employee journal") << "YGZL_YuanGongShouZhi_SJB"
                                      << QStringList{"SH_ID", "SH_DanHao", "SH_LeiBie", "SH_YuanGongID",
                                                     "SH_FaPiaoHaoMa", "SH_MingCheng", "SH_ShouRuJinE", "SH_ZhiChuJinE",
                                                     "SH_JieSuanFangShi", "SH_KaiPiaoRiQi", "SH_KaiPiaoJine",
                                                     "SH_ShuoMing", "SH_ShiJian", "SH_RiQi", "SH_BeiZhu"};
    QTest::newRow("company") << "XTWH_GongSiJiBenXinXi_SJB"
                             << QStringList{"GS_GongSiID", "GS_MingCheng", "GS_JianCheng", "GS_LianXiRen", "GS_DianHua",
                                            "GS_ChuanZhen", "GS_QQ", "GS_Email", "GS_DiZhi", "GS_JianJie", "GS_ShuoMing",
                                            "GS_ShiJian", "GS_XianJin", "GS_YinLian", "GS_WeiXin", "GS_ZhiFuBao",
                                            "GS_QiTa"};
    QTest::newRow("company journal") << "XTWH_GongSiLiuShuiXiangXi_SJB"
                                     << QStringList{"LS_ID", "LS_YuanGongID", "LS_DanHao", "LS_LeiBie", "LS_MingCheng",
                                                    "LS_JSMingCheng", "LS_ShouRuJinE", "LS_ZhiChuJine",
                                                    "LS_ChengBenJinE", "LS_JSFangShi", "LS_ShuoMing", "LS_NianFen",
                                                    "LS_YueDu", "LS_LRiQi", "LS_ShiJian", "LS_RiQi"};
    QTest::newRow("products") << "XSYW_ChanPinjiBenZiLiaoXiangXi_SJB"
                              << QStringList{"CP_ID", "CP_BianHao", "CP_MingCheng", "CP_JianMa", "CP_LeiBieID",
                                             "CP_GuiGe", "CP_DanWei", "CP_XiaoShouJia", "CP_JinHuoJia", "CP_PiFaJia",
                                             "CP_JiFen", "CP_ShuLiang", "CP_XiaXian", "CP_ZiDingBiaoTi1",
                                             "CP_ZiDingBiaoTi4", "CP_NeiRong1", "CP_NeiRong4", "CP_ZhuTu", "CP_ShuoMing",
                                             "CP_BeiZhu", "CP_ShiJian", "CP_RiQi"};
    QTest::newRow("documents") << "XSYW_KuCunBianDing_SJB"
                               << QStringList{"BD_ID", "BD_DanHao", "BD_LeiXing", "BD_CaoZuoYuanID", "BD_YeWuYuanID",
                                              "BD_YeWuID", "BD_FaHuoFangShi", "BD_FaHuoRiQi", "BD_ZhiFuFangShi",
                                              "BD_YouHuiLu", "BD_YouHuiJinE", "BD_FeiYong", "BD_ShuiShou",
                                              "BD_ShouKuanZhangHu", "BD_HeJiShuLiAng", "BD_HeJiJinE",
                                              "BD_YouHuiHouJinE", "BD_ShiShouJinE", "BD_KaiPiaoJinE",
                                              "BD_JieSuanQiXian", "BD_JiFen", "BD_ShuoMing", "BD_BeiZhu", "BD_ShiJian",
                                              "BD_RiQi"};
    QTest::newRow("document lines") << "XSYW_ChanPinKuCunBianDingXiangXi_SJB"
                                    << QStringList{"XX_DanHao", "XX_BianHaoID", "XX_ShuLiang", "XX_DanJia", "XX_HeJi",
                                                   "XX_SheKou", "XX_ZhiBaoShiJian", "XX_BaoXiuRiQi", "XX_ShuoMing",
                                                   "XX_BeiZhu", "XX_ShiJian", "XX_RiQi"};
    QTest::newRow("statistics") << "XSYW_ChanPinChuRuKuTongJi_SJB"
                                << QStringList{"TJ_ID", "TJ_DanHao", "TJ_CaoZuoYuanID", "TJ_KeHuID", "TJ_LeiBieID",
                                               "TJ_BianHao", "TJ_ShuLiang", "TJ_DanJia", "TJ_HeJi", "TJ_Nian",
                                               "TJ_Yue", "TJ_Ri", "TJ_ShuoMing", "TJ_BeiZhu", "TJ_ShiJian", "TJ_RiQi"};
    QTest::newRow("scratch") << "GG_GongGongTongJiLinShi_SJB"
                             << QStringList{"TJ_ID", "TJ_CaoZuoYuanID", "TJ_BianHao", "TJ_MingCheng", "TJ_LeiBie",
                                            "TJ_GuiGe", "TJ_DanWei", "TJ_ShuLiang", "TJ_DanJia", "TJ_HeJi",
                                            "TJ_ShuoMing", "TJ_ShiJian"};
    QTest::newRow("attribute tree") << "GG_GongGongShuXing_SJB"
                                    << QStringList{"ID", "PID", "LB_LeiBieID", "LB_MingCheng", "LB_BeiZhu"};
    QTest::newRow("custom names") << "GG_GongGongZiDingXinXi_SJB"
                                  << QStringList{"ZD_ID", "ZD_LeiBieID", "ZD_MingCheng"};
    QTest::newRow("partners") << "WLDW_WangLaiDanWeiXianXi_SJB"
                              << QStringList{"DW_ID", "DW_LeiBieID", "DW_DanWeiID", "DW_MingCheng", "DW_LianXiRen",
                                             "DW_DianHua", "DW_ShouJi", "DW_Email", "DW_ChuanZhen", "DW_WangZhi",
                                             "DW_JiangYingFanWei", "DW_DiZhi", "DW_YinHangZhangHao", "DW_ShuoMing",
                                             "DW_BeiZhu", "DW_ZuiJinLianXiRiQi", "DW_ZuiJinLianXiShiJian",
                                             "DW_ShiJian", "DW_RiQi"};
    QTest::newRow("partner contacts") << "WLDW_DanWeiLianXiRen_SJB" << QStringList{"LXR_DanWeiID"};
    QTest::newRow("reconciliation") << "YWGL_YeWuDuiZhang_SJB" << QStringList{"YW_ID", "YW_LeiXing"};
    QTest::newRow("calls") << "DXPT_KehuLaiDianXiangXi_SJB"
                           << QStringList{"LD_ID", "LD_GongSiID", "LD_BanHao", "LD_LaiDianHaoMa", "LD_ShiJian",
                                          "LD_RiQi", "LD_DianHuaLeiXing", "LD_YeWuShiXiang", "LD_ZhaiYao",
                                          "LD_ZhongYaoDengJi", "LD_ChuLiFangShi", "LD_TiXingRiQi",
                                          "LD_TiXingShiJian", "LD_ShiFouTiXing", "LD_LuYinDiZhi", "LD_YingPanXingXi",
                                          "LD_ChuLiShuoMing", "LD_ChuLiShjJian"};
    QTest::newRow("accounts") << "DXPT_WangLuoZhangHuXiangXi_SJB"
                              << QStringList{"ZH_LeiBie", "ZH_ZhangHao", "ZH_MiMa", "ZH_MingCheng", "ZH_LianXiRen",
                                             "ZH_DianHua", "ZH_ShouJi", "ZH_QQ", "ZH_Email", "ZH_ShuoMing"};
}

void tst_Schema::createsEveryTableAndColumn()
{
    QFETCH(QString, table);
    QFETCH(QStringList, columns);
    ShopFixture fixture;
    const QSqlRecord record = fixture.shop().record(
        fixture.shop().driverName() == "QPSQL" ? table.toLower() : table);
    QVERIFY2(!record.isEmpty(), qPrintable("missing table " + table));
    for (const QString &column : columns)
        QVERIFY2(record.indexOf(column) >= 0, qPrintable(table + " lacks " + column));
}

void tst_Schema::seedsTheCompanyWithZeroBalances()
{
    ShopFixture fixture;
    QCOMPARE(fixture.value("SELECT COUNT(*) FROM XTWH_GongSiJiBenXinXi_SJB").toInt(), 1);
    QCOMPARE(fixture.value("SELECT GS_XianJin + GS_YinLian + GS_WeiXin + GS_ZhiFuBao + GS_QiTa "
                           "FROM XTWH_GongSiJiBenXinXi_SJB WHERE GS_GongSiID = ?", {"GS001"}).toDouble(), 0.0);
}

void tst_Schema::uniqueCodesAreEnforced()
{
    ShopFixture fixture;
    fixture.exec("INSERT INTO KHZL_KeHuZiLiaoXiangXi_SJB(KH_BianHao) VALUES(?)", {"QH000001"});
    QSqlQuery duplicate(fixture.shop());
    QVERIFY(!Sql::exec(duplicate, "INSERT INTO KHZL_KeHuZiLiaoXiangXi_SJB(KH_BianHao) VALUES(?)", {"QH000001"}));
}

void tst_Schema::ensureCreatesEmbeddedTablesAtOnce()
{
    if (TestBackend::kind() != DatabaseKind::SQLite)
        QSKIP("the embedded database only");
    ScriptedMessages messages;
    ShopFixture fixture(false);
    QVERIFY(!ShopSchema::isPresent(fixture.shop()));
    QVERIFY(ShopSchema::ensure(fixture.shop()));
    QVERIFY(messages.shown().isEmpty());
    QVERIFY(ShopSchema::isPresent(fixture.shop()));
}

void tst_Schema::ensureAsksBeforeCreatingOnAServer()
{
    if (TestBackend::kind() != DatabaseKind::PostgreSQL)
        QSKIP("a server only");
    ScriptedMessages messages;
    ShopFixture fixture(false);
    messages.queueAnswer(false);
    QVERIFY(!ShopSchema::ensure(fixture.shop()));
    QCOMPARE(messages.shown().size(), 1);
    QVERIFY(!ShopSchema::isPresent(fixture.shop()));
    messages.queueAnswer(true);
    QVERIFY(ShopSchema::ensure(fixture.shop()));
    QVERIFY(ShopSchema::isPresent(fixture.shop()));
}

void tst_Schema::localDatabasesAreCreated()
{
    ShopFixture fixture;
    const QString settingsFile = AppPaths::dataFile("Data/Bdata.db");
    QCOMPARE(QFile::permissions(settingsFile) & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
             QFile::Permissions());
    const QStringList settingsTables = TTData::instance().Bdata().tables();
    for (const char *table : {"QH_KeHuZhuCeXinXi", "QH_XiTongPeiZhi_SJB", "QH_PiLiangShuLiangLinShi_SJB"})
        QVERIFY2(settingsTables.contains(table), table);
    QVERIFY(TTData::instance().Bdata().record("QH_PiLiangShuLiangLinShi_SJB").indexOf("NeiRong13") >= 0);
    const QStringList printTables = TTData::instance().LSsjdb().tables();
    QVERIFY(printTables.contains("数据内容打印临时数据表"));
    QVERIFY(printTables.contains("数据详细打印临时数据表"));
    QVERIFY(TTData::instance().LSsjdb().record("数据内容打印临时数据表").indexOf("内容14") >= 0);
}

QTEST_MAIN(tst_Schema)
#include "tst_schema.moc"
