// Backups and upgrades of a big shop database: 1,000,000 rows in each main
// table (members, products, document headers, document lines, employee
// journal). The copy against the engine's own tool on the same file
// (sqlite3 ".backup", pg_dump -Fc), with the copy's check on its own line;
// the longest stall of the GUI thread while a copy runs on its worker and a
// sale is posted every second (the postings' own time left out); the
// upgrade of a first-release database of that size; an upgrade step adding
// a column and an index against the same statements run directly.
// "bench_backup 100000" fills a tenth, for a busy machine.

#include "backups.h"
#include "bench_support.h"
#include "session.h"
#include "shop_schema.h"
#include "text_formats.h"
#include "till_posting.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlError>
#include <QStandardPaths>
#include <QTextStream>
#include <QTimer>
#include <QtConcurrent>

namespace {

// Fills five main tables from one number series, then times backups, the GUI thread's longest
// stall while a backup runs, and schema upgrades, printing each beside the engine's own tool or
// statements. The program's clock is clockMoment, which measureCopy and measureStall move forward
// so each copy gets a second of its own. For each engine main runs measureCopy, measureStall, then
// measureFirstReleaseUpgrade, which drops tables to rebuild a first-release database, and
// measureStepAgainstRaw, which starts from the version that upgrade reached. The row count is not
// const because main may replace it from the command line.
qint64 rows = 1000000;
// The operator id used for the employee row, the session, the sales posted during the stall and
// both upgrades.
const QString Employee = QStringLiteral("YG001");
// An SQL string literal, quotes included, pasted into several text columns to give each row a
// realistic width.
const QString Padding = QStringLiteral("'婴儿用品说明，备注文字用于填满一行的常见长度。'");

// Prints the error with the first 200 characters of the statement, enough to tell which of the
// long inserts failed.
bool run(const QString &statement)
{
    QSqlQuery query(shop());
    if (query.exec(statement))
        return true;
    QTextStream(stderr) << query.lastError().text() << "\n" << statement.left(200) << Qt::endl;
    return false;
}

bool fill(DatabaseKind kind)
{
    const QString series = numberSeries(kind, rows);
    // Turns the series number into text on each engine, for codes such as 'HY' || number.
    const QString text = kind == DatabaseKind::SQLite ? QStringLiteral("CAST(x AS TEXT)") : QStringLiteral("x::text");
    const QString day = QStringLiteral("'2026-12-14'");
    // Chained with && so the first failing insert stops the rest; headers, lines and journal rows
    // all use 'XS' || x, so each sale number appears once in each of the three, all on the same
    // fixed day.
    const bool filled =
        run(QStringLiteral("INSERT INTO YGZL_YuanGongJibenXinXi_SJB(YG_YuanGongID,YG_XingMing,YG_YeWuJinE) "
                           "VALUES('YG001','管理员',0)"))
        && run(QStringLiteral("INSERT INTO KHZL_KeHuZiLiaoXiangXi_SJB(KH_BianHao,KH_KaHao,KH_MingCheng,KH_ShouJi,"
                              "KH_DiZhi,KH_BeiZhu,KH_DangQianYuCun,KH_RiQi) SELECT 'HY' || %1,'KA' || %1,'会员' || %1,"
                              "'138' || %1,%2,%2,100,%3 FROM (%4) AS s")
                   .arg(text, Padding, day, series))
        && fillProducts(kind, int(rows))
        && run(QStringLiteral("INSERT INTO XSYW_KuCunBianDing_SJB(BD_DanHao,BD_LeiXing,BD_CaoZuoYuanID,BD_YeWuYuanID,"
                              "BD_ZhiFuFangShi,BD_ShiShouJinE,BD_BeiZhu,BD_ShiJian,BD_RiQi) SELECT 'XS' || %1,'销售',"
                              "'YG001','YG001','现金',12.5,%2,%3 || ' 10:00:00',%3 FROM (%4) AS s")
                   .arg(text, Padding, day, series))
        && run(QStringLiteral("INSERT INTO XSYW_ChanPinKuCunBianDingXiangXi_SJB(XX_DanHao,XX_BianHaoID,XX_ShuLiang,"
                              "XX_DanJia,XX_HeJi,XX_ShuoMing,XX_ShiJian,XX_RiQi) SELECT 'XS' || %1,'CP000001',1,12.5,"
                              "12.5,%2,%3 || ' 10:00:00',%3 FROM (%4) AS s")
                   .arg(text, Padding, day, series))
        && run(QStringLiteral("INSERT INTO YGZL_YuanGongShouZhi_SJB(SH_DanHao,SH_LeiBie,SH_YuanGongID,SH_MingCheng,"
                              "SH_ShouRuJinE,SH_ZhiChuJinE,SH_JieSuanFangShi,SH_BeiZhu,SH_ShiJian,SH_RiQi) "
                              "SELECT 'XS' || %1,'收入','YG001','产品销售',12.5,0,'现金',%2,%3 || ' 10:00:00',%3 "
                              "FROM (%4) AS s")
                   .arg(text, Padding, day, series));
    // Statistics are refreshed only after every insert succeeded, and their own failure leaves the
    // result unchanged.
    if (filled)
        run(kind == DatabaseKind::PostgreSQL ? QStringLiteral("VACUUM ANALYZE") : QStringLiteral("ANALYZE"));
    return filled;
}

// Wall time of a single call in microseconds, for steps timed once rather than as a median.
double elapsedMicros(const std::function<void()> &fn)
{
    QElapsedTimer timer;
    timer.start();
    fn();
    return timer.nsecsElapsed() / 1000.0;
}

void runTool(const QString &program, const QStringList &arguments)
{
    QProcess tool;
    tool.start(program, arguments);
    // -1 waits with no timeout; a tool that fails to finish or exits nonzero stops the bench with
    // its error output.
    if (!tool.waitForFinished(-1) || tool.exitCode() != 0)
        qFatal("%s failed: %s", qPrintable(program), tool.readAllStandardError().constData());
}

// Stops the bench on a failed backup, so the worker in measureStall can return the result without
// checking it.
Backups::Result takeOrDie(const ShopSettings &settings)
{
    const Backups::Result result = Backups::takeOf(settings, Backups::Reason::Manual);
    if (!result.ok)
        qFatal("backup failed: %s", qPrintable(result.error));
    return result;
}

// A copy taken within one second replaces the last one; each turn gets a second of its own.
QDateTime &clockMoment()
{
    // One function-local moment shared by the clock set in main and the steps that move it; the
    // clock lambda reads it on every call.
    static QDateTime moment(QDate(2026, 12, 14), QTime(8, 0));
    return moment;
}

void measureCopy(const QString &engine, const ShopSettings &settings)
{
    const QString target = QDir(Backups::folder()).filePath(QStringLiteral("engine-copy"));
    QDir().mkpath(Backups::folder());
    const bool embedded = settings.kind == DatabaseKind::SQLite;
    // One turn of the engine's own tool on the same database; the output is removed so each turn
    // writes a new file.
    const auto tool = [&] {
        if (embedded)
            runTool(QStringLiteral("sqlite3"), {settings.embeddedFile(), QStringLiteral(".backup '%1'").arg(target)});
        else
            runTool(QStringLiteral("pg_dump"), {QStringLiteral("-Fc"), QStringLiteral("-h"), settings.host,
                                                QStringLiteral("-p"), settings.port, QStringLiteral("-U"),
                                                settings.user, QStringLiteral("-f"), target, settings.database});
        QFile::remove(target);
    };
    // The embedded copy's own share ends with its last page; the check and
    // the rename follow.
    std::vector<double> copied;
    Backups::Result result;
    // Each turn moves the clock a second first, as the comment above clockMoment requires; an
    // embedded copy goes through take with a progress callback, PostgreSQL through takeOrDie.
    const auto take = [&] {
        clockMoment() = clockMoment().addSecs(1);
        QElapsedTimer timer;
        timer.start();
        double pages = 0;
        result = embedded ? Backups::take(settings.embeddedFile(), Backups::Reason::Manual,
                                          [&](qint64 done, qint64 total) {
                                              // done == total marks the last page, so pages holds
                                              // the copy's own time before its check and rename;
                                              // if that never happens pages stays 0.
                                              if (done == total)
                                                  pages = timer.nsecsElapsed() / 1000.0;
                                              return true;
                                          })
                          : takeOrDie(settings);
        if (!result.ok)
            qFatal("backup failed: %s", qPrintable(result.error));
        copied.push_back(pages);
    };
    // Three turns of each; the pair holds the tool's median and the backup's median, in the order
    // the two lambdas are given.
    const auto [engineCopy, taken] = medianMicrosInTurns(3, tool, take);
    // Sorting and taking the middle index gives the median page time, index 1 when there are three
    // turns.
    std::sort(copied.begin(), copied.end());
    // result holds the last copy taken; its size is divided by 1024 × 1024 for MB.
    printRow(engine, QStringLiteral("size of the copy: %1 MB").arg(result.info.size / (1024 * 1024)), 0, 0);
    printRow(engine, embedded ? QStringLiteral("(a) engine: sqlite3 .backup") : QStringLiteral("(a) engine: pg_dump -Fc"),
             engineCopy, 0);
    if (embedded)
        printRow(engine, QStringLiteral("Backups::take, its pages copied (vs a)"), copied[copied.size() / 2], engineCopy);
    printRow(engine, QStringLiteral("Backups::take, with check and sync (vs a)"), taken, engineCopy);
    // Times inspect alone on the last copy's file, with no baseline.
    printRow(engine, embedded ? QStringLiteral("the check on its own (integrity_check)")
                              : QStringLiteral("the check on its own (pg_restore --list)"),
             elapsedMicros([&] { Backups::inspect(result.info.file, true); }), 0);
}

// The GUI thread's longest wait between two 1 ms timer runs while a copy
// runs on a worker and a sale is posted every second; a posting's own time
// is taken out of the wait it falls in.
void measureStall(const QString &engine, const ShopSettings &settings)
{
    // Moves a minute on so this copy's moment cannot share a second with any copy measureCopy
    // took.
    clockMoment() = clockMoment().addSecs(60);
    // The copy runs on a pool thread while this thread runs the event loop below.
    QFuture<Backups::Result> copy = QtConcurrent::run([settings] { return takeOrDie(settings); });
    QElapsedTimer clock;
    clock.start();
    qint64 last = clock.nsecsElapsed();
    qint64 postingTime = 0;
    qint64 longest = 0;
    int sales = 0;
    QTimer tick;
    tick.setInterval(1);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        // The gap since the last tick less the posting time inside it: ticks 1.4 ms apart with a
        // 0.9 ms posting between them count 0.5 ms.
        longest = std::max(longest, now - last - postingTime);
        last = now;
        postingTime = 0;
        // Checked on each tick, so the loop ends at the first tick after the copy finishes.
        if (copy.isFinished())
            QCoreApplication::quit();
    });
    QTimer sale;
    sale.setInterval(1000);
    QObject::connect(&sale, &QTimer::timeout, [&] {
        QElapsedTimer posting;
        posting.start();
        Till::Document document;
        document.shownNumber = TextFormats::documentNumber(Till::SalePrefix);
        document.operatorId = Employee;
        document.operatorName = QStringLiteral("管理员");
        document.lines << Till::Line{productCode(1), QStringLiteral("婴儿用品1"), QStringLiteral("标准"),
                                     QStringLiteral("件"), Money::fromCents(100), Money::fromCents(1250), Money()};
        // A sale that does not commit stops the bench, so every counted sale was posted while the
        // copy ran.
        if (!Till::post(shop(), document).isCommitted())
            qFatal("sale during the copy did not commit");
        // Adds to the current gap's posting time, which the next tick subtracts and then resets to
        // 0.
        postingTime += posting.nsecsElapsed();
        ++sales;
    });
    tick.start();
    sale.start();
    // Returns only once the tick handler calls quit; both timers and the locals the handlers
    // capture stay alive until then.
    QCoreApplication::exec();
    // longest is in nanoseconds; dividing by 1000 gives microseconds.
    printRow(engine, QStringLiteral("longest GUI stall during a copy (%1 sales)").arg(sales), longest / 1000.0, 0);
}

