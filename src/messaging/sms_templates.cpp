/*
 * Reads and writes SMS template rows of GG_GongGongShuXing_SJB; each write goes through
 * LoggedWrite::run with an entry under the template window's name.
 */
#include "sms_templates.h"

#include "database.h"
#include "logged_write.h"
#include "sms_account.h"

#include <QSqlQuery>

namespace SmsTemplates {

bool read(qint64 id, Template &stored)
{
    QSqlQuery query(TTData::instance().Adata());
    if (!Sql::exec(query, "SELECT ID, PID, LB_MingCheng FROM GG_GongGongShuXing_SJB WHERE ID=?", {id}))
        return false;
    // Cleared before the lookup, so a missing ID returns true with found false rather than keeping
    // the caller's old values.
    stored = {};
    if (query.next())
        stored = {true, query.value(0).toString(), query.value(1).toString(), query.value(2).toString()};
    return true;
}

bool add(qint64 parentId, const QString &text, bool below)
{
    const QString action = below ? QStringLiteral("添加下级短信模板") : QStringLiteral("添加短信模板");
    // New rows get the SMS kind as LB_LeiBieID and an empty LB_BeiZhu. "below" only changes the
    // logged action; parentId alone decides where the row goes.
    return LoggedWrite::run(
        QStringLiteral("INSERT INTO GG_GongGongShuXing_SJB(PID, LB_LeiBieID, LB_MingCheng, LB_BeiZhu) VALUES(?,?,?,?)"),
        {parentId, SmsAccount::Kind, text, QString()},
        {WindowName, action, QStringLiteral("添加成功"), QStringLiteral("添加短信模板")});
}

bool change(qint64 id, const QString &text)
{
    return LoggedWrite::run(QStringLiteral("UPDATE GG_GongGongShuXing_SJB SET LB_MingCheng=? WHERE ID=?"), {text, id},
                            {WindowName, QStringLiteral("修改短信模板"), QStringLiteral("修改成功"),
                             QStringLiteral("修改短信模板")});
}

bool remove(qint64 id)
{
    return LoggedWrite::run(QStringLiteral("DELETE FROM GG_GongGongShuXing_SJB WHERE ID=?"), {id},
                            {WindowName, QStringLiteral("删除短信模板"), QStringLiteral("删除成功"),
                             QStringLiteral("删除短信模板")});
}

} // namespace SmsTemplates
