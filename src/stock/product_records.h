#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The product table as the product windows and the stock windows read it.
namespace ProductRecords {

inline const QString Table = QStringLiteral("XSYW_ChanPinjiBenZiLiaoXiangXi_SJB");
inline const QString WindowName = QStringLiteral("产品信息管理");
inline const QString CategoryKind = QStringLiteral("产品");
// The list's fields after its identity.
inline const QString ListFields =
    QStringLiteral("CP_BianHao,CP_MingCheng,CP_GuiGe,CP_DanWei,CP_XiaoShouJia,CP_ShuLiang,CP_ShuoMing");
// The list's fields of the product whose code is bound.
QString listRowStatement();

// "CP" and the number padded with zeros to at least five digits.
QString codeFor(qint64 number);
// The code after the highest identity; nothing when the table cannot be read.
std::optional<QString> nextCode();
// Whether another product than the one of this code has the scale item code;
// nothing when the table cannot be read.
std::optional<bool> scaleItemTaken(int item, const QString &code);
// The product's main picture, empty when it has none; an empty inner value
// when there is no product of this code, nothing when the table cannot be read.
std::optional<std::optional<QByteArray>> mainPicture(const QString &code);

} // namespace ProductRecords
