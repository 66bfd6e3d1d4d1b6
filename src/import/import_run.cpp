/*
 * Runs one import batch. runImport collects each row's trimmed number and looks up, in chunks,
 * which numbers the table already holds. check then turns every row into either a problem or a
 * list of target values, claiming each accepted number so the sheet cannot repeat itself.
 * insertAll writes the good rows inside one Posting and commits only when every insert and the log
 * entry succeed. A cancel or any failure rolls the whole batch back and logs the abandoned run in
 * a posting of its own. ImportOutcome turns the checked rows into lines and counts, and the hooks
 * let the caller cancel, follow progress and supply stored passwords.
 */
#include "import_run.h"

#include "database.h"
#include "money.h"
#include "password_hash.h"
#include "posting.h"
#include "shared_routines.h"
#include "text_formats.h"

#include <QSet>
#include <QSqlError>
#include <QSqlQuery>

#include <atomic>

namespace {

const QString Duplicate = QStringLiteral("当前编号已存在");
const QString BadData = QStringLiteral("数据错误");
const QString Cancelled = QStringLiteral("导入已取消，没有导入任何数据");
const QString RolledBack = QStringLiteral("导入未完成，已全部撤销，没有导入任何数据");
// Numbers looked up per statement; well below every engine's limit of bound values.
constexpr int LookupChunk = 500;
// Row numbers named in the failure headline; the log below lists them all.
constexpr int HeadlineRows = 10;

// A row as the check left it: its problem, or the values to insert.
struct CheckedRow
{
    const ImportRow *row = nullptr;
    QString problem;
    QVariantList values;
};

// "第 6 行 <编号名称>"
QString rowName(const ImportRow &row)
{
    // Sheet row 6 with staged values "A01" and "Pen" gives "第 6 行 <A01Pen>". Missing values read
    // as empty.
    return QStringLiteral("第 ") + QString::number(row.sheetRow) + QStringLiteral(" 行 <") + row.values.value(0)
           + row.values.value(1) + QLatin1Char('>');
}

QString label(const ImportRow &row)
{
    return rowName(row) + QStringLiteral("----");
}

// What a database refusal means to the shop, never the driver's own words.
// SQLite reports every failed step as a connection error: only a server's
// connection can be lost.
QString reasonOf(const QSqlDatabase &db, const QSqlError &error)
{
    // Both texts are joined so a sign found in either one counts. The checks run in order, so a
    // text mentioning both "locked" and "unique" is reported as a lock.
    const QString text = error.databaseText() + QLatin1Char(' ') + error.driverText();
    const auto mentions = [&text](const char *sign) { return text.contains(QLatin1String(sign), Qt::CaseInsensitive); };
    // A lost connection is only considered on PostgreSQL, so an SQLite message mentioning
    // "connection" falls through to the later checks.
    if (SqlDialect::of(db).kind() == DatabaseKind::PostgreSQL && (ServerConnection::isLost(error) || mentions("connection")))
        return QStringLiteral("与数据库服务器的连接中断");
    if (mentions("locked") || mentions("busy"))
        return QStringLiteral("数据库正被其他操作占用，请稍后再试");
    if (mentions("disk") || mentions("space") || mentions("full"))
        return QStringLiteral("磁盘空间不足");
    if (mentions("unique") || mentions("duplicate"))
        return QStringLiteral("编号与已有数据重复");
    if (mentions("read-only") || mentions("readonly") || mentions("permission"))
        return QStringLiteral("数据库不允许写入");
    return QStringLiteral("数据库拒绝写入");
}

// "%10.0f" rounds the number itself; rounding to cents first would turn 2.495 into 3.
QString wholeText(const QString &text)
{
    QString trimmed = text.trimmed();
    const qsizetype point = trimmed.indexOf(QLatin1Char('.'));
    if (point >= 0)
        trimmed.truncate(point + 2);
    // Unreadable text becomes zero here. formatted only calls this after Money::parse has accepted
    // the text.
    return Money::parse(trimmed).value_or(Money()).toWholeString();
}

// The value a sheet text is written as; nothing when a number does not read.
// An empty number cell counts as 0.
std::optional<QString> formatted(const QString &text, ImportFormat format)
{
    if (format == ImportFormat::Text)
        return text.trimmed();
    if (text.trimmed().isEmpty())
        return format == ImportFormat::Money ? Money().toString() : Money().toWholeString();
    const std::optional<Money> value = Money::parse(text);
    if (!value)
        return std::nullopt;
    // Whole numbers are rebuilt from the original text by wholeText, not from the parsed value, so
    // that cent rounding never takes part.
    return format == ImportFormat::Money ? value->toString() : wholeText(text);
}

std::optional<QVariantList> targetValues(const ImportKind &kind, const QString &categoryId, const ImportRow &row,
                                         const QString &time, const QString &date)
{
    // The values line up one to one with kind.targets, so they bind to the INSERT placeholders by
    // position.
    QVariantList values;
    for (const ImportTarget &target : kind.targets) {
        switch (target.source) {
        case ImportSource::Category:
            values << categoryId;
            break;
        case ImportSource::Sheet: {
            const std::optional<QString> value = formatted(row.values.value(target.sheetColumn), target.format);
            if (!value)
                return std::nullopt;
            values << *value;
            break;
        }
        case ImportSource::InitialPassword:
            // This keeps the position. insertRows fills it just before the row's insert, so the
            // password hook runs only for rows that are really written.
            values << QString();    // set as the row goes in
            break;
        case ImportSource::Time:
            values << time;
            break;
        case ImportSource::Date:
            values << date;
            break;
        }
    }
    return values;
}

std::optional<QSet<QString>> existingNumbers(const QSqlDatabase &db, const ImportKind &kind,
                                             const QStringList &numbers)
{
    QSet<QString> found;
    QSqlQuery query(db);
    // Each result set is walked once, so no backward scrolling is needed.
    query.setForwardOnly(true);
    for (qsizetype start = 0; start < numbers.size(); start += LookupChunk) {
        const QStringList chunk = numbers.mid(start, LookupChunk);
        const QString marks = QStringList(chunk.size(), QStringLiteral("?")).join(QLatin1Char(','));
        // Column and table names are spliced into the text; the numbers themselves are bound.
        if (!Sql::exec(query, QStringLiteral("SELECT %1 FROM %2 WHERE %1 IN (%3)").arg(kind.keyColumn, kind.table, marks),
                       QVariantList(chunk.cbegin(), chunk.cend())))
            return std::nullopt;
        while (query.next())
            found.insert(query.value(0).toString().trimmed());
    }
    return found;
}

QList<CheckedRow> check(const ImportKind &kind, const QString &categoryId, const QList<ImportRow> &rows,
                        const QSet<QString> &existing)
{
    // The time and date are taken once, so every row of the batch shares the same stamps.
    const QString time = TextFormats::now();
    const QString date = TextFormats::today();
    QSet<QString> taken = existing;
    QList<CheckedRow> checked;
    for (const ImportRow &row : rows) {
        CheckedRow result{&row, {}, {}};
        const QString number = row.values.value(0).trimmed();
        const std::optional<QVariantList> values = targetValues(kind, categoryId, row, time, date);
        // A duplicate is checked before bad data, so a repeated number with an unreadable price is
        // reported as a duplicate.
        if (taken.contains(number))
            result.problem = Duplicate;
        else if (!values)
            result.problem = BadData;
        else
            result.values = *values;
        // Only an accepted row claims its number. If a row is rejected for bad data, a later row
        // with the same number can still go in.
        if (result.problem.isEmpty())
            taken.insert(number);
        checked << result;
    }
    return checked;
}

bool cancelled(const ImportHooks &hooks)
{
    // A missing hook means the run is never cancelled.
    return hooks.cancelled && hooks.cancelled();
}

void progress(const ImportHooks &hooks, int done, int total)
{
    if (hooks.progress)
        hooks.progress(done, total);
}

int passwordColumn(const ImportKind &kind)
{
    // Returns the first target with the InitialPassword source, or -1 when the kind has none; of
    // the four kinds, only members has one.
    for (int i = 0; i < kind.targets.size(); ++i) {
        if (kind.targets.at(i).source == ImportSource::InitialPassword)
            return i;
    }
    return -1;
}

QString nameOf(const ImportKind &kind, const ImportRow &row, int passwordColumn)
{
    // The name is the staged value that the password target points at.
    return row.values.value(kind.targets.at(passwordColumn).sheetColumn).trimmed();
}

QString storedPassword(const ImportHooks &hooks, const QString &name)
{
    // Without a hook, every imported password is the initial marker.
    return hooks.storedPassword ? hooks.storedPassword(name) : PasswordHash::initialMarker();
}

QString insertStatement(const ImportKind &kind)
{
    QStringList columns;
    for (const ImportTarget &target : kind.targets)
        columns << target.column;
    const QString marks = QStringList(columns.size(), QStringLiteral("?")).join(QLatin1Char(','));
    // Columns and placeholders follow the targets' order: three targets give "INSERT INTO T(A,B,C)
    // VALUES(?,?,?)".
    return QStringLiteral("INSERT INTO %1(%2) VALUES(%3)").arg(kind.table, columns.join(QLatin1Char(',')), marks);
}

ImportOutcome outcomeOf(const QList<CheckedRow> &checked, ImportOutcome::Result result, const QString &note = {})
{
    ImportOutcome outcome;
    outcome.result = result;
    outcome.checked = int(checked.size());
    outcome.note = note;
    // When nothing was committed, rows without a problem get no line at all.
    const bool committed = result == ImportOutcome::Result::Committed;
    for (const CheckedRow &row : checked) {
        if (!row.problem.isEmpty()) {
            outcome.failures << label(*row.row) + QStringLiteral("导入失败，") + row.problem;
            continue;
        }
        if (!committed)
            continue;
        outcome.successes << label(*row.row) + QStringLiteral("导入成功");
        outcome.imported << row.row->key;
    }
    outcome.succeeded = int(outcome.imported.size());
    // When 10 rows with 2 problems are rolled back, succeeded is 0, failed is 10, and only 2
    // failure lines exist.
    outcome.failed = outcome.checked - outcome.succeeded;
    return outcome;
}

// The one place the run writes its operation log entry: inside the run's
// posting when it commits, in a posting of its own when nothing was imported.
bool logRun(const ImportKind &kind, Posting &posting, bool committed, const ImportOutcome &outcome)
{
    const QString result = committed ? QStringLiteral("操作成功") : QStringLiteral("操作失败");
    // The details text is the counts line, so the log shows how many rows were checked, written
    // and refused.
    return TGGShiWu::SW_CaoZuoJiLu(posting, kind.logCategory, kind.logSituation, result, outcome.counts());
}

// A run that wrote nothing: the operation log says so outside the rolled-back transaction.
ImportOutcome abandoned(const QSqlDatabase &db, const ImportKind &kind, const QList<CheckedRow> &checked,
                        ImportOutcome::Result result, const QString &note)
{
    const ImportOutcome outcome = outcomeOf(checked, result, note);
    // A fresh posting is used because the run's own one has been rolled back. If logging fails,
    // this posting is not committed, and the outcome is returned anyway.
    Posting posting(db);
    if (logRun(kind, posting, false, outcome))
        (void)posting.commit();
    return outcome;
}

// Where the insertion stopped: nothing wrong, a cancel, or a row the database refused.
struct Insertion
{
    enum class Kind { Done, Cancelled, Failed };

