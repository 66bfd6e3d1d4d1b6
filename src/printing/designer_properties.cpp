/*
 * Builds the property panel from three group boxes of editors: the element box, then the band box,
 * then the page box. Each editor's change signal is wired to a lambda that wraps the new value in
 * a closure changing one field. That closure goes to one of the Handlers callbacks, so the panel
 * itself never changes a template. showState goes the other way and fills every editor from the
 * template. While it runs, m_showing stays set, so the signals those setters emit are ignored and
 * do not come back as edits.
 */
#include "designer_properties.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFontComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

using namespace Report;

namespace {

// Each choice's flag is stored as the combo item's data. select and the alignment handler
// round-trip it through findData and currentData, so the list order only sets the display order.
const QList<std::pair<QString, Qt::Alignment>> horizontalChoices{
    {QStringLiteral("左对齐"), Qt::AlignLeft},
    {QStringLiteral("居中"), Qt::AlignHCenter},
    {QStringLiteral("右对齐"), Qt::AlignRight}};
const QList<std::pair<QString, Qt::Alignment>> verticalChoices{
    {QStringLiteral("顶端"), Qt::AlignTop},
    {QStringLiteral("居中"), Qt::AlignVCenter},
    {QStringLiteral("底端"), Qt::AlignBottom}};
// showElement pairs m_sides.at(i) with sideChoices.at(i), which holds only because buildElement
// creates the checkboxes by walking this list in this order.
const QList<std::pair<QString, FrameSide>> sideChoices{{QStringLiteral("左"), LeftSide},
                                                       {QStringLiteral("上"), TopSide},
                                                       {QStringLiteral("右"), RightSide},
                                                       {QStringLiteral("下"), BottomSide}};

// Alignment is stored as int item data so that findData can compare it and currentData().toInt()
// can turn it back into flags.
QComboBox *choiceBox(const QList<std::pair<QString, Qt::Alignment>> &choices)
{
    auto *box = new QComboBox;
    for (const auto &[text, alignment] : choices)
        box->addItem(text, int(alignment));
    return box;
}

// Masking drops the other axis before the lookup: AlignRight|AlignBottom under the horizontal mask
// becomes AlignRight, which is found at index 2. If that axis has no flag set, the masked value 0
// matches nothing, findData returns -1, and the box falls back to its first choice.
void select(QComboBox *box, Qt::Alignment alignment, Qt::Alignment mask)
{
    const int index = box->findData(int(alignment & mask));
    box->setCurrentIndex(std::max(index, 0));
}

// Counters start at zero. With keyboard tracking off, typed digits emit valueChanged only when
// committed, not on every keystroke.
QSpinBox *counter(int maximum)
{
    auto *box = new QSpinBox;
    box->setRange(0, maximum);
    box->setKeyboardTracking(false);
    return box;
}

} // namespace

