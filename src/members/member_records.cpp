/*
 * Builds and runs the member table's SQL on TTData's connection, binding values rather than
 * splicing them in and taking LIMIT clauses and id joins from the current dialect. Lookups return
 * std::optional: nothing means the statement failed, while an empty QSqlRecord means it ran but
 * found no row. firstValue folds both cases into an empty string. Deletes and password changes go
 * through RecordWrites with a log entry, and ownedRows supplies the tables a delete clears.
 */
#include "member_records.h"

#include "database.h"
#include "record_writes.h"

#include <QSqlQuery>

namespace {

// YG_XingMing comes from the employee join and LB_MingCheng from the attribute join in load, so
// one row carries the manager's and area's names beside the member's own fields.
const QString LoadColumns = QStringLiteral(
    "KH_KaHao,KH_MingCheng,KH_GuanLiYuanID,YG_XingMing,KH_TuiJianRenID,KH_XingBie,KH_DianHua,KH_ShouJi,"
    "KH_ChuanZhen,KH_QQ,KH_WeiXin,KH_Email,KH_ShenFenZheng,KH_QuYuID,LB_MingCheng,KH_YouZhengBianMa,KH_LeiBieID,"
    "KH_ChuShengRiQi,KH_DiZhi,KH_BeiZhu,KH_ZhuangTai,KH_YouXiaoQiXian,KH_DangQianJiFen,KH_DangQianYuCun,KH_RiQi,"
    "KH_XiangPian");

// The member's side tables and their member-number column, emptied with the member.
const QList<QPair<QString, QString>> &ownedRows()
{
    // A function-local static, built once on first use and returned by reference. Two tables share
    // the column name DZ_KeHuID, and the member table itself is the final entry, keyed by its
    // number column.
    static const QList<QPair<QString, QString>> tables = {
        {QStringLiteral("KHZL_KeHuYeWuTiXing_SJB"), QStringLiteral("TX_KeHuID")},
        {QStringLiteral("KHZL_KeHuGouMaiJiLu_SJB"), QStringLiteral("GM_KeHuID")},
        {QStringLiteral("KHZL_KeHuQiXianKa_SJB"), QStringLiteral("QXK_KeHuID")},
        {QStringLiteral("KHZL_KeHuLipinDuiHuanJiLu_SJB"), QStringLiteral("DH_KeHuID")},
        {QStringLiteral("KHZL_KeHuYouHuiQuanJiLu_SJB"), QStringLiteral("YHQ_KeHuID")},
        {QStringLiteral("KHZL_KeiHuJiCiXiangMu_SJB"), QStringLiteral("JC_KeHuID")},
        {QStringLiteral("KHZL_KeHuXiaoFeiJiLu_SJB"), QStringLiteral("XF_KeHuID")},
        {QStringLiteral("KHZL_KeHuCaiWuDuiZhangXiangXi_SJB"), QStringLiteral("DZ_KeHuID")},
        {QStringLiteral("KHZL_KeHuYeWuDuiZhangXiangXi_SJB"), QStringLiteral("DZ_KeHuID")},
        {QStringLiteral("KHZL_KeHuJiFenJiLu_SJB"), QStringLiteral("JF_KeHuID")},
        {QStringLiteral("KHZL_KehuLianXiRenXiangXi_SJB"), QStringLiteral("LXR_KeHuID")},
        {QStringLiteral("KHZL_KeHuZiLiaoXiangXi_SJB"), QStringLiteral("KH_BianHao")},
    };
    return tables;
}

// Only the first row of the result is read; the caller appends any LIMIT itself, and
// consumptionCard adds none.
std::optional<QSqlRecord> firstRecord(const QString &statement, const QVariantList &values)
{
    QSqlQuery query(TTData::instance().Adata());
    if (!Sql::exec(query, statement, values))
        return std::nullopt;
    // A statement that ran but returned no row gives an empty record, kept apart from the nullopt
    // of a failed statement.
    return query.next() ? query.record() : QSqlRecord();
}

QString firstValue(const QString &statement, const QVariant &value)
{
    QSqlQuery query(TTData::instance().Adata());
    // Failure, no row and a NULL value all yield an empty string, so callers cannot tell them
    // apart.
    if (!Sql::exec(query, statement + TTData::instance().dialect().limit(1), {value}) || !query.next())
        return {};
    return query.value(0).toString();
}

} // namespace

