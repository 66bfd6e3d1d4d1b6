/*
 * Stores the single SMS account row of kind "短信" in DXPT_WangLuoZhangHuXiangXi_SJB and reads it
 * back. Reads take the row with the lowest ZH_ID of that kind, and the UPDATE statements target
 * that same row through MIN(ZH_ID), so reads and writes agree even when several rows share the
 * kind. Passwords are scrambled on the way in and unscrambled on the way out with the SMS key from
 * the settings. Every write goes through LoggedWrite::run with a log entry under the account
 * window's name.
 */
#include "sms_account.h"

#include "app_settings.h"
#include "database.h"
#include "logged_write.h"
#include "scramble.h"

#include <QSqlQuery>

namespace {

// The eight plain columns, in the order both the INSERT and the UPDATE list them; the password and
// the kind are appended after them.
QVariantList shownFields(const SmsAccount::Details &details)
{
    return {details.account, details.name, details.contact, details.telephone,
            details.mobile,  details.qq,   details.mail,    details.description};
}

LogEntry logEntry(const QString &action, const QString &result, const QString &account)
{
    return {SmsAccount::WindowName, action, result, QStringLiteral("账号：") + account};
}

} // namespace

namespace SmsAccount {

QString scramble(const QString &password)
{
    return Encrypt(password, AppSettings::smsKey());
}

QString unscramble(const QString &stored)
{
    return Decrypt(stored, AppSettings::smsKey());
}

bool read(Details &details)
{
    QSqlQuery query(TTData::instance().Adata());
    if (!Sql::exec(query,
                   "SELECT ZH_ZhangHao, ZH_MiMa, ZH_MingCheng, ZH_LianXiRen, ZH_DianHua, ZH_ShouJi, ZH_QQ, ZH_Email, "
                   "ZH_ShuoMing FROM DXPT_WangLuoZhangHuXiangXi_SJB WHERE ZH_LeiBie=? ORDER BY ZH_ID LIMIT 1",
                   {Kind}))
        return false;
    const bool found = query.next();
    const auto column = [&](int i) { return found ? query.value(i).toString() : QString(); };
    // Column 1 holds the stored password and is unscrambled here, so callers only ever see plain
    // text; the SELECT columns follow the order of the Details fields.
    details = {found,     column(0), unscramble(column(1)), column(2), column(3),
               column(4), column(5), column(6),             column(7), column(8)};
    return true;
}

bool read(Credentials &credentials)
{
    Details details;
    if (!read(details))
        return false;
    // An existing row yields only the account and the plain password. Without a row the
    // credentials stay default with found false, and the call still returns true.
    credentials = details.found ? Credentials{true, details.account, details.password} : Credentials{};
    return true;
}

bool add(const Details &details)
{
    const QVariantList values = shownFields(details) << scramble(details.password) << Kind;
    return LoggedWrite::run(
        QStringLiteral("INSERT INTO DXPT_WangLuoZhangHuXiangXi_SJB(ZH_ZhangHao, ZH_MingCheng, ZH_LianXiRen, "
                       "ZH_DianHua, ZH_ShouJi, ZH_QQ, ZH_Email, ZH_ShuoMing, ZH_MiMa, ZH_LeiBie) "
                       "VALUES(?,?,?,?,?,?,?,?,?,?)"),
        values, logEntry(QStringLiteral("添加短信账户配置"), QStringLiteral("添加成功"), details.account));
}

bool update(const Details &details)
{
    // The password column is set only when a new password was typed, so the number of placeholders
    // varies: 9 values without a password (8 fields plus the kind) and 10 with one.
    const bool newPassword = !details.password.isEmpty();
    QVariantList values = shownFields(details);
    if (newPassword)
        values << scramble(details.password);
    values << Kind;
    const QString statement =
        QStringLiteral("UPDATE DXPT_WangLuoZhangHuXiangXi_SJB SET ZH_ZhangHao=?, ZH_MingCheng=?, ZH_LianXiRen=?, "
                       "ZH_DianHua=?, ZH_ShouJi=?, ZH_QQ=?, ZH_Email=?, ZH_ShuoMing=?")
        + (newPassword ? QStringLiteral(", ZH_MiMa=?") : QString())
        + QStringLiteral(" WHERE ZH_ID=(SELECT MIN(ZH_ID) FROM DXPT_WangLuoZhangHuXiangXi_SJB WHERE ZH_LeiBie=?)");
    return LoggedWrite::run(statement, values,
                            logEntry(QStringLiteral("修改短信账户配置"), QStringLiteral("修改成功"), details.account));
}

bool storePassword(const QString &password, const QString &account)
{
    return LoggedWrite::run(
        QStringLiteral("UPDATE DXPT_WangLuoZhangHuXiangXi_SJB SET ZH_MiMa=? WHERE ZH_ID=(SELECT MIN(ZH_ID) FROM "
                       "DXPT_WangLuoZhangHuXiangXi_SJB WHERE ZH_LeiBie=?)"),
        {scramble(password), Kind}, logEntry(QStringLiteral("修改短信账户密码"), QStringLiteral("修改成功"), account));
}

} // namespace SmsAccount
