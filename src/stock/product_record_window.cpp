/*
 * Adds, changes or shows one product record on RecordDialog, which gets the table, the key column
 * CP_BianHao and the nine messages for its checks and writes. The constructor builds the form,
 * makes m_code the key box and m_save the F1 button, and shows a placeholder picture. applyMode
 * sets the form up for the mode: an add clears it and proposes a code, while change and view load
 * the record by the code in m_code and fill every box from it. save checks the required boxes and
 * the scale item, then updates with commonValues or inserts them with the quantity, and a
 * continued add clears the form for the next product. Double-clicking one of the four titles picks
 * its caption through THZiDingMingChengGuanLi, which answers through session().LinShi.
 */
#include "product_record_window.h"

#include "category_panel.h"
#include "database.h"
#include "enter_as_tab.h"
#include "messages.h"
#include "money.h"
#include "pinyin.h"
#include "product_records.h"
#include "record_form.h"
#include "record_picture.h"
#include "record_writes.h"
#include "session.h"
#include "shared_routines.h"
#include "window_opening.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSqlRecord>
#include <QStyle>
#include <QVBoxLayout>

namespace {

const QString TitleCaption = QStringLiteral("自定名称");
const QSize StoredPicture(480, 680);
constexpr int PictureQuality = 28;

// Edit5 to Edit10: their columns, labels and required messages.
struct NumberField
{
    const char *column;
    const char *label;
    const char *message;
};
// Entry i belongs to Edit(5 + i) and m_numbers[i]. The same order drives the labels, the required
// messages, fillFrom and commonValues.
const NumberField NumberFields[] = {
    {"CP_XiaoShouJia", "零售价", "请输入零售价"}, {"CP_JinHuoJia", "进货价", "请输入进货价"},
    {"CP_PiFaJia", "会员价", "请输入会员价"},     {"CP_ShuLiang", "库存数量", "请输入库存数量"},
    {"CP_XiaXian", "库存下限", "请输入库存下限"}, {"CP_JiFen", "积分", "请输入积分"},
};
// CP_ShuLiang, Edit8: it is written only by an insert and is disabled when a record is loaded.
constexpr int QuantityIndex = 3;
// A product name of this many Chinese characters shows whole in its box.
constexpr int ShownNameCharacters = 18;

// An empty byte array when the resource cannot be opened.
QByteArray placeholderPicture()
{
    QFile file(QStringLiteral(":/stock/product_placeholder.jpg"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A value Money::fromSql reads is formatted as money, and anything else is shown as its plain
// string.
QString numberText(const QVariant &value)
{
    const std::optional<Money> amount = Money::fromSql(value);
    return amount ? amount->toString() : value.toString();
}

} // namespace

THChanPinXiangXiXinXi::THChanPinXiangXiXinXi(QWidget *parent)
    : RecordDialog({ProductRecords::Table, QStringLiteral("CP_BianHao")},
                   {QStringLiteral("数据处理失败"), QStringLiteral("当前产品编号已存在"),
                    QStringLiteral("当前产品信息不存在或已删除"), QStringLiteral("是否添加当前产品信息"),
                    QStringLiteral("是否修改当前产品信息"), QStringLiteral("产品信息添加成功"),
                    QStringLiteral("产品信息添加失败"), QStringLiteral("产品信息修改成功"),
                    QStringLiteral("产品信息修改失败")},
                   parent)
{
    setObjectName(QStringLiteral("THChanPinXiangXiXinXi"));
    setWindowTitle(QStringLiteral("产品详细信息"));
    buildControls();
    // The list window hands the selected key to Edit2, the object name of m_code.
    setKeyBox(m_code);
    setF1Button(m_save);
    auto *enterAsTab = new EnterAsTab(this);
    // Enter in the remark box clicks save instead.
    enterAsTab->setAction(m_remark, [this] { m_save->click(); });
    // The placeholder stays until a record with a picture or a chosen file replaces it. clearForm
    // keeps the picture, so a continued add starts with the last product's picture.
    m_picture->setBytes(placeholderPicture());
}

QLineEdit *THChanPinXiangXiXinXi::edit(const QString &name)
{
    auto *box = new QLineEdit;
    box->setObjectName(name);
    return box;
}

void THChanPinXiangXiXinXi::buildControls()
{
    m_code = edit(QStringLiteral("Edit2"));
    m_name = edit(QStringLiteral("Edit3"));
    // The frame and the text margins come on top of the characters.
    constexpr int TextMargins = 8;
    // The width holds 18 of the character 宝 plus both frame widths and 8 pixels of margins. For
    // example, 12-pixel characters and a 1-pixel frame give 216 + 2 + 8 = 226.
    m_name->setMinimumWidth(m_name->fontMetrics().horizontalAdvance(QString(ShownNameCharacters, u'宝'))
                            + 2 * m_name->style()->pixelMetric(QStyle::PM_DefaultFrameWidth) + TextMargins);
    m_shortCode = edit(QStringLiteral("Edit4"));
    // textEdited fires only for typing, not for setText, so fillFrom's name does not overwrite the
    // stored short code.
    connect(m_name, &QLineEdit::textEdited, this, [this](const QString &name) { m_shortCode->setText(HZtoPY(name)); });
    m_size = new QComboBox;
    m_size->setObjectName(QStringLiteral("ComboBox1"));
    m_size->setEditable(true);
    m_unit = new QComboBox;
    m_unit->setObjectName(QStringLiteral("ComboBox2"));
    m_unit->setEditable(true);
    m_unit->addItems({QStringLiteral("只"), QStringLiteral("个"), QStringLiteral("件"), QStringLiteral("支"),
                      QStringLiteral("袋"), QStringLiteral("瓶"), QStringLiteral("台"), QStringLiteral("本")});
    // Index -1 leaves the unit empty while keeping the suggestions in the list.
    m_unit->setCurrentIndex(-1);
    // One validator, owned by the dialog, serves all six boxes. It lets digits and dots through in
    // any order, and requiredFilled then rejects text that Money::parse does not accept.
    const auto *numbersOnly = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]*")), this);
    for (int i = 0; i < 6; ++i) {
        QLineEdit *box = edit(QStringLiteral("Edit%1").arg(5 + i));
        box->setValidator(numbersOnly);
        m_numbers << box;
    }
    m_weighed = new QCheckBox(QStringLiteral("称重商品（价格按千克）"));
    m_weighed->setObjectName(QStringLiteral("CChengZhong"));
    m_scaleItem = edit(QStringLiteral("EChengMa"));
    // At most six digits, and stored as an integer.
    m_scaleItem->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,6}")), this));
    const char *titleNames[] = {"Label11", "Label14", "Label17", "Label18"};
    for (int i = 0; i < 4; ++i) {
        auto *title = new QLabel(TitleCaption);
        title->setObjectName(QLatin1String(titleNames[i]));
        title->setMinimumWidth(60);
        title->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // The filter turns a double click on a title into pickTitle.
        title->installEventFilter(this);
        m_titles << title;
        // Each title pairs with Edit11 to Edit14 in order.
        m_contents << edit(QStringLiteral("Edit%1").arg(11 + i));
    }
    m_description = new QPlainTextEdit;
    m_description->setObjectName(QStringLiteral("Memo1"));
    m_description->setFixedHeight(60);
    m_remark = new QPlainTextEdit;
    m_remark->setObjectName(QStringLiteral("Memo2"));
    m_remark->setFixedHeight(48);

    m_fields = new QWidget;
    m_fields->setObjectName(QStringLiteral("GroupBox1"));
    auto *grid = new QGridLayout(m_fields);
    grid->setContentsMargins(0, 0, 0, 0);
    QList<QPair<QWidget *, QWidget *>> pairs{
        {new QLabel(QStringLiteral("编号")), m_code},
        {new QLabel(QStringLiteral("类别")), categoryRow()},
        {new QLabel(QStringLiteral("名称")), m_name},
        {new QLabel(QStringLiteral("简码")), m_shortCode},
        {new QLabel(QStringLiteral("规格")), m_size},
        {new QLabel(QStringLiteral("单位")), m_unit},
    };
    for (int i = 0; i < 6; ++i)
        pairs.append({new QLabel(QString::fromUtf8(NumberFields[i].label)), m_numbers.at(i)});
    for (int i = 0; i < 4; ++i)
        pairs.append({m_titles.at(i), m_contents.at(i)});
    // addPairs returns the first free grid row. The category panel, created by categoryRow while
    // the pairs were built, goes under the pairs across columns 1 to 3.
    const int next = RecordForm::addPairs(grid, pairs);
    grid->addWidget(m_categoryPanel, next, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("简介")), next + 1, 0, Qt::AlignRight | Qt::AlignTop);
    grid->addWidget(m_description, next + 1, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("备注")), next + 2, 0, Qt::AlignRight | Qt::AlignTop);
    grid->addWidget(m_remark, next + 2, 1, 1, 3);

    // Continuous adding starts on, so the dialog stays open after each add.
    m_continuous = RecordForm::continuousBox();
    m_continuous->setChecked(true);
    m_save = RecordForm::button(QStringLiteral("确定  F1"), QStringLiteral("BQueDing"));
    connect(m_save, &QPushButton::clicked, this, &THChanPinXiangXiXinXi::save);
    m_close = RecordForm::button(QStringLiteral("关闭  Esc"), QStringLiteral("BGuanBi"));
    connect(m_close, &QPushButton::clicked, this, &THChanPinXiangXiXinXi::reject);

    // Sale by weight goes under the picture, where the form has room to spare.
    auto *scale = new QGridLayout;
    scale->addWidget(m_weighed, 0, 0, 1, 2);
    scale->addWidget(new QLabel(QStringLiteral("秤码")), 1, 0);
    scale->addWidget(m_scaleItem, 1, 1);
    auto *side = new QVBoxLayout;
    side->addWidget(pictureGroup());
    side->addLayout(scale);
    side->addStretch(1);
    auto *body = new QHBoxLayout;
    body->addWidget(m_fields, 1);
    body->addLayout(side);
    auto *layout = new QVBoxLayout(this);
    // The window follows its contents: it grows for the category tree and shrinks back once it closes.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addLayout(body);
    layout->addLayout(RecordForm::buttonRow(m_continuous, m_save, m_close));
}