// The order of the addWidget calls puts the element box on top and the page box at the bottom. The
// stretch keeps all three boxes pressed to the top of the panel.
DesignerProperties::DesignerProperties(Handlers handlers, QWidget *parent)
    : QWidget(parent)
    , m_handlers(std::move(handlers))
{
    setObjectName(QStringLiteral("ShuXing"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(buildElement());
    layout->addWidget(buildBand());
    layout->addWidget(buildPage());
    layout->addStretch();
}

// All millimetre editors share two decimals and a half-millimetre step. Like counters, they report
// typed values only once committed.
QDoubleSpinBox *DesignerProperties::length(double maximum)
{
    auto *box = new QDoubleSpinBox;
    box->setRange(0, maximum);
    box->setDecimals(2);
    box->setSingleStep(0.5);
    box->setSuffix(QStringLiteral(" 毫米"));
    box->setKeyboardTracking(false);
    return box;
}

// The apply function is copied into the connection. Values set while showState fills the editors
// are dropped here rather than in every caller.
void DesignerProperties::onNumber(QDoubleSpinBox *box, const std::function<void(double)> &apply)
{
    connect(box, &QDoubleSpinBox::valueChanged, this, [this, apply](double value) {
        if (!m_showing)
            apply(value);
    });
}

void DesignerProperties::onCheck(QCheckBox *box, const std::function<void(bool)> &apply)
{
    connect(box, &QCheckBox::toggled, this, [this, apply](bool checked) {
        if (!m_showing)
            apply(checked);
    });
}

// Each editor writes one field through m_handlers.page. Typing a width or height also switches the
// size id to "custom". In showPage, an id that matches no preset selects the last entry of the
// paper list.
QGroupBox *DesignerProperties::buildPage()
{
    auto *box = new QGroupBox(QStringLiteral("页面"));
    auto *form = new QFormLayout(box);
    m_paper = new QComboBox;
    for (const PagePreset &preset : pagePresets())
        m_paper->addItem(preset.caption, preset.id);
    m_pageWidth = length();
    m_pageHeight = length();
    // A special value text is shown when the value is at the minimum, so a page height of 0 is
    // displayed with this text instead of a number.
    m_pageHeight->setSpecialValueText(QStringLiteral("随内容"));
    m_orientation = new QComboBox;
    m_orientation->addItems({QStringLiteral("纵向"), QStringLiteral("横向")});
    m_marginLeft = length(100);
    m_marginTop = length(100);
    m_marginRight = length(100);
    m_marginBottom = length(100);
    m_labelColumns = counter(50);
    m_labelRows = counter(100);
    m_labelWidth = length(500);
    m_labelHeight = length(500);
    m_labelGapX = length(100);
    m_labelGapY = length(100);
    m_labelCount = counter(5000);
    // As with the height, a count of 0 displays the special text instead of a number.
    m_labelCount->setSpecialValueText(QStringLiteral("整页"));
    form->addRow(QStringLiteral("纸张"), m_paper);
    form->addRow(QStringLiteral("宽度"), m_pageWidth);
    form->addRow(QStringLiteral("高度"), m_pageHeight);
    form->addRow(QStringLiteral("方向"), m_orientation);
    form->addRow(QStringLiteral("左边距"), m_marginLeft);
    form->addRow(QStringLiteral("上边距"), m_marginTop);
    form->addRow(QStringLiteral("右边距"), m_marginRight);
    form->addRow(QStringLiteral("下边距"), m_marginBottom);
    form->addRow(QStringLiteral("标签列数"), m_labelColumns);
    form->addRow(QStringLiteral("标签行数"), m_labelRows);
    form->addRow(QStringLiteral("标签宽度"), m_labelWidth);
    form->addRow(QStringLiteral("标签高度"), m_labelHeight);
    form->addRow(QStringLiteral("横向间距"), m_labelGapX);
    form->addRow(QStringLiteral("纵向间距"), m_labelGapY);
    form->addRow(QStringLiteral("标签数量"), m_labelCount);

    // The combo index maps straight into pagePresets(), because the items were added in that
    // order. The preset's size is copied only when its width is positive. Otherwise just the id
    // changes and the current dimensions are kept.
    connect(m_paper, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (m_showing)
            return;
        const PagePreset preset = pagePresets().value(index);
        m_handlers.page([preset](Page &page) {
            page.size = preset.id;
            if (preset.width > 0) {
                page.width = preset.width;
                page.height = preset.height;
            }
        });
    });
    // Index 1 is the second item added above, so choosing it sets landscape and anything else
    // clears it.
    connect(m_orientation, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!m_showing)
            m_handlers.page([index](Page &page) { page.landscape = index == 1; });
    });
    // Member pointers let one lambda serve both dimensions.
    const auto pageNumber = [this](QDoubleSpinBox *editor, double Page::*field) {
        onNumber(editor, [this, field](double value) {
            m_handlers.page([field, value](Page &page) {
                page.*field = value;
                page.size = QStringLiteral("custom");
            });
        });
    };
    pageNumber(m_pageWidth, &Page::width);
    pageNumber(m_pageHeight, &Page::height);
    // Each margin editor is bound to the QMarginsF setter of its side, so it changes only that
    // side.
    const auto margin = [this](QDoubleSpinBox *editor, void (QMarginsF::*setter)(qreal)) {
        onNumber(editor, [this, setter](double value) {
            m_handlers.page([setter, value](Page &page) { (page.margins.*setter)(value); });
        });
    };
    margin(m_marginLeft, &QMarginsF::setLeft);
    margin(m_marginTop, &QMarginsF::setTop);
    margin(m_marginRight, &QMarginsF::setRight);
    margin(m_marginBottom, &QMarginsF::setBottom);
    const auto labelNumber = [this](QDoubleSpinBox *editor, double LabelGrid::*field) {
        onNumber(editor, [this, field](double value) {
            m_handlers.page([field, value](Page &page) { page.labels.*field = value; });
        });
    };
    labelNumber(m_labelWidth, &LabelGrid::width);
    labelNumber(m_labelHeight, &LabelGrid::height);
    labelNumber(m_labelGapX, &LabelGrid::gapX);
    labelNumber(m_labelGapY, &LabelGrid::gapY);
    // Counters are QSpinBoxes, which onNumber does not accept, so this lambda connects directly
    // and repeats the m_showing check itself.
    const auto labelCount = [this](QSpinBox *editor, int LabelGrid::*field) {
        connect(editor, &QSpinBox::valueChanged, this, [this, field](int value) {
            if (!m_showing)
                m_handlers.page([field, value](Page &page) { page.labels.*field = value; });
        });
    };
    labelCount(m_labelColumns, &LabelGrid::columns);
    labelCount(m_labelRows, &LabelGrid::rows);
    labelCount(m_labelCount, &LabelGrid::count);
    return box;
}

