/*
 * Runs each import window end to end against a ShopFixture database. A test writes an xlsx with
 * libxlsxwriter and gives its path to the open-file dialog through ScriptedMessages. It presses
 * LinShiDaoRu to stage the rows into the list and the staging table, checks rows, and presses
 * XuanZeDaoRu to import them. It then reads the Memo1 log, the status bar, the messages shown and
 * the shop tables. init gives each test a new session with operator YG001, a new message script
 * and a new fixture, and cleanup drops the fixture and then the messages.
 */
#include "attribute_tree.h"
#include "import_module.h"
#include "import_window.h"
#include "members_module.h"
#include "money.h"
#include "password_hash.h"
#include "password_window.h"
#include "scripted_messages.h"
#include "session.h"
#include "shared_routines.h"
#include "shop_fixture.h"
#include "staff_module.h"
#include "text_formats.h"
#include "window_opening.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QThread>
#include <QTreeWidget>

#include <xlsxwriter.h>

#include <memory>

namespace {

// A sheet cell: a text, a number (double), a date or nothing (a gap).
using Cells = QList<QVariant>;

// Writes the header into row 0 and each Cells list into the rows after it. Double cells become
// numbers and QDate cells become dates with the built-in short-date format 14. Any other value
// with text becomes a string, and empty strings or invalid variants leave the cell absent.
void writeXlsx(const QString &file, const QStringList &header, const QList<Cells> &rows)
{
    lxw_workbook *book = workbook_new(file.toUtf8().constData());
    lxw_worksheet *sheet = workbook_add_worksheet(book, nullptr);
    lxw_format *shortDate = workbook_add_format(book);
    format_set_num_format_index(shortDate, 14);
    for (int c = 0; c < header.size(); ++c)
        worksheet_write_string(sheet, 0, c, header.at(c).toUtf8().constData(), nullptr);
    for (int r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < rows.at(r).size(); ++c) {
            const QVariant &cell = rows.at(r).at(c);
            // Only the Double type counts as a number, so an integer variant would be written as
            // its text.
            if (cell.typeId() == QMetaType::Double) {
                worksheet_write_number(sheet, r + 1, c, cell.toDouble(), nullptr);
            } else if (cell.typeId() == QMetaType::QDate) {
                // Hours, minutes and seconds are zero, so the date cell holds a whole day.
                lxw_datetime date{cell.toDate().year(), cell.toDate().month(), cell.toDate().day(), 0, 0, 0};
                worksheet_write_datetime(sheet, r + 1, c, &date, shortDate);
            } else if (!cell.toString().isEmpty()) {
                worksheet_write_string(sheet, r + 1, c, cell.toString().toUtf8().constData(), nullptr);
            }
        }
    }
    // A failed QVERIFY leaves only this helper; the calling test goes on with a file that may be
    // broken.
    QVERIFY(workbook_close(book) == LXW_NO_ERROR);
}

// Finds the registered kind by class name; an unknown name stops the whole run with qFatal.
const ImportKind &kindNamed(const QString &className)
{
    for (const ImportKind *kind : ImportKinds::all()) {
        if (kind->className == className)
            return *kind;
    }
    qFatal("no import kind %s", qPrintable(className));
}

// Only the products kind has price and quantity columns, so only it gets the mixed number forms in
// sampleRow.
bool isProducts(const ImportKind &kind)
{
    return kind.className == QLatin1String("THChanPinXinXiDaoRu");
}

// A row of the kind's columns for one number: "<caption><number>" texts, the
// product numbers in the forms a sheet holds them, the last column padded.
Cells sampleRow(const ImportKind &kind, const QString &number, const QVariant &price = 12.5)
{
    // For number N1 and a caption such as 单位, the cells are "N1", "名N1" and "单位N1". The blanks
    // around the last cell check that stored text is trimmed, so "末N1" is what ends up in the
    // table.
    Cells cells{number, QString("名" + number)};
    for (qsizetype i = 2; i < kind.sheetColumns.size(); ++i)
        cells << kind.sheetColumns.at(i) + number;
    cells.last() = "  末" + number + "  ";
    if (isProducts(kind)) {
        cells[5] = price;           // 零售价
        cells[6] = "8.8";           // 进货价 as text
        cells[7] = QString();       // 会员价 empty
        // Judging by the products row of importsTheCheckedRows_data, these are stored in whole
        // units: 2.5 becomes 3.00, 2.495 becomes 2.00 and -2.5 becomes -3.00. The empty price is
        // stored as 0.00.
        cells[8] = 2.5;             // 库存数量
        cells[9] = "2.495";         // 库存下限
        cells[10] = "-2.5";         // 积分
    }
    return cells;
}

// The column the sheet's second column (the name) goes to.
QString nameColumn(const ImportKind &kind)
{
    // Returns the first target fed from sheet column 1, or an empty string if there is none.
    for (const ImportTarget &target : kind.targets) {
        if (target.source == ImportSource::Sheet && target.sheetColumn == 1)
            return target.column;
    }
    return {};
}