QWidget *THChanPinXiangXiXinXi::categoryRow()
{
    m_category = edit(QStringLiteral("Edit1"));
    // Read-only: only takeCategory fills it, so m_categoryId and the shown name always come from
    // the same choice.
    m_category->setReadOnly(true);
    m_categoryPanel = new CategoryPanel(ProductRecords::CategoryKind, QStringLiteral("产品类别为空，请添加产品类别"));
    m_categoryPanel->setMinimumHeight(180);
    // A chosen category hands over its id and name together.
    connect(m_categoryPanel, &CategoryPanel::chosen, this, &THChanPinXiangXiXinXi::takeCategory);
    QPushButton *open = RecordForm::pickerButton(QStringLiteral("BLeiBie"), 28);
    connect(open, &QPushButton::clicked, m_categoryPanel, &CategoryPanel::open);
    return RecordForm::pickerRow(m_category, open);
}

QWidget *THChanPinXiangXiXinXi::pictureGroup()
{
    m_picture = new RecordPicture(StoredPicture, PictureQuality);
    m_picture->setObjectName(QStringLiteral("Image1"));
    // Shown at a third of the stored size, 160 × 227 after QSize rounds 680 / 3.
    m_picture->setFixedSize(StoredPicture / 3);
    m_picture->setStretched(true);
    connect(m_picture, &RecordPicture::unreadableFile, this,
            [] { Messages::warning(QStringLiteral("图片读取失败，请选择正确的图片文件")); });
    auto *group = new QGroupBox(QStringLiteral("图片"));
    auto *layout = new QVBoxLayout(group);
    layout->addWidget(m_picture);
    return group;
}

