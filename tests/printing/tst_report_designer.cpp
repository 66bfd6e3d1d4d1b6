/*
 * Drives the template designer THDaYinMoBanSheJi through its window, keyboard, mouse, property
 * panel and undo stack. It then checks the ReportTemplate the designer holds and what
 * TemplateStore loads back after a save. init builds a fresh temporary data root for each test, a
 * ScriptedMessages object that records message texts and answers queued questions, and a shown
 * designer for 产品销售单. Most tests work on element 1 of the Summary band. They find its scene item
 * through the ElementItem objects, by band and element index.
 */
#include "app_paths.h"
#include "designer_items.h"
#include "report_designer.h"
#include "scripted_messages.h"
#include "template_store.h"

#include <QComboBox>
#include <QDirIterator>
#include <QGraphicsView>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

using namespace Report;

namespace {

const QString Name = QStringLiteral("产品销售单");

QList<ElementItem *> elementItems(const THDaYinMoBanSheJi &designer)
{
    QList<ElementItem *> items;
    // Walks every item in the view's scene and keeps only the ElementItem ones.
    for (QGraphicsItem *item : designer.view()->scene()->items(Qt::AscendingOrder)) {
        if (auto *element = dynamic_cast<ElementItem *>(item))
            items << element;
    }
    return items;
}

ElementItem *itemOf(const THDaYinMoBanSheJi &designer, int band, int element)
{
    for (ElementItem *item : elementItems(designer)) {
        if (item->band() == band && item->element() == element)
            return item;
    }
    // Returns null when no item has that band and element index.
    return nullptr;
}

QRectF rectOf(const ReportTemplate &report, int band, int element)
{
    return report.bands.at(band).elements.at(element).rect;
}

int summaryBand(const ReportTemplate &report)
{
    // The Summary band's index is its pointer distance from the start of bands; this relies on the
    // template having a Summary band.
    return int(report.band(BandKind::Summary) - report.bands.constData());
}

} // namespace

class tst_ReportDesigner : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void showsEveryBandAndElement();
    void arrowKeysMoveAndResize_data();
    void arrowKeysMoveAndResize();
    void mouseDragMovesAndSavingKeepsIt();
    void addInsertFieldAndDelete();
    void propertyPanelEditsTheSelection();
    void bandsCanBeAddedAndRemoved();
    void closingAsksToSaveChanges();
    void nameOutsideTheFolderIsNeverWritten();

private:
    std::unique_ptr<QTemporaryDir> m_data;
    std::unique_ptr<ScriptedMessages> m_messages;
    std::unique_ptr<THDaYinMoBanSheJi> m_designer;
};

void tst_ReportDesigner::init()
{
    m_data = std::make_unique<QTemporaryDir>();
    AppPaths::setDataRoot(m_data->path());
    m_messages = std::make_unique<ScriptedMessages>();
    m_designer = std::make_unique<THDaYinMoBanSheJi>(Name);
    m_designer->show();
    // The designer must be shown and exposed before key and mouse events are sent to it.
    QVERIFY(QTest::qWaitForWindowExposed(m_designer.get()));
}

void tst_ReportDesigner::cleanup()
{
    // Torn down in reverse order of creation, so the designer goes before the messages object and
    // the data folder.
    m_designer.reset();
    m_messages.reset();
    m_data.reset();
}

void tst_ReportDesigner::showsEveryBandAndElement()
{
    QVERIFY(m_designer->isLoaded());
    const ReportTemplate &report = m_designer->report();
    qsizetype elements = 0;
    for (const Band &band : report.bands)
        elements += band.elements.size();
    // One scene item per element, across all bands.
    QCOMPARE(elementItems(*m_designer).size(), elements);
    QVERIFY(m_designer->windowTitle().contains(Name));
}

