/*
 * Reads, grants and withdraws rows of the employee permission table. granted queries the Adata
 * connection directly. grant runs inside StaffRecords::write with its log entry and hands the
 * query to grantMissing once for each function. withdraw and clear delegate to
 * StaffRecords::removeEach and RecordWrites::remove.
 */
#include "permission_records.h"

#include "database.h"
#include "staff_records.h"

#include <QSqlQuery>

namespace {

const QString Table = QStringLiteral("YGZL_YuanGongCaoZuoQuanXian_SJB");

// Looks for a row with the same employee, group and name. If one exists it returns true without
// inserting; otherwise it inserts a row with QX_QuanXianID "1". The single query object serves
// both statements, and a failure of either returns false.
bool grantMissing(QSqlQuery &query, const QString &employee, const PermissionRecords::Function &function)
{
    if (!Sql::exec(query,
                   QStringLiteral("SELECT ID FROM YGZL_YuanGongCaoZuoQuanXian_SJB WHERE QX_YuanGongID = ? "
                                  "AND QX_CaoZuoMingCheng = ? AND QX_QuanXianMingCheng = ?"),
                   {employee, function.group, function.name}))
        return false;
    if (query.next())
        return true;
    return Sql::exec(query,
                     QStringLiteral("INSERT INTO YGZL_YuanGongCaoZuoQuanXian_SJB(QX_YuanGongID,QX_CaoZuoMingCheng,"
                                    "QX_QuanXianMingCheng,QX_QuanXianID) VALUES(?,?,?,?)"),
                     {employee, function.group, function.name, QStringLiteral("1")});
}

} // namespace

namespace PermissionRecords {

std::optional<QList<Granted>> granted(const QString &employee, const QString &group)
{
    QSqlQuery query(TTData::instance().Adata());
    // Rows come back in ascending ID order, each as the row ID and the function name.
    if (!Sql::exec(query,
                   QStringLiteral("SELECT ID,QX_QuanXianMingCheng FROM YGZL_YuanGongCaoZuoQuanXian_SJB "
                                  "WHERE QX_YuanGongID = ? AND QX_CaoZuoMingCheng = ? ORDER BY ID"),
                   {employee, group}))
        return std::nullopt;
    QList<Granted> rows;
    while (query.next())
        rows.append({query.value(0).toString(), query.value(1).toString()});
    return rows;
}

// Granting is additive: a function gets its row unless it has one.
bool grant(const QString &employee, const QList<Function> &functions, const LogEntry &log)
{
    return StaffRecords::write(
        [&](QSqlQuery &query) {
            // Stops at the first failed function, and the rest are not tried. A function listed
            // twice is inserted once, because the second check runs on the same query and finds
            // the row the first check just added.
            for (const Function &function : functions) {
                if (!grantMissing(query, employee, function))
                    return false;
            }
            return true;
        },
        log);
}

bool withdraw(const QList<qint64> &ids, const LogEntry &log)
{
    return StaffRecords::removeEach(Table, QStringLiteral("ID"), ids, log);
}

bool clear(const QString &employee, const LogEntry &log)
{
    // Removes every row whose QX_YuanGongID equals the employee.
    return RecordWrites::remove({{Table, QStringLiteral("QX_YuanGongID")}}, employee, log);
}

} // namespace PermissionRecords
