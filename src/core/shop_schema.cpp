/*
 * Creates the shop database's tables from a bundled script for each engine and brings an older
 * database up to the highest bundled upgrade step. The version lives in XTWH_ShuJuKuBanBen_SJB as
 * one row per created or upgraded version, and storedVersion takes their maximum. create, state
 * and upgradeWith all read or write that version. upgradeWith picks the steps above it, refuses on
 * PostgreSQL while older program versions are connected, then hands each step to runStep. runStep
 * takes the advisory lock, reads the version again and commits the script, the version row and the
 * log entry together.
 */
#include "shop_schema.h"

#include "database.h"
#include "messages.h"
#include "session.h"
#include "text_formats.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>

namespace ShopSchema {

namespace {

const QString VersionTable = QStringLiteral("XTWH_ShuJuKuBanBen_SJB");
const QString UpgradesFolder = QStringLiteral(":/sql/upgrades");
// One key for every program that may upgrade the shop database.
constexpr qint64 UpgradeLockKey = 0x71686364;   // "qhcd"

bool isServer(const QSqlDatabase &db)
{
    // Every server-only path (locks, connection checks, the create question) depends on this: any
    // kind other than PostgreSQL is handled as the embedded SQLite database.
    return SqlDialect::of(db).kind() == DatabaseKind::PostgreSQL;
}

QString engineName(const QSqlDatabase &db)
{
    return isServer(db) ? QStringLiteral("postgresql") : QStringLiteral("sqlite");
}

QString readResource(const QString &path)
{
    QFile file(path);
    // A missing resource yields an empty text instead of an error, so a missing script surfaces
    // later when it runs.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

QString scriptFor(const QSqlDatabase &db)
{
    return readResource(QStringLiteral(":/sql/%1.sql").arg(engineName(db)));
}

// "NNN-name.<engine>.sql" of every engine, by version.
QList<Step> shippedSteps(const QString &engine)
{
    // Captures the three-digit version, the step name and the engine: "004-prices.sqlite.sql"
    // gives version 4, name "prices". Other files in the folder are skipped, and an empty engine
    // keeps every engine's steps.
    static const QRegularExpression pattern(QStringLiteral("^(\\d{3})-(.+)\\.(sqlite|postgresql)\\.sql$"));
    QList<Step> steps;
    const QStringList files = QDir(UpgradesFolder).entryList(QDir::Files, QDir::Name);
    for (const QString &file : files) {
        const QRegularExpressionMatch match = pattern.match(file);
        if (!match.hasMatch() || (!engine.isEmpty() && match.captured(3) != engine))
            continue;
        steps << Step{match.captured(1).toInt(), match.captured(2), readResource(UpgradesFolder + QLatin1Char('/') + file)};
    }
    // The directory listing is already sorted by name; the numeric sort makes the order
    // independent of it, since upgradeWith treats the last step as the target.
    std::sort(steps.begin(), steps.end(), [](const Step &a, const Step &b) { return a.version < b.version; });
    return steps;
}

bool seedCompany(const QSqlDatabase &db)
{
    QSqlQuery query(db);
    return Sql::exec(query,
                     QStringLiteral("INSERT INTO XTWH_GongSiJiBenXinXi_SJB(GS_GongSiID,GS_XianJin,GS_YinLian,"
                                    "GS_WeiXin,GS_ZhiFuBao,GS_QiTa,GS_ShiJian) VALUES(?,0,0,0,0,0,?)"),
                     {QStringLiteral("GS001"), TextFormats::now()});
}

QString recordVersionStatement()
{
    return QStringLiteral("INSERT INTO XTWH_ShuJuKuBanBen_SJB(BB_BanBen,BB_MingCheng,BB_ChengXuBanBen,BB_ShiJian) "
                          "VALUES(?,?,?,?)");
}

bool recordVersion(const QSqlDatabase &db, int version, const QString &name)
{
    QSqlQuery query(db);
    return Sql::exec(query, recordVersionStatement(), {version, name, session().BanBen, TextFormats::now()});
}

// The version as stored: 1 for program tables without a version table;
// nothing when it cannot be read.
std::optional<int> storedVersion(const QSqlDatabase &db)
{
    // A database holding program tables but no version table predates versioning and counts as
    // version 1. So does a version table that is still empty, where MAX returns NULL.
    if (!db.tables().contains(VersionTable, Qt::CaseInsensitive))
        return 1;
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("SELECT MAX(BB_BanBen) FROM XTWH_ShuJuKuBanBen_SJB")) || !query.next())
        return std::nullopt;
    return query.isNull(0) ? 1 : query.value(0).toInt();
}

bool runStatement(const QSqlDatabase &db, const QString &statement, QString *error = nullptr)
{
    QSqlQuery query(db);
    if (query.exec(statement))
        return true;
    if (error)
        *error = query.lastError().text();
    return false;
}

// The addresses of connected tills of an older program: plain "qhclient",
// a lower "/<n>", or a version that is no number.
std::optional<QStringList> olderTills(const QSqlDatabase &db)
{
    const std::optional<QList<ConnectedTill>> tills = connectedTills(db);
    if (!tills)
        return std::nullopt;
    QStringList addresses;
    for (const ConnectedTill &till : *tills) {
        bool isNumber = false;
        // The part after the first '/': with programVersion 7, "qhclient/6" and "qhclient/x" are
        // listed as older, "qhclient/7" and "qhclient/8" are not, and a bare "qhclient" is always
        // listed.
        const int version = till.programName.section(QLatin1Char('/'), 1).toInt(&isNumber);
        if (!till.programName.contains(QLatin1Char('/')) || !isNumber || version < programVersion())
            addresses << till.address;
    }
    // Several tills on one machine share an address, and the message should name each machine
    // once.
    addresses.removeDuplicates();
    return addresses;
}

// Another till upgrading holds the lock for its step; this one waits for it.
bool takeUpgradeLock(const QSqlDatabase &db, const Observer &observer, QString *error)
{
    QSqlQuery query(db);
    // The transaction-scoped lock is released by the COMMIT or ROLLBACK that ends the step. The
    // try form answers at once, so the observer is told about waiting only when another upgrader
    // really holds it.
    if (!query.exec(QStringLiteral("SELECT pg_try_advisory_xact_lock(%1)").arg(UpgradeLockKey)) || !query.next()) {
        *error = query.lastError().text();
        return false;
    }
    if (query.value(0).toBool())
        return true;
    if (observer)
        observer({UpgradeEvent::Kind::Waiting, 0, 0, 0});
    // Blocks until the other upgrader's transaction ends; it must have begun before the version is
    // read again.
    return runStatement(db, QStringLiteral("SELECT pg_advisory_xact_lock(%1)").arg(UpgradeLockKey), error);
}

bool logStep(const QSqlDatabase &db, const Step &step, int from, const QString &operatorId)
{
    QSqlQuery query(db);
    return Sql::exec(query,
                     QStringLiteral("INSERT INTO YGZL_YuanGongCaoZuoJiLu_SJB(JL_YuanGongID,JL_CaoZuoLeiBie,"
                                    "JL_CaoZuoQingKuang,JL_ChuLiJieGuo,JL_ShuoMing,JL_ShiJian,JL_RiQi,JL_BeiZhu) "
                                    "VALUES(?,?,?,?,?,?,?,?)"),
                     {operatorId, QStringLiteral("数据库升级"), QStringLiteral("第%1步 %2").arg(step.version).arg(step.name),
                      QStringLiteral("升级成功"),
                      QStringLiteral("数据库从第%1版升级到第%2版（程序%3）").arg(from).arg(step.version).arg(session().BanBen),
                      TextFormats::now(), TextFormats::today(), QString()});
}

// A step in its own transaction; false leaves the database at its previous version.
bool runStep(const QSqlDatabase &db, const Step &step, const QString &operatorId, const Observer &observer,
             UpgradeResult *result)
{
    if (!runStatement(db, SqlDialect::of(db).beginWrite(), &result->error))
        return false;
    // SQLite takes no advisory lock. The write transaction begun above is relied on there to keep
    // two upgraders apart.
    bool ok = !isServer(db) || takeUpgradeLock(db, observer, &result->error);
    const std::optional<int> version = ok ? storedVersion(db) : std::nullopt;
    if (ok && !version) {
        result->error = QStringLiteral("version unreadable");
        ok = false;
    }
    // Another till finished this step while this one waited: the transaction is committed empty
    // and the step counts as done, with the version found.
    if (ok && *version >= step.version) {
        result->version = *version;
        return runStatement(db, QStringLiteral("COMMIT"), &result->error);
    }
    // result->statement receives the failing statement from runScript, so the caller can show
    // which part of the script broke.
    ok = ok && Sql::runScript(db, step.script, &result->error, &result->statement);
    if (ok && !recordVersion(db, step.version, step.name)) {
        result->statement = recordVersionStatement();
        result->error = QStringLiteral("version row not written");
        ok = false;
    }
    // The log names the version read inside the transaction as the starting point, e.g.
    // "从第3版升级到第4版".
    if (ok && !logStep(db, step, *version, operatorId)) {
        result->error = QStringLiteral("log entry not written");
        ok = false;
    }
    if (ok && runStatement(db, QStringLiteral("COMMIT"), &result->error)) {
        result->version = step.version;
        return true;
    }
    // Every failure after the transaction began ends here, so the version row, the script's
    // changes and the log entry are all undone together.
    runStatement(db, QStringLiteral("ROLLBACK"));
    return false;
}

} // namespace

