/*
 * Tests the staff permission window: a tree of groups, windows and functions whose ticks can
 * cascade, a list of the stored rows for the selected node, and buttons to add ticked nodes
 * (SpeedButton1), delete ticked rows (SpeedButton2) and clear all rows (SpeedButton3). Each action
 * asks a question first, answered from a queue, and writes a log row. init gives every test a
 * fresh database, message hook and session with operator YG001. The last test then logs in as the
 * edited employee through the main window and the shared permission checks, to show that the
 * stored rows take effect.
 */
#include "main_window.h"
#include "permission_window.h"
#include "scripted_messages.h"
#include "session.h"
#include "shared_routines.h"
#include "shop_fixture.h"
#include "staff_module.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace {

// A tree node by its path, "会员管理/会员信息管理/添加".
QTreeWidgetItem *node(QTreeWidget *tree, const QString &path)
{
    // A path is the node texts from the top level down, split on '/'. A name that itself contains
    // '/' can therefore never be matched.
    const QStringList parts = path.split('/');
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        QStringList itemPath;
        // The full path is rebuilt for every item by walking up its parents, and the first exact
        // match is returned; null means no node has that path.
        for (QTreeWidgetItem *item = *it; item; item = item->parent())
            itemPath.prepend(item->text(0));
        if (itemPath == parts)
            return *it;
    }
    return nullptr;
}

int checkedNodes(QTreeWidget *tree)
{
    int count = 0;
    // The iterator's Checked flag counts only fully checked items, so a partly checked group is
    // not counted.
    for (QTreeWidgetItemIterator it(tree, QTreeWidgetItemIterator::Checked); *it; ++it)
        ++count;
    return count;
}

} // namespace

class tst_Permissions : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void cascade_data();
    void cascade();
    void addWritesOnlyWhatIsMissing();
    void selectingANodeShowsItsGroup();
    void deleteRemovesTheCheckedRows();
    void clearRemovesEveryGroupAndReloads();
    void grantsHoldFromTheNextLogin();

private:
    // The default ID YG002 and the name 张三 set in openWindow are what the questions quote and what
    // rows() counts.
    std::unique_ptr<THCaoZuoQuanXianGuanLi> openWindow(const QString &id = "YG002");
    QTreeWidget *tree(QWidget *window) { return window->findChild<QTreeWidget *>("TreeView1"); }
    QTableWidget *list(QWidget *window) { return window->findChild<QTableWidget *>("ListView1"); }
    void check(QWidget *window, const QString &path, bool checked = true);
    void click(QWidget *window, const char *button, bool answer = true);
    int rows(const QString &id = "YG002");
    int logRows(const QString &action);

    // Both are held as members so that init can rebuild them for each test and cleanup can tear
    // them down.
    std::unique_ptr<ScriptedMessages> m_messages;
    std::unique_ptr<ShopFixture> m_fixture;
};

void tst_Permissions::initTestCase()
{
    // Runs once before any test, as the main window needs the staff pages registered to open them.
    registerStaff();
}

void tst_Permissions::init()
{
    session() = Session();
    session().CaoZuoYuanID = "YG001";
    m_messages = std::make_unique<ScriptedMessages>();
    m_fixture = std::make_unique<ShopFixture>();
}

void tst_Permissions::cleanup()
{
    // The fixture goes first, then the message hook. Each test's window is a local and is already
    // destroyed by this point.
    m_fixture.reset();
    m_messages.reset();
}

std::unique_ptr<THCaoZuoQuanXianGuanLi> tst_Permissions::openWindow(const QString &id)
{
    // The employee ID and name are set before show() because the window loads that employee's rows
    // when it is shown.
    auto window = std::make_unique<THCaoZuoQuanXianGuanLi>();
    window->setProperty("CaoZuoYuanID", id);
    window->setProperty("MingCheng", "张三");
    window->show();
    return window;
}

void tst_Permissions::check(QWidget *window, const QString &path, bool checked)
{
    QTreeWidgetItem *item = node(tree(window), path);
    // A failed QVERIFY2 here returns from this helper only. The test is still marked failed, and
    // the caller's later dereference of the missing node is not reached through this helper.
    QVERIFY2(item, qPrintable(path));
    item->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
}

void tst_Permissions::click(QWidget *window, const char *button, bool answer)
{
    // The answer is queued before the click because the question comes up while the click is
    // handled.
    m_messages->queueAnswer(answer);
    QTest::mouseClick(window->findChild<QPushButton *>(button), Qt::LeftButton);
}

