#pragma once

#include <QString>

#include <optional>

// The product table as the product windows and the stock windows read it.
namespace ProductRecords {

inline const QString Table = QStringLiteral("XSYW_ChanPinjiBenZiLiaoXiangXi_SJB");
inline const QString WindowName = QStringLiteral("产品信息管理");
inline const QString CategoryKind = QStringLiteral("产品");

// "CP" and the number padded with zeros to at least five digits.
QString codeFor(qint64 number);
// The code after the highest identity; nothing when the table cannot be read.
std::optional<QString> nextCode();
// Whether another product than the one of this code has the scale item code;
// nothing when the table cannot be read.
std::optional<bool> scaleItemTaken(int item, const QString &code);

} // namespace ProductRecords
