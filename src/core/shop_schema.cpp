#include "shop_schema.h"

#include "database.h"
#include "messages.h"
#include "text_formats.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>

namespace {

QString scriptFor(const QSqlDatabase &db)
{
    const bool server = SqlDialect::of(db).kind() == DatabaseKind::PostgreSQL;
    QFile file(server ? QStringLiteral(":/sql/postgresql.sql") : QStringLiteral(":/sql/sqlite.sql"));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

bool seedCompany(const QSqlDatabase &db)
{
    QSqlQuery query(db);
    return Sql::exec(query,
                     QStringLiteral("INSERT INTO XTWH_GongSiJiBenXinXi_SJB(GS_GongSiID,GS_XianJin,GS_YinLian,"
                                    "GS_WeiXin,GS_ZhiFuBao,GS_QiTa,GS_ShiJian) VALUES(?,0,0,0,0,0,?)"),
                     {QStringLiteral("GS001"), TextFormats::now()});
}

} // namespace

namespace ShopSchema {

bool isPresent(const QSqlDatabase &db)
{
    return db.tables().contains(QStringLiteral("XTWH_GongSiJiBenXinXi_SJB"), Qt::CaseInsensitive);
}

bool create(const QSqlDatabase &db, QString *error)
{
    QSqlDatabase connection = db;
    QSqlQuery begin(connection);
    if (!begin.exec(SqlDialect::of(db).beginWrite())) {
        if (error)
            *error = begin.lastError().text();
        return false;
    }
    const bool ok = Sql::runScript(db, scriptFor(db), error) && seedCompany(db);
    QSqlQuery end(connection);
    if (ok && end.exec(QStringLiteral("COMMIT")))
        return true;
    if (error && error->isEmpty())
        *error = end.lastError().text();
    end.exec(QStringLiteral("ROLLBACK"));
    return false;
}

bool ensure(const QSqlDatabase &db)
{
    if (isPresent(db))
        return true;
    const bool server = SqlDialect::of(db).kind() == DatabaseKind::PostgreSQL;
    if (server && !Messages::ask(QStringLiteral("当前数据库中没有本系统的数据表，是否现在创建？")))
        return false;
    QString error;
    if (create(db, &error))
        return true;
    Messages::warning(QStringLiteral("数据表创建失败：") + error);
    return false;
}

} // namespace ShopSchema
