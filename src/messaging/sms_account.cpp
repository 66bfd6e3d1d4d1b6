#include "sms_account.h"

#include "app_settings.h"
#include "database.h"
#include "scramble.h"

#include <QSqlQuery>

namespace SmsAccount {

QString scramble(const QString &password)
{
    return Encrypt(password, AppSettings::smsKey());
}

QString unscramble(const QString &stored)
{
    return Decrypt(stored, AppSettings::smsKey());
}

bool read(Credentials &credentials)
{
    QSqlQuery query(TTData::instance().Adata());
    if (!Sql::exec(query,
                   "SELECT ZH_ZhangHao, ZH_MiMa FROM DXPT_WangLuoZhangHuXiangXi_SJB WHERE ZH_LeiBie=? "
                   "ORDER BY ZH_ID LIMIT 1",
                   {Kind}))
        return false;
    credentials = {};
    if (query.next())
        credentials = {true, query.value(0).toString(), unscramble(query.value(1).toString())};
    return true;
}

} // namespace SmsAccount
