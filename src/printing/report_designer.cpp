/*
 * Edits one named print template in a graphics scene. Every change goes through change(), which
 * edits a copy of m_report and, if the copy differs, pushes a SnapshotCommand holding the whole
 * before and after templates. Pushing runs redo, and redo goes through applyState, which replaces
 * m_report and rebuilds the scene from scratch. Band and element items are therefore recreated
 * after every edit, and the selection survives only as (band, element) index pairs in m_selection.
 * The undo stack's clean index marks what was last saved, which drives the title's asterisk and
 * the save prompt on closing.
 */
#include "report_designer.h"

#include "database.h"
#include "designer_items.h"
#include "designer_properties.h"
#include "messages.h"
#include "print_tables.h"
#include "qr_code.h"
#include "report_preview.h"
#include "report_renderer.h"
#include "template_store.h"

#include <QBuffer>
#include <QFileDialog>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImageReader>
#include <QKeyEvent>
#include <QShowEvent>
#include <QMenu>
#include <QScrollArea>
#include <QScreen>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QUndoCommand>
#include <QVBoxLayout>

using namespace Report;
using DesignerGeometry::BandGap;
using DesignerGeometry::CaptionHeight;

namespace {

const QString WindowTitle = QStringLiteral("打印模板设计");
// Replaced on first show by a zoom that fits the bands' width.
constexpr double DefaultZoom = 3.5;   // pixels per millimetre
constexpr double Step = DesignerGeometry::Grid;
// Arrow keys move by Step, or by FineStep with Ctrl held; Step matches the designer's grid.
constexpr double FineStep = 0.1;
// Pictures are embedded; keep template files a sensible size.
constexpr int MaxPicturePixels = 1200;

// Undo and redo restore a whole template: simple, and always consistent.
class SnapshotCommand : public QUndoCommand
{
public:
    // apply hands a stored template back to the designer; undo passes before and redo passes
    // after.
    SnapshotCommand(std::function<void(const ReportTemplate &)> apply, ReportTemplate before, ReportTemplate after,
                    const QString &text)
        : QUndoCommand(text)
        , m_apply(std::move(apply))
        , m_before(std::move(before))
        , m_after(std::move(after))
    {
    }

