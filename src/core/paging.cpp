/*
 * Fetches one page of a query's rows while avoiding long OFFSET walks for deep pages. PageShowOne
 * starts from a plain OFFSET read from the first row. It compares that read with a key seek from
 * the caller's anchor and a backward read from the far end, and keeps whichever skips the fewest
 * rows. A page that is still deep is then sought directly on a gap-free key, or reached through a
 * one-row key probe. Each fetch becomes one prepared statement: the request's text, an extra key
 * condition, and LIMIT and OFFSET bound last. Rows come back as PageRecords sharing one name list,
 * and the result carries an anchor for the next request.
 */
#include "paging.h"

#include "database.h"
#include "sql_dialect.h"

#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <limits>

namespace {

// Paging by key works when the list is ordered by its key column alone.
struct KeyOrder
{
    // True only when OrderByStr names FdName and nothing else, with at most one ASC or DESC after
    // it.
    bool byKey = false;
    bool descending = false;
};

// The order text is split on whitespace after simplified(), so "jl_id   DESC" with FdName "JL_ID"
// gives {true, true}. "JL_ID desc, X" has three words and gives {false, false}.
KeyOrder keyOrder(const PageRequest &request)
{
    const QStringList words = request.OrderByStr.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.isEmpty() || words.size() > 2 || words.at(0).compare(request.FdName, Qt::CaseInsensitive) != 0)
        return {};
    if (words.size() == 1)
        return {true, false};
    // Lowercased, so ASC, Asc and asc are all accepted; any other second word disables key paging.
    const QString direction = words.at(1).toLower();
    if (direction != QLatin1String("asc") && direction != QLatin1String("desc"))
        return {};
    return {true, direction == QLatin1String("desc")};
}

// A plain table name: no joins, so the key's MIN and MAX describe the rows.
bool isPlainTable(const QString &from)
{
    const QString trimmed = from.trimmed();
    // Any space, for a join or an alias, makes the FROM text not plain; empty text is not plain
    // either.
    return !trimmed.isEmpty() && !trimmed.contains(QLatin1Char(' '));
}

struct Fetch
{
    QString extraCondition;     // added to WhereStr with AND
    QVariantList extraValues;
    // Only set by fetches that require key order, so orderText can replace the order by the bare
    // key in the opposite direction.
    bool reversed = false;      // read in the opposite order, then turned round
    qint64 offset = 0;
    qint64 limit = 0;
};

QString orderText(const PageRequest &request, const KeyOrder &order, bool reversed)
{
    // An unreversed fetch keeps the caller's ORDER BY text verbatim, whatever it orders by.
    if (!reversed)
        return request.OrderByStr;
    return request.FdName + (order.descending ? QStringLiteral(" ASC") : QStringLiteral(" DESC"));
}

QString statementFor(const PageRequest &request, const KeyOrder &order, const Fetch &fetch,
                     const SqlDialect &dialect)
{
    QStringList conditions;
    // Parenthesised so that an OR inside WhereStr cannot bind across the AND that joins the
    // fetch's extra condition.
    if (!request.WhereStr.trimmed().isEmpty())
        conditions << QLatin1Char('(') + request.WhereStr + QLatin1Char(')');
    if (!fetch.extraCondition.isEmpty())
        conditions << fetch.extraCondition;
    QString statement = QStringLiteral("SELECT %1 FROM %2").arg(request.SelectStr, request.FromStr);
    if (!conditions.isEmpty())
        statement += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    const QString orderBy = orderText(request, order, fetch.reversed);
    if (!orderBy.trimmed().isEmpty())
        statement += QStringLiteral(" ORDER BY ") + orderBy;
    // The placeholders run in this order: WhereStr's, the extra condition's, then the dialect's
    // LIMIT and OFFSET. valuesFor must append its values in the same order.
    return statement + dialect.boundLimit();
}

// The values of a fetch's statement: the condition's, the fetch's own, then LIMIT and OFFSET.
QVariantList valuesFor(const PageRequest &request, const Fetch &fetch)
{
    return request.WhereValues + fetch.extraValues + SqlDialect::boundLimitValues(fetch.limit, fetch.offset);
}

