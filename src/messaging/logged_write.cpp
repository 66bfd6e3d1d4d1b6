/*
 * Runs one statement and its log entry on a single Posting; each step runs only after the one
 * before it succeeded, and commit comes last.
 */
#include "logged_write.h"

#include "database.h"
#include "posting.h"
#include "shared_routines.h"

#include <QSqlQuery>

namespace LoggedWrite {

bool run(const QString &statement, const QVariantList &values, const LogEntry &log)
{
    Posting posting;
    QSqlQuery query(posting.database());
    return posting.isOpen() && Sql::exec(query, statement, values)
           && TGGShiWu::SW_CaoZuoJiLu(posting, log.category, log.action, log.result, log.description)
           && posting.commit();
}

} // namespace LoggedWrite