// A trigger that makes the insert of number N2 fail, as a full disk or a lost
// connection would.
QStringList failingTrigger(const ImportKind &kind)
{
    // SQLite needs one trigger with a WHEN clause. The other backend needs a plpgsql function and
    // then a trigger that calls it, run in that order. Both make only the insert of key N2 fail.
    if (TestBackend::kind() == DatabaseKind::SQLite)
        return {QString("CREATE TRIGGER fail_row BEFORE INSERT ON %1 WHEN NEW.%2 = 'N2' "
                        "BEGIN SELECT RAISE(ABORT, 'injected failure'); END")
                    .arg(kind.table, kind.keyColumn)};
    return {QString("CREATE FUNCTION fail_row() RETURNS trigger AS $$ BEGIN IF NEW.%1 = 'N2' THEN "
                    "RAISE EXCEPTION 'injected failure'; END IF; RETURN NEW; END $$ LANGUAGE plpgsql")
                .arg(kind.keyColumn),
            QString("CREATE TRIGGER fail_row BEFORE INSERT ON %1 FOR EACH ROW EXECUTE FUNCTION fail_row()")
                .arg(kind.table)};
}

} // namespace

class tst_Import : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void importsTheCheckedRows_data();
    void importsTheCheckedRows();
    void stagingNeedsEveryColumn_data();
    void stagingNeedsEveryColumn();
    void olderStagingTableGainsTheRowNumber();
    void importNeedsACategory();
    void emptyTreeIsToldOncePerOpening_data();
    void emptyTreeIsToldOncePerOpening();
    void nothingHalfImported_data();
    void nothingHalfImported();
    void membersGetTheirNameAsInitialPassword();
    void slowRunKeepsTheWindowAliveAndCancelsWithinASecond();
    void functionsNeedTheirPermission();

private:
    std::unique_ptr<ImportWindow> openWindow(const ImportKind &kind);
    void stage(ImportWindow *window, const QList<Cells> &rows, const QStringList &header = {});
    void runChecked(ImportWindow *window);
    void addCategory(const ImportKind &kind);
    QTableWidget *list(QWidget *window) { return window->findChild<QTableWidget *>("ListView1"); }
    QStringList listedNumbers(QWidget *window);
    QStringList logLines(QWidget *window);
    int count(const ImportKind &kind);

    // Shared by all tests; stage names each file after its class, so one kind overwrites its own
    // file.
    QTemporaryDir m_dir;
    // The ID of the category added last; it is set only by addCategory.
    QString m_category;
    std::unique_ptr<ScriptedMessages> m_messages;
    std::unique_ptr<ShopFixture> m_fixture;
};

void tst_Import::initTestCase()
{
    // Registration runs once, before any test creates windows by class name.
    registerImport();
    registerMembers();
    registerStaff();
}

void tst_Import::init()
{
    session() = Session();
    session().CaoZuoYuanID = "YG001";
    m_messages = std::make_unique<ScriptedMessages>();
    // A new fixture for each test, so every table starts out as the fixture builds it.
    m_fixture = std::make_unique<ShopFixture>();
}

void tst_Import::cleanup()
{
    m_fixture.reset();
    m_messages.reset();
}

void tst_Import::addCategory(const ImportKind &kind)
{
    // Adds a top-level category (PID 0) of the kind's tree kind. MAX(ID) then picks the row just
    // inserted.
    m_fixture->exec("INSERT INTO GG_GongGongShuXing_SJB(PID, LB_LeiBieID, LB_MingCheng) VALUES(0, ?, ?)",
                    {kind.treeKind, "导入"});
    m_category = m_fixture->value("SELECT MAX(ID) FROM GG_GongGongShuXing_SJB").toString();
}

std::unique_ptr<ImportWindow> tst_Import::openWindow(const ImportKind &kind)
{
    // The cast holds only for class names that belong to import windows.
    std::unique_ptr<ImportWindow> window(
        static_cast<ImportWindow *>(WindowOpening::create(kind.className, {}, nullptr)));
    window->show();
    if (!kind.hasTree())
        return window;
    addCategory(kind);
    auto *tree = window->findChild<QTreeWidget *>("TreeView1");
    // Waits for the tree to show exactly the one category before selecting it.
    if (!QTest::qWaitFor([tree] { return tree->topLevelItemCount() == 1; }))
        return window;   // no category chosen: the import then refuses
    tree->setCurrentItem(AttributeTree::findById(tree, m_category));
    return window;
}

void tst_Import::stage(ImportWindow *window, const QList<Cells> &rows, const QStringList &header)
{
    const QString file = m_dir.filePath(window->kind().className + ".xlsx");
    // Without a given header, the kind's own captions are used in their own order.
    QStringList columns = header.isEmpty() ? window->kind().sheetColumns : header;
    writeXlsx(file, columns, rows);
    // The queued path answers the open-file dialog that the staging button raises.
    m_messages->queueOpenFile(file);
    QTest::mouseClick(window->findChild<QPushButton *>("LinShiDaoRu"), Qt::LeftButton);
}