// Seeks relative to a known page: rows after its last key or before its first.
std::optional<Fetch> fromAnchor(const PageRequest &request, const KeyOrder &order, qint64 page)
{
    // Needs an anchor from a positive page and a key-only order; only firstKey is checked for
    // null.
    if (!request.Anchor || !order.byKey || request.Anchor->page <= 0 || request.Anchor->firstKey.isNull())
        return std::nullopt;
    const PageAnchor &anchor = *request.Anchor;
    const QString beyond = order.descending ? QStringLiteral("<") : QStringLiteral(">");
    const QString before = order.descending ? QStringLiteral(">") : QStringLiteral("<");
    // Forward seek. With the anchor on page 5, a request for page 7 and PageSize 30, rows after
    // page 5's lastKey begin page 6, so (7-5-1)*30 = 30 rows are skipped.
    if (page > anchor.page)
        return Fetch{QStringLiteral("%1 %2 ?").arg(request.FdName, beyond), {anchor.lastKey}, false,
                     (page - anchor.page - 1) * request.PageSize, request.PageSize};
    // Backward seek. Rows before the anchor's firstKey are read in reverse, so from anchor page 5
    // the page-3 request skips (5-3-1)*30 = 30 rows and runFetch turns the result round.
    if (page < anchor.page)
        return Fetch{QStringLiteral("%1 %2 ?").arg(request.FdName, before), {anchor.firstKey}, true,
                     (anchor.page - page - 1) * request.PageSize, request.PageSize};
    // The anchor's own page is re-read from its first key inclusive with no offset, so a refresh
    // picks up rows that changed on it.
    return Fetch{QStringLiteral("%1 %2= ?").arg(request.FdName, beyond), {anchor.firstKey}, false, 0,
                 request.PageSize};
}

// With a known count, a page in the back half is read backwards from the end.
std::optional<Fetch> fromEnd(const PageRequest &request, const KeyOrder &order, qint64 offset)
{
    if (!request.RowCount || !order.byKey)
        return std::nullopt;
    // With RowCount 1000, PageSize 30 and page 33, offset is 960, remaining 40, limit 30. The
    // reversed read skips 10 rows from the end and takes rows 989 down to 960. The last page
    // (offset 990) gives limit 10 and skips nothing.
    const qint64 remaining = *request.RowCount - offset;
    const qint64 limit = std::min<qint64>(request.PageSize, remaining);
    return Fetch{{}, {}, true, remaining - limit, limit};
}

// An unfiltered table whose keys have no gaps holds the n-th row at key
// MIN + n (or MAX - n): the page is sought directly. The density is checked
// first, by two index probes, so that a table with gaps costs nothing more.
std::optional<Fetch> fromDenseKey(const QSqlDatabase &db, const PageRequest &request, const KeyOrder &order,
                                  qint64 offset)
{
    // Applies only with a known count, a key-only order, no WHERE text and a plain table, because
    // the count must cover every row.
    if (!request.RowCount || !order.byKey || !request.WhereStr.trimmed().isEmpty()
        || !isPlainTable(request.FromStr))
        return std::nullopt;
    const QString key = request.FdName;
    // MIN and MAX in separate subqueries: each is one index probe, together
    // SQLite would scan the table.
    QSqlQuery *query = Sql::prepared(db, QStringLiteral("SELECT (SELECT MIN(%1) FROM %2), (SELECT MAX(%1) FROM %2)")
                                             .arg(key, request.FromStr.trimmed()));
    // A failed or empty probe just leaves this path untried.
    if (!Sql::run(query, {}) || !query->next()) {
        if (query)
            query->finish();
        return std::nullopt;
    }
    bool minOk = false;
    bool maxOk = false;
    // A non-numeric key, or a NULL from an empty table, fails toLongLong and rules the dense seek
    // out.
    const qint64 first = query->value(0).toLongLong(&minOk);
    const qint64 last = query->value(1).toLongLong(&maxOk);
    query->finish();
    // With MIN 1, MAX 1000 and RowCount 1000, the span 1000-1+1 equals the count, so no key is
    // missing. Any gap makes the span larger than the count.
    if (!minOk || !maxOk || last - first + 1 != *request.RowCount)
        return std::nullopt;
    if (order.descending)
        return Fetch{QStringLiteral("%1 <= ?").arg(key), {last - offset}, false, 0, request.PageSize};
    // Ascending: with MIN 1 and offset 60, the page starts at key 61.
    return Fetch{QStringLiteral("%1 >= ?").arg(key), {first + offset}, false, 0, request.PageSize};
}

qint64 cost(const std::optional<Fetch> &fetch)
{
    // Cost is the number of rows skipped; an absent candidate costs the maximum, so it is never
    // chosen.
    return fetch ? fetch->offset : std::numeric_limits<qint64>::max();
}

