/*
 * Implements guarded balance changes as single conditional UPDATE statements run through the
 * caller's Posting, so the check and the change happen in one statement. Each function reads the
 * affected-row count. A missing count means the SQL failed, and the posting is only rolled back.
 * One row means success. Zero rows means the guard or the key refused, which rolls back and warns
 * with the caller's text. debit hands a negative amount to credit. After a refused debit, a
 * separate lookup decides whether the row was short or gone.
 */
#include "balances.h"

#include "database.h"
#include "messages.h"
#include "posting.h"

#include <QSqlQuery>

namespace Balances {

namespace {

// Rolls back before warning, so the message appears once the posting is undone. An empty message
// rolls back silently.
bool refuse(Posting &posting, const QString &message)
{
    posting.rollback();
    if (!message.isEmpty())
        Messages::warning(message);
    return false;
}

// Uses a kept prepared statement per table and key column, reused across calls. A null query from
// Sql::prepared makes Sql::run return false, so found is false. finish() releases the result
// before the next reuse.
bool rowExists(Posting &posting, const Account &account, const QString &key)
{
    QSqlQuery *query = Sql::prepared(posting.database(), QStringLiteral("SELECT 1 FROM %1 WHERE %2=?")
                                                             .arg(QLatin1String(account.table),
                                                                  QLatin1String(account.keyColumn)));
    const bool found = Sql::run(query, {key}) && query->next();
    if (query)
        query->finish();
    return found;
}

// A step that failed in SQL leaves the posting failed; the caller reports it.
bool failed(Posting &posting)
{
    posting.rollback();
    return false;
}

} // namespace

std::optional<Account> companyAccount(const QString &kind)
{
    // Every payment kind shares one table and key column and differs only in the balance column.
    // Names are compared exactly and in list order.
    static const QList<QPair<QString, const char *>> columns = {
        {QStringLiteral("现金"), "GS_XianJin"},   {QStringLiteral("银联"), "GS_YinLian"},
        {QStringLiteral("微信"), "GS_WeiXin"},    {QStringLiteral("支付宝"), "GS_ZhiFuBao"},
        {QStringLiteral("其它"), "GS_QiTa"},
    };
    for (const auto &[name, column] : columns) {
        if (kind == name)
            return Account{"XTWH_GongSiJiBenXinXi_SJB", "GS_GongSiID", column};
    }
    return std::nullopt;
}

bool debit(Posting &posting, const Account &account, const QString &key, Money amount, const Refusals &refusals)
{
    // A negative debit is a credit of its magnitude: debiting -5.00 adds 5.00. Only the
    // missing-row message can then apply, since no balance check is made.
    if (amount < Money())
        return credit(posting, account, key, -amount, refusals.missing);
    const QString balance = QLatin1String(account.balanceColumn);
    // The guard compares the rounded balance times 100 with amount.cents(), so REAL noise cannot
    // decide it: a balance stored as 9.999999 rounds to 1000 and still covers a debit whose cents
    // are 1000. The new balance is rounded to two places.
    const std::optional<int> affected = posting.run(
        QStringLiteral("UPDATE %1 SET %2=ROUND(COALESCE(%2,0)-?,2) WHERE %3=? AND ROUND(COALESCE(%2,0)*100)>=?")
            .arg(QLatin1String(account.table), balance, QLatin1String(account.keyColumn)),
        {amount.toString(), key.trimmed(), amount.cents()});
    if (!affected)
        return failed(posting);
    if (*affected == 1)
        return true;
    // Zero rows can mean a short balance or an unknown key, so a second lookup picks the message.
    // The key is trimmed as in the UPDATE.
    return refuse(posting, rowExists(posting, account, key.trimmed()) ? refusals.notEnough : refusals.missing);
}

bool takeUpTo(Posting &posting, const Limited &figure, const QVariant &key, Money amount, const QString &refusal)
{
    const QString column = QLatin1String(figure.column);
    // The limit check sits in the same UPDATE. With 3 already returned of 5 sold, adding 2 passes
    // (300+200<=500), while adding 3 is refused (600>500).
    const std::optional<int> affected = posting.run(
        QStringLiteral("UPDATE %1 SET %2=ROUND(COALESCE(%2,0)+?,2) WHERE %3=? "
                       "AND ROUND(COALESCE(%2,0)*100)+?<=ROUND(COALESCE(%4,0)*100)")
            .arg(QLatin1String(figure.table), column, QLatin1String(figure.keyColumn), QLatin1String(figure.limitColumn)),
        {amount.toString(), key, amount.cents()});
    if (!affected)
        return failed(posting);
    if (*affected == 1)
        return true;
    // Zero rows covers both a passed limit and a missing row, so one refusal text serves both.
    return refuse(posting, refusal);
}

bool credit(Posting &posting, const Account &account, const QString &key, Money amount, const QString &missing)
{
    const QString balance = QLatin1String(account.balanceColumn);
    // No lower bound is checked here, so zero affected rows can only mean no row has the trimmed
    // key.
    const std::optional<int> affected =
        posting.run(QStringLiteral("UPDATE %1 SET %2=ROUND(COALESCE(%2,0)+?,2) WHERE %3=?")
                        .arg(QLatin1String(account.table), balance, QLatin1String(account.keyColumn)),
                    {amount.toString(), key.trimmed()});
    if (!affected)
        return failed(posting);
    if (*affected == 1)
        return true;
    return refuse(posting, missing);
}

} // namespace Balances