    Kind kind = Kind::Done;
    QString reason;
};

Insertion insertRows(Posting &posting, QSqlQuery &insert, const ImportKind &kind, QList<CheckedRow> &checked,
                     const ImportHooks &hooks)
{
    // No reason is given here. insertAll then builds one from posting.error().
    if (!posting.isOpen())
        return {Insertion::Kind::Failed, {}};
    // The statement is prepared once and rebound for each row.
    if (!insert.prepare(insertStatement(kind)))
        return {Insertion::Kind::Failed, reasonOf(posting.database(), insert.lastError())};
    const int password = passwordColumn(kind);
    const int total = int(checked.size());
    int done = 0;
    for (CheckedRow &row : checked) {
        // Every row: a cancel acts at once, however slow a row is.
        if (cancelled(hooks))
            return {Insertion::Kind::Cancelled, {}};
        // Progress is reported before each row with the count done so far, and once more with
        // total/total after the loop.
        progress(hooks, done++, total);
        if (!row.problem.isEmpty())
            continue;
        if (password >= 0)
            row.values[password] = storedPassword(hooks, nameOf(kind, *row.row, password));
        for (int i = 0; i < row.values.size(); ++i)
            insert.bindValue(i, row.values.at(i));
        if (!insert.exec()) {
            // The driver error goes to the posting before the row's reason is built from the same
            // error.
            posting.fail(insert.lastError());
            return {Insertion::Kind::Failed,
                    rowName(*row.row) + QLatin1Char(' ') + reasonOf(posting.database(), insert.lastError())};
        }
    }
    progress(hooks, total, total);
    // A cancel that arrives after the last row still counts, so nothing is committed.
    return {cancelled(hooks) ? Insertion::Kind::Cancelled : Insertion::Kind::Done, {}};
}

ImportOutcome insertAll(const QSqlDatabase &db, const ImportKind &kind, QList<CheckedRow> &checked,
                        const ImportHooks &hooks)
{
    // The statement outlives the transaction: PostgreSQL refuses to free it inside an aborted one.
    QSqlQuery insert(db);
    // Declared after the query so that it is destroyed first. This ends the transaction before the
    // statement is freed.
    Posting posting(db);
    const Insertion insertion = insertRows(posting, insert, kind, checked, hooks);
    if (insertion.kind == Insertion::Kind::Cancelled) {
        posting.rollback();
        return abandoned(db, kind, checked, ImportOutcome::Result::Cancelled, Cancelled);
    }
    const ImportOutcome outcome = outcomeOf(checked, ImportOutcome::Result::Committed);
    // The log entry is written only after every row went in. A failed log write or commit falls
    // through to the rollback below.
    if (insertion.kind == Insertion::Kind::Done && logRun(kind, posting, true, outcome) && posting.commit())
        return outcome;
    const QString reason =
        insertion.reason.isEmpty() ? reasonOf(db, QSqlError(posting.error(), {}, QSqlError::UnknownError)) : insertion.reason;
    posting.rollback();
    return abandoned(db, kind, checked, ImportOutcome::Result::RolledBack, RolledBack + QStringLiteral("：") + reason);
}

} // namespace

