/*
 * Reads the schema from the engine's own catalog and turns it into sorted text lines, so that two
 * databases can be compared by comparing two string lists. describe picks the SQLite or the
 * PostgreSQL queries by the connection's dialect. Each set lists columns first and then indexes,
 * through the shared rows helper. The final sort makes the result independent of the order in
 * which the catalog returns its rows.
 */
#include "schema_catalog.h"

#include "sql_dialect.h"

#include <QSqlQuery>

namespace SchemaCatalog {

namespace {

// Joins the first columns fields of each result row with '|', so seven fields become one line. A
// statement that fails yields a single line naming it, so a comparison fails visibly instead of
// two unreadable catalogs matching as empty.
QStringList rows(const QSqlDatabase &db, const QString &statement, int columns)
{
    QStringList lines;
    QSqlQuery query(db);
    if (!query.exec(statement))
        return {QStringLiteral("catalog unreadable: ") + statement};
    while (query.next()) {
        QStringList fields;
        for (int i = 0; i < columns; ++i)
            fields << query.value(i).toString();
        lines << fields.join(QLatin1Char('|'));
    }
    return lines;
}

QStringList describeSqlite(const QSqlDatabase &db)
{
    QStringList lines = rows(db,
                             QStringLiteral("SELECT 'column', lower(m.name), lower(c.name), upper(c.type), c.\"notnull\", "
                                            "COALESCE(c.dflt_value,''), c.pk FROM sqlite_master m, pragma_table_info(m.name) c "
                                            "WHERE m.type='table' AND m.name NOT LIKE 'sqlite_%'"),
                             7);
    // origin='c' keeps only indexes made by CREATE INDEX, leaving out those SQLite builds itself
    // for primary keys and UNIQUE constraints.
    lines += rows(db,
                  QStringLiteral("SELECT 'index', lower(m.name), lower(l.name), l.\"unique\", "
                                 "(SELECT group_concat(lower(i.name), ',') FROM pragma_index_info(l.name) i) "
                                 "FROM sqlite_master m, pragma_index_list(m.name) l WHERE m.type='table' "
                                 "AND m.name NOT LIKE 'sqlite_%' AND l.origin='c'"),
                  5);
    return lines;
}

QStringList describePostgresql(const QSqlDatabase &db)
{
    QStringList lines = rows(db,
                             QStringLiteral("SELECT 'column', lower(table_name), lower(column_name), data_type, is_nullable, "
                                            "COALESCE(column_default,''), is_identity FROM information_schema.columns "
                                            "WHERE table_schema='public'"),
                             7);
    // A PostgreSQL index is described by its whole definition in lowercase, so its line has four
    // fields where SQLite's has five.
    lines += rows(db,
                  QStringLiteral("SELECT 'index', lower(tablename), lower(indexname), lower(indexdef) FROM pg_indexes "
                                 "WHERE schemaname='public'"),
                  4);
    return lines;
}

} // namespace

QStringList describe(const QSqlDatabase &db)
{
    QStringList lines = SqlDialect::of(db).kind() == DatabaseKind::PostgreSQL ? describePostgresql(db)
                                                                              : describeSqlite(db);
    lines.sort();
    return lines;
}

} // namespace SchemaCatalog
