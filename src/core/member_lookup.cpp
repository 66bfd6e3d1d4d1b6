#include "member_lookup.h"

#include "database.h"

#include <QSqlQuery>

namespace MemberLookup {

std::optional<QString> byCardNumberOrMobile(const QString &typed)
{
    QSqlQuery *query = Sql::prepared(TTData::instance().Adata(),
                                     QStringLiteral("SELECT KH_BianHao FROM KHZL_KeHuZiLiaoXiangXi_SJB "
                                                    "WHERE KH_KaHao=? OR KH_BianHao=? OR KH_ShouJi=?")
                                         + TTData::instance().dialect().limit(1));
    if (!Sql::run(query, {typed, typed, typed}))
        return std::nullopt;
    const QString member = query->next() ? query->value(0).toString().trimmed() : QString();
    query->finish();
    return member;
}

} // namespace MemberLookup