bool THChanPinXiangXiXinXi::eventFilter(QObject *watched, QEvent *event)
{
    // Only the four title labels react, and the double click is consumed. Every other event goes
    // on to QDialog.
    if (event->type() == QEvent::MouseButtonDblClick && m_titles.contains(watched)) {
        pickTitle(static_cast<QLabel *>(watched));
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void THChanPinXiangXiXinXi::applyMode()
{
    // Everything is enabled again first, because an earlier view mode may have disabled the fields
    // and the scale boxes.
    m_fields->setEnabled(true);
    for (QWidget *box : {static_cast<QWidget *>(m_weighed), static_cast<QWidget *>(m_scaleItem)})
        box->setEnabled(true);
    m_picture->setChoosable(!viewing(), QStringLiteral("选择图片"), QStringLiteral("图片.jpg (*.jpg)"));
    if (adding()) {
        clearForm();
        m_code->setFocus();
        setWindowTitle(QStringLiteral("产品信息添加"));
    } else if (const std::optional<QSqlRecord> row = loadRecord(m_code->text().trimmed())) {
        fillFrom(*row);
        const bool view = viewing();
        m_fields->setEnabled(!view);
        for (QWidget *box : {static_cast<QWidget *>(m_weighed), static_cast<QWidget *>(m_scaleItem)})
            box->setEnabled(!view);
        m_save->setHidden(view);
        // The key cannot change once stored, and the stored quantity cannot be edited here.
        m_code->setEnabled(false);
        m_numbers.at(QuantityIndex)->setEnabled(false);
        m_name->setFocus();
        setWindowTitle(view ? QStringLiteral("产品详细信息") : QStringLiteral("产品信息修改"));
    }
}

void THChanPinXiangXiXinXi::fillFrom(const QSqlRecord &row)
{
    const auto text = [&row](const QString &field) { return row.value(field).toString(); };
    m_name->setText(text(QStringLiteral("CP_MingCheng")));
    m_shortCode->setText(text(QStringLiteral("CP_JianMa")));
    m_size->setCurrentText(text(QStringLiteral("CP_GuiGe")));
    m_unit->setCurrentText(text(QStringLiteral("CP_DanWei")));
    m_weighed->setChecked(row.value(QStringLiteral("CP_ChengZhong")).toInt() != 0);
    m_scaleItem->setText(text(QStringLiteral("CP_ChengMa")));
    for (int i = 0; i < m_numbers.size(); ++i)
        m_numbers.at(i)->setText(numberText(row.value(QString::fromLatin1(NumberFields[i].column))));
    for (int i = 0; i < 4; ++i) {
        m_titles.at(i)->setText(text(QStringLiteral("CP_ZiDingBiaoTi%1").arg(i + 1)));
        m_contents.at(i)->setText(text(QStringLiteral("CP_NeiRong%1").arg(i + 1)));
    }
    m_description->setPlainText(text(QStringLiteral("CP_ShuoMing")));
    m_remark->setPlainText(text(QStringLiteral("CP_BeiZhu")));
    const QVariant picture = row.value(QStringLiteral("CP_ZhuTu"));
    // A NULL picture keeps whatever the panel shows, such as the placeholder.
    if (!picture.isNull())
        m_picture->setBytes(picture.toByteArray());
    // The category name is looked up from the stored id. takeCategory then moves focus to the name
    // box, since the dialog is not adding.
    takeCategory(text(QStringLiteral("CP_LeiBieID")), categoryName(text(QStringLiteral("CP_LeiBieID"))));
}

// Category, titles and picture stay for the next product of a continued add.
void THChanPinXiangXiXinXi::clearForm()
{
    // A failed proposal warns and leaves the previous code in the box.
    proposeCode();
    for (QLineEdit *box : {m_name, m_shortCode})
        box->clear();
    // Set to "0" rather than cleared, so the required check passes unless the user empties a box.
    for (QLineEdit *box : std::as_const(m_numbers))
        box->setText(QStringLiteral("0"));
    for (QLineEdit *box : std::as_const(m_contents))
        box->clear();
    m_size->setCurrentText(QString());
    m_unit->setCurrentText(QString());
    m_description->clear();
    m_remark->clear();
    m_weighed->setChecked(false);
    m_scaleItem->clear();
}

void THChanPinXiangXiXinXi::proposeCode()
{
    const std::optional<QString> code = ProductRecords::nextCode();
    if (!code) {
        Messages::warning(QStringLiteral("编号生成失败"));
        return;
    }
    m_code->setText(*code);
}

void THChanPinXiangXiXinXi::takeCategory(const QString &id, const QString &name)
{
    m_categoryId = id;
    m_category->setText(name);
    if (adding())
        m_code->setFocus();
    else
        m_name->setFocus();
}

// LinShi is emptied first: a pick window closed without a choice leaves it
// as it was, and the label must not take an older choice.
void THChanPinXiangXiXinXi::pickTitle(QLabel *label)
{
    session().LinShi.clear();
    WindowFields fields;
    // The pick window is opened with Var_GongNeng "0".
    fields.properties.insert(QStringLiteral("Var_GongNeng"), QStringLiteral("0"));
    WindowOpening::showModal(QStringLiteral("THZiDingMingChengGuanLi"), fields, this);
    if (!session().LinShi.isEmpty())
        label->setText(session().LinShi);
}

bool THChanPinXiangXiXinXi::setPictureFromFile(const QString &fileName)
{
    return m_picture->setFromFile(fileName);
}

bool THChanPinXiangXiXinXi::requiredFilled()
{
    // The checks run in order: code, name, then the six number boxes. Only the first failing box
    // warns and gets focus.
    QList<Required> required{{m_code, QStringLiteral("请输入产品编号"), false},
                             {m_name, QStringLiteral("请输入产品名称"), false}};
    for (int i = 0; i < m_numbers.size(); ++i)
        required.append({m_numbers.at(i), QString::fromUtf8(NumberFields[i].message), true});
    for (const Required &box : std::as_const(required)) {
        const QString text = box.box->text().trimmed();
        // A number box must also parse as Money, so the later dereferences in save and
        // commonValues hold.
        if (text.isEmpty() || (box.number && !Money::parse(text))) {
            Messages::warning(box.message);
            box.box->setFocus();
            return false;
        }
    }
    return true;
}

// A scale item code names one product: a label must never find two.
bool THChanPinXiangXiXinXi::scaleItemFree()
{
    const QString item = m_scaleItem->text().trimmed();
    // No scale item means there is nothing to clash with.
    if (item.isEmpty())
        return true;
    // The check gets the product's code besides the item number.
    const std::optional<bool> taken = ProductRecords::scaleItemTaken(item.toInt(), m_code->text());
    if (!taken) {
        // A failed check shows prompt "#005" and stops the save.
        TGGShiWu::SW_TiShi(QStringLiteral("#005"));
        return false;
    }
    if (!*taken)
        return true;
    Messages::warning(QStringLiteral("当前秤码已存在，请更改其它秤码"));
    m_scaleItem->setFocus();
    m_scaleItem->selectAll();
    return false;
}

void THChanPinXiangXiXinXi::save()
{
    // The required boxes are checked before the scale item, so a missing code never reaches the
    // scale item query.
    if (!requiredFilled() || !scaleItemFree())
        return;
    const QString code = m_code->text().trimmed();
    const QString name = m_name->text().trimmed();
    if (changing()) {
        // The update leaves out the quantity. On failure the dialog stays open with its input.
        if (updateRecord(code, commonValues(),
                         {ProductRecords::WindowName, QStringLiteral("修改产品信息"), QStringLiteral("修改成功"),
                          QStringLiteral("修改产品") + name}))
            accept();
        return;
    }
    // Viewing saves nothing, and the save button is hidden then.
    if (!adding())
        return;
    RecordValues values = commonValues();
    // Only an insert writes the quantity. The parse succeeded in requiredFilled.
    values.append({QStringLiteral("CP_ShuLiang"), Money::parse(m_numbers.at(QuantityIndex)->text())->toString()});
    if (!insertRecord(code, values,
                      {ProductRecords::WindowName, QStringLiteral("添加产品信息"), QStringLiteral("添加成功"),
                       QStringLiteral("添加产品") + name}))
        return;
    // Without continuous adding the dialog closes. Otherwise the form is cleared with a new code,
    // keeping category, titles and picture.
    if (!m_continuous->isChecked()) {
        accept();
        return;
    }
    clearForm();
    m_code->setFocus();
}

RecordValues THChanPinXiangXiXinXi::commonValues() const
{
    RecordValues values{
        {QStringLiteral("CP_ZhuTu"), m_picture->bytes()},
        {QStringLiteral("CP_LeiBieID"), m_categoryId},
        {QStringLiteral("CP_MingCheng"), m_name->text().trimmed()},
        {QStringLiteral("CP_JianMa"), m_shortCode->text().trimmed()},
        {QStringLiteral("CP_GuiGe"), m_size->currentText().trimmed()},
        {QStringLiteral("CP_DanWei"), m_unit->currentText().trimmed()},
        {QStringLiteral("CP_ShuoMing"), m_description->toPlainText().trimmed()},
        {QStringLiteral("CP_BeiZhu"), m_remark->toPlainText().trimmed()},
        {QStringLiteral("CP_ChengZhong"), m_weighed->isChecked() ? 1 : 0},
        {QStringLiteral("CP_ChengMa"), m_scaleItem->text().trimmed().isEmpty()
                                           ? QVariant(QMetaType(QMetaType::Int))
                                           : QVariant(m_scaleItem->text().trimmed().toInt())},
    };
    for (int i = 0; i < m_numbers.size(); ++i) {
        // Every number except the quantity, parsed again and written in Money's format.
        if (i != QuantityIndex)
            values.append({QString::fromLatin1(NumberFields[i].column), Money::parse(m_numbers.at(i)->text())->toString()});
    }
    for (int i = 0; i < 4; ++i) {
        // A title's label text is stored as it stands, even when it still reads 自定名称.
        values.append({QStringLiteral("CP_ZiDingBiaoTi%1").arg(i + 1), m_titles.at(i)->text()});
        values.append({QStringLiteral("CP_NeiRong%1").arg(i + 1), m_contents.at(i)->text().trimmed()});
    }
    return values;
}