void tst_ReportDesigner::arrowKeysMoveAndResize_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QRectF>("change");
    // A plain arrow moves by 0.5 and Ctrl moves by 0.1; Shift resizes by 0.5 instead, and Shift+Up
    // shrinks the height.
    QTest::newRow("right") << int(Qt::Key_Right) << int(Qt::NoModifier) << QRectF(0.5, 0, 0, 0);
    QTest::newRow("down, fine") << int(Qt::Key_Down) << int(Qt::ControlModifier) << QRectF(0, 0.1, 0, 0);
    QTest::newRow("wider") << int(Qt::Key_Right) << int(Qt::ShiftModifier) << QRectF(0, 0, 0.5, 0);
    QTest::newRow("lower") << int(Qt::Key_Up) << int(Qt::ShiftModifier) << QRectF(0, 0, 0, -0.5);
}

void tst_ReportDesigner::arrowKeysMoveAndResize()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QRectF, change);
    const int band = summaryBand(m_designer->report());
    const QRectF before = rectOf(m_designer->report(), band, 1);
    // Selecting the item makes the key act on it.
    itemOf(*m_designer, band, 1)->setSelected(true);
    QTest::keyClick(m_designer->view(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    const QRectF after = rectOf(m_designer->report(), band, 1);
    QCOMPARE(after.topLeft(), before.topLeft() + change.topLeft());
    QCOMPARE(after.size(), before.size() + change.size());
    QVERIFY(m_designer->isModified());
    // One undo restores the exact rectangle, so the key press is a single undo step.
    m_designer->undoStack()->undo();
    QCOMPARE(rectOf(m_designer->report(), band, 1), before);
}

void tst_ReportDesigner::mouseDragMovesAndSavingKeepsIt()
{
    const int band = summaryBand(m_designer->report());
    const QRectF before = rectOf(m_designer->report(), band, 1);
    ElementItem *item = itemOf(*m_designer, band, 1);
    QGraphicsView *view = m_designer->view();
    const QPoint start = view->mapFromScene(item->sceneBoundingRect().center());
    // Ten scene units are converted to viewport pixels through the horizontal scale; truncating to
    // int is why the check below allows 0.5 of slack.
    const QPoint end = start + QPoint(int(view->transform().m11() * 10), 0);
    QTest::mousePress(view->viewport(), Qt::LeftButton, {}, start);
    QTest::mouseMove(view->viewport(), (start + end) / 2);
    QTest::mouseMove(view->viewport(), end);
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, end);
    QCoreApplication::processEvents();
    const QRectF moved = rectOf(m_designer->report(), band, 1);
    QVERIFY2(std::abs(moved.x() - (before.x() + 10)) <= 0.5, qPrintable(QString::number(moved.x())));
    // A horizontal drag leaves y exactly as it was.
    QCOMPARE(moved.y(), before.y());

    QVERIFY(m_designer->save());
    QVERIFY(!m_designer->isModified());
    // Reloading from the store proves the saved file carries the moved rectangle.
    QCOMPARE(rectOf(TemplateStore::load(Name).report, band, 1), moved);
}

void tst_ReportDesigner::addInsertFieldAndDelete()
{
    const int band = summaryBand(m_designer->report());
    // With an element of the Summary band selected, new elements go into that band.
    itemOf(*m_designer, band, 0)->setSelected(true);
    const qsizetype count = m_designer->report().bands.at(band).elements.size();
    m_designer->addElement(ElementKind::Frame);
    QCOMPARE(m_designer->report().bands.at(band).elements.size(), count + 1);
    QCOMPARE(m_designer->report().bands.at(band).elements.last().kind, ElementKind::Frame);

    m_designer->addElement(ElementKind::Text, QStringLiteral("合计："));
    // With the new text element selected, insertField appends the field to its text instead of
    // making a new element.
    m_designer->insertField(QStringLiteral("[NeiRong.内容6]"));
    QCOMPARE(m_designer->report().bands.at(band).elements.last().text, QStringLiteral("合计：[NeiRong.内容6]"));

    // Deleting the text element leaves the frame, so the count is back to count + 1.
    m_designer->deleteSelection();
    m_designer->view()->scene()->clearSelection();
    // With nothing selected, the field becomes a new element of its own. Delete then removes it,
    // so it is left selected.
    m_designer->insertField(QStringLiteral("[XiangXi.内容1]"));
    QCOMPARE(m_designer->report().bands.at(band).elements.size(), count + 2);
    QCOMPARE(m_designer->report().bands.at(band).elements.last().text, QStringLiteral("[XiangXi.内容1]"));
    QTest::keyClick(m_designer->view(), Qt::Key_Delete);
    QCOMPARE(m_designer->report().bands.at(band).elements.size(), count + 1);
}

