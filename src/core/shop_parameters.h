#pragma once

#include "scale_codes.h"

#include <QSqlDatabase>
#include <QString>

#include <optional>

class Posting;

// Settings every till of the shop shares, kept in the shop database
// (XTWH_XiTongCanShu_SJB) rather than in one workstation's QHClient.ini.
namespace ShopParameters {

inline const QString HeldSaleDays = QStringLiteral("挂单提示天数");
inline const QString ScalePrefixes = QStringLiteral("条码前缀");
inline const QString ScaleItemDigits = QStringLiteral("货号位数");
inline const QString ScaleValue = QStringLiteral("条码内容");

// The stored value; nothing when unset or unreadable.
std::optional<QString> read(const QSqlDatabase &db, const QString &name);
// Sets the value inside the caller's posting (a new row or the changed one).
[[nodiscard]] bool write(Posting &posting, const QString &name, const QString &value);

// Days after which a held sale is shown as old: 1 to 365, 3 when unset.
int heldSaleDays(const QSqlDatabase &db);

// The page "收银设置": the scale labels' layout and the held-sale warning.
struct TillSettings
{
    ScaleFormat scale;
    int heldSaleDays = 3;
};
TillSettings readTillSettings(const QSqlDatabase &db);
// All of them in one posting, with the operation log; false when it failed.
bool writeTillSettings(const QSqlDatabase &db, const TillSettings &settings);

} // namespace ShopParameters