int tst_Permissions::rows(const QString &id)
{
    return m_fixture->value("SELECT COUNT(*) FROM YGZL_YuanGongCaoZuoQuanXian_SJB WHERE QX_YuanGongID=?", {id}).toInt();
}

int tst_Permissions::logRows(const QString &action)
{
    return m_fixture->value("SELECT COUNT(*) FROM YGZL_YuanGongCaoZuoJiLu_SJB WHERE JL_CaoZuoQingKuang=?", {action})
        .toInt();
}

void tst_Permissions::cascade_data()
{
    const QString window = "会员管理/会员信息管理";
    const QStringList functions = {"添加", "修改", "删除", "详细", "联系", "短信", "导出", "打印"};
    QStringList allFunctions;
    for (const QString &function : functions)
        allFunctions << "+" + window + "/" + function;

    QTest::addColumn<bool>("multiple");
    // Counts follow from the group's five windows, of which only 会员信息管理 has the eight functions.
    // Ticking the group gives 1 + 5 + 8 = 14 checked nodes.
    QTest::addColumn<QStringList>("clicks");           // "+path" checks, "-path" unchecks
    QTest::addColumn<int>("checked");
    QTest::addColumn<QStringList>("checkedNodes");
    QTest::addColumn<QStringList>("uncheckedNodes");
    QTest::newRow("a group checks its windows and functions")
        << true << QStringList{"+会员管理"} << 14 << QStringList{"会员管理", window, window + "/打印", "会员管理/会员类别管理"}
        << QStringList{"基本资料"};
    QTest::newRow("every function checks the window, not yet the group")
        << true << allFunctions << 9 << QStringList{window} << QStringList{"会员管理"};
    QTest::newRow("the last window checks the group")
        << true
        << QStringList{"+会员管理/会员信息登记", "+" + window, "+会员管理/会员密码管理", "+会员管理/会员区域管理",
                       "+会员管理/会员类别管理"}
        << 14 << QStringList{"会员管理", window + "/添加"} << QStringList{};
    QTest::newRow("unchecking a function unchecks its window and group")
        << true << QStringList{"+会员管理", "-" + window + "/添加"} << 11
        << QStringList{window + "/修改", "会员管理/会员信息登记"} << QStringList{"会员管理", window, window + "/添加"};
    QTest::newRow("unchecking a window unchecks its functions")
        << true << QStringList{"+会员管理", "-" + window} << 4 << QStringList{"会员管理/会员信息登记"}
        << QStringList{"会员管理", window + "/打印"};
    QTest::newRow("without 权限多选 a click changes its own node only")
        << false << QStringList{"+会员管理", "+" + window + "/添加"} << 2 << QStringList{"会员管理", window + "/添加"}
        << QStringList{window};
}

void tst_Permissions::cascade()
{
    QFETCH(bool, multiple);
    QFETCH(QStringList, clicks);
    QFETCH(int, checked);
    QFETCH(QStringList, checkedNodes);
    QFETCH(QStringList, uncheckedNodes);
    auto window = openWindow();
    window->findChild<QCheckBox *>("CheckBox2")->setChecked(multiple);
    for (const QString &click : clicks)
        check(window.get(), click.mid(1), click.startsWith('+'));
    QCOMPARE(::checkedNodes(tree(window.get())), checked);
    for (const QString &path : checkedNodes)
        QVERIFY2(node(tree(window.get()), path)->checkState(0) == Qt::Checked, qPrintable(path));
    for (const QString &path : uncheckedNodes)
        QVERIFY2(node(tree(window.get()), path)->checkState(0) == Qt::Unchecked, qPrintable(path));
}