    void undo() override { m_apply(m_before); }
    void redo() override { m_apply(m_after); }

private:
    std::function<void(const ReportTemplate &)> m_apply;
    ReportTemplate m_before;
    ReportTemplate m_after;
};

// Label bands use the label width while labels are active; every other band gets the width between
// the margins, but never less than 10 mm. For example, 80 mm paper with 4 mm margins gives 72 mm.
double bandWidth(const ReportTemplate &report, const Band &band)
{
    const Page &page = report.page;
    if (band.kind == BandKind::Label && page.labels.isActive())
        return page.labels.width;
    return std::max(10.0, page.printedWidth() - page.margins.left() - page.margins.right());
}

Element newElement(ElementKind kind, const QString &text, const QString &name)
{
    Element element;
    element.kind = kind;
    element.name = name;
    element.text = text;
    switch (kind) {
    case ElementKind::Text:
        // Sizes are in millimetres; a new line has a height of 0, meaning it runs horizontally.
        element.rect = QRectF(0, 0, 30, 6);
        break;
    case ElementKind::Line:
        element.rect = QRectF(0, 0, 40, 0);
        break;
    case ElementKind::Frame:
        element.rect = QRectF(0, 0, 30, 15);
        break;
    case ElementKind::Picture:
        // This gives a square-ish picture about 22 × 21.6 mm.
        element.rect = QRectF(0, 0, 22, 22 * 209.0 / 213);
        break;
    }
    return element;
}

QByteArray pictureBytes(const QString &file)
{
    QImageReader reader(file);
    // Auto-transform applies the orientation stored in the file's metadata before the size check.
    reader.setAutoTransform(true);
    QImage image = reader.read();
    if (image.isNull())
        return {};
    if (std::max(image.width(), image.height()) > MaxPicturePixels)
        image = image.scaled(MaxPicturePixels, MaxPicturePixels, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Whatever the source format, the picture is stored as PNG bytes; an unreadable file yields
    // empty bytes.
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

THDaYinMoBanSheJi::THDaYinMoBanSheJi(const QString &templateName, QWidget *parent)
    : QDialog(parent)
    , m_name(templateName.trimmed())
    , m_scene(new QGraphicsScene(this))
    , m_view(new QGraphicsView(m_scene, this))
    , m_properties(new DesignerProperties(
          {[this](const DesignerProperties::PageEdit &edit) {
               // edit is captured by reference, which is safe because change calls the lambda
               // before returning.
               change([&edit](ReportTemplate &report) { edit(report.page); }, QStringLiteral("页面设置"));
           },
           [this](const DesignerProperties::BandEdit &edit) {
               change(
                   [&edit, this](ReportTemplate &report) {
                       // The index is checked because m_currentBand can be −1 or refer to a band
                       // that no longer exists.
                       if (m_currentBand >= 0 && m_currentBand < report.bands.size())
                           edit(report.bands[m_currentBand]);
                   },
                   QStringLiteral("区域设置"));
           },
           [this](const DesignerProperties::ElementEdit &edit) { editSelected(edit); },
           [this] { choosePicture(); }},
          this))
    , m_sampleCode(SW_ShengCheng(QStringLiteral("Picture1")))
{
    setObjectName(QStringLiteral("THDaYinMoBanSheJi"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    m_view->setObjectName(QStringLiteral("SheJiQu"));
    m_view->setBackgroundBrush(QColor(0x8c, 0x93, 0x9d));
    m_view->setRenderHint(QPainter::Antialiasing);
    m_view->setDragMode(QGraphicsView::RubberBandDrag);
    // The filter sits on both the view and its viewport, so arrow and Delete keys reach
    // eventFilter whichever of the two has focus.
    m_view->setTransform(QTransform::fromScale(DefaultZoom, DefaultZoom));
    m_view->installEventFilter(this);
    m_view->viewport()->installEventFilter(this);

    auto *toolBar = new QToolBar(this);
    buildToolBar(toolBar);
    auto *properties = new QScrollArea(this);
    properties->setWidget(m_properties);
    properties->setWidgetResizable(true);
    properties->setMinimumWidth(300);
    auto *splitter = new QSplitter(this);
    splitter->addWidget(buildFieldPicker());
    splitter->addWidget(m_view);
    splitter->addWidget(properties);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({200, 800, 320});
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolBar);
    layout->addWidget(splitter, 1);
    // Roomy where the desktop allows it, never past the screen's free area.
    resize(QSize(1320, 860).boundedTo(screen()->availableSize()));

    connect(m_scene, &QGraphicsScene::selectionChanged, this, &THDaYinMoBanSheJi::selectionChanged);
    // Leaving or returning to the saved state updates the title's asterisk.
    connect(&m_undo, &QUndoStack::cleanChanged, this, &THDaYinMoBanSheJi::updateTitle);

    const TemplateStore::Loaded loaded = TemplateStore::load(m_name);
    m_loaded = loaded.ok();
    // When loading fails, the warning is shown, the whole dialog is disabled and save refuses,
    // while the scene is still built from the default template.
    if (m_loaded)
        m_report = loaded.report;
    else
        Messages::warning(loaded.error, QStringLiteral("提示"));
    setEnabled(m_loaded);
    rebuildScene();
    updateTitle();
}

// The scene outlives the members as a child widget's object; its last
// selection changes must not reach them.
THDaYinMoBanSheJi::~THDaYinMoBanSheJi()
{
    disconnect(m_scene, nullptr, this, nullptr);
}

void THDaYinMoBanSheJi::buildToolBar(QToolBar *toolBar)
{
    toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    const auto add = [this, toolBar](const QString &name, const QString &text, auto slot,
                                     const QKeySequence &keys = {}) {
        QAction *action = toolBar->addAction(text);
        action->setObjectName(name);
        action->setShortcut(keys);
        // Using this as the context object ties every action's connection to the dialog's
        // lifetime.
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    add(QStringLiteral("BaoCun"), QStringLiteral("保存"), [this] { save(); }, QKeySequence::Save);
    // The stack's own actions enable and disable themselves and relabel to match the undo and redo
    // steps available.
    QAction *undo = m_undo.createUndoAction(this, QStringLiteral("撤销"));
    undo->setShortcut(QKeySequence::Undo);
    QAction *redo = m_undo.createRedoAction(this, QStringLiteral("重做"));
    redo->setShortcut(QKeySequence::Redo);
    toolBar->addAction(undo);
    toolBar->addAction(redo);
    toolBar->addSeparator();
    add(QStringLiteral("TianJiaWenBen"), QStringLiteral("文本"), [this] { addElement(ElementKind::Text, QStringLiteral("文本")); });
    add(QStringLiteral("TianJiaXian"), QStringLiteral("线条"), [this] { addElement(ElementKind::Line); });
    add(QStringLiteral("TianJiaKuang"), QStringLiteral("边框"), [this] { addElement(ElementKind::Frame); });
    add(QStringLiteral("TianJiaTuPian"), QStringLiteral("图片"), [this] { addPicture(); });
    add(QStringLiteral("TianJiaErWeiMa"), QStringLiteral("二维码"),
        [this] { addElement(ElementKind::Picture, {}, QrPictureName); });
    add(QStringLiteral("ShanChu"), QStringLiteral("删除"), [this] { deleteSelection(); });
    auto *bands = new QToolButton(toolBar);
    bands->setText(QStringLiteral("区域"));
    bands->setPopupMode(QToolButton::InstantPopup);
    bands->setMenu(buildBandMenu());
    toolBar->addWidget(bands);
    toolBar->addSeparator();
    add(QStringLiteral("FangDa"), QStringLiteral("放大"), [this] { zoom(1.25); }, QKeySequence::ZoomIn);
    add(QStringLiteral("SuoXiao"), QStringLiteral("缩小"), [this] { zoom(0.8); }, QKeySequence::ZoomOut);
    add(QStringLiteral("YuLan"), QStringLiteral("预览"), [this] { showPreview(); });
}

QTreeWidget *THDaYinMoBanSheJi::buildFieldPicker()
{
    auto *tree = new QTreeWidget(this);
    tree->setObjectName(QStringLiteral("ZiDuan"));
    tree->setHeaderLabel(QStringLiteral("字段（双击插入）"));
    const auto group = [tree](const QString &caption, const QString &set, const QStringList &fields) {
        auto *parent = new QTreeWidgetItem(tree, {caption});
        for (const QString &field : fields) {
            auto *item = new QTreeWidgetItem(parent, {field});
            // Each field stores a token of the form [set.field]; group rows have no token, so
            // double-clicking them inserts nothing.
            item->setData(0, Qt::UserRole, QStringLiteral("[%1.%2]").arg(set, field));
        }
    };
    group(QStringLiteral("NeiRong（表头）"), PrintTables::HeaderSet, PrintTables::headerFields());
    group(QStringLiteral("XiangXi（明细）"), PrintTables::LinesSet, PrintTables::lineFields());
    auto *system = new QTreeWidgetItem(tree, {QStringLiteral("系统")});
    const QList<std::pair<QString, QString>> specials{{QStringLiteral("页码"), QStringLiteral("[Page]")},
                                                      {QStringLiteral("总页数"), QStringLiteral("[Pages]")},
                                                      {QStringLiteral("行号"), QStringLiteral("[Row]")},
                                                      {QStringLiteral("明细行数"), QStringLiteral("[RowCount]")}};
    for (const auto &[caption, token] : specials) {
        auto *item = new QTreeWidgetItem(system, {caption});
        item->setData(0, Qt::UserRole, token);
    }
    tree->expandAll();
    connect(tree, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) {
        const QString token = item->data(0, Qt::UserRole).toString();
        if (!token.isEmpty())
            insertField(token);
    });
    return tree;
}

QMenu *THDaYinMoBanSheJi::buildBandMenu()
{
    auto *menu = new QMenu(this);
    for (const BandKind kind : bandKinds()) {
        QAction *action = menu->addAction(bandCaption(kind));
        action->setCheckable(true);
        // Toggling a menu entry adds or removes the band through toggleBand, which can ask for
        // confirmation.
        connect(action, &QAction::toggled, this, [this, kind](bool present) { toggleBand(kind, present); });
    }
    // Before the menu opens, each check is synced to whether the band exists; signals are blocked
    // so syncing does not call toggleBand. The sync relies on the actions being in the same order
    // as bandKinds().
    connect(menu, &QMenu::aboutToShow, this, [this, menu] {
        const QList<BandKind> kinds = bandKinds();
        for (qsizetype i = 0; i < kinds.size(); ++i) {
            const QSignalBlocker blocker(menu->actions().at(i));
            menu->actions().at(i)->setChecked(m_report.band(kinds.at(i)) != nullptr);
        }
    });
    return menu;
}

bool THDaYinMoBanSheJi::save()
{
    QString error;
    // Saving is refused when the template never loaded, and the warning is shown in that case too.
    if (!m_loaded || !TemplateStore::save(m_name, m_report, &error)) {
        Messages::warning(QStringLiteral("打印模板保存失败：") + error, QStringLiteral("提示"));
        return false;
    }
    // Marking the stack clean removes the title's asterisk through cleanChanged.
    m_undo.setClean();
    return true;
}

void THDaYinMoBanSheJi::change(const std::function<void(ReportTemplate &)> &edit, const QString &description)
{
    ReportTemplate after = m_report;
    edit(after);
    // An edit that changes nothing pushes nothing, so the undo history holds only real changes.
    if (after == m_report)
        return;
    // QUndoStack::push runs redo at once, so the new template reaches m_report and the scene
    // through applyState.
    m_undo.push(new SnapshotCommand([this](const ReportTemplate &state) { applyState(state); }, m_report,
                                    std::move(after), description));
}

void THDaYinMoBanSheJi::applyState(const ReportTemplate &state)
{
    m_report = state;
    rebuildScene();
}

void THDaYinMoBanSheJi::rebuildScene()
{
    // Clearing the scene fires selection changes; m_rebuilding keeps them from wiping m_selection,
    // and a single call at the end recomputes it.
    m_rebuilding = true;
    m_scene->clear();
    double y = 0;
    double widest = 0;
    for (qsizetype b = 0; b < m_report.bands.size(); ++b) {
        const Band &band = m_report.bands.at(b);
        const double width = bandWidth(m_report, band);
        auto *bandItem = new BandItem(band, int(b), width);
        bandItem->setPos(0, y);
        m_scene->addItem(bandItem);
        // Clicking a band makes it the current one for the properties panel and for new elements.
        connect(bandItem, &BandItem::clicked, this, [this](int index) {
            m_currentBand = index;
            selectionChanged();
        });
        connect(
            bandItem, &BandItem::heightEdited, this,
            [this](int index, double height) {
                change([index, height](ReportTemplate &report) { report.bands[index].height = height; },
                       QStringLiteral("区域高度"));
            },
            Qt::QueuedConnection);
        for (qsizetype e = 0; e < band.elements.size(); ++e) {
            auto *item = new ElementItem(m_report, int(b), int(e), bandItem, m_sampleCode);
            // Items are reselected by index, which is how the selection survives every rebuild.
            item->setSelected(m_selection.contains(Key{int(b), int(e)}));
            connect(item, &ElementItem::edited, this, &THDaYinMoBanSheJi::commitItemGeometry, Qt::QueuedConnection);
        }
        // Bands stack down the scene: for a 30 mm band, y advances by CaptionHeight + 30 +
        // BandGap.
        y += CaptionHeight + band.height + BandGap;
        widest = std::max(widest, width);
    }
    // The scene rect adds a 10-unit border around all the bands.
    m_scene->setSceneRect(QRectF(-10, -10, widest + 20, y + 20));
    m_rebuilding = false;
    selectionChanged();
}

QList<ElementItem *> THDaYinMoBanSheJi::selectedItems() const
{
    QList<ElementItem *> items;
    for (QGraphicsItem *item : m_scene->selectedItems()) {
        if (auto *element = dynamic_cast<ElementItem *>(item))
            items << element;
    }
    return items;
}

void THDaYinMoBanSheJi::selectionChanged()
{
    if (m_rebuilding)
        return;
    m_selection.clear();
    const QList<ElementItem *> items = selectedItems();
    for (const ElementItem *item : items)
        m_selection << Key{item->band(), item->element()};
    if (!items.isEmpty())
        m_currentBand = items.first()->band();
    const Band *band = m_currentBand >= 0 && m_currentBand < m_report.bands.size() ? &m_report.bands.at(m_currentBand)
                                                                                     : nullptr;
    // The properties panel shows the first selected element, or none when nothing is selected.
    const Element *element = m_selection.isEmpty()
                                 ? nullptr
                                 : &m_report.bands.at(m_selection.first().first).elements.at(m_selection.first().second);
    m_properties->showState(m_report, band, element);
}

void THDaYinMoBanSheJi::commitItemGeometry()
{
    QList<std::pair<Key, QRectF>> moved;
    // The geometry of every element item is collected, not just the moved ones; change's equality
    // check leaves unmoved elements as they were.
    for (QGraphicsItem *item : m_scene->items()) {
        if (const auto *element = dynamic_cast<const ElementItem *>(item))
            moved << std::pair{Key{element->band(), element->element()}, element->bandRect()};
    }
    change(
        [&moved](ReportTemplate &report) {
            for (const auto &[key, rect] : moved)
                report.bands[key.first].elements[key.second].rect = rect;
        },
        QStringLiteral("移动"));
}

void THDaYinMoBanSheJi::editSelected(const std::function<void(Element &)> &edit)
{
    const QList<Key> selection = m_selection;
    change(
        [&](ReportTemplate &report) {
            for (const Key &key : selection)
                edit(report.bands[key.first].elements[key.second]);
        },
        QStringLiteral("属性"));
}

void THDaYinMoBanSheJi::moveSelection(QPointF delta)
{
    editSelected([delta](Element &element) {
        const QPointF moved = element.rect.topLeft() + delta;
        // Moves stop at the band's top-left corner and never go negative.
        element.rect.moveTopLeft(QPointF(std::max(0.0, moved.x()), std::max(0.0, moved.y())));
    });
}

void THDaYinMoBanSheJi::resizeSelection(QSizeF delta)
{
    editSelected([delta](Element &element) {
        const bool line = element.kind == ElementKind::Line;
        // Lines may shrink to 0 in either direction; every other element keeps at least 1 mm.
        element.rect.setWidth(std::max(line ? 0.0 : 1.0, element.rect.width() + delta.width()));
        element.rect.setHeight(std::max(line ? 0.0 : 1.0, element.rect.height() + delta.height()));
    });
}

int THDaYinMoBanSheJi::targetBand() const
{
    // New elements go to the current band, otherwise to the Detail band, otherwise to the first
    // band; the result is −1 only when there are no bands.
    if (m_currentBand >= 0 && m_currentBand < m_report.bands.size())
        return m_currentBand;
    const Band *detail = m_report.band(BandKind::Detail);
    return detail ? int(detail - m_report.bands.constData()) : (m_report.bands.isEmpty() ? -1 : 0);
}

void THDaYinMoBanSheJi::addElement(ElementKind kind, const QString &text, const QString &name)
{
    Element element = newElement(kind, text, name);
    // An empty template first gets a 20 mm Title band, so there is a band to add the element to.
    if (m_report.bands.isEmpty())
        m_report.ensureBand(BandKind::Title).height = 20;
    const int band = targetBand();
    // Setting the selection before the change means the rebuild selects the new element, which
    // takes the index equal to the band's current element count.
    m_selection = {Key{band, int(m_report.bands.at(band).elements.size())}};
    change([&](ReportTemplate &report) { report.bands[band].elements << element; }, QStringLiteral("添加"));
}

void THDaYinMoBanSheJi::addPicture()
{
    const QByteArray bytes = askForPicture();
    if (bytes.isEmpty())
        return;
    // The picture is first added as an empty element and selected, then given its bytes; this
    // makes two undo steps.
    addElement(ElementKind::Picture);
    editSelected([&bytes](Element &element) { element.image = bytes; });
}

void THDaYinMoBanSheJi::choosePicture()
{
    const QByteArray bytes = askForPicture();
    if (!bytes.isEmpty())
        editSelected([&bytes](Element &element) { element.image = bytes; });
}

QByteArray THDaYinMoBanSheJi::askForPicture()
{
    const QString file = QFileDialog::getOpenFileName(this, QStringLiteral("选择图片"), QString(),
                                                      QStringLiteral("图片 (*.png *.jpg *.jpeg *.bmp)"));
    if (file.isEmpty())
        return {};
    const QByteArray bytes = pictureBytes(file);
    if (bytes.isEmpty())
        Messages::warning(QStringLiteral("无法读取图片"), QStringLiteral("提示"));
    return bytes;
}

void THDaYinMoBanSheJi::deleteSelection()
{
    QList<Key> doomed = m_selection;
    // Indices are removed in descending order, so an earlier index stays valid: removing (0, 2)
    // and (0, 5) takes out 5 first, then 2.
    std::sort(doomed.begin(), doomed.end(), std::greater<>());
    m_selection.clear();
    change(
        [&doomed](ReportTemplate &report) {
            for (const Key &key : doomed)
                report.bands[key.first].elements.removeAt(key.second);
        },
        QStringLiteral("删除"));
}

void THDaYinMoBanSheJi::insertField(const QString &token)
{
    // When exactly one text element is selected, the token is appended to it; otherwise the token
    // becomes a new text element.
    if (m_selection.size() == 1) {
        const Key key = m_selection.first();
        if (m_report.bands.at(key.first).elements.at(key.second).kind == ElementKind::Text) {
            editSelected([&token](Element &element) { element.text += token; });
            return;
        }
    }
    addElement(ElementKind::Text, token);
}

void THDaYinMoBanSheJi::toggleBand(BandKind kind, bool present)
{
    const Band *existing = m_report.band(kind);
    // Nothing happens when the template already has, or lacks, the band as asked.
    if (present == (existing != nullptr))
        return;
    // Confirmation is asked only when the band being removed still holds elements.
    if (!present && !existing->elements.isEmpty()
        && !Messages::ask(QStringLiteral("是否删除区域“%1”及其中的全部元素").arg(bandCaption(kind))))
        return;
    // The selection is cleared because removing or adding a band can shift band indices.
    m_selection.clear();
    m_currentBand = -1;
    change(
        [kind, present](ReportTemplate &report) {
            if (present)
                report.ensureBand(kind);
            else
                report.bands.removeIf([kind](const Band &band) { return band.kind == kind; });
        },
        QStringLiteral("区域"));
}

void THDaYinMoBanSheJi::showPreview()
{
    // The preview uses the current print tables, or an empty PrintData when they cannot be read.
    PrintData data = PrintData::load(TTData::instance().LSsjdb()).value_or(PrintData());
    const QImage code = SW_ShengCheng(data.header.value(QStringLiteral("编号")));
    auto renderer = std::make_shared<const ReportRenderer>(m_report, std::move(data), code);
    ReportPreviewDialog dialog(renderer, m_name, this);
    dialog.exec();
}

void THDaYinMoBanSheJi::zoom(double factor)
{
    const double scale = m_view->transform().m11() * factor;
    // Zoom is kept between 0.5 and 20 pixels per millimetre; a step that would leave that range is
    // ignored, so 20 × 1.25 does nothing.
    if (scale < 0.5 || scale > 20)
        return;
    m_view->setTransform(QTransform::fromScale(scale, scale));
    m_scene->update();
}

// The first view shows the whole width of the bands, however narrow the paper.
void THDaYinMoBanSheJi::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    // For an 840-pixel viewport and a 300 mm scene, the fit is 800 / 300 ≈ 2.67, which is clamped
    // to the range 2 to 6.
    const double fit = (m_view->viewport()->width() - 40) / std::max(1.0, m_scene->sceneRect().width());
    m_view->setTransform(QTransform::fromScale(std::clamp(fit, 2.0, 6.0), std::clamp(fit, 2.0, 6.0)));
}

void THDaYinMoBanSheJi::updateTitle()
{
    setWindowTitle(QStringLiteral("%1 - %2%3").arg(WindowTitle, m_name, isModified() ? QStringLiteral(" *") : QString()));
}

bool THDaYinMoBanSheJi::eventFilter(QObject *watched, QEvent *event)
{
    // Keys are handled only while something is selected; everything else goes to the dialog.
    if (event->type() != QEvent::KeyPress || m_selection.isEmpty())
        return QDialog::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    const double step = key->modifiers() & Qt::ControlModifier ? FineStep : Step;
    QPointF delta;
    switch (key->key()) {
    case Qt::Key_Left:
        delta = QPointF(-step, 0);
        break;
    case Qt::Key_Right:
        delta = QPointF(step, 0);
        break;
    case Qt::Key_Up:
        delta = QPointF(0, -step);
        break;
    case Qt::Key_Down:
        delta = QPointF(0, step);
        break;
    case Qt::Key_Delete:
        deleteSelection();
        return true;
    default:
        return QDialog::eventFilter(watched, event);
    }
    // Holding Shift turns the same arrow step into a resize instead of a move.
    if (key->modifiers() & Qt::ShiftModifier)
        resizeSelection(QSizeF(delta.x(), delta.y()));
    else
        moveSelection(delta);
    return true;
}

void THDaYinMoBanSheJi::reject()
{
    // The dialog stays open only when the user chooses to save and saving fails; declining closes
    // it without saving.
    if (isModified()
        && Messages::ask(QStringLiteral("打印模板“%1”已修改，是否保存").arg(m_name)) && !save())
        return;
    QDialog::reject();
}
