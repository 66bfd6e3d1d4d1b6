/*
 * Reads and writes shop-wide settings kept as name and value rows in XTWH_XiTongCanShu_SJB, and
 * builds the till settings on top of them. read looks a name up directly on the connection. write
 * works inside a Posting the caller owns, so several writes and the operation log entry commit or
 * fail together, which is how writeTillSettings uses it. heldSaleDays and readTillSettings turn
 * the stored texts into checked values with fallbacks.
 */
#include "shop_parameters.h"

#include "database.h"
#include "posting.h"
#include "shared_routines.h"

#include <QSqlQuery>

namespace ShopParameters {

std::optional<QString> read(const QSqlDatabase &db, const QString &name)
{
    QSqlQuery *query = Sql::prepared(db, QStringLiteral("SELECT CS_Zhi FROM XTWH_XiTongCanShu_SJB WHERE CS_MingCheng=?"));
    if (!Sql::run(query, {name}))
        return std::nullopt;
    std::optional<QString> value;
    if (query->next())
        value = query->value(0).toString();
    // Releases the result set before the prepared query is handed out again; a name with no row
    // leaves value empty.
    query->finish();
    return value;
}

bool write(Posting &posting, const QString &name, const QString &value)
{
    // Tries an update first: exactly one changed row means the name already existed. Any other
    // count, zero included, leads to an insert of a new row.
    const std::optional<int> changed =
        posting.run(QStringLiteral("UPDATE XTWH_XiTongCanShu_SJB SET CS_Zhi=? WHERE CS_MingCheng=?"), {value, name});
    if (!changed)
        return false;
    if (*changed == 1)
        return true;
    return posting.run(QStringLiteral("INSERT INTO XTWH_XiTongCanShu_SJB(CS_MingCheng,CS_Zhi) VALUES(?,?)"), {name, value})
        .has_value();
}

int heldSaleDays(const QSqlDatabase &db)
{
    bool ok = false;
    // An unset name reads as an empty text, so toInt fails; "0", "400" or "abc" also fall back, to
    // 3, while "30" gives 30.
    const int days = read(db, HeldSaleDays).value_or(QString()).toInt(&ok);
    return ok && days >= 1 && days <= 365 ? days : 3;
}

TillSettings readTillSettings(const QSqlDatabase &db)
{
    return {ScaleFormat::read(db), heldSaleDays(db)};
}

bool writeTillSettings(const QSqlDatabase &db, const TillSettings &settings)
{
    const ScaleFormat &scale = settings.scale;
    const QString value = scale.value == ScaleFormat::Value::Weight ? QStringLiteral("重量") : QStringLiteral("金额");
    Posting posting(db);
    // The && chain stops at the first failing write or log entry, so commit is only reached when
    // every earlier step succeeded.
    return write(posting, ScalePrefixes, scale.prefixText())
           && write(posting, ScaleItemDigits, QString::number(scale.itemDigits)) && write(posting, ScaleValue, value)
           && write(posting, HeldSaleDays, QString::number(settings.heldSaleDays))
           && TGGShiWu::SW_CaoZuoJiLu(posting, QStringLiteral("系统基本配置"), QStringLiteral("收银设置"),
                                      QStringLiteral("修改成功"),
                                      QStringLiteral("条码前缀：%1，货号位数：%2，条码内容：%3，挂单提示：%4天")
                                          .arg(scale.prefixText())
                                          .arg(scale.itemDigits)
                                          .arg(value)
                                          .arg(settings.heldSaleDays))
           && posting.commit();
}

} // namespace ShopParameters