void tst_Import::runChecked(ImportWindow *window)
{
    // The queued yes answers the confirmation the import asks first. The run then goes on
    // asynchronously until isRunning turns false.
    m_messages->queueAnswer(true);
    QTest::mouseClick(window->findChild<QPushButton *>("XuanZeDaoRu"), Qt::LeftButton);
    QTRY_VERIFY(!window->isRunning());
}

QStringList tst_Import::listedNumbers(QWidget *window)
{
    QStringList numbers;
    for (int row = 0; row < list(window)->rowCount(); ++row)
        numbers << list(window)->item(row, 1)->text();
    return numbers;
}

QStringList tst_Import::logLines(QWidget *window)
{
    return window->findChild<QPlainTextEdit *>("Memo1")->toPlainText().split('\n');
}

int tst_Import::count(const ImportKind &kind)
{
    // The table name is put into the SQL text; it comes from the kind, not from sheet data.
    return m_fixture->value(QString("SELECT COUNT(*) FROM %1").arg(kind.table)).toInt();
}

void tst_Import::importsTheCheckedRows_data()
{
    QTest::addColumn<QString>("className");
    // The stored value expected in each named column of row N1. Values containing a point are
    // compared as Money.
    QTest::addColumn<QVariantMap>("written");     // columns of the first row as stored
    QTest::newRow("products") << "THChanPinXinXiDaoRu"
                              << QVariantMap{{"CP_BianHao", "N1"},     {"CP_MingCheng", "名N1"},
                                             {"CP_DanWei", "单位N1"},  {"CP_XiaoShouJia", "12.50"},
                                             {"CP_JinHuoJia", "8.80"}, {"CP_PiFaJia", "0.00"},
                                             {"CP_ShuLiang", "3.00"},  {"CP_XiaXian", "2.00"},
                                             {"CP_JiFen", "-3.00"},    {"CP_ShuoMing", "末N1"}};
    QTest::newRow("partners") << "THWangLaiDanWeiDaoRu"
                              << QVariantMap{{"DW_DanWeiID", "N1"},
                                             {"DW_MingCheng", "名N1"},
                                             {"DW_Email", "信箱N1"},
                                             {"DW_YinHangZhangHao", "银行账号N1"},
                                             {"DW_ShuoMing", "末N1"}};
    QTest::newRow("members") << "THKehuHuiYuanDaoRu"
                             << QVariantMap{{"KH_BianHao", "N1"},   {"KH_KaHao", "N1"},
                                            {"KH_MingCheng", "名N1"}, {"KH_XingBie", "性别N1"},
                                            {"KH_WeiXin", "微信N1"}, {"KH_ShuoMing", "末N1"},
                                            {"KH_DangQianYuCun", "0.00"}};
    QTest::newRow("employees") << "THGongSiYuanGongDaoRu"
                               << QVariantMap{{"YG_YuanGongID", "N1"},
                                              {"YG_XingMing", "名N1"},
                                              {"YG_ShenFenZheng", "身份证号N1"},
                                              {"YG_ZaiZhiQingKuang", "末N1"},
                                              {"YG_MiMa", ""}};
}