void tst_Permissions::addWritesOnlyWhatIsMissing()
{
    // One row the add would produce already exists; 会员信息管理/添加 is stored with its window as the
    // parent name.
    m_fixture->exec("INSERT INTO YGZL_YuanGongCaoZuoQuanXian_SJB(QX_YuanGongID,QX_CaoZuoMingCheng,QX_QuanXianMingCheng,"
                    "QX_QuanXianID) VALUES(?,?,?,?)", {"YG002", "会员信息管理", "添加", "1"});
    auto window = openWindow();
    check(window.get(), "会员管理");
    // Answering no must write nothing, so the count stays at the seeded 1.
    click(window.get(), "SpeedButton1", false);
    QCOMPARE(rows(), 1);

    click(window.get(), "SpeedButton1");
    QCOMPARE(m_messages->texts(), (QStringList{"是否确定添加：《张三》操作权限\n注意：添加后操作权限立即生效",
                                               "是否确定添加：《张三》操作权限\n注意：添加后操作权限立即生效",
                                               "操作权限添加成功"}));
    // The confirmed add adds the 13 missing rows to the existing one, and repeating it adds none,
    // as rows already present are skipped.
    QCOMPARE(rows(), 14);
    click(window.get(), "SpeedButton1");
    QCOMPARE(rows(), 14);
    // Both confirmed adds are logged, including the one that added nothing. The refused add is
    // not.
    QCOMPARE(logRows("批量添加操作权限"), 2);
    // Each row stores the parent's text and the node's own text, with an empty parent for a
    // top-level group.
    for (const auto &[parent, name] : {std::pair{"", "会员管理"}, std::pair{"会员管理", "会员信息管理"},
                                       std::pair{"会员信息管理", "打印"}})
        QCOMPARE(m_fixture->value("SELECT COUNT(*) FROM YGZL_YuanGongCaoZuoQuanXian_SJB WHERE QX_YuanGongID=? AND "
                                  "QX_CaoZuoMingCheng=? AND QX_QuanXianMingCheng=? AND QX_QuanXianID='1'",
                                  {"YG002", parent, name}).toInt(), 1);
    QVERIFY(window->findChild<QWidget *>("TiShi")->isHidden());
}

void tst_Permissions::selectingANodeShowsItsGroup()
{
    auto window = openWindow();
    QTableWidget *table = list(window.get());
    QCOMPARE(table->rowCount(), 0);
    // With nothing selected, column 3 has the plain header.
    QCOMPARE(table->horizontalHeaderItem(3)->text(), QString("操作权限"));
    check(window.get(), "决策分析/操作记录查询");
    click(window.get(), "SpeedButton1");

    tree(window.get())->setCurrentItem(node(tree(window.get()), "决策分析/操作记录查询"));
    // Selecting a window titles the list with its name and lists the function rows stored under
    // it, in tree order.
    QCOMPARE(table->horizontalHeaderItem(3)->text(), QString("操作记录查询----权限"));
    QStringList shown;
    for (int row = 0; row < table->rowCount(); ++row)
        shown << table->item(row, 3)->text();
    QCOMPARE(shown, (QStringList{"删除", "导出", "打印"}));

    tree(window.get())->setCurrentItem(node(tree(window.get()), "决策分析/会员增长趋势/统计"));
    // A function node titles the list with its window's name, and no function of 会员增长趋势 is
    // granted.
    QCOMPARE(table->horizontalHeaderItem(3)->text(), QString("会员增长趋势----权限"));
    QCOMPARE(table->rowCount(), 0);
    tree(window.get())->setCurrentItem(node(tree(window.get()), "决策分析/我的财务分析/统计"));
    tree(window.get())->setCurrentItem(node(tree(window.get()), "基本资料/单位类别管理"));
    // The window 单位类别管理 is titled with its group's name, so it lists the rows stored under the
    // group.
    QCOMPARE(table->horizontalHeaderItem(3)->text(), QString("基本资料----权限"));
}

void tst_Permissions::deleteRemovesTheCheckedRows()
{
    auto window = openWindow();
    check(window.get(), "库存管理/库存变动情况");
    click(window.get(), "SpeedButton1");
    tree(window.get())->setCurrentItem(node(tree(window.get()), "库存管理/库存变动情况"));
    QTableWidget *table = list(window.get());
    // Ticking the window cascades to its three functions, so the add stored four rows: the window
    // under 库存管理 and one row for each function.
    QCOMPARE(table->rowCount(), 3);
    table->item(0, 0)->setCheckState(Qt::Checked);
    table->item(2, 0)->setCheckState(Qt::Checked);
    // Earlier add messages are dropped so that only the delete's question and result are compared.
    m_messages->clear();
    click(window.get(), "SpeedButton2");
    QCOMPARE(m_messages->texts(), (QStringList{"是否确定删除：《张三》选择操作权限\n注意：删除后操作权限立即生效",
                                               "操作权限删除完成"}));
    // Rows 0 and 2 are ticked, so the middle function 导出 is left. The list reloads, and the window
    // row plus 导出 remain, which makes 2.
    QCOMPARE(table->rowCount(), 1);
    QCOMPARE(table->item(0, 3)->text(), QString("导出"));
    QCOMPARE(m_fixture->value("SELECT COUNT(*) FROM YGZL_YuanGongCaoZuoQuanXian_SJB WHERE QX_CaoZuoMingCheng=?",
                              {"库存变动情况"}).toInt(), 1);
    QCOMPARE(rows(), 2);
    QCOMPARE(logRows("批量删除操作权限"), 1);
}

