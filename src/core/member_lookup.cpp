/*
 * Looks up customer records by typed text or by an incoming phone number. A failed query gives no
 * value, while a query that found nothing gives an empty value.
 */
#include "member_lookup.h"

#include "database.h"

#include <QSqlQuery>

namespace MemberLookup {

std::optional<QString> byCardNumberOrMobile(const QString &typed)
{
    // The same typed text is bound to the card number, member number and mobile placeholders, and
    // limit(1) keeps only the first match.
    QSqlQuery *query = Sql::prepared(TTData::instance().Adata(),
                                     QStringLiteral("SELECT KH_BianHao FROM KHZL_KeHuZiLiaoXiangXi_SJB "
                                                    "WHERE KH_KaHao=? OR KH_BianHao=? OR KH_ShouJi=?")
                                         + TTData::instance().dialect().limit(1));
    if (!Sql::run(query, {typed, typed, typed}))
        return std::nullopt;
    const QString member = query->next() ? query->value(0).toString().trimmed() : QString();
    // finish() releases the result set so the same statement can run again on the next call.
    query->finish();
    return member;
}

std::optional<std::optional<Caller>> callerByPhone(const QString &number)
{
    QSqlQuery query(TTData::instance().Adata());
    if (!Sql::exec(query,
                   QStringLiteral("SELECT KH_MingCheng,KH_LianXiRen FROM KHZL_KeHuZiLiaoXiangXi_SJB "
                                  "WHERE KH_DianHua=? OR KH_ChuanZhen=? OR KH_ShouJi=?")
                       + TTData::instance().dialect().limit(1),
                   {number, number, number}))
        return std::nullopt;
    // No row gives an engaged outer optional holding an empty inner one: the query worked but no
    // member has that number.
    if (!query.next())
        return std::optional<Caller>();
    return Caller{query.value(0).toString().trimmed(), query.value(1).toString().trimmed()};
}

} // namespace MemberLookup
