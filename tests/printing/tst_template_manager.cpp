/*
 * Drives THDaYinMoBanGuanLi as a user would, through its tree, buttons and preview. init builds a
 * shop fixture, scripted message boxes and a PDF printer, prepares a last print sheet, and only
 * then opens the window. Tests select tree nodes by their text and click buttons by object name.
 * They then check the messages recorded, the template the window loaded, the preview's pages and
 * the PDF files written. The permission tests switch to operator YG002 and add permission rows
 * with grant.
 */
#include "print_preparation.h"
#include "print_test_support.h"
#include "print_window.h"
#include "printing_module.h"
#include "report_designer.h"
#include "report_preview.h"
#include "scripted_messages.h"
#include "session.h"
#include "shared_routines.h"
#include "shop_fixture.h"
#include "template_manager.h"
#include "template_store.h"
#include "window_registry.h"

#include <QAction>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>

namespace {

// Compared exactly against what the scripted messages recorded.
const QString NoPermission = QStringLiteral("您没有当前权限，请与管理员联系");

// Matches the exact text at any depth; value(0) returns nullptr when nothing matches, and the
// first match in findItems order when a text repeats.
QTreeWidgetItem *node(QTreeWidget *tree, const QString &text)
{
    const QList<QTreeWidgetItem *> found = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    return found.value(0);
}

} // namespace

class tst_TemplateManager : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void registeredAsAWindow();
    void treeHasGroupsWindowsAndTemplates();
    void nodeWithoutFileSaysSo_data();
    void nodeWithoutFileSaysSo();
    void windowNodeWithAFileShowsIt();
    void previewShowsTheLastPrint();
    void buttonsNeedTheirPermission_data();
    void buttonsNeedTheirPermission();
    void printGoesToTheDefaultPrinter();
    void designedTemplateIsUsedByTheNextPrint();
    void closeAsksFirst();

private:
    void select(const QString &text);
    void click(const QString &button);
    void grant(const QString &function);

    std::unique_ptr<ShopFixture> m_shop;
    std::unique_ptr<ScriptedMessages> m_messages;
    std::unique_ptr<PrintTest::PdfPrinter> m_printer;
    // Becomes null once the window is deleted, which closeAsksFirst relies on.
    QPointer<THDaYinMoBanGuanLi> m_window;
    // Owned by the window, so it is only valid while m_window is.
    QTreeWidget *m_tree = nullptr;
};

void tst_TemplateManager::init()
{
    m_shop = std::make_unique<ShopFixture>();
    m_messages = std::make_unique<ScriptedMessages>();
    // The printer is built on the fixture's data root, so the shop must exist first.
    m_printer = std::make_unique<PrintTest::PdfPrinter>(m_shop->dataRoot());
    registerPrinting();
    // Tests that click print or design without calling grant run as this operator; only
    // buttonsNeedTheirPermission switches to YG002.
    session().CaoZuoYuanID = QStringLiteral("YG001");
    session().CaoZuoYuan = QStringLiteral("管理员");
    PrintSheet last;
    last.subtitle = QStringLiteral("上次打印的子标题");
    last.lines = {{QStringLiteral("CP777"), QStringLiteral("上次打印的产品")}};
    // Prepared before the window opens; its subtitle and product are what the preview and print
    // tests look for in the PDF.
    QVERIFY(preparePrint(last));
    m_window = new THDaYinMoBanGuanLi;
    m_window->show();
    m_tree = m_window->findChild<QTreeWidget *>(QStringLiteral("TreeView1"));
    QVERIFY(m_tree);
}

void tst_TemplateManager::cleanup()
{
    // Deleting a null QPointer is a no-op, so this also holds after closeAsksFirst has closed the
    // window; the window goes before the fixtures it may use.
    delete m_window;
    m_printer.reset();
    m_messages.reset();
    m_shop.reset();
}

void tst_TemplateManager::select(const QString &text)
{
    QTreeWidgetItem *item = node(m_tree, text);
    // A failed check returns only from select; the calling test keeps running but is already
    // marked failed.
    QVERIFY2(item, qPrintable(text));
    m_tree->setCurrentItem(item);
}

void tst_TemplateManager::click(const QString &button)
{
    m_window->findChild<QPushButton *>(button)->click();
}