void tst_Import::importsTheCheckedRows()
{
    QFETCH(QString, className);
    QFETCH(QVariantMap, written);
    const ImportKind &kind = kindNamed(className);
    const QString name = nameColumn(kind);
    // An existing record with key OLD makes " OLD", the same key once trimmed, clash.
    m_fixture->exec(QString("INSERT INTO %1(%2, %3) VALUES(?, ?)").arg(kind.table, kind.keyColumn, name),
                    {"OLD", "已有"});
    auto window = openWindow(kind);
    // Sheet row equals list index + 2. " OLD" is row 3, "N2 " row 4, "N2" row 5, N3 row 6, the
    // empty number row 7, and the products-only N4 row 8.
    QList<Cells> rows{sampleRow(kind, "N1"), sampleRow(kind, " OLD"), sampleRow(kind, "N2 "), sampleRow(kind, "N2"),
                      sampleRow(kind, "N3"), sampleRow(kind, "")};
    if (isProducts(kind))
        rows << sampleRow(kind, "N4", "abc");
    stage(window.get(), rows);
    QCOMPARE(list(window.get())->rowCount(), rows.size());
    // Column 0 counts list positions from 1, so index 3, the "N2" row, shows 4 while the log calls
    // it row 5.
    QCOMPARE(list(window.get())->item(3, 0)->text(), "4");
    QCOMPARE(window->findChild<QStatusBar *>("StatusBar1")->currentMessage(),
             kind.statusPrefix + QString::number(rows.size()) + " 条。");

    // CheckBox1 checks every row; N3 is then unchecked, so it is left out.
    window->findChild<QCheckBox *>("CheckBox1")->setChecked(true);
    list(window.get())->item(4, 0)->setCheckState(Qt::Unchecked);   // N3
    // Clears earlier messages, so only the import's confirmation and summary are compared.
    m_messages->clear();
    runChecked(window.get());

    // The empty-number row is not counted. Four rows are taken (five with N4), of which N1 and N2
    // succeed.
    const int checked = isProducts(kind) ? 5 : 4;
    const QString summary = QString("批量导入完成，合计导入数量: %1  条，导入成功:  2 条，导入失败: %2 条")
                                .arg(checked)
                                .arg(checked - 2);
    // The failures come first, counted, whatever their place among the rows taken.
    QStringList failures{"第 4 行 <N2 名N2 >----导入失败，当前编号已存在", "第 3 行 < OLD名 OLD>----导入失败，当前编号已存在"};
    QString headline = "失败 2 行：第 4 行、第 3 行";
    if (isProducts(kind)) {
        // A price of "abc" is a data error, not a clash.
        failures.prepend("第 8 行 <N4名N4>----导入失败，数据错误");
        headline = "失败 3 行：第 8 行、第 4 行、第 3 行";
    }
    const QStringList successes{"第 5 行 <N2名N2>----导入成功", "第 2 行 <N1名N1>----导入成功", summary};
    QCOMPARE(logLines(window.get()), QStringList{headline} + failures + successes);
    // ZhiKanShiBai narrows the log to the headline and the failures; unchecking it restores the
    // full log.
    window->findChild<QCheckBox *>("ZhiKanShiBai")->setChecked(true);
    QCOMPARE(logLines(window.get()), QStringList{headline} + failures);
    window->findChild<QCheckBox *>("ZhiKanShiBai")->setChecked(false);
    QCOMPARE(m_messages->texts(), (QStringList{kind.confirmation, summary}));
    QCOMPARE(window->findChild<QStatusBar *>("StatusBar1")->currentMessage(), summary);
    // Imported rows leave the list; unchecked, failed and empty-number rows stay, in their order.
    QStringList left{" OLD", "N2 ", "N3", ""};
    if (isProducts(kind))
        left << "N4";
    QCOMPARE(listedNumbers(window.get()), left);

    // Three records: OLD, N1 and N2.
    QCOMPARE(count(kind), 3);
    QCOMPARE(m_fixture->value(QString("SELECT %1 FROM %2 WHERE %3='N2'").arg(name, kind.table, kind.keyColumn)).toString(),
             "名N2");
    for (auto it = written.cbegin(); it != written.cend(); ++it) {
        const QVariant stored =
            m_fixture->value(QString("SELECT %1 FROM %2 WHERE %3='N1'").arg(it.key(), kind.table, kind.keyColumn));
        const bool number = it.value().toString().contains('.');
        QCOMPARE(number ? Money::fromSql(stored)->toString() : stored.toString(), it.value().toString());
    }
    const QString row = QString(" FROM %1 WHERE %2='N1'").arg(kind.table, kind.keyColumn);
    // The last target column holds the day of the import, and the first holds the chosen category
    // for kinds with a tree.
    QCOMPARE(m_fixture->value("SELECT " + kind.targets.last().column + row).toString(), TextFormats::today());
    if (kind.hasTree())
        QCOMPARE(m_fixture->value("SELECT " + kind.targets.first().column + row).toString(), m_category);
    // The operation log stores the summary without its leading "批量导入完成，".
    QCOMPARE(m_fixture
                 ->value("SELECT JL_ShuoMing FROM YGZL_YuanGongCaoZuoJiLu_SJB WHERE JL_CaoZuoLeiBie=? AND "
                         "JL_CaoZuoQingKuang=? AND JL_ChuLiJieGuo=?",
                         {kind.logCategory, kind.logSituation, "操作成功"})
                 .toString(),
             summary.mid(QString("批量导入完成，").size()));

    // The operator clears the conflict and imports the reported row again.
    m_fixture->exec(QString("DELETE FROM %1 WHERE %2='OLD'").arg(kind.table, kind.keyColumn));
    // Unchecking CheckBox1 clears all checks, so only " OLD" is taken this time. OLD was just
    // deleted, so the count stays three.
    window->findChild<QCheckBox *>("CheckBox1")->setChecked(false);
    list(window.get())->item(0, 0)->setCheckState(Qt::Checked);
    runChecked(window.get());
    QCOMPARE(count(kind), 3);
    QCOMPARE(logLines(window.get()).first(), "第 3 行 < OLD名 OLD>----导入成功");
}

