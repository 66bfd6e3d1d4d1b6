#pragma once

#include <QList>
#include <QSqlRecord>
#include <QString>
#include <QVariantList>

// The call records of DXPT_KehuLaiDianXiangXi_SJB as the call records window
// lists, handles and deletes them.
namespace CallRecordQueries {

inline const QString Table = QStringLiteral("DXPT_KehuLaiDianXiangXi_SJB");
// The call records window's name, under which its changes are logged.
inline const QString WindowName = QStringLiteral("通话记录管理");

// A condition of the list's search and the values it binds.
struct Filter
{
    QString condition;
    QVariantList values;
};

Filter betweenDays(const QString &start, const QString &end);
Filter onDay(const QString &day);
Filter numberContains(const QString &text);
Filter ofKind(const QString &kind);
Filter ofImportance(const QString &importance);

// False when the query failed; the record is empty without the call.
bool read(qint64 id, QSqlRecord &record);

enum class Handling { NotFound, Failed, Stored };
// The handling, its note and time, with its log entry naming the number.
Handling handle(qint64 id, const QString &handling, const QString &note, const QString &number);

// Deletes the calls and writes their log entry in one transaction; false when it was rolled back.
bool remove(const QList<qint64> &ids);

// The member whose telephone, mobile or fax is the number.
struct Member
{
    bool found = false;
    QString number;
};

// False when the query failed.
bool findMember(const QString &telephone, Member &member);

} // namespace CallRecordQueries