// The kind label is display only. Only the height writes back, through m_handlers.band.
QGroupBox *DesignerProperties::buildBand()
{
    m_bandBox = new QGroupBox(QStringLiteral("区域"));
    auto *form = new QFormLayout(m_bandBox);
    m_bandKind = new QLabel;
    m_bandHeight = length(1000);
    form->addRow(QStringLiteral("区域"), m_bandKind);
    form->addRow(QStringLiteral("高度"), m_bandHeight);
    onNumber(m_bandHeight, [this](double value) { m_handlers.band([value](Band &band) { band.height = value; }); });
    return m_bandBox;
}

// Rows are added in the order they appear. Container widgets group the checkboxes so that a single
// form row holds them, and showElement later hides whole rows by these field widgets.
QGroupBox *DesignerProperties::buildElement()
{
    m_elementBox = new QGroupBox(QStringLiteral("元素"));
    m_elementForm = new QFormLayout(m_elementBox);
    m_name = new QLineEdit;
    m_name->setObjectName(QStringLiteral("EMingCheng"));
    m_x = length();
    m_y = length();
    m_width = length();
    m_height = length();
    m_text = new QLineEdit;
    m_text->setObjectName(QStringLiteral("EWenBen"));
    m_hideWhenEmpty = new QLineEdit;
    m_hideWhenEmpty->setObjectName(QStringLiteral("EKongShiYinCang"));
    m_hideWhenEmpty->setPlaceholderText(QStringLiteral("[NeiRong.内容7]"));
    m_hideWhenEmpty->setToolTip(QStringLiteral("该字段为空时不打印此元素，下方内容上移"));
    m_family = new QFontComboBox;
    m_family->setWritingSystem(QFontDatabase::SimplifiedChinese);
    // The font size gets its own range, step and suffix rather than length()'s millimetre editor,
    // and its minimum is 1, not 0.
    m_size = new QDoubleSpinBox;
    m_size->setRange(1, 200);
    m_size->setSingleStep(0.5);
    m_size->setSuffix(QStringLiteral(" 磅"));
    m_size->setKeyboardTracking(false);
    m_bold = new QCheckBox(QStringLiteral("粗体"));
    m_italic = new QCheckBox(QStringLiteral("斜体"));
    m_horizontal = choiceBox(horizontalChoices);
    m_horizontal->setObjectName(QStringLiteral("CShuiPing"));
    m_vertical = choiceBox(verticalChoices);
    m_wrap = new QCheckBox(QStringLiteral("自动换行"));
    m_grow = new QCheckBox(QStringLiteral("随内容增高"));
    auto *sides = new QWidget;
    auto *sidesLayout = new QHBoxLayout(sides);
    sidesLayout->setContentsMargins(0, 0, 0, 0);
    for (const auto &[text, side] : sideChoices) {
        auto *check = new QCheckBox(text);
        m_sides << check;
        sidesLayout->addWidget(check);
        // The init-capture copies this side's flag into the closure, so each checkbox sets or
        // clears only its own bit and leaves the other sides of the frame untouched.
        onCheck(check, [this, side = side](bool on) {
            m_handlers.elements([side, on](Element &element) {
                element.frame = on ? element.frame | side : element.frame & ~side;
            });
        });
    }
    m_lineWidth = length(10);
    m_lineWidth->setSingleStep(0.1);
    m_keepAspect = new QCheckBox(QStringLiteral("保持比例"));
    m_picture = new QPushButton(QStringLiteral("选择图片…"));
    // showElement finds this row through m_bold->parentWidget(), so the bold and italic boxes must
    // stay children of this container.
    auto *style = new QWidget;
    auto *styleLayout = new QHBoxLayout(style);
    styleLayout->setContentsMargins(0, 0, 0, 0);
    styleLayout->addWidget(m_bold);
    styleLayout->addWidget(m_italic);
    // showElement finds this row through m_wrap->parentWidget(), so the wrap and grow boxes must
    // stay children of this container.
    auto *flow = new QWidget;
    auto *flowLayout = new QHBoxLayout(flow);
    flowLayout->setContentsMargins(0, 0, 0, 0);
    flowLayout->addWidget(m_wrap);
    flowLayout->addWidget(m_grow);

    m_elementForm->addRow(QStringLiteral("名称"), m_name);
    m_elementForm->addRow(QStringLiteral("左"), m_x);
    m_elementForm->addRow(QStringLiteral("上"), m_y);
    m_elementForm->addRow(QStringLiteral("宽"), m_width);
    m_elementForm->addRow(QStringLiteral("高"), m_height);
    m_elementForm->addRow(QStringLiteral("文本"), m_text);
    m_elementForm->addRow(QStringLiteral("字体"), m_family);
    m_elementForm->addRow(QStringLiteral("字号"), m_size);
    m_elementForm->addRow(QStringLiteral("字形"), style);
    m_elementForm->addRow(QStringLiteral("水平对齐"), m_horizontal);
    m_elementForm->addRow(QStringLiteral("垂直对齐"), m_vertical);
    m_elementForm->addRow(QStringLiteral("排版"), flow);
    m_elementForm->addRow(QStringLiteral("边框"), sides);
    m_elementForm->addRow(QStringLiteral("线宽"), m_lineWidth);
    m_elementForm->addRow(QStringLiteral("图片"), m_picture);
    // An empty label gives the keep-aspect checkbox a row of its own, which can be hidden by
    // itself.
    m_elementForm->addRow(QString(), m_keepAspect);
    m_elementForm->addRow(QStringLiteral("为空时隐藏"), m_hideWhenEmpty);

    // Every element edit goes through m_handlers.elements. Each closure changes one field, so
    // whatever elements the handler applies it to keep their other values.
    const auto edit = [this](const ElementEdit &change) { m_handlers.elements(change); };
    // editingFinished fires on Enter or focus loss, so the text is read once it is committed.
    // Names are trimmed.
    connect(m_name, &QLineEdit::editingFinished, this, [this, edit] {
        if (!m_showing)
            edit([name = m_name->text().trimmed()](Element &element) { element.name = name; });
    });
    // Unlike the name, the text is passed through untrimmed.
    connect(m_text, &QLineEdit::editingFinished, this, [this, edit] {
        if (!m_showing)
            edit([text = m_text->text()](Element &element) { element.text = text; });
    });
    connect(m_hideWhenEmpty, &QLineEdit::editingFinished, this, [this, edit] {
        if (!m_showing)
            edit([field = m_hideWhenEmpty->text().trimmed()](Element &element) { element.hideWhenEmpty = field; });
    });
    // Width and height use setWidth/setHeight, which keep the left and top edges where they are.
    const auto geometry = [edit, this](QDoubleSpinBox *box, void (QRectF::*setter)(qreal)) {
        onNumber(box, [edit, setter](double value) { edit([setter, value](Element &e) { (e.rect.*setter)(value); }); });
    };
    geometry(m_width, &QRectF::setWidth);
    geometry(m_height, &QRectF::setHeight);
    // moveLeft and moveTop shift the rect and keep its size. setLeft would move only one edge and
    // change the width.
    onNumber(m_x, [edit](double value) { edit([value](Element &e) { e.rect.moveLeft(value); }); });
    onNumber(m_y, [edit](double value) { edit([value](Element &e) { e.rect.moveTop(value); }); });
    connect(m_family, &QFontComboBox::currentFontChanged, this, [this, edit](const QFont &font) {
        if (!m_showing)
            edit([family = font.family()](Element &e) { e.font.family = family; });
    });
    onNumber(m_size, [edit](double value) { edit([value](Element &e) { e.font.size = value; }); });
    onCheck(m_bold, [edit](bool on) { edit([on](Element &e) { e.font.bold = on; }); });
    onCheck(m_italic, [edit](bool on) { edit([on](Element &e) { e.font.italic = on; }); });
    onCheck(m_wrap, [edit](bool on) { edit([on](Element &e) { e.wordWrap = on; }); });
    onCheck(m_grow, [edit](bool on) { edit([on](Element &e) { e.grow = on; }); });
    onCheck(m_keepAspect, [edit](bool on) { edit([on](Element &e) { e.keepAspect = on; }); });
    onNumber(m_lineWidth, [edit](double value) { edit([value](Element &e) { e.lineWidth = value; }); });
    // Only the bits of one axis are replaced. With AlignLeft|AlignBottom, choosing the horizontal
    // centre gives AlignHCenter|AlignBottom.
    const auto alignment = [this, edit](QComboBox *box, Qt::Alignment mask) {
        connect(box, &QComboBox::currentIndexChanged, this, [this, box, edit, mask] {
            if (m_showing)
                return;
            const Qt::Alignment chosen = Qt::Alignment(box->currentData().toInt());
            edit([chosen, mask](Element &e) { e.alignment = (e.alignment & ~mask) | chosen; });
        });
    };
    alignment(m_horizontal, Qt::AlignHorizontal_Mask);
    alignment(m_vertical, Qt::AlignVertical_Mask);
    // A click never comes from showState filling the editors, so this connection needs no
    // m_showing check.
    connect(m_picture, &QPushButton::clicked, this, [this] { m_handlers.choosePicture(); });
    return m_elementBox;
}

