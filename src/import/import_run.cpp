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
#include <QThread>
#include <QtConcurrent>

#include <atomic>

namespace {

const QString Duplicate = QStringLiteral("当前编号已存在");
const QString BadData = QStringLiteral("数据错误");
const QString Cancelled = QStringLiteral("导入已取消，没有导入任何数据");
const QString RolledBack = QStringLiteral("导入未完成，已全部撤销，没有导入任何数据");
// Numbers looked up per statement; well below every engine's limit of bound values.
constexpr int LookupChunk = 500;
// Rows inserted between two progress reports and cancel checks.
constexpr int ProgressStep = 200;

// A row as the check left it: its problem, or the values to insert.
struct CheckedRow
{
    const ImportRow *row = nullptr;
    QString problem;
    QVariantList values;
};

QString label(const ImportRow &row)
{
    return QStringLiteral("第 ") + QString::number(row.sheetRow) + QStringLiteral(" 行 <") + row.values.value(0)
           + row.values.value(1) + QStringLiteral(">----");
}

// "%10.0f" rounds the number itself; rounding to cents first would turn 2.495 into 3.
QString wholeText(const QString &text)
{
    QString trimmed = text.trimmed();
    const qsizetype point = trimmed.indexOf(QLatin1Char('.'));
    if (point >= 0)
        trimmed.truncate(point + 2);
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
    return format == ImportFormat::Money ? value->toString() : wholeText(text);
}

std::optional<QVariantList> targetValues(const ImportKind &kind, const QString &categoryId, const ImportRow &row,
                                         const QString &time, const QString &date)
{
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
        case ImportSource::NameHash:
            values << QString();    // hashed after the check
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

std::optional<QSet<QString>> existingNumbers(const ImportKind &kind, const QStringList &numbers)
{
    QSet<QString> found;
    QSqlQuery query(TTData::instance().Adata());
    query.setForwardOnly(true);
    for (qsizetype start = 0; start < numbers.size(); start += LookupChunk) {
        const QStringList chunk = numbers.mid(start, LookupChunk);
        const QString marks = QStringList(chunk.size(), QStringLiteral("?")).join(QLatin1Char(','));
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
    const QString time = TextFormats::now();
    const QString date = TextFormats::today();
    QSet<QString> taken = existing;
    QList<CheckedRow> checked;
    for (const ImportRow &row : rows) {
        CheckedRow result{&row, {}, {}};
        const QString number = row.values.value(0).trimmed();
        const std::optional<QVariantList> values = targetValues(kind, categoryId, row, time, date);
        if (taken.contains(number))
            result.problem = Duplicate;
        else if (!values)
            result.problem = BadData;
        else
            result.values = *values;
        if (result.problem.isEmpty())
            taken.insert(number);
        checked << result;
    }
    return checked;
}

bool cancelled(const ImportHooks &hooks)
{
    return hooks.cancelled && hooks.cancelled();
}

void progress(const ImportHooks &hooks, int done, int total)
{
    if (hooks.progress)
        hooks.progress(done, total);
}

// Hashes on worker threads: about 60 ms each would otherwise hold the window.
std::optional<QStringList> hashNames(const QStringList &names, const ImportHooks &hooks)
{
    std::atomic_bool stop = false;
    const std::function<QString(const QString &)> hash = hooks.hashName ? hooks.hashName : PasswordHash::hash;
    QFuture<QString> future = QtConcurrent::mapped(names, [&stop, &hash](const QString &name) {
        return stop ? QString() : hash(name);
    });
    while (!future.isFinished()) {
        progress(hooks, future.progressValue(), int(names.size()));
        if (cancelled(hooks)) {
            stop = true;
            future.cancel();
            future.waitForFinished();
            return std::nullopt;
        }
        QThread::msleep(10);
    }
    progress(hooks, int(names.size()), int(names.size()));
    if (cancelled(hooks))
        return std::nullopt;
    return future.results();
}

int hashColumn(const ImportKind &kind)
{
    for (int i = 0; i < kind.targets.size(); ++i) {
        if (kind.targets.at(i).source == ImportSource::NameHash)
            return i;
    }
    return -1;
}

enum class Hashing { Done, Cancelled, Failed };

Hashing hashPasswords(const ImportKind &kind, QList<CheckedRow> &checked, const ImportHooks &hooks)
{
    const int column = hashColumn(kind);
    if (column < 0)
        return Hashing::Done;
    QList<CheckedRow *> good;
    QStringList names;
    for (CheckedRow &row : checked) {
        if (row.problem.isEmpty()) {
            good << &row;
            names << row.row->values.value(kind.targets.at(column).sheetColumn).trimmed();
        }
    }
    const std::optional<QStringList> hashes = hashNames(names, hooks);
    if (!hashes)
        return Hashing::Cancelled;
    for (qsizetype i = 0; i < good.size(); ++i) {
        if (hashes->at(i).isEmpty())
            return Hashing::Failed;
        good.at(i)->values[column] = hashes->at(i);
    }
    return Hashing::Done;
}

QString insertStatement(const ImportKind &kind)
{
    QStringList columns;
    for (const ImportTarget &target : kind.targets)
        columns << target.column;
    const QString marks = QStringList(columns.size(), QStringLiteral("?")).join(QLatin1Char(','));
    return QStringLiteral("INSERT INTO %1(%2) VALUES(%3)").arg(kind.table, columns.join(QLatin1Char(',')), marks);
}

// The one place the run writes its operation log entry: inside the run's
// posting when it commits, on its own when nothing was imported.
bool logRun(const ImportKind &kind, bool committed, const ImportOutcome &outcome, Posting *posting = nullptr)
{
    const QString result = committed ? QStringLiteral("操作成功") : QStringLiteral("操作失败");
    if (posting)
        return TGGShiWu::SW_CaoZuoJiLu(*posting, kind.logCategory, kind.logSituation, result, outcome.counts());
    return TGGShiWu::SW_CaoZuoJiLu(kind.logCategory, kind.logSituation, result, outcome.counts());
}

ImportOutcome outcomeOf(const QList<CheckedRow> &checked, ImportOutcome::Result result, const QString &note = {})
{
    ImportOutcome outcome;
    outcome.result = result;
    outcome.checked = int(checked.size());
    const bool committed = result == ImportOutcome::Result::Committed;
    for (const CheckedRow &row : checked) {
        if (!row.problem.isEmpty()) {
            outcome.lines << label(*row.row) + QStringLiteral("导入失败，") + row.problem;
            continue;
        }
        if (!committed)
            continue;
        outcome.lines << label(*row.row) + QStringLiteral("导入成功");
        outcome.imported << row.row->key;
    }
    outcome.succeeded = int(outcome.imported.size());
    outcome.failed = outcome.checked - outcome.succeeded;
    if (!note.isEmpty())
        outcome.lines << note;
    return outcome;
}

enum class Insertion { Done, Cancelled, Failed };

Insertion insertRows(Posting &posting, QSqlQuery &insert, const ImportKind &kind, const QList<CheckedRow> &checked,
                     const ImportHooks &hooks)
{
    if (!posting.isOpen() || !insert.prepare(insertStatement(kind))) {
        posting.fail(insert.lastError().text());
        return Insertion::Failed;
    }
    const int total = int(checked.size());
    int done = 0;
    for (const CheckedRow &row : checked) {
        ++done;
        if (!row.problem.isEmpty())
            continue;
        for (int i = 0; i < row.values.size(); ++i)
            insert.bindValue(i, row.values.at(i));
        if (!insert.exec()) {
            posting.fail(insert.lastError().text());
            return Insertion::Failed;
        }
        if (done % ProgressStep == 0) {
            progress(hooks, done, total);
            if (cancelled(hooks))
                return Insertion::Cancelled;
        }
    }
    progress(hooks, total, total);
    return cancelled(hooks) ? Insertion::Cancelled : Insertion::Done;
}

// A run that wrote nothing: the operation log says so outside the rolled-back transaction.
ImportOutcome abandoned(const ImportKind &kind, const QList<CheckedRow> &checked, ImportOutcome::Result result,
                        const QString &note)
{
    const ImportOutcome outcome = outcomeOf(checked, result, note);
    logRun(kind, false, outcome);
    return outcome;
}

ImportOutcome insertAll(const ImportKind &kind, const QList<CheckedRow> &checked, const ImportHooks &hooks)
{
    // The statement outlives the transaction: PostgreSQL refuses to free it inside an aborted one.
    QSqlQuery insert(TTData::instance().Adata());
    Posting posting;
    const Insertion insertion = insertRows(posting, insert, kind, checked, hooks);
    if (insertion == Insertion::Cancelled) {
        posting.rollback();
        return abandoned(kind, checked, ImportOutcome::Result::Cancelled, Cancelled);
    }
    const ImportOutcome outcome = outcomeOf(checked, ImportOutcome::Result::Committed);
    if (insertion == Insertion::Done && logRun(kind, true, outcome, &posting) && posting.commit())
        return outcome;
    const QString reason = posting.error().isEmpty() ? QString() : QStringLiteral("：") + posting.error().simplified();
    posting.rollback();
    return abandoned(kind, checked, ImportOutcome::Result::RolledBack, RolledBack + reason);
}

} // namespace

QString ImportOutcome::counts() const
{
    return QStringLiteral("合计导入数量: ") + QString::number(checked) + QStringLiteral("  条，导入成功:  ")
           + QString::number(succeeded) + QStringLiteral(" 条，导入失败: ") + QString::number(failed)
           + QStringLiteral(" 条");
}

QString ImportOutcome::summary() const
{
    return QStringLiteral("批量导入完成，") + counts();
}

ImportOutcome runImport(const ImportKind &kind, const QString &categoryId, const QList<ImportRow> &rows,
                        const ImportHooks &hooks)
{
    QStringList numbers;
    for (const ImportRow &row : rows)
        numbers << row.values.value(0).trimmed();
    const std::optional<QSet<QString>> existing = existingNumbers(kind, numbers);
    QList<CheckedRow> checked = check(kind, categoryId, rows, existing.value_or(QSet<QString>()));
    if (!existing)
        return abandoned(kind, checked, ImportOutcome::Result::RolledBack, RolledBack);
    switch (hashPasswords(kind, checked, hooks)) {
    case Hashing::Cancelled:
        return abandoned(kind, checked, ImportOutcome::Result::Cancelled, Cancelled);
    case Hashing::Failed:
        return abandoned(kind, checked, ImportOutcome::Result::RolledBack, RolledBack);
    case Hashing::Done:
        break;
    }
    return insertAll(kind, checked, hooks);
}
