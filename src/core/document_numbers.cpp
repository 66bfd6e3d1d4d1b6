#include "document_numbers.h"

#include "database.h"
#include "text_formats.h"

#include <QSqlQuery>

namespace DocumentNumbers {

namespace {

// A run of taken numbers longer than this means something else is wrong.
constexpr int MaxTries = 600;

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

PostingOutcome attempt(const QSqlDatabase &db, const QString &prefix, const Step &step, bool *lostNumber)
{
    Posting posting(db);
    if (!posting.isOpen())
        return PostingOutcome::failed(posting.error());
    const std::optional<QString> number = next(posting, prefix);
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
    return attempt(db, prefix, step, &lostAgain);
}

} // namespace DocumentNumbers