void tst_TemplateManager::grant(const QString &function)
{
    // Rows are added for YG002 only, under the template manager's function.
    m_shop->exec(QStringLiteral("INSERT INTO YGZL_YuanGongCaoZuoQuanXian_SJB(QX_YuanGongID,QX_CaoZuoMingCheng,"
                                "QX_QuanXianMingCheng,QX_QuanXianID) VALUES(?,?,?,?)"),
                 {QStringLiteral("YG002"), QStringLiteral("打印模板管理"), function, QStringLiteral("1")});
}

void tst_TemplateManager::registeredAsAWindow()
{
    std::unique_ptr<QWidget> window(WindowRegistry::create(QStringLiteral("THDaYinMoBanGuanLi")));
    QVERIFY(qobject_cast<THDaYinMoBanGuanLi *>(window.get()));
    QCOMPARE(window->windowTitle(), QStringLiteral("打印模板管理"));
}

void tst_TemplateManager::treeHasGroupsWindowsAndTemplates()
{
    QStringList groups;
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i)
        groups << m_tree->topLevelItem(i)->text(0);
    // The top-level groups are compared in order, not just as a set.
    QCOMPARE(groups, (QStringList{"办公中心", "消费收银", "会员管理", "决策分析", "库存管理", "基本资料"}));
    QTreeWidgetItem *movements = node(m_tree, QStringLiteral("库存变动情况"));
    QCOMPARE(movements->parent()->text(0), QStringLiteral("库存管理"));
    QCOMPARE(movements->childCount(), 2);
    QCOMPARE(movements->child(0)->text(0), QStringLiteral("库存变动信息"));
    QCOMPARE(movements->child(1)->text(0), QStringLiteral("库存变动详细"));
    QCOMPARE(node(m_tree, QStringLiteral("产品信息管理"))->child(1)->text(0), QStringLiteral("公司产品标签"));
    QCOMPARE(node(m_tree, QStringLiteral("交班详细单"))->parent()->text(0), QStringLiteral("员工交班管理"));
    QTreeWidgetItem *dayClose = node(m_tree, QStringLiteral("日结报表"));
    QCOMPARE(dayClose->parent()->text(0), QStringLiteral("消费收银"));
    QCOMPARE(dayClose->childCount(), 2);
    QCOMPARE(dayClose->child(1)->text(0), QStringLiteral("日结报表-58"));
}

void tst_TemplateManager::nodeWithoutFileSaysSo_data()
{
    QTest::addColumn<QString>("node");
    QTest::newRow("group") << "消费收银";
    QTest::newRow("window") << "库存变动情况";
}

void tst_TemplateManager::nodeWithoutFileSaysSo()
{
    QFETCH(QString, node);
    // Selecting a template first shows that choosing a node without a file clears what was loaded
    // and empties the preview.
    select(QStringLiteral("产品销售单"));
    select(node);
    // Exactly one message over both selections, so selecting the template showed none.
    QCOMPARE(m_messages->texts(), QStringList{QStringLiteral("找不到打印模板")});
    QCOMPARE(m_messages->shown().first().title, QStringLiteral("提示"));
    QCOMPARE(m_window->loadedTemplate(), QString());
    QCOMPARE(m_window->findChild<ReportPreview *>()->pageCount(), 0);
}

void tst_TemplateManager::windowNodeWithAFileShowsIt()
{
    // A window node gets a file of its own by saving a template's layout under the node's name.
    QVERIFY(TemplateStore::save(QStringLiteral("库存变动情况"), TemplateStore::load(QStringLiteral("收支单")).report));
    select(QStringLiteral("库存变动情况"));
    QVERIFY(m_messages->shown().isEmpty());
    QCOMPARE(m_window->loadedTemplate(), QStringLiteral("库存变动情况"));
}