int programVersion()
{
    // The SQLite steps alone define the program's version, and no steps at all mean version 1.
    // applicationName and olderTills compare against this number.
    const QList<Step> steps = shippedSteps(QStringLiteral("sqlite"));
    return steps.isEmpty() ? 1 : steps.last().version;
}

std::optional<QList<ConnectedTill>> connectedTills(const QSqlDatabase &db)
{
    QSqlQuery query(db);
    // Lists the other sessions on this database whose application name marks them as this program,
    // in any version; a socket connection has no client address and reads as "local".
    if (!query.exec(QStringLiteral("SELECT application_name, COALESCE(host(client_addr),'local') FROM pg_stat_activity "
                                   "WHERE datname=current_database() AND pid<>pg_backend_pid() "
                                   "AND (application_name='qhclient' OR application_name LIKE 'qhclient/%')")))
        return std::nullopt;
    QList<ConnectedTill> tills;
    while (query.next())
        tills << ConnectedTill{query.value(0).toString(), query.value(1).toString()};
    return tills;
}

QString applicationName()
{
    return QStringLiteral("qhclient/%1").arg(programVersion());
}

bool isPresent(const QSqlDatabase &db)
{
    return db.tables().contains(QStringLiteral("XTWH_GongSiJiBenXinXi_SJB"), Qt::CaseInsensitive);
}