// The same rows as a first-release database holds them (the tables of the
// later steps dropped), brought to the program's version.
void measureFirstReleaseUpgrade(const QString &engine)
{
    // Both tables must be dropped to leave the first-release shape; if either drop fails the bench
    // stops.
    if (!run(QStringLiteral("DROP TABLE YGZL_JiaoBanDianChao_SJB")) || !run(QStringLiteral("DROP TABLE XTWH_ShuJuKuBanBen_SJB")))
        qFatal("cannot make a first-release database");
    ShopSchema::UpgradeResult result;
    // Timed once, since the upgrade changes the database it runs on.
    const double took = elapsedMicros([&] { result = ShopSchema::upgrade(shop(), Employee); });
    if (!result.ok)
        qFatal("upgrade failed: %s", qPrintable(result.error));
    printRow(engine, QStringLiteral("upgrade of the first release to version %1").arg(result.version), took, 0);
}

void measureStepAgainstRaw(const QString &engine)
{
    // Read after the first-release upgrade, so from is the version that upgrade reached.
    const int from = ShopSchema::state(shop()).version;
    int turn = 0;
    // Both paths run these same two statements: a new column and an index named after it.
    const auto statements = [](const QString &column) {
        return QStringLiteral("ALTER TABLE KHZL_KeHuZiLiaoXiangXi_SJB ADD COLUMN %1 NUMERIC DEFAULT 0;\n"
                              "CREATE INDEX ix_%1 ON KHZL_KeHuZiLiaoXiangXi_SJB (%1);\n")
            .arg(column);
    };
    // Turns must alternate, raw first: raw uses turn as it stands and step increments it first,
    // giving KH_Raw0, KH_Step1, KH_Raw1, KH_Step2 and step versions from + 1, from + 2, so no
    // column, index or version repeats.
    const auto [raw, step] = medianMicrosInTurns(
        3,
        [&] {
            QSqlDatabase db = shop();
            // Wraps the script in one transaction that is committed only after the script
            // succeeds.
            db.transaction();
            QString error;
            if (!Sql::runScript(db, statements(QStringLiteral("KH_Raw%1").arg(turn)), &error))
                qFatal("raw statements failed: %s", qPrintable(error));
            db.commit();
        },
        [&] {
            ++turn;
            const ShopSchema::Step added{from + turn, QStringLiteral("bench"), statements(QStringLiteral("KH_Step%1").arg(turn))};
            const ShopSchema::UpgradeResult result = ShopSchema::upgradeWith(shop(), Employee, {added});
            if (!result.ok)
                qFatal("upgrade step failed: %s", qPrintable(result.error));
        });
    printRow(engine, QStringLiteral("(b) engine: add a column and its index"), raw, 0);
    printRow(engine, QStringLiteral("upgrade step doing the same (vs b)"), step, raw);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // An optional first argument replaces the row count; QString::toLongLong gives 0 for text that
    // is not a number.
    if (argc > 1)
        rows = QString::fromLocal8Bit(argv[1]).toLongLong();
    TTData data;
    session().CaoZuoYuanID = Employee;
    TextFormats::setClock([] { return clockMoment(); });
    BenchDatabases databases;
    QTextStream(stdout) << "Rows per main table: " << rows << Qt::endl;
    onBothEngines(databases, fill, [&databases](const QString &engine, DatabaseKind kind) {
        // The opened settings name the file or connection that both Backups and the engine's tool
        // use.
        const ShopSettings settings = databases.opened();
        QTextStream(stdout) << engine << ": " << durability(kind) << Qt::endl;
        measureCopy(engine, settings);
        measureStall(engine, settings);
        measureFirstReleaseUpgrade(engine);
        measureStepAgainstRaw(engine);
    });
    return 0;
}