void tst_TemplateManager::previewShowsTheLastPrint()
{
    select(QStringLiteral("产品详细信息"));
    auto *preview = m_window->findChild<ReportPreview *>();
    // The preview renders the sheet prepared in init, which fits on one page.
    QCOMPARE(preview->pageCount(), 1);
    const QList<QAction *> actions = preview->findChild<QToolBar *>()->actions();
    const auto exportAction = std::find_if(actions.begin(), actions.end(),
                                           [](QAction *a) { return a->text() == QStringLiteral("导出PDF"); });
    QVERIFY(exportAction != actions.end());
    (*exportAction)->trigger();
    // Exporting writes its PDF through m_printer, exactly one file.
    QCOMPARE(m_printer->files().size(), 1);
    const QString text = PrintTest::pdfText(m_printer->files().first());
    QVERIFY(text.contains(QStringLiteral("上次打印的子标题")));
    QVERIFY(text.contains(QStringLiteral("上次打印的产品")));
}

void tst_TemplateManager::buttonsNeedTheirPermission_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("function");
    QTest::newRow("print") << "BDaYin" << "打印";
    QTest::newRow("design") << "BSheJi" << "设计";
}

void tst_TemplateManager::buttonsNeedTheirPermission()
{
    QFETCH(QString, button);
    QFETCH(QString, function);
    session().CaoZuoYuanID = QStringLiteral("YG002");
    select(QStringLiteral("产品销售单"));
    click(button);
    // Without a permission row, the click shows exactly the no-permission message.
    QCOMPARE(m_messages->texts(), QStringList{NoPermission});

    grant(function);
    m_messages->clear();
    if (button == QStringLiteral("BSheJi"))
        PrintTest::whenModal<THDaYinMoBanSheJi>([](THDaYinMoBanSheJi *designer) { designer->reject(); });
    click(button);
    // Other messages may follow after the grant; only the no-permission one must be gone.
    QVERIFY(!m_messages->texts().contains(NoPermission));
}

void tst_TemplateManager::printGoesToTheDefaultPrinter()
{
    click(QStringLiteral("BDaYin"));
    // With no node selected, printing only shows the not-found message.
    QCOMPARE(m_messages->texts(), QStringList{QStringLiteral("找不到打印模板")});
    select(QStringLiteral("库存变动详细"));
    click(QStringLiteral("BDaYin"));
    // Printing writes straight to the default printer, one PDF, without a dialog.
    QCOMPARE(m_printer->files().size(), 1);
    QVERIFY(PrintTest::pdfText(m_printer->files().first()).contains(QStringLiteral("上次打印的子标题")));
}

void tst_TemplateManager::designedTemplateIsUsedByTheNextPrint()
{
    select(QStringLiteral("产品详细信息"));
    PrintTest::whenModal<THDaYinMoBanSheJi>([](THDaYinMoBanSheJi *designer) {
        designer->change(
            [](Report::ReportTemplate &report) {
                // Changes the first element of the title band; save writes the template to the
                // store before reject closes the designer.
                report.band(Report::BandKind::Title)->elements.first().text = QStringLiteral("门店新版标题");
            },
            QStringLiteral("标题"));
        designer->save();
        designer->reject();
    });
    click(QStringLiteral("BSheJi"));
    QVERIFY(m_messages->shown().isEmpty());

    // The handler presses F3 in the modal window that SW_DaYin opens; the single PDF checked below
    // comes from it.
    PrintTest::whenModal<THXiTongDaYin>([](THXiTongDaYin *window) { QTest::keyClick(window, Qt::Key_F3); });
    QVERIFY(TGGShiWu::SW_DaYin(QStringLiteral("001"), QStringLiteral("产品详细信息"), QStringLiteral("您好"),
                               QString(), QString(), QString(), QString()));
    QCOMPARE(m_printer->files().size(), 1);
    // The edited title in the output shows that printing reads the template the designer saved.
    QVERIFY(PrintTest::pdfText(m_printer->files().first()).contains(QStringLiteral("门店新版标题")));
}

void tst_TemplateManager::closeAsksFirst()
{
    // The first answer refuses the close, so the window must stay visible.
    m_messages->queueAnswer(false);
    click(QStringLiteral("BGuanBi"));
    QCOMPARE(m_messages->lastText(), QStringLiteral("是否确定退出打印模板管理"));
    QVERIFY(m_window && m_window->isVisible());
    m_messages->queueAnswer(true);
    click(QStringLiteral("BGuanBi"));
    // Processes the pending deferred deletion, which clears m_window once the confirmed close has
    // deleted the window.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!m_window);
}

QTEST_MAIN(tst_TemplateManager)
#include "tst_template_manager.moc"