QString ImportOutcome::counts() const
{
    // With 10 checked and 8 written, this reads 10, 8 and 2.
    return QStringLiteral("合计导入数量: ") + QString::number(checked) + QStringLiteral("  条，导入成功:  ")
           + QString::number(succeeded) + QStringLiteral(" 条，导入失败: ") + QString::number(failed)
           + QStringLiteral(" 条");
}

QString ImportOutcome::summary() const
{
    // When nothing was committed, the note carries the cancel or rollback message instead of
    // counts.
    if (result != Result::Committed)
        return note;
    return QStringLiteral("批量导入完成，") + counts();
}

QString ImportOutcome::failureHeadline() const
{
    if (failures.isEmpty())
        return {};
    QStringList rows;
    for (const QString &line : failures.mid(0, HeadlineRows))
        rows << line.section(QLatin1Char('<'), 0, 0).trimmed();
    QString headline = QStringLiteral("失败 %1 行：").arg(failures.size()) + rows.join(QStringLiteral("、"));
    if (failures.size() > HeadlineRows)
        headline += QStringLiteral(" 等");
    return headline;
}

QStringList ImportOutcome::lines() const
{
    QStringList all;
    if (!failures.isEmpty())
        all << failureHeadline() << failures;
    // The order is: headline, failure lines, success lines, then the summary last.
    return all << successes << summary();
}

