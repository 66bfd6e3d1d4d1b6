#pragma once

#include <QString>

#include <optional>

// The partner table as the partner windows and the stock windows read it.
namespace PartnerRecords {

inline const QString Table = QStringLiteral("WLDW_WangLaiDanWeiXianXi_SJB");
inline const QString WindowName = QStringLiteral("往来单位管理");
inline const QString CategoryKind = QStringLiteral("往来单位");
// The list's fields after its identity, and its table with the category names.
inline const QString ListFields = QStringLiteral(
    "DW_DanWeiID,LB_MingCheng,DW_MingCheng,DW_LianXiRen,DW_DianHua,DW_ShouJi,DW_ChuanZhen,DW_Email,DW_WangZhi,"
    "DW_DiZhi,DW_ZuiJinLianXiShiJian,DW_RiQi");
QString listFrom();
// The list's fields of the partner whose number is bound.
QString listRowStatement();

// "DW" and the number padded with zeros to at least five digits.
QString numberFor(qint64 number);
// The number after the highest identity; nothing when the table cannot be read.
std::optional<QString> nextNumber();
// Whether reconciliation rows name the partner; nothing when they cannot be read.
std::optional<bool> hasReconciliation(const QString &number);

} // namespace PartnerRecords
