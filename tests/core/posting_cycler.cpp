// The process the crash tests kill: it posts the posting cycle, or restores a
// backup, and says on stdout what it has done, one flushed line per step.
//
//   posting_cycler post <database> <first place> [<count>]
//       opens the shop database of QH_TEST_BACKEND as the program does, prints
//       "ready <durability settings>", then posts from the first place on and
//       prints "posted <number> <kind>" after each commit; stops after count
//       postings (none given: until killed). A posting that does not commit
//       ends it with exit code 1.
//   posting_cycler restore <backup> <database file>
//       prints "restoring", runs the restore, prints "restored".
//
// Its data root (local databases, backup log) comes from QHCLIENT_DATA_DIR.

#include "backups.h"
#include "database.h"
#include "posting_cycle.h"
#include "session.h"
#include "shop_fixture.h"

#include <QCoreApplication>
#include <QSqlQuery>

#include <cstdio>

namespace {

void say(const QString &line)
{
    std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}

int fail(const QString &reason)
{
    std::fprintf(stderr, "%s\n", qPrintable(reason));
    return 1;
}

QString setting(const QSqlDatabase &db, const QString &statement)
{
    QSqlQuery query(db);
    return query.exec(statement) && query.next() ? query.value(0).toString() : QStringLiteral("?");
}

// What decides whether a commit survives a crash, as this connection runs it.
QString durability(const QSqlDatabase &db)
{
    if (TestBackend::kind() == DatabaseKind::SQLite)
        return QStringLiteral("journal_mode=%1 synchronous=%2")
            .arg(setting(db, QStringLiteral("PRAGMA journal_mode")), setting(db, QStringLiteral("PRAGMA synchronous")));
    return QStringLiteral("fsync=%1 synchronous_commit=%2 full_page_writes=%3")
        .arg(setting(db, QStringLiteral("SHOW fsync")), setting(db, QStringLiteral("SHOW synchronous_commit")),
             setting(db, QStringLiteral("SHOW full_page_writes")));
}

int cycle(const QString &database, qint64 firstPlace, qint64 count)
{
    TTData data;
    data.DataModuleCreate();
    QString error;
    if (!data.connectShop(TestBackend::existingDatabase(database), &error))
        return fail(QStringLiteral("cannot open the shop database: ") + error);
    session().CaoZuoYuanID = PostingCycle::Operator;
    session().CaoZuoYuan = PostingCycle::OperatorName;
    const QSqlDatabase db = data.Adata();
    say(QStringLiteral("ready ") + durability(db));
    for (qint64 place = firstPlace; count < 0 || place < firstPlace + count; ++place) {
        const PostingOutcome outcome = PostingCycle::post(db, place);
        if (!outcome.isCommitted())
            return fail(QStringLiteral("%1 did not commit: %2").arg(PostingCycle::numberAt(place), outcome.error));
        say(QStringLiteral("posted %1 %2").arg(outcome.number, PostingCycle::kindName(PostingCycle::kindAt(place))));
    }
    return 0;
}

int restore(const QString &backup, const QString &databaseFile)
{
    say(QStringLiteral("restoring"));
    const Backups::Result result = Backups::restore(backup, databaseFile);
    if (!result.ok)
        return fail(QStringLiteral("restore failed: ") + result.error);
    say(QStringLiteral("restored"));
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    const QString mode = arguments.value(1);
    if (mode == QLatin1String("post") && (arguments.size() == 4 || arguments.size() == 5))
        return cycle(arguments.at(2), arguments.at(3).toLongLong(), arguments.value(4, QStringLiteral("-1")).toLongLong());
    if (mode == QLatin1String("restore") && arguments.size() == 4)
        return restore(arguments.at(2), arguments.at(3));
    return fail(QStringLiteral("usage: posting_cycler post <database> <first place> [<count>] | "
                               "restore <backup> <database file>"));
}
