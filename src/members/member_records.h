#pragma once

#include "record_writes.h"

#include <QList>
#include <QSqlRecord>
#include <QString>

#include <optional>

// The member table as the member record window reads it.
namespace MemberRecords {

inline const QString Table = QStringLiteral("KHZL_KeHuZiLiaoXiangXi_SJB");
inline const QString NumberColumn = QStringLiteral("KH_BianHao");
inline const QString WindowName = QStringLiteral("会员信息管理");

// The fields the member list shows, from the member table joined with its category.
extern const QString ListColumns;
QString listFrom();
// The list fields of one member, bound to the member number.
QString listRowStatement();
// Deletes the member with every row of his side tables, and logs it.
bool remove(const QString &number);

// "QH" and the number, padded with zeros to at least six digits.
QString numberFor(qint64 number);
// The number after the highest identity; nothing when the table cannot be read.
std::optional<QString> nextNumber();
// The member with the names of his area and manager; an empty record when
// there is none, nothing when the table cannot be read.
std::optional<QSqlRecord> load(const QString &number);
// The member's name; empty when there is none.
QString memberName(const QString &number);
// The name of a category or area; empty when there is none.
QString attributeName(qint64 id);
// Whether a member other than the one of this number holds the card; nothing
// when the table cannot be read.
std::optional<bool> cardHeldByAnother(const QString &card, const QString &number);

// Number, name, last contact, balance, points, expiry, mobile and password
// hash of the first member whose number (or, when asked, mobile) is the
// text; an empty record when there is none, nothing when the table cannot be read.
std::optional<QSqlRecord> passwordCard(const QString &text, bool mobileToo);
// Sets the member's password hash with its log entry; false unless one member changed.
bool setPassword(const QString &number, const QString &hash, const LogEntry &log);
// Number, name, sex, status, points, balance and remark of the member; an
// empty record when there is none, nothing when the table cannot be read.
std::optional<QSqlRecord> consumptionCard(const QString &number);
} // namespace MemberRecords