bool create(const QSqlDatabase &db, QString *error)
{
    if (!runStatement(db, SqlDialect::of(db).beginWrite(), error))
        return false;
    // The script, the company row and the version row share one transaction. A fresh database
    // starts directly at programVersion, so no upgrade step ever runs on it.
    const bool ok = Sql::runScript(db, scriptFor(db), error) && seedCompany(db)
                    && recordVersion(db, programVersion(), QStringLiteral("create"));
    if (ok && runStatement(db, QStringLiteral("COMMIT"), error))
        return true;
    runStatement(db, QStringLiteral("ROLLBACK"));
    return false;
}

bool ensure(const QSqlDatabase &db)
{
    if (isPresent(db))
        return true;
    // The embedded database is created without asking; on a server a No leaves it untouched and
    // reports the tables as missing.
    if (isServer(db) && !Messages::ask(QStringLiteral("当前数据库中没有本系统的数据表，是否现在创建？")))
        return false;
    QString error;
    if (create(db, &error))
        return true;
    Messages::warning(QStringLiteral("数据表创建失败：") + error);
    return false;
}

State state(const QSqlDatabase &db)
{
    if (!isPresent(db))
        return {State::Kind::Missing, 0};
    const std::optional<int> version = storedVersion(db);
    if (!version)
        return {State::Kind::Unreadable, 0};
    if (*version < programVersion())
        return {State::Kind::Older, *version};
    if (*version > programVersion())
        return {State::Kind::Newer, *version};
    return {State::Kind::Current, *version};
}

UpgradeResult upgrade(const QSqlDatabase &db, const QString &operatorId, const Observer &observer)
{
    return upgradeWith(db, operatorId, shippedSteps(engineName(db)), observer);
}

UpgradeResult upgradeWith(const QSqlDatabase &db, const QString &operatorId, const QList<Step> &steps,
                          const Observer &observer)
{
    UpgradeResult result;
    // A database without the program's tables is reported as unreadable rather than upgraded.
    const std::optional<int> version = isPresent(db) ? storedVersion(db) : std::nullopt;
    if (!version) {
        result.error = QStringLiteral("version unreadable");
        return result;
    }
    result.version = *version;
    // Assumes steps are sorted by version, as shippedSteps returns them. A database newer than the
    // last step is refused and never touched.
    const int target = steps.isEmpty() ? 1 : steps.last().version;
    if (*version > target) {
        result.error = QStringLiteral("数据库版本高于本程序");
        return result;
    }
    QList<Step> missing = steps;
    // Keeps only the steps above the stored version: stored 3 with steps 2, 3, 4 and 5 leaves 4
    // and 5, reported to the observer as 1 of 2 and 2 of 2.
    missing.erase(std::remove_if(missing.begin(), missing.end(), [&](const Step &s) { return s.version <= *version; }),
                  missing.end());
    // The older-till check happens once, before any step, and only when there is something to run,
    // so a current database opens even with old tills connected.
    if (!missing.isEmpty() && isServer(db)) {
        const std::optional<QStringList> older = olderTills(db);
        if (!older || !older->isEmpty()) {
            result.error = older ? QStringLiteral("旧版本程序仍在连接数据库：") + older->join(QStringLiteral("，"))
                                 : QStringLiteral("cannot read the server's connections");
            return result;
        }
    }
    for (int i = 0; i < missing.size(); ++i) {
        if (observer)
            observer({UpgradeEvent::Kind::StepStarted, missing[i].version, i + 1, int(missing.size())});
        // Steps completed before a failure stay committed; result.version holds the last one and
        // failedStep the one that broke.
        if (!runStep(db, missing[i], operatorId, observer, &result)) {
            result.failedStep = missing[i].version;
            return result;
        }
        if (observer)
            observer({UpgradeEvent::Kind::StepDone, missing[i].version, i + 1, int(missing.size())});
    }
    result.ok = true;
    return result;
}

} // namespace ShopSchema