void tst_ReportDesigner::propertyPanelEditsTheSelection()
{
    const int band = summaryBand(m_designer->report());
    itemOf(*m_designer, band, 2)->setSelected(true);
    auto *text = m_designer->findChild<QLineEdit *>(QStringLiteral("EWenBen"));
    QCOMPARE(text->text(), m_designer->report().bands.at(band).elements.at(2).text);
    text->setText(QStringLiteral("[NeiRong.内容3] 件"));
    // setText alone does not emit editingFinished, so the test emits it to commit the edit.
    Q_EMIT text->editingFinished();
    QCOMPARE(m_designer->report().bands.at(band).elements.at(2).text, QStringLiteral("[NeiRong.内容3] 件"));

    auto *horizontal = m_designer->findChild<QComboBox *>(QStringLiteral("CShuiPing"));
    // Index 2 of the horizontal alignment box is right alignment.
    horizontal->setCurrentIndex(2);
    QCOMPARE(m_designer->report().bands.at(band).elements.at(2).alignment & Qt::AlignHorizontal_Mask,
             Qt::Alignment(Qt::AlignRight));
    // Two undo steps are recorded: the text edit and the alignment change.
    QCOMPARE(m_designer->undoStack()->count(), 2);
}

void tst_ReportDesigner::bandsCanBeAddedAndRemoved()
{
    QVERIFY(!m_designer->report().band(BandKind::PageFooter));
    // change applies the lambda as one undo step under the given label; ensureBand appends the
    // missing PageFooter at the end of bands.
    m_designer->change([](ReportTemplate &report) { report.ensureBand(BandKind::PageFooter).height = 12; },
                       QStringLiteral("区域"));
    QVERIFY(m_designer->report().band(BandKind::PageFooter));
    QCOMPARE(m_designer->report().bands.last().kind, BandKind::PageFooter);
    m_designer->undoStack()->undo();
    QVERIFY(!m_designer->report().band(BandKind::PageFooter));
}

void tst_ReportDesigner::closingAsksToSaveChanges()
{
    const int band = summaryBand(m_designer->report());
    itemOf(*m_designer, band, 1)->setSelected(true);
    QTest::keyClick(m_designer->view(), Qt::Key_Down);
    const QRectF moved = rectOf(m_designer->report(), band, 1);
    // The queued yes answers the save question that reject raises, so closing writes the moved
    // element.
    m_messages->queueAnswer(true);
    m_designer->reject();
    // The question names the template.
    QVERIFY(m_messages->lastText().contains(Name));
    QCOMPARE(rectOf(TemplateStore::load(Name).report, band, 1), moved);
}

void tst_ReportDesigner::nameOutsideTheFolderIsNeverWritten()
{
    m_messages->clear();
    // A name reaching out of the template folder is refused on load with exactly one message, and
    // save then fails.
    THDaYinMoBanSheJi outside(QStringLiteral("../产品销售单"));
    QVERIFY(!outside.isLoaded());
    QCOMPARE(m_messages->texts(), QStringList{QStringLiteral("找不到打印模板")});
    QVERIFY(!outside.save());
    QDirIterator files(m_data->path(), QDir::Files, QDirIterator::Subdirectories);
    // Every file under the data root must sit directly in the template folder, so nothing was
    // written anywhere else.
    while (files.hasNext())
        QCOMPARE(QFileInfo(files.next()).absolutePath(), QDir(TemplateStore::folder()).absolutePath());
}

QTEST_MAIN(tst_ReportDesigner)
#include "tst_report_designer.moc"
