/*
 * Builds a database in the shape the first release left behind. It runs that release's schema
 * script for the database engine, then inserts a fixed set of rows. A missing script, a script
 * error or a failed row ends the process with qFatal rather than failing one test.
 */
#include "first_release.h"

#include "database.h"
#include "sql_dialect.h"

#include <QFile>
#include <QSqlQuery>

namespace FirstRelease {

namespace {

QString script(const QSqlDatabase &db)
{
    // Only PostgreSQL selects the postgresql script; every other engine kind gets the sqlite one.
    const bool server = SqlDialect::of(db).kind() == DatabaseKind::PostgreSQL;
    // QH_SOURCE_DIR is joined to the path literal at compile time, so the script is read from the
    // source tree, not from the build directory.
    QFile file(QStringLiteral(QH_SOURCE_DIR "/tests/core/fixtures/first-release.%1.sql")
                   .arg(server ? QStringLiteral("postgresql") : QStringLiteral("sqlite")));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("no first-release script: %s", qPrintable(file.fileName()));
    return QString::fromUtf8(file.readAll());
}

// As the first release's postings wrote them.
const char *const Rows[] = {
    "INSERT INTO XTWH_GongSiJiBenXinXi_SJB(GS_GongSiID,GS_MingCheng,GS_XianJin,GS_YinLian,GS_WeiXin,GS_ZhiFuBao,GS_QiTa,"
    "GS_ShiJian) VALUES('GS001','青禾母婴',0,0,35.5,0,0,'2026-06-01 09:00:00')",
    "INSERT INTO YGZL_YuanGongJibenXinXi_SJB(YG_YuanGongID,YG_XingMing,YG_MiMa,YG_QuanXian,YG_YeWuJinE) "
    "VALUES('YG001','超级管理员','','',120.00)",
    "INSERT INTO YGZL_YuanGongJibenXinXi_SJB(YG_YuanGongID,YG_XingMing,YG_MiMa,YG_QuanXian,YG_YeWuJinE) "
    "VALUES('YG002','李收银','','',64.50)",
    "INSERT INTO KHZL_KeHuZiLiaoXiangXi_SJB(KH_BianHao,KH_KaHao,KH_MingCheng,KH_ShouJi,KH_DangQianYuCun,KH_XiaoFeiZongE,"
    "KH_DangQianJiFen,KH_ZongJiFen,KH_YouXiaoQiXian) VALUES('QH000001','QH000001','王''小丫','13800000000',70.00,30.00,"
    "130,130,'')",
    "INSERT INTO XSYW_ChanPinjiBenZiLiaoXiangXi_SJB(CP_BianHao,CP_MingCheng,CP_JianMa,CP_XiaoShouJia,CP_JinHuoJia,"
    "CP_PiFaJia,CP_ShuLiang,CP_XiaXian) VALUES('6901000000017','奶瓶','NP',30.00,18.00,27.00,9,2)",
    "INSERT INTO XSYW_KuCunBianDing_SJB(BD_DanHao,BD_LeiXing,BD_CaoZuoYuanID,BD_YeWuYuanID,BD_YeWuID,BD_ZhiFuFangShi,"
    "BD_HeJiShuLiAng,BD_HeJiJinE,BD_YouHuiJinE,BD_YouHuiHouJinE,BD_ShiShouJinE,BD_JiFen,BD_ShiJian,BD_RiQi) "
    "VALUES('XJ20260601090500','充值','YG002','YG002','QH000001','现金',0,100.00,0,100.00,100.00,100,"
    "'2026-06-01 09:05:00','2026-06-01')",
    "INSERT INTO XSYW_KuCunBianDing_SJB(BD_DanHao,BD_LeiXing,BD_CaoZuoYuanID,BD_YeWuYuanID,BD_YeWuID,BD_ZhiFuFangShi,"
    "BD_HeJiShuLiAng,BD_HeJiJinE,BD_YouHuiJinE,BD_YouHuiHouJinE,BD_ShiShouJinE,BD_JiFen,BD_ShiJian,BD_RiQi) "
    "VALUES('XS20260601101500','销售','YG002','YG002','QH000001','账户',1,30.00,0,30.00,30.00,30,"
    "'2026-06-01 10:15:00','2026-06-01')",
    "INSERT INTO XSYW_ChanPinKuCunBianDingXiangXi_SJB(XX_DanHao,XX_BianHaoID,XX_ShuLiang,XX_DanJia,XX_HeJi,XX_SheKou,"
    "XX_ShiJian,XX_RiQi) VALUES('XS20260601101500','6901000000017',1,30.00,30.00,'0.00','2026-06-01 10:15:00',"
    "'2026-06-01')",
    "INSERT INTO YGZL_YuanGongShouZhi_SJB(SH_DanHao,SH_LeiBie,SH_YuanGongID,SH_MingCheng,SH_ShouRuJinE,SH_ZhiChuJinE,"
    "SH_JieSuanFangShi,SH_ShiJian,SH_RiQi) VALUES('XJ20260601090500','收入','YG002','会员充值',100.00,0,'现金',"
    "'2026-06-01 09:05:00','2026-06-01')",
    "INSERT INTO XTWH_GongSiLiuShuiXiangXi_SJB(LS_YuanGongID,LS_DanHao,LS_LeiBie,LS_MingCheng,LS_JSMingCheng,"
    "LS_ShouRuJinE,LS_ZhiChuJine,LS_JSFangShi,LS_ShiJian,LS_RiQi) VALUES('YG002','XJ20260601090500','收入','会员充值',"
    "'王''小丫',100.00,0,'现金','2026-06-01 09:05:00','2026-06-01')",
    "INSERT INTO YGZL_YuanGongCaoZuoJiLu_SJB(JL_YuanGongID,JL_CaoZuoLeiBie,JL_CaoZuoQingKuang,JL_ChuLiJieGuo,JL_ShuoMing,"
    "JL_ShiJian,JL_RiQi) VALUES('YG002','会员充值管理','会员充值','充值成功','单号：XJ20260601090500',"
    "'2026-06-01 09:05:00','2026-06-01')",
};

} // namespace

// The schema goes in first because the rows need its tables. The rows run in array order through
// one reused query.
void create(const QSqlDatabase &db)
{
    QString error;
    if (!Sql::runScript(db, script(db), &error))
        qFatal("first-release schema: %s", qPrintable(error));
    QSqlQuery query(db);
    for (const char *row : Rows) {
        // Reports the statement that failed, not the driver's error text.
        if (!query.exec(QString::fromUtf8(row)))
            qFatal("first-release row: %s", row);
    }
}

} // namespace FirstRelease
