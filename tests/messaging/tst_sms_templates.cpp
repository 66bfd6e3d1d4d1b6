/*
 * Drives the template manager window and the SmsTemplates calls against a scratch shop database.
 * addChangeAndDelete takes one parent and one child template through add, add below, rename and
 * delete in the window. writesWithItsLogEntry calls each SmsTemplates write directly on a seeded
 * top-level row, then checks the rows, what read returns for the highest ID, and the single
 * operator-log row. Each test builds its own ShopFixture and resets the session, because the class
 * has no init.
 */
#include "attribute_tree.h"
#include "scripted_messages.h"
#include "session.h"
#include "shop_fixture.h"
#include "sms_account.h"
#include "sms_templates.h"
#include "template_window.h"
#include "widget_steps.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

namespace {

// Finds the item by exact text at any depth, makes it current and emits itemClicked as a real
// click would. A failed QVERIFY here returns from this helper, not from the test.
void selectNode(const QWidget &window, const QString &text)
{
    auto *tree = window.findChild<QTreeWidget *>("TreeView1");
    QTreeWidgetItem *item = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive).value(0);
    QVERIFY(item);
    tree->setCurrentItem(item);
    Q_EMIT tree->itemClicked(item, 0);
}

// Presses the given action button, types the text, queues a yes for the confirmation and presses
// OK.
void edit(const QWidget &window, ScriptedMessages &messages, const char *button, const QString &text)
{
    click(window, button);
    window.findChild<QPlainTextEdit *>("MNeiRong")->setPlainText(text);
    messages.queueAnswer(true);
    click(window, "BQueDing");
}

} // namespace

class tst_SmsTemplates : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void addChangeAndDelete();
    void writesWithItsLogEntry_data();
    void writesWithItsLogEntry();
};

void tst_SmsTemplates::addChangeAndDelete()
{
    ShopFixture fixture;
    session() = Session();
    session().CaoZuoYuanID = "YG001";
    ScriptedMessages messages;
    THDuanXinMoBanGuanLi window;
    window.show();
    const QSize opened = window.size();
    // Padded with spaces, yet the node is later found as plain text, so the template is stored
    // trimmed.
    edit(window, messages, "BTianJia", " 新品到店 ");
    QCOMPARE(messages.lastText(), QString("短信模板添加成功"));
    QCoreApplication::processEvents();
    // The window must keep its size after the tree reloads.
    QCOMPARE(window.size(), opened);
    selectNode(window, "新品到店");
    edit(window, messages, "BTianJiaXiaJi", "奶粉'特价");
    QCOMPARE(messages.lastText(), QString("下级短信模板添加成功"));
    auto *tree = window.findChild<QTreeWidget *>("TreeView1");
    QCOMPARE(tree->topLevelItemCount(), 1);
    QCOMPARE(tree->topLevelItem(0)->childCount(), 1);

    selectNode(window, "新品到店");
    // Deleting a parent that still has a child is refused without a question, so no answer is
    // queued.
    click(window, "BShanChu");
    QCOMPARE(messages.lastText(), QString("当前短信模板还有子模板存在，请先删除子模板"));

    selectNode(window, "奶粉'特价");
    edit(window, messages, "BXiuGai", "奶粉特价");
    QCOMPARE(messages.lastText(), QString("修改短信模板成功"));
    QCOMPARE(tree->topLevelItem(0)->child(0)->text(0), QString("奶粉特价"));

    selectNode(window, "奶粉特价");
    messages.queueAnswer(true);
    click(window, "BShanChu");
    QCOMPARE(messages.lastText(), QString("当前短信模板删除成功"));
    selectNode(window, "新品到店");
    messages.queueAnswer(true);
    click(window, "BShanChu");
    QCOMPARE(messages.lastText(), QString("当前短信模板删除成功"));
    // Once the child and then the parent are deleted, no rows of the template kind remain.
    QCOMPARE(fixture.value("SELECT COUNT(*) FROM GG_GongGongShuXing_SJB WHERE LB_LeiBieID=?", {SmsAccount::Kind})
                 .toInt(),
             0);
}

void tst_SmsTemplates::writesWithItsLogEntry_data()
{
    // texts lists the names expected in ID order after the write, and log is the last three log
    // fields.
    QTest::addColumn<QString>("write");   // "add", "add below", "change" or "remove"
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QString>("log");

    QTest::newRow("add") << "add" << QStringList{"新品", "特价"} << "添加短信模板/添加成功/添加短信模板";
    QTest::newRow("add below") << "add below" << QStringList{"新品", "特价"} << "添加下级短信模板/添加成功/添加短信模板";
    QTest::newRow("change") << "change" << QStringList{"特价"} << "修改短信模板/修改成功/修改短信模板";
    QTest::newRow("remove") << "remove" << QStringList{} << "删除短信模板/删除成功/删除短信模板";
}

void tst_SmsTemplates::writesWithItsLogEntry()
{
    QFETCH(QString, write);
    QFETCH(QStringList, texts);
    QFETCH(QString, log);
    ShopFixture fixture;
    session() = Session();
    session().CaoZuoYuanID = "YG001";
    fixture.exec("INSERT INTO GG_GongGongShuXing_SJB(PID, LB_LeiBieID, LB_MingCheng, LB_BeiZhu) VALUES(0,?,'新品','')",
                 {SmsAccount::Kind});
    // The seeded row's ID is passed to every write: as the add reference, or as the target of
    // change and remove.
    const qint64 id = fixture.value("SELECT MAX(ID) FROM GG_GongGongShuXing_SJB").toLongLong();

    const bool written = write == "change" ? SmsTemplates::change(id, "特价")
                         : write == "remove" ? SmsTemplates::remove(id)
                                             : SmsTemplates::add(id, "特价", write == "add below");

    QVERIFY(written);
    QCOMPARE(fixture.column("SELECT LB_MingCheng FROM GG_GongGongShuXing_SJB WHERE LB_LeiBieID=? ORDER BY ID",
                            {SmsAccount::Kind}),
             texts);
    SmsTemplates::Template added;
    // After remove the table is empty, so MAX(ID) converts to 0 and read reports found false with
    // an empty parentId. After change, the highest row is the seeded one, whose parentId is 0.
    QVERIFY(SmsTemplates::read(fixture.value("SELECT MAX(ID) FROM GG_GongGongShuXing_SJB").toLongLong(), added));
    QCOMPARE(added.found, !texts.isEmpty());
    // Both add rows expect the new row's parentId to be the seeded ID; the flag shows up only in
    // the log text.
    QCOMPARE(added.parentId, write.startsWith("add") ? QString::number(id) : texts.isEmpty() ? "" : "0");
    QCOMPARE(fixture.column("SELECT JL_CaoZuoLeiBie || '/' || JL_CaoZuoQingKuang || '/' || JL_ChuLiJieGuo || '/' || "
                            "JL_ShuoMing FROM YGZL_YuanGongCaoZuoJiLu_SJB"),
             QStringList{"短信模板管理/" + log});
}

QTEST_MAIN(tst_SmsTemplates)
#include "tst_sms_templates.moc"