void tst_Import::stagingNeedsEveryColumn_data()
{
    QTest::addColumn<QString>("className");
    QTest::addColumn<QStringList>("header");
    QTest::addColumn<bool>("read");
    // Reversing the captions checks that columns are matched by caption and not by position.
    const QStringList members = ImportKinds::members().sheetColumns;
    QStringList shuffled = members;
    std::reverse(shuffled.begin(), shuffled.end());
    QTest::newRow("columns in any order") << "THKehuHuiYuanDaoRu" << shuffled << true;
    QTest::newRow("a missing column") << "THKehuHuiYuanDaoRu" << members.mid(0, members.size() - 1) << false;
    QTest::newRow("not a spreadsheet") << "THGongSiYuanGongDaoRu" << QStringList() << false;
}

void tst_Import::stagingNeedsEveryColumn()
{
    QFETCH(QString, className);
    QFETCH(QStringList, header);
    QFETCH(bool, read);
    const ImportKind &kind = kindNamed(className);
    auto window = openWindow(kind);
    // Stages one row first, so a failed read later can be seen to empty the staging table.
    stage(window.get(), {sampleRow(kind, "N0")});
    QCOMPARE(list(window.get())->rowCount(), 1);

    m_messages->clear();
    if (header.isEmpty()) {
        const QString file = m_dir.filePath("note.xls");
        QFile text(file);
        QVERIFY(text.open(QIODevice::WriteOnly));
        // Plain text saved under an .xls name cannot be read as a spreadsheet.
        text.write("编号,名称\n");
        text.close();
        m_messages->queueOpenFile(file);
        QTest::mouseClick(window->findChild<QPushButton *>("LinShiDaoRu"), Qt::LeftButton);
    } else {
        Cells reversed = sampleRow(kind, "N1");
        // The cells are reversed to line up with the reversed header.
        std::reverse(reversed.begin(), reversed.end());
        stage(window.get(), {reversed}, header);
    }
    // NeiRong1 and NeiRong2 hold the number and the name, and HangHao holds the sheet row. MAX
    // reads the values of the single row.
    QSqlQuery rows("SELECT COUNT(*), MAX(NeiRong1), MAX(NeiRong2), MAX(HangHao) FROM QH_PiLiangShuLiangLinShi_SJB",
                   TTData::instance().Bdata());
    QVERIFY(rows.next());
    if (!read) {
        QCOMPARE(m_messages->shown().size(), 1);
        QCOMPARE(m_messages->shown().first().text, kind.readFailure);
        QCOMPARE(m_messages->shown().first().title, kind.readFailureTitle);
        // The failed read leaves the staging table empty, so the N0 staged earlier is gone as
        // well.
        QCOMPARE(rows.value(0).toInt(), 0);
        return;
    }
    QVERIFY(m_messages->shown().isEmpty());
    QCOMPARE(rows.value(1).toString(), "N1");
    QCOMPARE(rows.value(2).toString(), "名N1");
    // N1 sits in sheet row 2, the first row under the captions.
    QCOMPARE(rows.value(3).toInt(), 2);
    QCOMPARE(list(window.get())->item(0, 1)->text(), "N1");
    QCOMPARE(list(window.get())->horizontalHeaderItem(13)->text(), "备注");
}

void tst_Import::olderStagingTableGainsTheRowNumber()
{
    // Rebuilds the local staging table with only ID and NeiRong1 to NeiRong13, without HangHao.
    // The window must cope with it, since row 3 is still reported below.
    QStringList columns{"ID INTEGER PRIMARY KEY AUTOINCREMENT"};
    for (int i = 1; i <= 13; ++i)
        columns << QString("NeiRong%1 TEXT").arg(i);
    QSqlQuery local(TTData::instance().Bdata());
    QVERIFY(local.exec("DROP TABLE QH_PiLiangShuLiangLinShi_SJB"));
    QVERIFY(local.exec("CREATE TABLE QH_PiLiangShuLiangLinShi_SJB (" + columns.join(", ") + ")"));

    const ImportKind &kind = ImportKinds::employees();
    auto window = openWindow(kind);
    stage(window.get(), {sampleRow(kind, "N1"), sampleRow(kind, "N2")});
    // Only index 1, N2 in sheet row 3, is checked.
    list(window.get())->item(1, 0)->setCheckState(Qt::Checked);
    runChecked(window.get());
    QCOMPARE(logLines(window.get()).first(), "第 3 行 <N2名N2>----导入成功");
}

void tst_Import::importNeedsACategory()
{
    const ImportKind &kind = ImportKinds::products();
    // Opened without openWindow, so no category exists and the tree stays empty.
    std::unique_ptr<QWidget> window(WindowOpening::create(kind.className, {}, nullptr));
    window->show();
    // The empty-tree notice appears on its own once the window is shown.
    QTRY_COMPARE(m_messages->texts(), QStringList{kind.emptyTreeText});
    stage(static_cast<ImportWindow *>(window.get()), {sampleRow(kind, "N1")});
    window->findChild<QCheckBox *>("CheckBox1")->setChecked(true);
    m_messages->clear();
    m_messages->queueAnswer(true);
    QTest::mouseClick(window->findChild<QPushButton *>("XuanZeDaoRu"), Qt::LeftButton);
    QCOMPARE(m_messages->texts(), QStringList{kind.noCategoryText});
    // The DengDai wait panel must stay hidden when the import is refused up front.
    QVERIFY(window->findChild<QWidget *>("DengDai")->isHidden());
    QCOMPARE(count(kind), 0);
}