// Every setValue, setCurrentIndex and setChecked below can emit a change signal. m_showing must
// stay true until the last one, or the template's own values would be sent back as edits. The page
// is always shown. The band and element boxes are hidden when their pointer is null.
void DesignerProperties::showState(const ReportTemplate &report, const Band *band, const Element *element)
{
    m_showing = true;
    showPage(report.page);
    m_bandBox->setVisible(band != nullptr);
    if (band) {
        m_bandKind->setText(bandCaption(band->kind));
        m_bandHeight->setValue(band->height);
    }
    m_elementBox->setVisible(element != nullptr);
    if (element)
        showElement(report, *element);
    m_showing = false;
}

// The size id is looked up among the preset ids. If nothing matches, the last entry is selected.
// With an empty preset list the index is -1, which leaves nothing selected.
void DesignerProperties::showPage(const Page &page)
{
    const QList<PagePreset> presets = pagePresets();
    const auto preset = std::find_if(presets.begin(), presets.end(),
                                     [&page](const PagePreset &p) { return p.id == page.size; });
    m_paper->setCurrentIndex(preset == presets.end() ? int(presets.size()) - 1 : int(preset - presets.begin()));
    m_pageWidth->setValue(page.width);
    m_pageHeight->setValue(page.height);
    m_orientation->setCurrentIndex(page.landscape ? 1 : 0);
    m_marginLeft->setValue(page.margins.left());
    m_marginTop->setValue(page.margins.top());
    m_marginRight->setValue(page.margins.right());
    m_marginBottom->setValue(page.margins.bottom());
    m_labelColumns->setValue(page.labels.columns);
    m_labelRows->setValue(page.labels.rows);
    m_labelWidth->setValue(page.labels.width);
    m_labelHeight->setValue(page.labels.height);
    m_labelGapX->setValue(page.labels.gapX);
    m_labelGapY->setValue(page.labels.gapY);
    m_labelCount->setValue(page.labels.count);
}

