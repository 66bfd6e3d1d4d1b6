// The member import of 10,000 rows from an .xlsx: reading the file into the
// staging table and the list, and "选择导入" of all rows against the engine
// inserting the same rows with one prepared statement in one transaction
// (the initial-password marker on both sides): the run on its own connection,
// and the window's whole import (worker thread, run, list and log). Beside
// them the argon2id hashing of every name that imports did before the marker.

#include "attribute_tree.h"
#include "bench_support.h"
#include "import_run.h"
#include "import_window.h"
#include "messages.h"
#include "password_hash.h"
#include "session.h"
#include "text_formats.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTextStream>
#include <QThreadPool>
#include <QTreeWidget>
#include <QtConcurrent>

#include <xlsxwriter.h>

namespace {

// 10,000 members are written to the sheet, expected in the list, and checked against every
// import's count.
constexpr int Members = 10000;
constexpr int Repeats = 5;

// Answers the open-file question with the bench's file and every question Yes.
class BenchAnswers final : public Messages::Presenter
{
public:
    // ImportBench sets this to the sheet's path before installing the presenter, so the window's
    // open-file question gets that file.
    QString file;
    void show(const Messages::Shown &) override {}
    bool ask(const Messages::Shown &) override { return true; }
    // Every text prompt is declined with no value.
    std::optional<QString> input(const QString &, const QString &, const QString &) override { return std::nullopt; }
    std::optional<QString> openFileName(const QString &, const QString &) override { return file; }
};

// Builds 10,000 rows of 13 text values in the order rawInsert reads v[0] to v[12]. For i = 0 this
// gives code HY000001, phone 0571-80000000, mobile 13910000000 and an 18-character ID number
// ending 0000. The code and mobile differ for every i.
QList<ImportRow> memberRows()
{
    QList<ImportRow> rows;
    for (int i = 0; i < Members; ++i) {
        const QString n = QString::number(i + 1);
        rows << ImportRow{i, i + 2,
                          {QStringLiteral("HY%1").arg(i + 1, 6, 10, QLatin1Char('0')), QStringLiteral("会员") + n,
                           QStringLiteral("女"), QStringLiteral("0571-8%1").arg(i, 7, 10, QLatin1Char('0')), QString(),
                           QStringLiteral("139%1").arg(10000000 + i), QStringLiteral("1%1").arg(i), QStringLiteral("wx") + n,
                           QStringLiteral("m%1@example.com").arg(i), QStringLiteral("33010119900101%1").arg(i % 10000, 4, 10, QLatin1Char('0')),
                           QStringLiteral("310000"), QStringLiteral("杭州市西湖路") + n + QStringLiteral("号"),
                           QStringLiteral("备注") + n}};
    }
    return rows;
}

// Writes the member kind's sheet columns on the first row and each ImportRow from the second row
// on. Every cell, numbers included, is written as a string so it is read back unchanged.
// libxlsxwriter writes the file out when workbook_close runs, which also frees the book.
void writeSheet(const QString &file, const QList<ImportRow> &rows)
{
    lxw_workbook *book = workbook_new(file.toUtf8().constData());
    lxw_worksheet *sheet = workbook_add_worksheet(book, nullptr);
    const QStringList header = ImportKinds::members().sheetColumns;
    for (int c = 0; c < header.size(); ++c)
        worksheet_write_string(sheet, 0, c, header.at(c).toUtf8().constData(), nullptr);
    for (int r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < rows.at(r).values.size(); ++c)
            worksheet_write_string(sheet, r + 1, c, rows.at(r).values.at(c).toUtf8().constData(), nullptr);
    }
    workbook_close(book);
}

// What imports did before the marker: an argon2id hash of every name, on all
// threads of the global pool. Hashes the first `sample` names and gives the
// time for all of them.
void measureFormerHashing(const QList<ImportRow> &rows, int sample)
{
    // Only the name, value 1, is hashed, and only for the first sample rows.
    QStringList names;
    for (const ImportRow &row : rows.mid(0, sample))
        names << row.values.at(1);
    const int threads = QThreadPool::globalInstance()->maxThreadCount();
    QElapsedTimer timer;
    timer.start();
    // The hashes are computed on the global pool and then discarded; only the time counts.
    QtConcurrent::blockingMapped(names, PasswordHash::hash);
    // Milliseconds per member are scaled up to the full set. For example, 200 ms per member gives
    // 200 × 10,000 / 1000 = 2,000 s.
    const double perMember = timer.nsecsElapsed() / 1e6 / sample;
    QTextStream(stdout) << QString::asprintf("former hashing of the names (argon2id) on %d threads: %.1f ms per member, "
                                             "%.1f s for all %d%s",
                                             threads, perMember, perMember * Members / 1000, Members,
                                             sample < Members ? qPrintable(QStringLiteral(" (from %1 hashed)").arg(sample))
                                                              : "")
                        << Qt::endl;
}