void tst_Import::emptyTreeIsToldOncePerOpening_data()
{
    QTest::addColumn<QString>("className");
    for (const ImportKind *kind : ImportKinds::all()) {
        if (kind->hasTree())
            QTest::newRow(qPrintable(kind->className)) << kind->className;
    }
}

// Docked as a page, the window is shown again each time its tab comes to the front.
void tst_Import::emptyTreeIsToldOncePerOpening()
{
    QFETCH(QString, className);
    QTabWidget pages;
    pages.addTab(new QWidget, "欢迎使用");
    auto *window = static_cast<ImportWindow *>(WindowOpening::create(className, {}, &pages));
    pages.addTab(window, window->kind().windowName);
    pages.show();
    pages.setCurrentWidget(window);
    // Each docked kind must tell about its empty tree once, on the first showing.
    const QStringList told{window->kind().emptyTreeText};
    QTRY_COMPARE(m_messages->texts(), told);
    for (int i = 0; i < 3; ++i) {
        pages.setCurrentIndex(0);
        pages.setCurrentWidget(window);
    }
    // Gives any late repeat of the notice time to appear before the final comparison.
    QTest::qWait(500);
    QCOMPARE(m_messages->texts(), told);
}

void tst_Import::nothingHalfImported_data()
{
    QTest::addColumn<QString>("className");
    QTest::addColumn<bool>("cancel");
    QTest::newRow("products, failure at the third row") << "THChanPinXinXiDaoRu" << false;
    QTest::newRow("products, cancelled before the first row") << "THChanPinXinXiDaoRu" << true;
    QTest::newRow("members, failure at the third row") << "THKehuHuiYuanDaoRu" << false;
    QTest::newRow("members, cancelled while storing passwords") << "THKehuHuiYuanDaoRu" << true;
}

void tst_Import::nothingHalfImported()
{
    QFETCH(QString, className);
    QFETCH(bool, cancel);
    const ImportKind &kind = kindNamed(className);
    auto window = openWindow(kind);
    stage(window.get(), {sampleRow(kind, "N1"), sampleRow(kind, "N2"), sampleRow(kind, "N3"), sampleRow(kind, "N4")});
    auto *cancelButton = window->findChild<QPushButton *>("QuXiao");
    // Only members can be cancelled mid-run, because their slowed password step gives the run time
    // to report progress.
    const bool whileRunning = cancel && !isProducts(kind);
    if (whileRunning) {
        // Each password takes 300 ms and returns the initial marker, so the run is still busy when
        // the cancel comes.
        window->setStoredPassword([](const QString &) {
            QThread::msleep(300);
            return PasswordHash::initialMarker();
        });
        // The first progress change presses cancel, so the run is stopped while it is under way.
        connect(window->findChild<QProgressBar *>("JinDu"), &QProgressBar::valueChanged, cancelButton,
                &QPushButton::click);
    } else if (!cancel) {
        // The trigger fails the insert of N2, sheet row 3, after N1 has already been written.
        for (const QString &statement : failingTrigger(kind)) {
            QSqlQuery ddl(m_fixture->shop());
            QVERIFY2(ddl.exec(statement), qPrintable(ddl.lastError().text()));
        }
    }
    window->findChild<QCheckBox *>("CheckBox1")->setChecked(true);
    m_messages->clear();
    m_messages->queueAnswer(true);
    QTest::mouseClick(window->findChild<QPushButton *>("XuanZeDaoRu"), Qt::LeftButton);
    // The click lands before control returns to the event loop, so nothing is imported before the
    // cancel.
    if (cancel && !whileRunning)
        cancelButton->click();
    QTRY_VERIFY(!window->isRunning());

    // Nothing stays in the table, whatever had already been written before the failure or cancel.
    QCOMPARE(count(kind), 0);
    QCOMPARE(listedNumbers(window.get()), (QStringList{"N1", "N2", "N3", "N4"}));
    const QString counts = "合计导入数量: 4  条，导入成功:  0 条，导入失败: 4 条";
    // The end message says why nothing came in, in the shop's words, never the database's.
    const QString said = cancel ? "导入已取消，没有导入任何数据"
                                : "导入未完成，已全部撤销，没有导入任何数据：第 3 行 <N2名N2> 数据库拒绝写入";
    QCOMPARE(logLines(window.get()), QStringList{said});
    QCOMPARE(m_messages->texts().last(), said);
    // Exactly one operation-log row, marked as a failure, with all four rows counted as failed.
    QCOMPARE(m_fixture->value("SELECT COUNT(*) FROM YGZL_YuanGongCaoZuoJiLu_SJB").toInt(), 1);
    QCOMPARE(m_fixture->value("SELECT JL_ChuLiJieGuo FROM YGZL_YuanGongCaoZuoJiLu_SJB WHERE JL_ShuoMing=?", {counts})
                 .toString(),
             "操作失败");
}

