/*
 * Reads and writes the employee table on the TTData::instance().Adata() connection: it builds the
 * list and pick-list queries, deletes an employee together with his dependent rows, proposes the
 * next free employee ID and inserts the first administrator. Reads return std::nullopt when a
 * statement fails, so callers can tell a failed read from an empty one. nextId calls idTaken once
 * for each candidate ID, and insertUnlogged goes through a Posting that must be open, run and then
 * commit, in that order.
 */
#include "employee_records.h"

#include "database.h"
#include "posting.h"

#include <QSqlQuery>
#include <QStringList>

namespace {

// It has no WHERE or ORDER BY, so list and listRowStatement can each add their own.
const QString ListQuery = QStringLiteral(
    "SELECT YG_ID,YG_YuanGongID,YG_XingMing,YG_XingBie,YG_MinZu,YG_DianHua,YG_ShouJi,YG_QQ,YG_Email,"
    "YG_ShenFenZheng,YG_DiZhi,YG_ZaiZhiQingKuang,YG_RiQi FROM YGZL_YuanGongJibenXinXi_SJB");

// Has three results: true when some row already holds the employee ID, false when none does, and
// nullopt when the lookup fails. This lets nextId stop on an error instead of treating it as a
// free ID.
std::optional<bool> idTaken(const QString &id)
{
    QSqlQuery query(TTData::instance().Adata());
    if (!Sql::exec(query, QStringLiteral("SELECT YG_ID FROM %1 WHERE %2=?").arg(EmployeeRecords::Table, EmployeeRecords::IdColumn),
                   {id}))
        return std::nullopt;
    return query.next();
}

} // namespace

namespace EmployeeRecords {

std::optional<QList<PageRecord>> list(const QString &condition, const QVariantList &values)
{
    // The condition is appended after WHERE as it stands. Its placeholders must match the order of
    // values, which are bound and never spliced into the text.
    QString statement = ListQuery;
    if (!condition.isEmpty())
        statement += QStringLiteral(" WHERE ") + condition;
    statement += QStringLiteral(" ORDER BY YG_ID");
    QSqlQuery query(TTData::instance().Adata());
    if (!Sql::exec(query, statement, values))
        return std::nullopt;
    return PageRecord::readAll(query);
}

// ID and name are searched run together, so a text spanning the end of the
// ID and the start of the name matches too.
std::optional<QList<QSqlRecord>> pickList(const QString &text)
{
    const SqlDialect dialect = TTData::instance().dialect();
    QString statement =
        QStringLiteral("SELECT YG_YuanGongID,YG_XingMing,YG_ZaiZhiQingKuang,YG_BeiZhu FROM YGZL_YuanGongJibenXinXi_SJB");
    QVariantList values;
    if (!text.isEmpty()) {
        statement += QStringLiteral(" WHERE ")
                     + dialect.containsCondition(dialect.concat({QStringLiteral("YG_YuanGongID"), QStringLiteral("YG_XingMing")}));
        values << SqlDialect::containsPattern(text);
    }
    QSqlQuery query(TTData::instance().Adata());
    if (!Sql::exec(query, statement + QStringLiteral(" ORDER BY YG_ID"), values))
        return std::nullopt;
    QList<QSqlRecord> rows;
    while (query.next())
        rows << query.record();
    return rows;
}

QString listRowStatement()
{
    // The caller binds the one placeholder to the employee ID.
    return ListQuery + QStringLiteral(" WHERE YG_YuanGongID = ?");
}

// His journal, log and permission rows go with him, all or none.
bool remove(const QString &id)
{
    return RecordWrites::remove({{QStringLiteral("YGZL_YuanGongShouZhi_SJB"), QStringLiteral("SH_YuanGongID")},
                                 {QStringLiteral("YGZL_YuanGongCaoZuoJiLu_SJB"), QStringLiteral("JL_YuanGongID")},
                                 {QStringLiteral("YGZL_YuanGongCaoZuoQuanXian_SJB"), QStringLiteral("QX_YuanGongID")},
                                 {Table, IdColumn}},
                                id,
                                {WindowName, QStringLiteral("删除员工信息"), QStringLiteral("删除成功"),
                                 QStringLiteral("删除员工信息")});
}

QString idFor(qint64 number)
{
    // The width of 3 is a minimum: 7 gives "YG007" and 1234 gives "YG1234".
    return QStringLiteral("YG%1").arg(number, 3, 10, QLatin1Char('0'));
}

std::optional<QString> nextId()
{
    const std::optional<qint64> first = RecordWrites::nextIdentity(Table, QStringLiteral("YG_ID"));
    if (!first)
        return std::nullopt;
    // Steps up from the identity until a formatted ID is free. For example, if first is 5 and
    // "YG005" was typed by hand, the loop goes on to "YG006". The loop has no upper bound, and any
    // failed lookup ends it with nullopt.
    for (qint64 next = *first;; ++next) {
        const std::optional<bool> taken = idTaken(idFor(next));
        if (!taken)
            return std::nullopt;
        if (!*taken)
            return idFor(next);
    }
}

bool insertUnlogged(const RecordValues &values)
{
    QStringList columns;
    QVariantList bound;
    // Columns and bound values are collected in the same order, so each "?" lines up with its
    // column. Three columns give "VALUES(?,?,?)".
    for (const auto &[column, value] : values) {
        columns << column;
        bound << value;
    }
    Posting posting;
    // Because of short-circuit evaluation, commit is reached only when the posting opened and the
    // insert ran.
    return posting.isOpen()
           && posting.run(QStringLiteral("INSERT INTO %1(%2) VALUES(%3)")
                              .arg(Table, columns.join(QLatin1Char(',')),
                                   QStringList(columns.size(), QStringLiteral("?")).join(QLatin1Char(','))),
                          bound)
           && posting.commit();
}

} // namespace EmployeeRecords