namespace MemberRecords {

const QString ListColumns = QStringLiteral(
    "KH_LaiYuan,KH_BianHao,KH_MingCheng,KH_XingBie,KH_DianHua,KH_ShouJi,KH_ChuShengRiQi,KH_DangQianYuCun,"
    "KH_DangQianJiFen,KH_XiaoFeiZongE,KH_ZuiJinLianXiShiJian,LB_MingCheng,KH_RiQi,KH_DiZhi");

QString listFrom()
{
    // A LEFT JOIN keeps members without a category; their LB_MingCheng is NULL.
    return Table + QStringLiteral(" LEFT JOIN GG_GongGongShuXing_SJB ON ")
           + TTData::instance().dialect().textIdEquals(QStringLiteral("KHZL_KeHuZiLiaoXiangXi_SJB.KH_LeiBieID"),
                                                       QStringLiteral("GG_GongGongShuXing_SJB.ID"));
}

QString listRowStatement()
{
    return QStringLiteral("SELECT ") + ListColumns + QStringLiteral(" FROM ") + listFrom()
           + QStringLiteral(" WHERE KH_BianHao = ?");
}

bool remove(const QString &number)
{
    // The log entry carries the window name, the action, the success text and "编号：" with the
    // member number.
    return RecordWrites::remove(ownedRows(), number,
                                {WindowName, QStringLiteral("删除会员信息"), QStringLiteral("删除成功"),
                                 QStringLiteral("编号：") + number});
}

QString numberFor(qint64 number)
{
    // The width is a minimum with zero fill: 42 gives "QH000042", while 1234567 gives "QH1234567"
    // without truncation.
    return QStringLiteral("QH%1").arg(number, 6, 10, QLatin1Char('0'));
}

std::optional<QString> nextNumber()
{
    // The new number comes from the next KH_ID identity rather than from existing KH_BianHao
    // values; an identity of 7 yields "QH000007".
    const std::optional<qint64> next = RecordWrites::nextIdentity(Table, QStringLiteral("KH_ID"));
    return next ? std::optional(numberFor(*next)) : std::nullopt;
}

std::optional<QSqlRecord> load(const QString &number)
{
    const SqlDialect dialect = TTData::instance().dialect();
    QSqlQuery query(TTData::instance().Adata());
    // The area name is joined through the dialect's textIdEquals, while the manager join compares
    // KH_GuanLiYuanID and YG_YuanGongID with plain equality.
    const QString statement =
        QStringLiteral("SELECT ") + LoadColumns
        + QStringLiteral(" FROM KHZL_KeHuZiLiaoXiangXi_SJB LEFT JOIN GG_GongGongShuXing_SJB ON ")
        + dialect.textIdEquals(QStringLiteral("KHZL_KeHuZiLiaoXiangXi_SJB.KH_QuYuID"),
                               QStringLiteral("GG_GongGongShuXing_SJB.ID"))
        + QStringLiteral(" LEFT JOIN YGZL_YuanGongJibenXinXi_SJB ON "
                         "KHZL_KeHuZiLiaoXiangXi_SJB.KH_GuanLiYuanID=YGZL_YuanGongJibenXinXi_SJB.YG_YuanGongID "
                         "WHERE KH_BianHao = ?")
        + dialect.limit(1);
    return firstRecord(statement, {number});
}

QString memberName(const QString &number)
{
    return firstValue(QStringLiteral("SELECT KH_MingCheng FROM KHZL_KeHuZiLiaoXiangXi_SJB WHERE KH_BianHao = ?"), number);
}

QString attributeName(qint64 id)
{
    return firstValue(QStringLiteral("SELECT LB_MingCheng FROM GG_GongGongShuXing_SJB WHERE ID = ?"), id);
}

std::optional<bool> cardHeldByAnother(const QString &card, const QString &number)
{
    // An empty card counts as free without querying, so any number of members may leave the card
    // blank.
    if (card.isEmpty())
        return false;
    QSqlQuery query(TTData::instance().Adata());
    // Excluding the member's own number lets a member keep his own card when saving a change.
    if (!Sql::exec(query,
                   QStringLiteral("SELECT KH_ID FROM KHZL_KeHuZiLiaoXiangXi_SJB WHERE KH_KaHao = ? AND KH_BianHao <> ?"),
                   {card, number}))
        return std::nullopt;
    // Any matching row means the card is taken.
    return query.next();
}

std::optional<QSqlRecord> passwordCard(const QString &text, bool mobileToo)
{
    // With mobileToo the same text is bound twice, once for the number and once for the mobile.
    const QString condition = mobileToo ? QStringLiteral("KH_BianHao = ? OR KH_ShouJi = ?") : QStringLiteral("KH_BianHao = ?");
    const QVariantList values = mobileToo ? QVariantList{text, text} : QVariantList{text};
    return firstRecord(QStringLiteral("SELECT KH_BianHao, KH_MingCheng, KH_ZuiJinLianXiShiJian, KH_DangQianYuCun, "
                                      "KH_DangQianJiFen, KH_YouXiaoQiXian, KH_ShouJi, KH_MiMa "
                                      "FROM KHZL_KeHuZiLiaoXiangXi_SJB WHERE ")
                           + condition + TTData::instance().dialect().limit(1),
                       values);
}

bool setPassword(const QString &number, const QString &hash, const LogEntry &log)
{
    // Only KH_MiMa is written, on the row whose KH_BianHao equals the number.
    return RecordWrites::update(Table, {{QStringLiteral("KH_MiMa"), hash}}, NumberColumn, number, log);
}

std::optional<QSqlRecord> consumptionCard(const QString &number)
{
    return firstRecord(QStringLiteral("SELECT KH_BianHao,KH_MingCheng,KH_XingBie,KH_ZhuangTai,KH_DangQianJiFen,"
                                      "KH_DangQianYuCun,KH_ShuoMing FROM KHZL_KeHuZiLiaoXiangXi_SJB WHERE KH_BianHao=?"),
                       {number});
}

} // namespace MemberRecords