void tst_Import::membersGetTheirNameAsInitialPassword()
{
    const ImportKind &kind = ImportKinds::members();
    auto window = openWindow(kind);
    // Quotes and SQL text in the name must be stored as plain text, and the name becomes the
    // initial password.
    const QString payload = "O'Neil'); DROP TABLE KHZL_KeHuZiLiaoXiangXi_SJB;--";
    Cells row = sampleRow(kind, "M'1");
    row[1] = payload;
    // A number cell must be stored as plain digits, without a decimal part or an exponent.
    row[3] = 13800001111.0;   // 电话 as a number
    row[12] = QDate(2024, 3, 1);  // 说明 as a date cell
    stage(window.get(), {row, sampleRow(kind, "M2")});
    window->findChild<QCheckBox *>("CheckBox1")->setChecked(true);
    runChecked(window.get());

    QSqlQuery stored(m_fixture->shop());
    QVERIFY(stored.exec("SELECT KH_BianHao, KH_KaHao, KH_MingCheng, KH_MiMa, KH_DianHua, KH_ShuoMing "
                        "FROM KHZL_KeHuZiLiaoXiangXi_SJB WHERE KH_BianHao = 'M''1'"));
    QVERIFY(stored.next());
    QCOMPARE(stored.value(0).toString(), "M'1");
    QCOMPARE(stored.value(1).toString(), "M'1");
    QCOMPARE(stored.value(2).toString(), payload);
    QCOMPARE(stored.value(3).toString(), PasswordHash::initialMarker());
    QCOMPARE(stored.value(4).toString(), "13800001111");
    QCOMPARE(stored.value(5).toString(), "2024-03-01");
    const auto password = [this](const QString &number) {
        // A bound parameter carries the key, quotes included.
        return m_fixture->value("SELECT KH_MiMa FROM KHZL_KeHuZiLiaoXiangXi_SJB WHERE KH_BianHao=?", {number}).toString();
    };

    // A wrong password is refused and leaves the marker; the name passes and a real hash replaces it.
    const auto confirmed = [](const QString &typed) {
        THMiMaYanZheng check;
        check.GongNeng = "客户";
        check.BianHao = "M'1";
        check.BiaoTi = "请输入会员密码";
        check.show();
        check.findChild<QLineEdit *>("EMiMa")->setText(typed);
        QTest::keyClick(check.findChild<QLineEdit *>("EMiMa"), Qt::Key_Return);
        // A passed check is seen as YanZheng set to "1" in the session.
        return session().YanZheng == "1";
    };
    m_messages->clear();
    QVERIFY(!confirmed("O'Neil"));
    QCOMPARE(m_messages->lastText(), "密码错误，请从新输入");
    // A failed check leaves the initial marker in place.
    QCOMPARE(password("M'1"), PasswordHash::initialMarker());
    QVERIFY(confirmed(payload));
    // Once the check passes, the marker is replaced by a real hash of the name.
    QVERIFY(!PasswordHash::isInitial(password("M'1")));
    QVERIFY(PasswordHash::verify(password("M'1"), payload));

    // The password window tells a marked member; changing the password clears the marker.
    std::unique_ptr<QWidget> passwords(WindowOpening::create("THHuiYuanMiMaGuanLi", {}, nullptr));
    passwords->show();
    const auto type = [&passwords](const char *name, const QString &text) {
        passwords->findChild<QLineEdit *>(name)->setText(text);
    };
    const auto press = [&passwords](const char *name) {
        QTest::mouseClick(passwords->findChild<QPushButton *>(name), Qt::LeftButton);
    };
    auto *initial = passwords->findChild<QLabel *>("LChuShiMiMa");
    type("ESouSuo", "M'1");
    press("BChaXun");
    // The LChuShiMiMa label stays hidden for M'1, whose marker is gone, and shows for M2, which
    // still has it.
    QVERIFY(initial->isHidden());
    type("ESouSuo", "M2");
    press("BChaXun");
    QVERIFY(!initial->isHidden());
    QCOMPARE(initial->text(), "初始密码");
    // Checking with M2's name as the password enables BQueDing2, which then saves the new
    // password.
    type("EYanZheng2", "名M2");
    press("BYanZheng2");
    QVERIFY(passwords->findChild<QPushButton *>("BQueDing2")->isEnabled());
    type("EGuanLiMiMa2", "new");
    type("EYanZhengMiMa2", "new");
    m_messages->queueAnswer(true);
    press("BQueDing2");
    QCOMPARE(m_messages->lastText(), "会员密码修改成功");
    QVERIFY(PasswordHash::verify(password("M2"), "new"));
}