// Text rows are shown only for text elements and picture rows only for pictures. The line width is
// hidden only for pictures. The font editors show effectiveFont, the resolved font, rather than
// the element's own font fields.
void DesignerProperties::showElement(const ReportTemplate &report, const Element &element)
{
    const bool text = element.kind == ElementKind::Text;
    const bool picture = element.kind == ElementKind::Picture;
    // Composite rows are found by their container widget, so the checkbox rows are named by a
    // child's parentWidget(). m_sides.first() relies on the sides loop having created its
    // checkboxes.
    for (QWidget *field : {static_cast<QWidget *>(m_text), static_cast<QWidget *>(m_family),
                           static_cast<QWidget *>(m_size), m_bold->parentWidget(),
                           static_cast<QWidget *>(m_horizontal), static_cast<QWidget *>(m_vertical),
                           m_wrap->parentWidget(), m_sides.first()->parentWidget()})
        setRowVisible(field, text);
    setRowVisible(m_picture, picture);
    setRowVisible(m_keepAspect, picture);
    setRowVisible(m_lineWidth, !picture);
    m_name->setText(element.name);
    m_x->setValue(element.rect.x());
    m_y->setValue(element.rect.y());
    m_width->setValue(element.rect.width());
    m_height->setValue(element.rect.height());
    m_text->setText(element.text);
    m_hideWhenEmpty->setText(element.hideWhenEmpty);
    const Report::Font font = report.effectiveFont(element);
    m_family->setCurrentFont(QFont(font.family));
    m_size->setValue(font.size);
    m_bold->setChecked(font.bold);
    m_italic->setChecked(font.italic);
    select(m_horizontal, element.alignment, Qt::AlignHorizontal_Mask);
    select(m_vertical, element.alignment, Qt::AlignVertical_Mask);
    m_wrap->setChecked(element.wordWrap);
    m_grow->setChecked(element.grow);
    // The frame bits map to the checkboxes by index through sideChoices.
    for (qsizetype i = 0; i < m_sides.size(); ++i)
        m_sides.at(i)->setChecked(element.frame & sideChoices.at(i).second);
    m_lineWidth->setValue(element.lineWidth);
    m_keepAspect->setChecked(element.keepAspect);
}

// QFormLayout::setRowVisible hides the label together with the field.
void DesignerProperties::setRowVisible(QWidget *field, bool visible)
{
    m_elementForm->setRowVisible(field, visible);
}
