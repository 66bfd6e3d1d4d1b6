/*
 * Prepares a print by reading the company row from the shop connection and writing the print's
 * header row and detail lines to the LSsjdb connection in one transaction. preparePrint returns
 * the document number used for the print. printSheet hands that number, with the template and
 * prompt, to TGGShiWu::SW_DaYin.
 */
#include "print_preparation.h"

#include "database.h"
#include "print_tables.h"
#include "session.h"
#include "shared_routines.h"
#include "text_formats.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

const QString ModuleName = QStringLiteral("青禾打印模板");
const QString CompanyId = QStringLiteral("GS001");

struct Company
{
    QString shortName;
    QStringList fields;   // 名称, 电话, 传真, 联系人, QQ, 电子信箱, 地址, 说明
};

std::optional<Company> readCompany(QString *error)
{
    // Read from the shop connection, outside the print transaction.
    QSqlQuery query(TTData::instance().Adata());
    if (!Sql::exec(query,
                   QStringLiteral("SELECT GS_JianCheng,GS_MingCheng,GS_DianHua,GS_ChuanZhen,GS_LianXiRen,GS_QQ,"
                                  "GS_Email,GS_DiZhi,GS_ShuoMing FROM XTWH_GongSiJiBenXinXi_SJB WHERE GS_GongSiID=?"),
                   {CompanyId})) {
        *error = query.lastError().text();
        // Only a failed query returns nothing; a missing company row still gives a Company with
        // every field empty.
        return std::nullopt;
    }
    Company company;
    const bool found = query.next();
    company.shortName = found ? query.value(0).toString().trimmed() : QString();
    // Columns 1 to 8 follow the SELECT list, so fields keeps that order.
    for (int column = 1; column <= 8; ++column)
        company.fields << (found ? query.value(column).toString().trimmed() : QString());
    return company;
}

QString quoted(const QString &name)
{
    return QLatin1Char('"') + name + QLatin1Char('"');
}

// The header fields this print sets, in table order, with their values.
QList<std::pair<QString, QString>> headerValues(const PrintSheet &sheet, const Company &company,
                                                const QString &number)
{
    const QStringList fields = PrintTables::headerFields();
    // The first six header fields take fixed values; the next eight take the company fields in
    // order.
    QList<std::pair<QString, QString>> values{{fields.at(0), ModuleName},
                                              {fields.at(1), company.shortName},
                                              {fields.at(2), sheet.subtitle},
                                              {fields.at(3), number},
                                              {fields.at(4), session().CaoZuoYuan},
                                              {fields.at(5), TextFormats::now()}};
    for (int i = 0; i < 8; ++i)
        values << std::pair{fields.at(6 + i), company.fields.at(i)};
    // A remark replaces the last of the eight company fields.
    if (sheet.remark)
        values.last().second = *sheet.remark;
    for (auto it = sheet.contents.begin(); it != sheet.contents.end(); ++it) {
        // Content numbers outside 1..ContentCount are dropped.
        if (it.key() >= 1 && it.key() <= PrintTables::ContentCount)
            values << std::pair{PrintTables::contentField(it.key()), it.value()};
    }
    return values;
}

// The one header row is overwritten in place, so fields this print does not
// set keep the text of the last print.
bool writeHeader(QSqlDatabase &db, const QList<std::pair<QString, QString>> &values)
{
    QSqlQuery query(db);
    // Only the row with the lowest ID is ever written; a failed lookup aborts the print.
    if (!query.exec(QStringLiteral("SELECT \"ID\" FROM %1 ORDER BY \"ID\" LIMIT 1").arg(quoted(PrintTables::HeaderTable))))
        return false;
    const QVariant id = query.next() ? query.value(0) : QVariant();
    QStringList columns;
    QVariantList bound;
    for (const auto &[field, value] : values) {
        columns << quoted(field);
        bound << value;
    }
    if (id.isNull()) {
        // No row yet: it is inserted with one placeholder per field.
        const QString marks = QStringList(columns.size(), QStringLiteral("?")).join(QLatin1Char(','));
        return Sql::exec(query, QStringLiteral("INSERT INTO %1(%2) VALUES(%3)")
                                    .arg(quoted(PrintTables::HeaderTable), columns.join(QLatin1Char(',')), marks),
                         bound);
    }
    // Columns "a","b" join to "a"=?,"b"=?; the row's ID is bound last for the WHERE placeholder.
    return Sql::exec(query, QStringLiteral("UPDATE %1 SET %2 WHERE \"ID\"=?")
                                .arg(quoted(PrintTables::HeaderTable), columns.join(QStringLiteral("=?,")) + QStringLiteral("=?")),
                     bound << id);
}

bool writeLines(QSqlDatabase &db, const QList<QStringList> &lines)
{
    QSqlQuery query(db);
    // Every earlier line is deleted, so the table holds only this print's lines.
    if (!query.exec(QStringLiteral("DELETE FROM ") + quoted(PrintTables::LinesTable)))
        return false;
    QStringList columns;
    for (const QString &field : PrintTables::lineFields())
        columns << quoted(field);
    const QString insert = QStringLiteral("INSERT INTO %1(%2) VALUES(%3)")
                               .arg(quoted(PrintTables::LinesTable), columns.join(QLatin1Char(',')),
                                    QStringList(columns.size(), QStringLiteral("?")).join(QLatin1Char(',')));
    if (!query.prepare(insert))
        return false;
    for (const QStringList &line : lines) {
        // Each line binds ContentCount places: a short line is padded with NULLs and items past
        // ContentCount are ignored.
        for (int i = 0; i < PrintTables::ContentCount; ++i)
            query.bindValue(i, i < line.size() ? QVariant(line.at(i)) : QVariant());
        if (!query.exec())
            return false;
    }
    return true;
}

} // namespace

std::optional<QString> preparePrint(const PrintSheet &sheet, QString *error)
{
    QString reason;
    const std::optional<Company> company = readCompany(&reason);
    QSqlDatabase db = TTData::instance().LSsjdb();
    // The print connection is opened only when the company could be read, so a company error is
    // not overwritten.
    if (company && !db.isOpen() && !db.open())
        reason = db.lastError().text();
    // Reached on a company error, a connection that would not open, or a transaction that could
    // not begin; the first error found is reported.
    if (!company || !db.isOpen() || !db.transaction()) {
        if (error)
            *error = reason.isEmpty() ? db.lastError().text() : reason;
        return std::nullopt;
    }
    // Without a document number of its own, the print gets a TextFormats::stamp() value.
    const QString number = sheet.number.isEmpty() ? TextFormats::stamp() : sheet.number;
    const bool written = writeHeader(db, headerValues(sheet, *company, number))
                         && (sheet.keepLines || writeLines(db, sheet.lines));
    if (written && db.commit())
        return number;
    if (error)
        *error = db.lastError().text();
    // Rolled back whether a write or the commit failed, leaving the earlier header and lines in
    // place.
    db.rollback();
    return std::nullopt;
}

bool printSheet(const PrintSheet &sheet, const QString &MoBan, const QString &TiShi)
{
    const std::optional<QString> number = preparePrint(sheet);
    // True only when the preparation committed and SW_DaYin reports success.
    return number
           && TGGShiWu::SW_DaYin(QStringLiteral("001"), MoBan, QStringLiteral("您好"), TiShi, *number, QString(),
                                 QString());
}
