/*
 * Finds free document numbers and runs a booking step in one posting under such a number. A number
 * is the prefix plus a stamp of the current time, checked against the three tables that hold
 * numbers. attempt() opens the posting, picks the number (the shown one through kept(), else
 * next()), runs the step and commits. post() and postKeeping() call attempt() again when the
 * posting failed on a unique key, which means another workstation took the number between the
 * lookup and the commit.
 */
#include "document_numbers.h"

#include "database.h"
#include "text_formats.h"

#include <QSqlQuery>

namespace DocumentNumbers {

namespace {

// A run of taken numbers longer than this means something else is wrong.
constexpr int MaxTries = 600;

// True when any of the three tables has a row under the number, and nothing when the statement
// could not be prepared or run. The kept statement is finished on every path, so the next lookup
// on this connection can run it again.
std::optional<bool> taken(const Posting &posting, const QString &number)
{
    QSqlQuery *query = Sql::prepared(posting.database(),
                                     QStringLiteral("SELECT 1 FROM XSYW_KuCunBianDing_SJB WHERE BD_DanHao=? "
                                                    "UNION ALL SELECT 1 FROM XTWH_GongSiLiuShuiXiangXi_SJB WHERE LS_DanHao=? "
                                                    "UNION ALL SELECT 1 FROM YGZL_YuanGongShouZhi_SJB WHERE SH_DanHao=?"));
    if (!Sql::run(query, {number, number, number})) {
        if (query)
            query->finish();
        return std::nullopt;
    }
    const bool found = query->next();
    query->finish();
    return found;
}

// A run of numbers lost to other workstations longer than this means the
// failure is not a race.
constexpr int MaxAttempts = 20;

// The shown number while nothing holds it, else the next free one.
std::optional<QString> kept(Posting &posting, const QString &prefix, const QString &shownNumber)
{
    if (!shownNumber.startsWith(prefix))
        return next(posting, prefix);
    const std::optional<bool> isTaken = taken(posting, shownNumber);
    if (!isTaken)
        return std::nullopt;
    return *isTaken ? next(posting, prefix) : std::optional<QString>(shownNumber);
}

PostingOutcome attempt(const QSqlDatabase &db, const QString &prefix, const Step &step, bool *lostNumber,
                       const QString &shownNumber = {})
{
    Posting posting(db);
    if (!posting.isOpen())
        return PostingOutcome::failed(posting.error());
    const std::optional<QString> number = shownNumber.isEmpty() ? next(posting, prefix)
                                                                : kept(posting, prefix, shownNumber);
    if (!number)
        return PostingOutcome::failed(QStringLiteral("no document number"));
    const bool stepDone = step(posting, *number);
    if (stepDone && posting.commit())
        return PostingOutcome::committed(*number);
    *lostNumber = posting.failedOnUniqueKey();
    if (!posting.hasFailed())
        return PostingOutcome::stopped();
    return PostingOutcome::failed(posting.error());
}

} // namespace

std::optional<QString> next(Posting &posting, const QString &prefix)
{
    QDateTime moment = TextFormats::currentDateTime();
    // Each taken number moves the moment one second later, so a moment at second s tries s+1 next.
    // The search stops after MaxTries seconds.
    for (int i = 0; i < MaxTries; ++i, moment = moment.addSecs(1)) {
        const QString number = prefix + moment.toString(QLatin1String(TextFormats::StampFormat));
        const std::optional<bool> isTaken = taken(posting, number);
        if (!isTaken)
            return std::nullopt;
        if (!*isTaken)
            return number;
    }
    return std::nullopt;
}

PostingOutcome post(const QSqlDatabase &db, const QString &prefix, const Step &step)
{
    bool lostNumber = false;
    const PostingOutcome first = attempt(db, prefix, step, &lostNumber);
    if (!lostNumber)
        return first;
    bool lostAgain = false;
    // The second attempt's lost flag is not read, so a number lost twice returns that failure.
    return attempt(db, prefix, step, &lostAgain);
}

PostingOutcome postKeeping(const QSqlDatabase &db, const QString &prefix, const QString &shownNumber,
                           const Step &step)
{
    QString wanted = shownNumber;
    for (int i = 1;; ++i) {
        bool lostNumber = false;
        const PostingOutcome outcome = attempt(db, prefix, step, &lostNumber, wanted);
        if (!lostNumber || i == MaxAttempts)
            return outcome;
        // After the first lost number, the shown number is given up and next() picks a fresh one,
        // for at most MaxAttempts runs.
        wanted.clear();
    }
}

} // namespace DocumentNumbers