PageResult runFetch(const QSqlDatabase &db, const PageRequest &request, const KeyOrder &order,
                    const Fetch &fetch)
{
    PageResult result;
    // Kept prepared, LIMIT and OFFSET bound: a list asks the same few statements
    // again and again however deep it pages, and a server then plans them once.
    QSqlQuery *query = Sql::prepared(db, statementFor(request, order, fetch, SqlDialect::of(db)));
    if (!Sql::run(query, valuesFor(request, fetch))) {
        // A null query means the statement could not be prepared, so there is no driver error to
        // report.
        result.error = query ? query->lastError().text() : QStringLiteral("cannot prepare the page query");
        return result;
    }
    result.rows = PageRecord::readAll(*query);
    query->finish();
    // A reversed read comes back in the opposite order, so it is turned round to the request's
    // order before the anchor is taken from it.
    if (fetch.reversed)
        std::reverse(result.rows.begin(), result.rows.end());
    result.ok = true;
    return result;
}

// A deep page by plain OFFSET walks whole rows. Walking the key alone to the
// page's first key, then reading the page from that key, touches far less
// (a deferred join). Nothing when the key lookup failed.
std::optional<Fetch> fromFirstKey(const QSqlDatabase &db, const PageRequest &request, const KeyOrder &order,
                                  const Fetch &fetch, QString *error)
{
    // The probe keeps every condition, order and offset of the fetch but selects only the key and
    // reads one row. Its result is the key of the page's first row.
    PageRequest keyOnly = request;
    keyOnly.SelectStr = request.FdName;
    const Fetch probe{fetch.extraCondition, fetch.extraValues, fetch.reversed, fetch.offset, 1};
    QSqlQuery *query = Sql::prepared(db, statementFor(keyOnly, order, probe, SqlDialect::of(db)));
    // valuesFor uses the original request, whose WhereValues keyOnly shares unchanged.
    if (!Sql::run(query, valuesFor(request, probe))) {
        *error = query ? query->lastError().text() : QStringLiteral("cannot prepare the key query");
        return std::nullopt;
    }
    const QVariant firstKey = query->next() ? query->value(0) : QVariant();
    query->finish();
    if (firstKey.isNull())
        return Fetch{QStringLiteral("1=0"), {}, false, 0, 0};
    // This is the direction the statement actually reads in. For example, a descending order read
    // reversed runs ascending, so the page is the rows >= the probed key.
    const bool ascending = order.descending == fetch.reversed;
    QString condition = QStringLiteral("%1 %2 ?").arg(request.FdName, ascending ? QStringLiteral(">=")
                                                                                 : QStringLiteral("<="));
    // An anchor's key bound is kept, ANDed before the new condition, and its values stay ahead of
    // firstKey to match placeholder order.
    if (!fetch.extraCondition.isEmpty())
        condition = fetch.extraCondition + QStringLiteral(" AND ") + condition;
    // The key condition now positions the read at the page's first row, so the offset drops to 0
    // while limit and reversal are kept.
    return Fetch{condition, fetch.extraValues + QVariantList{firstKey}, fetch.reversed, 0, fetch.limit};
}

void setAnchor(PageResult &result, const PageRequest &request)
{
    // No anchor for an empty page, or when the key column is not among the selected fields.
    if (result.rows.isEmpty() || result.rows.first().indexOf(request.FdName) < 0)
        return;
    // The keys are taken after any reversal, so firstKey and lastKey follow the request's order
    // for PageCurrent.
    result.anchor = PageAnchor{request.PageCurrent, result.rows.first().value(request.FdName),
                               result.rows.last().value(request.FdName)};
}

} // namespace

PageRecord::PageRecord(const QSqlRecord &record)
{
    // A record built from a QSqlRecord gets a name list of its own, shared with no other row.
    auto names = std::make_shared<QStringList>();
    for (int i = 0; i < record.count(); ++i) {
        *names << record.fieldName(i);
        m_values << record.value(i);
    }
    m_names = std::move(names);
}

PageRecord::PageRecord(std::shared_ptr<const QStringList> names, QVariantList values)
    : m_names(std::move(names))
    , m_values(std::move(values))
{
}