ImportOutcome runImport(const QSqlDatabase &db, const ImportKind &kind, const QString &categoryId,
                        const QList<ImportRow> &rows, const ImportHooks &hooks)
{
    QStringList numbers;
    for (const ImportRow &row : rows)
        numbers << row.values.value(0).trimmed();
    const std::optional<QSet<QString>> existing = existingNumbers(db, kind, numbers);
    // Rows are checked against an empty set even when the lookup failed, so the abandoned outcome
    // still lists each row's own problems.
    QList<CheckedRow> checked = check(kind, categoryId, rows, existing.value_or(QSet<QString>()));
    if (!existing)
        return abandoned(db, kind, checked, ImportOutcome::Result::RolledBack,
                         RolledBack + QStringLiteral("：") + QStringLiteral("无法读取已有的编号"));
    return insertAll(db, kind, checked, hooks);
}

ImportOutcome runImportOnOwnConnection(const ImportKind &kind, const QString &categoryId,
                                       const QList<ImportRow> &rows, const ImportHooks &hooks)
{
    // The atomic counter gives every run, even concurrent ones, its own connection name, such as
    // "import-3".
    static std::atomic_int runs = 0;
    const QString name = QStringLiteral("import-%1").arg(++runs);
    ImportOutcome outcome;
    if (openConnectionLike(name, QStringLiteral("Adata")))
        outcome = runImport(QSqlDatabase::database(name, false), kind, categoryId, rows, hooks);
    else
        outcome = outcomeOf(check(kind, categoryId, rows, {}), ImportOutcome::Result::RolledBack,
                            RolledBack + QStringLiteral("：无法连接数据库"));
    // The connection is closed in both branches once the outcome is built.
    closeConnection(name);
    return outcome;
}
