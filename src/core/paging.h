#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <memory>
#include <optional>

// Where a page sits among the rows, so that the next jump can seek by key
// instead of counting its way from the first row.
struct PageAnchor
{
    int page = 0;
    QVariant firstKey;
    QVariant lastKey;
};

// One page of a list: the rows of page PageCurrent of PageSize rows of
// SelectStr from FromStr filtered by WhereStr in OrderByStr order.
// FromStr, SelectStr, FdName and OrderByStr are constant text from code;
// WhereStr holds "?" placeholders whose values are WhereValues, in order.
struct PageRequest
{
    int PageSize = 30;
    int PageCurrent = 1;
    QString FdName;       // unique key column, e.g. "JL_ID"
    QString SelectStr;    // column list or "*"; must include FdName for seeking
    QString FromStr;      // table, possibly with joins
    QString WhereStr;     // condition without WHERE; empty for all rows
    QVariantList WhereValues;
    QString OrderByStr;   // e.g. "JL_ID desc"

    // The caller's count of matching rows, when it has one: deep pages are then
    // read from the far end, and a dense key is sought directly.
    std::optional<qint64> RowCount;
    // The last page the caller showed, for seeking its neighbours.
    std::optional<PageAnchor> Anchor;
};

// One fetched row: its values by place, its field names shared by the rows of
// its page. Reading a value copies nothing (a QSqlRecord copies a field for
// every value read), and a page's rows are made without a record per row.
class PageRecord
{
public:
    PageRecord() = default;
    explicit PageRecord(const QSqlRecord &record);
    PageRecord(std::shared_ptr<const QStringList> names, QVariantList values);
    // The rows a run query has left, sharing their names.
    static QList<PageRecord> readAll(QSqlQuery &query);

    int count() const { return int(m_values.size()); }
    QString fieldName(int index) const;
    // As QSqlRecord: names compare case-insensitively (a server may fold them).
    int indexOf(const QString &name) const;
    // A null value for a place or name the row does not have.
    const QVariant &value(int index) const;
    const QVariant &value(const QString &name) const;

private:
    std::shared_ptr<const QStringList> m_names;
    QVariantList m_values;
};

struct PageResult
{
    bool ok = false;
    QString error;
    QList<PageRecord> rows;
    // The anchor of this page, for the next request.
    std::optional<PageAnchor> anchor;
};

// Page 0, a page past the end or a non-positive page size give an empty page.
PageResult PageShowOne(const QSqlDatabase &db, const PageRequest &request);

// How many rows of `from` (constant text) hold a key under the condition (with
// "?" placeholders, empty for all rows); nothing when the count failed.
std::optional<qint64> PageRowCount(const QSqlDatabase &db, const QString &key, const QString &from,
                                   const QString &condition, const QVariantList &values);

// The row a statement with one bound key finds again (a list refreshing one row):
// an empty optional inside when there is none, nothing when the read failed.
std::optional<std::optional<PageRecord>> PageRowAgain(const QSqlDatabase &db, const QString &statement,
                                                      const QVariant &key);
