// The product list's three searches among 100,000 products (count and first
// page, as the window runs them) against the engine's own count and LIMIT
// query with the same bound pattern, and against an indexed lookup by code.

#include "bench_support.h"
#include "pinyin.h"
#include "product_list_window.h"
#include "session.h"
#include "sql_dialect.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTextStream>

namespace {

constexpr int Products = 100000;
constexpr int Repeats = 11;
const QString Table = QStringLiteral("XSYW_ChanPinjiBenZiLiaoXiangXi_SJB");

// Codes, names and short codes as an import makes them.
bool fill(DatabaseKind kind)
{
    // The word is picked by i % 10, so each word starts every tenth name. Only the first word
    // contains 奶粉, so the name search below matches 10,000 rows.
    const QStringList words = {QStringLiteral("婴儿奶粉"), QStringLiteral("奶瓶"),   QStringLiteral("湿巾"),
                               QStringLiteral("纸尿裤"),   QStringLiteral("米粉"),   QStringLiteral("爽身粉"),
                               QStringLiteral("围兜"),     QStringLiteral("牙刷"),   QStringLiteral("护臀膏"),
                               QStringLiteral("连体衣")};
    QSqlDatabase db = shop();
    // All 100,000 inserts share one transaction, committed once at the end. The first insert that
    // fails prints the driver's error and returns false before the commit.
    db.transaction();
    // The statement is prepared once and run again for each row. The eight addBindValue calls
    // below must follow the column order in the statement.
    QSqlQuery insert(db);
    insert.prepare(QStringLiteral("INSERT INTO ") + Table
                   + QStringLiteral("(CP_BianHao,CP_MingCheng,CP_JianMa,CP_GuiGe,CP_DanWei,CP_XiaoShouJia,CP_ShuLiang,"
                                    "CP_ShuoMing) VALUES(?,?,?,?,?,?,?,?)"));
    for (int i = 1; i <= Products; ++i) {
        const QString name = words.at(i % words.size()) + QString::number(i);
        // Zero-padded to a width of five: i = 42 gives CP00042, while i = 100000 gives CP100000,
        // because the width is a minimum and never truncates.
        insert.addBindValue(QStringLiteral("CP%1").arg(i, 5, 10, QLatin1Char('0')));
        insert.addBindValue(name);
        // The short-code column is made by HZtoPY from the full name, and the short-code search
        // reads this column.
        insert.addBindValue(HZtoPY(name));
        insert.addBindValue(QStringLiteral("标准"));
        insert.addBindValue(QStringLiteral("件"));
        insert.addBindValue(QStringLiteral("12.50"));
        insert.addBindValue(QStringLiteral("10"));
        insert.addBindValue(QString());
        if (!insert.exec()) {
            QTextStream(stderr) << insert.lastError().text() << Qt::endl;
            return false;
        }
    }
    db.commit();
    // This runs after the commit so the planner's statistics cover the loaded rows. PostgreSQL's
    // VACUUM cannot run inside a transaction block, and the commit has closed it.
    QSqlQuery(db).exec(kind == DatabaseKind::PostgreSQL ? QStringLiteral("VACUUM ANALYZE") : QStringLiteral("ANALYZE"));
    return true;
}

// Both statements are prepared once, outside the timed body. The condition must hold exactly one
// placeholder, which is bound at index 0 in each statement.
double rawCountAndPage(const QString &condition, const QVariant &value)
{
    QSqlQuery count(shop());
    count.prepare(QStringLiteral("SELECT COUNT(CP_ID) FROM ") + Table + QStringLiteral(" WHERE ") + condition);
    QSqlQuery page(shop());
    // Forward-only lets the driver skip caching rows it will not go back to.
    page.setForwardOnly(true);
    page.prepare(QStringLiteral("SELECT CP_ID,CP_BianHao,CP_MingCheng,CP_GuiGe,CP_DanWei,CP_XiaoShouJia,CP_ShuLiang,"
                                "CP_ShuoMing FROM ")
                 + Table + QStringLiteral(" WHERE ") + condition + QStringLiteral(" ORDER BY CP_ID DESC LIMIT 30"));
    // One timed run is the count and then the page. A count of zero aborts the bench, so an empty
    // result is never timed as a search.
    return medianMicros(Repeats, [&] {
        count.bindValue(0, value);
        if (!count.exec() || !count.next() || count.value(0).toInt() == 0)
            qFatal("raw count found nothing");
        // finish releases each result, so the next run's exec starts from an idle statement.
        count.finish();
        page.bindValue(0, value);
        page.exec();
        // Every page row is fetched, so the transfer of rows is part of the time.
        while (page.next()) {
        }
        page.finish();
    });
}

void measure(const QString &engine)
{
    // The dialect gives the engine's contains condition and pattern, so the raw query binds the
    // same pattern the window uses.
    SqlDialect dialect(SqlDialect::of(shop()));
    const QString code = QStringLiteral("CP50000");
    // CP50000 exists because codes run up to CP100000. Its equality lookup is the baseline row and
    // is printed against 0.
    const double indexed = rawCountAndPage(QStringLiteral("CP_BianHao = ?"), code);
    printRow(engine, QStringLiteral("(a) engine: indexed lookup of a code"), indexed, 0);
    THChanPinXinXiGuanLi window;
    window.loadNow();
    // Each entry holds the row label, the ComboBox1 index the window searches by, the text typed,
    // and the column the raw query searches. They are paired so both sides search the same column.
    const QList<std::tuple<QString, int, QString, QString>> searches = {
        {QStringLiteral("full code"), 0, code, QStringLiteral("CP_BianHao")},
        {QStringLiteral("short-code fragment"), 2, QStringLiteral("YENF5"), QStringLiteral("CP_JianMa")},
        {QStringLiteral("two-character name fragment"), 1, QStringLiteral("奶粉"), QStringLiteral("CP_MingCheng")},
    };
    for (const auto &[what, mode, text, column] : searches) {
        const double raw = rawCountAndPage(dialect.containsCondition(column), SqlDialect::containsPattern(text));
        printRow(engine, QStringLiteral("(b) engine: count + LIMIT, ") + what, raw, indexed);
        window.findChild<QComboBox *>(QStringLiteral("ComboBox1"))->setCurrentIndex(mode);
        window.findChild<QLineEdit *>(QStringLiteral("Edit2"))->setText(text);
        auto *search = window.findChild<QPushButton *>(QStringLiteral("BChaXun"));
        // Each click runs the window's search. An empty list aborts the bench instead of timing a
        // miss.
        const double searched = medianMicros(Repeats, [&] {
            search->click();
            if (window.list()->rowCount() == 0)
                qFatal("window search found nothing");
        });
        printRow(engine, QStringLiteral("product list: ") + what + QStringLiteral(" (vs b)"), searched, raw);
    }
}

} // namespace

int main(int argc, char *argv[])
{
    // This is set before QApplication exists, so the widgets need no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TTData data;
    session().CaoZuoYuanID = QStringLiteral("YG001");
    // Xing_shu is set to 30, the same figure as the raw page's LIMIT 30.
    session().Xing_shu = 30;
    BenchDatabases databases;
    QTextStream(stdout) << "Products: " << Products << ", medians of " << Repeats << " runs" << Qt::endl;
    // fill loads each engine once, and then measure runs against it.
    onBothEngines(databases, fill, [](const QString &engine, DatabaseKind) {
        measure(engine);
    });
    return 0;
}
