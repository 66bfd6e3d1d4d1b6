/*
 * Exercises the category tree builder, the category editor window and the category picker dialog
 * against rows that a ShopFixture writes into GG_GongGongShuXing_SJB. Each test seeds rows with
 * addCategory, opens a window keyed by its LeiBieID property, and drives buttons through click.
 * ScriptedMessages records the message boxes and supplies queued answers, and each answer must be
 * queued before the click that needs it. The results are then checked in the database, in the tree
 * via shape, and in the shared session, which init resets before every test.
 */
#include "attribute_tree.h"
#include "category_picker.h"
#include "category_window.h"
#include "scripted_messages.h"
#include "session.h"
#include "shop_fixture.h"
#include "widget_steps.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>

namespace {

// Inserts one row of the given kind and returns the largest ID in the table. That ID is the new
// row's only because nothing else inserts in between. A parent of 0 makes a top-level node.
qint64 addCategory(const ShopFixture &fixture, const QString &kind, const QString &name, qint64 parent)
{
    fixture.exec("INSERT INTO GG_GongGongShuXing_SJB(PID, LB_LeiBieID, LB_MingCheng) VALUES(?, ?, ?)",
                 {parent, kind, name});
    return fixture.value("SELECT MAX(ID) FROM GG_GongGongShuXing_SJB").toLongLong();
}

// Types any text key by key (QTest::keyClicks takes Latin-1 only).
void typeText(QWidget *widget, const QString &text)
{
    // Each character goes out as its own key event carrying that character as text, so the line
    // edit inserts it whatever key code is sent.
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// The editor and the picker both name their tree "TreeView1". findChild returns null if no child
// has that name.
QTreeWidget *tree(const QWidget &window)
{
    return window.findChild<QTreeWidget *>("TreeView1");
}

void selectNode(const QWidget &window, const QString &id)
{
    // A failing QVERIFY in this void helper returns only from the helper. The failure is still
    // recorded for the running test.
    QTreeWidgetItem *item = AttributeTree::findById(tree(window), id);
    QVERIFY(item);
    tree(window)->setCurrentItem(item);
}

// Both properties are set before show(). The add test expects the add button's label to contain
// this kind.
void openEditor(THShuXingLeiBieGuanLi &window, const QString &kind)
{
    window.setProperty("LeiBieID", kind);
    window.setWindowTitle(kind + "管理");
    window.show();
}

// The tree as "name(parent name)" lines, top-level nodes with "-".
QStringList shape(QTreeWidget *tree)
{
    QStringList lines;
    // The iterator walks depth-first in pre-order, so a child's line comes right after its parent,
    // as in "A(-)", "B(A)".
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        lines << (*it)->text(0) + "(" + ((*it)->parent() ? (*it)->parent()->text(0) : "-") + ")";
    return lines;
}

} // namespace

class tst_Categories : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void treeKeepsEveryRow();
    void addToEmptyKindCreatesTopLevel();
    void addMakesSiblingAndAddBelowMakesChild();
    void continuousAddStaysInAddModeOnlyWhenTicked_data();
    void continuousAddStaysInAddModeOnlyWhenTicked();
    void deleteRefusesParentsAndRemovesOneLeaf();
    void changeUpdatesNameAndRemark();
    void areaPickerReturnsIdNameAndPath();
    void pickerCloseEmptiesTheChoice();
};

void tst_Categories::init()
{
    // Replacing the whole Session keeps picker results from one test out of the next.
    session() = Session();
    session().CaoZuoYuanID = "YG001";
}

// Rows with a missing parent (9999) or a NULL PID must still appear, at top level. "child of
// later" has a smaller ID than its parent but must end up under it. "loop A" and "loop B" point at
// each other and must both show at top level. The "产品" row belongs to another kind and must be
// left out.
void tst_Categories::treeKeepsEveryRow()
{
    ShopFixture fixture;
    const qint64 a = addCategory(fixture, "会员区域", "A", 0);
    addCategory(fixture, "会员区域", "B", a);
    addCategory(fixture, "会员区域", "orphan", 9999);
    fixture.exec("INSERT INTO GG_GongGongShuXing_SJB(PID, LB_LeiBieID, LB_MingCheng) VALUES(NULL, ?, ?)",
                 {"会员区域", "no parent"});
    const qint64 later = addCategory(fixture, "会员区域", "child of later", 0);
    const qint64 parent = addCategory(fixture, "会员区域", "later parent", 0);
    fixture.exec("UPDATE GG_GongGongShuXing_SJB SET PID=? WHERE ID=?", {parent, later});
    const qint64 loopA = addCategory(fixture, "会员区域", "loop A", 0);
    const qint64 loopB = addCategory(fixture, "会员区域", "loop B", loopA);
    fixture.exec("UPDATE GG_GongGongShuXing_SJB SET PID=? WHERE ID=?", {loopB, loopA});
    addCategory(fixture, "产品", "other kind", 0);

    QTreeWidget widget;
    // Building for the kind "会员区域" must succeed. The expected list then fixes both the nesting and
    // the order.
    QVERIFY(AttributeTree::build(&widget, "会员区域"));
    QCOMPARE(shape(&widget), QStringList({"A(-)", "B(A)", "orphan(-)", "no parent(-)", "later parent(-)",
                                          "child of later(later parent)", "loop A(-)", "loop B(-)"}));
}

