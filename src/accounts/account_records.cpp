/*
 * Reads the figures the company-money windows show, on the Adata connection through Sql::exec; a
 * failed query gives nullopt. A missing employee gives an empty inner value and a missing company
 * row gives zero balances, so callers can tell "cannot read" from "nothing there".
 */
#include "account_records.h"

#include "balances.h"
#include "database.h"

#include <QSqlQuery>

namespace {

Money moneyOf(const QSqlQuery &query, int column)
{
    // A NULL or unreadable money column counts as zero.
    return Money::fromSql(query.value(column)).value_or(Money());
}

} // namespace

namespace AccountRecords {

std::optional<std::optional<EmployeeCash>> employee(const QString &employeeId)
{
    QSqlQuery query(TTData::instance().Adata());
    if (!Sql::exec(query,
                   QStringLiteral("SELECT YG_YuanGongID,YG_XingMing,YG_YeWuJinE FROM YGZL_YuanGongJibenXinXi_SJB "
                                  "WHERE YG_YuanGongID=?"),
                   {employeeId}))
        return std::nullopt;
    if (!query.next())
        return std::optional<EmployeeCash>();
    return EmployeeCash{query.value(0).toString(), query.value(1).toString(), moneyOf(query, 2)};
}

std::optional<QHash<QString, Money>> daySums(const QString &day)
{
    QSqlQuery query(TTData::instance().Adata());
    if (!Sql::exec(query,
                   QStringLiteral("SELECT LS_LeiBie,LS_JSFangShi,SUM(LS_ShouRuJinE),SUM(LS_ZhiChuJine) "
                                  "FROM XTWH_GongSiLiuShuiXiangXi_SJB WHERE LS_RiQi = ? GROUP BY LS_LeiBie,LS_JSFangShi"),
                   {day}))
        return std::nullopt;
    QHash<QString, Money> sums;
    while (query.next()) {
        const QString side = query.value(0).toString();
        // Keys join kind and channel, so "收入" on "现金" gives "收入现金". Income rows add the income sum
        // and every other kind adds the expense sum. The GROUP BY yields each pair once, so +=
        // starts from a default Money.
        sums[side + query.value(1).toString()] += moneyOf(query, side == u"收入" ? 2 : 3);
    }
    return sums;
}

std::optional<CompanyAccounts> companyAccounts()
{
    QSqlQuery query(TTData::instance().Adata());
    if (!Sql::exec(query,
                   QStringLiteral("SELECT GS_XianJin,GS_YinLian,GS_WeiXin,GS_ZhiFuBao FROM XTWH_GongSiJiBenXinXi_SJB "
                                  "WHERE GS_GongSiID = ?"),
                   {Balances::CompanyId}))
        return std::nullopt;
    // A missing company row gives all-zero balances, not nullopt.
    if (!query.next())
        return CompanyAccounts();
    return CompanyAccounts{moneyOf(query, 0), moneyOf(query, 1), moneyOf(query, 2), moneyOf(query, 3)};
}

} // namespace AccountRecords