void tst_Permissions::clearRemovesEveryGroupAndReloads()
{
    // The row belongs to another employee, so the clear must leave it alone.
    m_fixture->exec("INSERT INTO YGZL_YuanGongCaoZuoQuanXian_SJB(QX_YuanGongID,QX_CaoZuoMingCheng,QX_QuanXianMingCheng,"
                    "QX_QuanXianID) VALUES(?,?,?,?)", {"YG003", "", "会员管理", "1"});
    auto window = openWindow();
    check(window.get(), "消费收银");
    check(window.get(), "基本资料/自定名称管理");
    click(window.get(), "SpeedButton1");
    tree(window.get())->setCurrentItem(node(tree(window.get()), "消费收银/现金收支管理"));
    // Six rows are stored under 现金收支管理 after the group 消费收银 was added with cascade.
    QCOMPARE(list(window.get())->rowCount(), 6);

    m_messages->clear();
    click(window.get(), "SpeedButton3");
    QCOMPARE(m_messages->texts(), (QStringList{"是否确定清空：《张三》操作权限\n注意：清空后操作权限立即生效",
                                               "清空操作权限完成"}));
    QCOMPARE(rows(), 0);
    QCOMPARE(rows("YG003"), 1);
    // Clearing also reloads the list, which is empty even though a node is still selected.
    QCOMPARE(list(window.get())->rowCount(), 0);
    QCOMPARE(logRows("清空操作权限"), 1);
}

void tst_Permissions::grantsHoldFromTheNextLogin()
{
    auto window = openWindow();
    // With no cascade, only the three clicked nodes are stored: two windows and one function, with
    // neither group.
    window->findChild<QCheckBox *>("CheckBox2")->setChecked(false);
    check(window.get(), "决策分析/操作记录查询");
    check(window.get(), "决策分析/操作记录查询/导出");
    check(window.get(), "基本资料/自定名称管理");
    click(window.get(), "SpeedButton1");

    session().CaoZuoYuanID = "YG002";
    // The main window is built while the operator is YG002, and the shared permission checks read
    // the stored rows for that operator.
    TQH mainWindow;
    auto *pages = mainWindow.findChild<QTabWidget *>("PageControl1");
    const int before = pages->count();
    m_messages->clear();
    QVERIFY(mainWindow.openPage("TQHCaoZuoJiLuChaXun", "操作记录查询"));
    QCOMPARE(pages->count(), before + 1);
    // Function permission is granted per stored function row, so 导出 passes and 删除 does not, even
    // though the window is granted.
    QVERIFY(TGGShiWu::SW_GongNengQuanXian("操作记录查询", "导出"));
    QVERIFY(!TGGShiWu::SW_GongNengQuanXian("操作记录查询", "删除"));
    // 公司员工管理 was never granted, so the page stays closed and only the standard refusal message is
    // shown.
    QVERIFY(!mainWindow.openPage("THGongSiYuanGongGuanLi", "公司员工管理"));
    QCOMPARE(m_messages->texts(), QStringList{TGGShiWu::messageText("#002")});

    session().CaoZuoYuanID = "YG001";
    tree(window.get())->setCurrentItem(node(tree(window.get()), "基本资料/单位类别管理"));
    // Under 单位类别管理 the list shows the group's rows, and 自定名称管理 is the only one.
    QCOMPARE(list(window.get())->rowCount(), 1);
    // No row is ticked here, yet the delete below still removes the listed row while CheckBox1 is
    // on.
    window->findChild<QCheckBox *>("CheckBox1")->setChecked(true);
    click(window.get(), "SpeedButton2");
    session().CaoZuoYuanID = "YG002";
    // The removal holds at once for YG002, while 操作记录查询 is kept.
    QVERIFY(!TGGShiWu::SW_ChuangKouQuanXian("自定名称管理"));
    QVERIFY(TGGShiWu::SW_ChuangKouQuanXian("操作记录查询"));
}

QTEST_MAIN(tst_Permissions)
#include "tst_permissions.moc"