// With no nodes there is nothing to delete, so BShanChu starts disabled. The name mixes non-Latin
// text with an apostrophe and must be stored as typed.
void tst_Categories::addToEmptyKindCreatesTopLevel()
{
    ScriptedMessages messages;
    ShopFixture fixture;
    THShuXingLeiBieGuanLi window;
    openEditor(window, "会员区域");
    QCOMPARE(window.findChild<QPushButton *>("BTianJia")->text(), "添加会员区域类别");
    QVERIFY(!window.findChild<QPushButton *>("BShanChu")->isEnabled());
    click(window, "BTianJia");
    typeText(window.findChild<QLineEdit *>("Edit1"), "华东 O'Neil");
    messages.queueAnswer(true);
    click(window, "BQueDing");
    QCOMPARE(messages.lastText(), "会员区域类别添加成功");
    QCOMPARE(fixture.value("SELECT PID FROM GG_GongGongShuXing_SJB WHERE LB_MingCheng=?", {"华东 O'Neil"}).toInt(), 0);
    // Exactly one row in YGZL_YuanGongCaoZuoJiLu_SJB must record this add under the window title
    // built by openEditor.
    QCOMPARE(fixture.value("SELECT COUNT(*) FROM YGZL_YuanGongCaoZuoJiLu_SJB WHERE JL_CaoZuoQingKuang=? "
                           "AND JL_CaoZuoLeiBie=?",
                           {"添加会员区域类别", "会员区域管理"})
                 .toInt(),
             1);
    QCOMPARE(shape(tree(window)), QStringList({"华东 O'Neil(-)"}));
}

void tst_Categories::addMakesSiblingAndAddBelowMakesChild()
{
    ScriptedMessages messages;
    ShopFixture fixture;
    const qint64 top = addCategory(fixture, "产品", "奶粉", 0);
    const qint64 second = addCategory(fixture, "产品", "进口", top);
    THShuXingLeiBieGuanLi window;
    openEditor(window, "产品");
    selectNode(window, QString::number(second));
    click(window, "BTianJia");
    // Unticking CheckBox1 ends add mode after confirming, which is why the node has to be selected
    // again before the second add.
    window.findChild<QCheckBox *>("CheckBox1")->setChecked(false);
    typeText(window.findChild<QLineEdit *>("Edit1"), "国产");
    messages.queueAnswer(true);
    click(window, "BQueDing");

    selectNode(window, QString::number(second));
    click(window, "BTianJiaXiaJi");
    typeText(window.findChild<QLineEdit *>("Edit1"), "一段");
    messages.queueAnswer(true);
    click(window, "BQueDing");
    QCOMPARE(messages.lastText(), "下级产品类别添加成功");
    // BTianJia on "进口" makes a sibling, so its PID is top. BTianJiaXiaJi makes a child, so the PID
    // of "一段" is second.
    QCOMPARE(fixture.value("SELECT PID FROM GG_GongGongShuXing_SJB WHERE LB_MingCheng=?", {"国产"}).toLongLong(), top);
    QCOMPARE(fixture.value("SELECT PID FROM GG_GongGongShuXing_SJB WHERE LB_MingCheng=?", {"一段"}).toLongLong(), second);
}

// There is one row with the box ticked and one with it unticked.
void tst_Categories::continuousAddStaysInAddModeOnlyWhenTicked_data()
{
    QTest::addColumn<bool>("continuous");
    QTest::newRow("ticked") << true;
    QTest::newRow("unticked") << false;
}

void tst_Categories::continuousAddStaysInAddModeOnlyWhenTicked()
{
    QFETCH(bool, continuous);
    ScriptedMessages messages;
    ShopFixture fixture;
    THShuXingLeiBieGuanLi window;
    openEditor(window, "会员类别");
    click(window, "BTianJia");
    window.findChild<QCheckBox *>("CheckBox1")->setChecked(continuous);
    auto *name = window.findChild<QLineEdit *>("Edit1");
    typeText(name, "金卡");
    messages.queueAnswer(true);
    click(window, "BQueDing");
    // When ticked, the window stays in add mode: BQueDing is visible, Edit1 is enabled and empty,
    // and BGuanBi reads "放弃". When unticked, all of these are reversed.
    QCOMPARE(window.findChild<QPushButton *>("BQueDing")->isVisible(), continuous);
    QCOMPARE(name->isEnabled(), continuous);
    // An empty name is required only in the ticked case.
    QVERIFY(name->text().isEmpty() || !continuous);
    QCOMPARE(window.findChild<QPushButton *>("BGuanBi")->text(), continuous ? "放弃" : "关闭");
}