// Inserts one region attribute and returns the highest ID as its id. That holds because benchmark
// calls this right after opening a fresh database.
QString addRegion()
{
    QSqlQuery query(shop());
    query.exec(QStringLiteral("INSERT INTO GG_GongGongShuXing_SJB(PID, LB_LeiBieID, LB_MingCheng) VALUES(0, '会员区域', '本地')"));
    query.exec(QStringLiteral("SELECT MAX(ID) FROM GG_GongGongShuXing_SJB"));
    query.next();
    return query.value(0).toString();
}

// Runs before each import, so each import finds an empty member table and every code is new.
void emptyMembers()
{
    QSqlQuery(shop()).exec(QStringLiteral("DELETE FROM KHZL_KeHuZiLiaoXiangXi_SJB"));
}

class ImportBench
{
public:
    // The window shown, its region chosen in the tree as a user would.
    ImportBench(const QString &file, const QString &region)
    {
        // The presenter is installed before the window is shown, so any question the window asks
        // from then on gets the bench's answers.
        m_answers.file = file;
        Messages::setPresenter(&m_answers);
        m_window.show();
        auto *tree = m_window.findChild<QTreeWidget *>(QStringLiteral("TreeView1"));
        QElapsedTimer waited;
        waited.start();
        // The tree may fill through the event loop. This waits up to 10 s, in waits of up to 20
        // ms, before choosing the region as a user would.
        while (tree->topLevelItemCount() == 0 && waited.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
        tree->setCurrentItem(AttributeTree::findById(tree, region));
    }
    // Uninstalls the presenter. m_answers is declared before m_window, so the window is destroyed
    // first and never asks a presenter that is already gone.
    ~ImportBench() { Messages::setPresenter(nullptr); }

    // Reads the sheet into staging and the list.
    void stage()
    {
        // Each call reads the same file again, so stage can be repeated and timed.
        m_window.findChild<QPushButton *>(QStringLiteral("LinShiDaoRu"))->click();
        if (list()->rowCount() != Members)
            qFatal("the list does not show every row");
    }

    // "选择导入" of every row, until the window shows the end.
    void importAll()
    {
        m_window.findChild<QCheckBox *>(QStringLiteral("CheckBox1"))->setChecked(true);
        m_window.findChild<QPushButton *>(QStringLiteral("XuanZeDaoRu"))->click();
        // One pass of events first, so the run has started before isRunning() is polled. The loop
        // then waits in steps of up to 5 ms until the window reports the end.
        QCoreApplication::processEvents();
        while (m_window.isRunning())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        // Imported rows leave the list, so an empty list means all 10,000 went in. Otherwise the
        // first 300 characters of the log are shown in the abort.
        if (list()->rowCount() != 0)
            qFatal("the window imported all but %d rows: %s", list()->rowCount(),
                   qPrintable(m_window.findChild<QPlainTextEdit *>(QStringLiteral("Memo1"))->toPlainText().left(300)));
    }

private:
    QTableWidget *list() { return m_window.findChild<QTableWidget *>(QStringLiteral("ListView1")); }

    BenchAnswers m_answers;
    THKehuHuiYuanDaoRu m_window;
};

void measureReading(const QString &engine, const QString &file, const QString &region)
{
    // The window and its region choice are set up outside the timing; only stage() is timed.
    ImportBench bench(file, region);
    printRow(engine, QStringLiteral("read .xlsx into staging and the list"), medianMicros(Repeats, [&] { bench.stage(); }),
             0);
}

// The engine's own work: the same rows, one prepared insert, one transaction.
void rawInsert(const QList<ImportRow> &rows, const QString &region)
{
    // All rows go in under one write transaction opened with the dialect's begin statement and
    // closed with COMMIT.
    QSqlQuery insert(shop());
    QSqlQuery(shop()).exec(SqlDialect::of(shop()).beginWrite());
    insert.prepare(QStringLiteral(
        "INSERT INTO KHZL_KeHuZiLiaoXiangXi_SJB(KH_QuYuID,KH_BianHao,KH_KaHao,KH_MingCheng,KH_MiMa,KH_XingBie,KH_DianHua,"
        "KH_ChuanZhen,KH_ShouJi,KH_QQ,KH_WeiXin,KH_Email,KH_ShenFenZheng,KH_YouZhengBianMa,KH_DiZhi,KH_ShuoMing,"
        "KH_ShiJian,KH_RiQi) VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"));
    // The time and date are read once, so every row shares them.
    const QString time = TextFormats::now();
    const QString date = TextFormats::today();
    for (const ImportRow &row : rows) {
        const QStringList &v = row.values;
        // KH_BianHao and KH_KaHao both take the code v[0], and the password column takes the
        // initial-password marker instead of a hash.
        const QVariantList values{region, v[0], v[0], v[1], PasswordHash::initialMarker(), v[2], v[3], v[4], v[5], v[6], v[7],
                                  v[8], v[9], v[10], v[11], v[12], time, date};
        for (int i = 0; i < values.size(); ++i)
            insert.bindValue(i, values.at(i));
        if (!insert.exec())
            qFatal("raw insert failed: %s", qPrintable(insert.lastError().text()));
    }
    QSqlQuery(shop()).exec(QStringLiteral("COMMIT"));
}

// Each side in turn with the engine, so that the machine's load weighs on both alike.
void measureImport(const QString &engine, const QString &file, const QList<ImportRow> &rows, const QString &region)
{
    // emptyMembers runs inside both timed lambdas of the paired run, so the delete weighs on each
    // side alike.
    const auto raw = [&] { rawInsert(rows, region); };
    const auto [rawBeside, run] = medianMicrosInTurns(
        Repeats, [&] { emptyMembers(); raw(); },
        [&] {
            emptyMembers();
            const ImportOutcome outcome = runImportOnOwnConnection(ImportKinds::members(), region, rows);
            if (outcome.succeeded != Members)
                qFatal("the import took %d rows", outcome.succeeded);
        });
    ImportBench bench(file, region);
    std::vector<double> raws;
    std::vector<double> windows;
    // The window cannot be driven from inside medianMicrosInTurns here, so each turn times one raw
    // insert and then one window import. Emptying the table and staging stay outside both timings.
    for (int turn = 0; turn < Repeats; ++turn) {
        emptyMembers();
        raws.push_back(medianMicros(1, raw));
        emptyMembers();
        bench.stage();
        windows.push_back(medianMicros(1, [&] { bench.importAll(); }));
    }
    std::sort(raws.begin(), raws.end());
    std::sort(windows.begin(), windows.end());
    // The middle of the 5 sorted times, at index 2, is the median.
    const double rawWithWindow = raws.at(raws.size() / 2);
    printRow(engine, QStringLiteral("engine: prepared inserts, one transaction"), rawBeside, 0);
    printRow(engine, QStringLiteral("import run on its own connection (vs engine)"), run, rawBeside);
    printRow(engine, QStringLiteral("engine, in turns with the window"), rawWithWindow, 0);
    printRow(engine, QStringLiteral("选择导入 of all rows in the window, everything included (vs engine)"),
             windows.at(windows.size() / 2), rawWithWindow);
}

void benchmark(BenchDatabases &databases, DatabaseKind kind, const QString &engine, const QString &file,
               const QList<ImportRow> &rows)
{
    QString error;
    // An engine that cannot be opened is reported and skipped, and main goes on to the next one.
    if (!databases.openFresh(kind, &error)) {
        QTextStream(stderr) << engine << ": " << error << Qt::endl;
        return;
    }
    const QString region = addRegion();
    measureReading(engine, file, region);
    measureImport(engine, file, rows, region);
    // The connection is closed before the next engine opens a fresh database.
    closeConnection(QStringLiteral("Adata"));
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TTData data;
    session().CaoZuoYuanID = QStringLiteral("YG001");
    BenchDatabases databases;
    // DataModuleCreate runs once before either engine is opened.
    data.DataModuleCreate();
    const QList<ImportRow> rows = memberRows();
    const QString file = QDir::tempPath() + QStringLiteral("/qh-bench-members.xlsx");
    writeSheet(file, rows);
    QTextStream(stdout) << "Member rows: " << Members << ", medians of " << Repeats << " runs" << Qt::endl;
    // A busy machine may hash a sample only: bench_import <names to hash>.
    const int sample = std::clamp(argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : Members, 1, Members);
    measureFormerHashing(rows, sample);
    benchmark(databases, DatabaseKind::SQLite, QStringLiteral("SQLite"), file, rows);
    benchmark(databases, DatabaseKind::PostgreSQL, QStringLiteral("PostgreSQL"), file, rows);
    // The temporary sheet is removed once both engines are done.
    QFile::remove(file);
    return 0;
}