namespace {

// Counts the paints of a widget.
class PaintCounter : public QObject
{
public:
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        // Returning false lets the paint go ahead; the filter only counts.
        return false;
    }
};

} // namespace

// A run slowed down on its own thread (a password hash per member, as imports
// once computed): the panel repaints, the progress moves and "取消" rolls back.
void tst_Import::slowRunKeepsTheWindowAliveAndCancelsWithinASecond()
{
    const ImportKind &kind = ImportKinds::members();
    auto window = openWindow(kind);
    QList<Cells> rows;
    for (int i = 1; i <= 200; ++i)
        rows << sampleRow(kind, QString("N%1").arg(i));
    stage(window.get(), rows);
    // About 50 ms per member, so the 200 rows would take around ten seconds if never cancelled.
    window->setStoredPassword([](const QString &) {
        QThread::msleep(50);
        return PasswordHash::initialMarker();
    });
    auto *progress = window->findChild<QProgressBar *>("JinDu");
    PaintCounter painted;
    progress->installEventFilter(&painted);
    window->findChild<QCheckBox *>("CheckBox1")->setChecked(true);
    m_messages->queueAnswer(true);
    QTest::mouseClick(window->findChild<QPushButton *>("XuanZeDaoRu"), Qt::LeftButton);

    QTRY_VERIFY(progress->value() >= 10);
    const int paintsBefore = painted.paints;
    const int valueBefore = progress->value();
    // Both the value and the paint count must grow after the first reading, so the window is
    // repainting while the run works.
    QTRY_VERIFY(progress->value() > valueBefore && painted.paints > paintsBefore);
    QVERIFY(window->isRunning());

    QElapsedTimer clock;
    clock.start();
    QTest::mouseClick(window->findChild<QPushButton *>("QuXiao"), Qt::LeftButton);
    // The cancel must stop the run, roll it back and return control within one second.
    QTRY_VERIFY_WITH_TIMEOUT(!window->isRunning(), 1000);
    QVERIFY2(clock.elapsed() < 1000, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(count(kind), 0);
    QCOMPARE(logLines(window.get()), QStringList{"导入已取消，没有导入任何数据"});
    // All 200 rows stay listed after the rollback.
    QCOMPARE(list(window.get())->rowCount(), 200);
}

void tst_Import::functionsNeedTheirPermission()
{
    // YG002 starts without the permission for either function.
    m_fixture->exec("INSERT INTO YGZL_YuanGongJibenXinXi_SJB(YG_YuanGongID, YG_XingMing) VALUES('YG002', '张三')");
    session().CaoZuoYuanID = "YG002";
    const ImportKind &kind = ImportKinds::employees();
    auto window = openWindow(kind);
    stage(window.get(), {sampleRow(kind, "N1")});
    QTest::mouseClick(window->findChild<QPushButton *>("XuanZeDaoRu"), Qt::LeftButton);
    const QString refused = TGGShiWu::messageText("#002");
    // Both the staging click and the import click are refused with the same #002 text, and nothing
    // is staged.
    QCOMPARE(m_messages->texts(), (QStringList{refused, refused}));
    QCOMPARE(list(window.get())->rowCount(), 0);

    session().CaoZuoYuanID = "YG001";
    std::unique_ptr<QWidget> permissions(WindowOpening::create("THCaoZuoQuanXianGuanLi", {}, nullptr));
    permissions->setProperty("CaoZuoYuanID", "YG002");
    permissions->setProperty("MingCheng", "张三");
    permissions->show();
    auto *tree = permissions->findChild<QTreeWidget *>("TreeView1");
    // Several windows have items with these names, so each one is matched by its parent node
    // carrying this window's name.
    for (const QString function : {"临时导入", "选择导入"}) {
        const QList<QTreeWidgetItem *> found = tree->findItems(function, Qt::MatchExactly | Qt::MatchRecursive);
        const auto item = std::find_if(found.cbegin(), found.cend(), [&kind](QTreeWidgetItem *node) {
            return node->parent()->text(0) == kind.windowName;
        });
        QVERIFY(item != found.cend());
        (*item)->setCheckState(0, Qt::Checked);
    }
    m_messages->queueAnswer(true);
    // SpeedButton1 saves the granted functions once the queued yes confirms it.
    QTest::mouseClick(permissions->findChild<QPushButton *>("SpeedButton1"), Qt::LeftButton);

    session().CaoZuoYuanID = "YG002";
    m_messages->clear();
    stage(window.get(), {sampleRow(kind, "N1")});
    list(window.get())->item(0, 0)->setCheckState(Qt::Checked);
    runChecked(window.get());
    // Two employee records: YG002 itself and the imported N1.
    QCOMPARE(count(kind), 2);
    QCOMPARE(m_messages->texts().last(), "批量导入完成，合计导入数量: 1  条，导入成功:  1 条，导入失败: 0 条");
}

QTEST_MAIN(tst_Import)
#include "tst_import.moc"