QList<PageRecord> PageRecord::readAll(QSqlQuery &query)
{
    // The field names are read once from the query and shared by every row; each row then copies
    // its values by index only.
    const QSqlRecord shape = query.record();
    auto names = std::make_shared<QStringList>();
    for (int i = 0; i < shape.count(); ++i)
        *names << shape.fieldName(i);
    QList<PageRecord> rows;
    while (query.next()) {
        QVariantList values;
        values.reserve(names->size());
        for (int i = 0; i < names->size(); ++i)
            values << query.value(i);
        rows << PageRecord(names, std::move(values));
    }
    return rows;
}

QString PageRecord::fieldName(int index) const
{
    // A default-constructed record, or an index out of range, gives an empty name.
    return m_names && index >= 0 && index < m_names->size() ? m_names->at(index) : QString();
}

int PageRecord::indexOf(const QString &name) const
{
    if (!m_names)
        return -1;
    for (int i = 0; i < m_names->size(); ++i) {
        // Linear and case-insensitive; with duplicate names the first one wins.
        if (m_names->at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

const QVariant &PageRecord::value(int index) const
{
    // A function-local static gives a stable reference to return for any missing place, including
    // the -1 that indexOf gives for an unknown name.
    static const QVariant none;
    return index >= 0 && index < m_values.size() ? m_values.at(index) : none;
}

const QVariant &PageRecord::value(const QString &name) const
{
    return value(indexOf(name));
}

PageResult PageShowOne(const QSqlDatabase &db, const PageRequest &request)
{
    PageResult result;
    // A non-positive size or page is answered as a successful empty page without touching the
    // database.
    if (request.PageSize <= 0 || request.PageCurrent <= 0) {
        result.ok = true;
        return result;
    }
    // Widened before multiplying, since page times size can pass the int range (100000 * 30000
    // does).
    const qint64 offset = qint64(request.PageCurrent - 1) * request.PageSize;
    // With a known count, a page at or past the end is empty, and no query runs.
    if (request.RowCount && offset >= *request.RowCount) {
        result.ok = true;
        return result;
    }

    const KeyOrder order = keyOrder(request);
    const Fetch fromStart{{}, {}, false, offset, request.PageSize};
    Fetch best = fromStart;
    for (const std::optional<Fetch> &candidate : {fromAnchor(request, order, request.PageCurrent),
                                                  fromEnd(request, order, offset)}) {
        // A candidate replaces the current best only when it skips strictly fewer rows; on a tie
        // the earlier one stays (start, then anchor).
        if (cost(candidate) < best.offset)
            best = *candidate;
    }
    // Tried only when the best fetch still skips more than a page. When the key is dense, this
    // fetch wins outright, since it skips nothing.
    if (best.offset > request.PageSize) {
        if (const std::optional<Fetch> dense = fromDenseKey(db, request, order, offset)) {
            result = runFetch(db, request, order, *dense);
            setAnchor(result, request);
            return result;
        }
    }
    // Only a key-only order allows the probe. When the probe query fails, result.error is already
    // set and ok stays false.
    if (best.offset > request.PageSize && order.byKey) {
        const std::optional<Fetch> deferred = fromFirstKey(db, request, order, best, &result.error);
        if (!deferred)
            return result;
        best = *deferred;
    }
    result = runFetch(db, request, order, best);
    setAnchor(result, request);
    return result;
}

std::optional<qint64> PageRowCount(const QSqlDatabase &db, const QString &key, const QString &from,
                                   const QString &condition, const QVariantList &values)
{
    // COUNT of the key column counts only rows whose key is not NULL. The condition is appended
    // without parentheses.
    QString statement = QStringLiteral("SELECT COUNT(%1) FROM %2").arg(key, from);
    if (!condition.isEmpty())
        statement += QStringLiteral(" WHERE ") + condition;
    QSqlQuery *query = Sql::prepared(db, statement);
    // Both a failed statement and a missing row come back as no count.
    if (!Sql::run(query, values) || !query->next()) {
        if (query)
            query->finish();
        return std::nullopt;
    }
    const qint64 rows = query->value(0).toLongLong();
    query->finish();
    return rows;
}

std::optional<std::optional<PageRecord>> PageRowAgain(const QSqlDatabase &db, const QString &statement,
                                                      const QVariant &key)
{
    QSqlQuery query(db);
    // A failed execution is the outer empty optional.
    if (!Sql::exec(query, statement, {key}))
        return std::nullopt;
    // No matching row: the inner optional is empty. Only the first row is taken when there are
    // several.
    if (!query.next())
        return std::optional<PageRecord>();
    return std::optional(PageRecord(query.record()));
}