void tst_Categories::deleteRefusesParentsAndRemovesOneLeaf()
{
    ScriptedMessages messages;
    ShopFixture fixture;
    const qint64 top = addCategory(fixture, "往来单位", "供应商", 0);
    const qint64 leaf = addCategory(fixture, "往来单位", "本地", top);
    THShuXingLeiBieGuanLi window;
    openEditor(window, "往来单位");
    selectNode(window, QString::number(top));
    // No answer is queued here because deleting a node that has a child is refused with a message
    // alone.
    click(window, "BShanChu");
    QCOMPARE(messages.lastText(), "当前类别还有子类别存在，请先删除子类别");

    selectNode(window, QString::number(leaf));
    messages.queueAnswer(true);
    click(window, "BShanChu");
    // The second-to-last message is the confirmation naming the leaf, and the last is the success
    // notice.
    QCOMPARE(messages.shown().at(messages.shown().size() - 2).text, "你确定要删除\"本地\"类别吗?");
    QCOMPARE(messages.lastText(), "往来单位类别删除成功");
    // Only "供应商" remains, so exactly one row was removed.
    QCOMPARE(fixture.value("SELECT COUNT(*) FROM GG_GongGongShuXing_SJB").toInt(), 1);
    QCOMPARE(shape(tree(window)), QStringList({"供应商(-)"}));
}

void tst_Categories::changeUpdatesNameAndRemark()
{
    ScriptedMessages messages;
    ShopFixture fixture;
    const qint64 id = addCategory(fixture, "会员类别", "银卡", 0);
    THShuXingLeiBieGuanLi window;
    openEditor(window, "会员类别");
    selectNode(window, QString::number(id));
    // BXiuGai loads the current name into Edit1. It is cleared at the next step because typeText
    // appends.
    click(window, "BXiuGai");
    auto *name = window.findChild<QLineEdit *>("Edit1");
    QCOMPARE(name->text(), "银卡");
    name->clear();
    typeText(name, "白金卡");
    messages.queueAnswer(true);
    click(window, "BQueDing");
    QCOMPARE(messages.lastText(), "修改会员类别类别信息成功");
    QCOMPARE(fixture.value("SELECT LB_MingCheng FROM GG_GongGongShuXing_SJB WHERE ID=?", {id}).toString(), "白金卡");
}

void tst_Categories::areaPickerReturnsIdNameAndPath()
{
    ScriptedMessages messages;
    ShopFixture fixture;
    const qint64 a = addCategory(fixture, "会员区域", "江苏", 0);
    const qint64 b = addCategory(fixture, "会员区域", "南京", a);
    THShuXingXinXiXuanZe picker;
    picker.setProperty("LeiBieID", "会员区域");
    QSignalSpy built(&picker, &THShuXingXinXiXuanZe::treeBuilt);
    picker.show();
    // The test waits up to 5000 ms for treeBuilt before looking up nodes, since the tree may not
    // exist right after show().
    QVERIFY(built.wait(5000));
    QCOMPARE(picker.windowTitle(), "会员区域选择");
    QTreeWidgetItem *item = AttributeTree::findById(tree(picker), QString::number(b));
    tree(picker)->setCurrentItem(item);
    click(picker, "BQueDing");
    // Accepting stores the ID, the node name and the ancestor names joined with no separator: "江苏"
    // plus "南京" gives "江苏南京".
    QCOMPARE(session().ShuJuID, QString::number(b));
    QCOMPARE(session().LinShi, "南京");
    QCOMPARE(session().ShuJu5, "江苏南京");
    QCOMPARE(picker.result(), int(QDialog::Accepted));
}

void tst_Categories::pickerCloseEmptiesTheChoice()
{
    ScriptedMessages messages;
    ShopFixture fixture;
    // The session values are seeded as non-empty so that closing can be seen to clear them.
    session().ShuJuID = "7";
    session().LinShi = "old";
    THShuXingXinXiXuanZe picker;
    picker.setProperty("LeiBieID", "会员类别");
    picker.show();
    click(picker, "BGuanBi");
    QVERIFY(session().ShuJuID.isEmpty());
    QVERIFY(session().LinShi.isEmpty());
}

// QTEST_MAIN supplies main(). The moc include is needed because Q_OBJECT is declared in this .cpp.
QTEST_MAIN(tst_Categories)
#include "tst_categories.moc"
