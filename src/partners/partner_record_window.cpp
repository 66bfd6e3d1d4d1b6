/*
 * The single-partner form, built on RecordDialog: applyMode() switches it between adding with a
 * proposed number and viewing or changing the record whose number the opener put in Edit1.
 * Editable drop-downs and memos are generated from the BoxFields and MemoFields tables, each
 * paired with its column, so fillFrom() and commonValues() loop over the same lists. The category
 * comes from a CategoryPanel and is kept as an id beside its shown name. save() checks number and
 * name, then updates or inserts, and in continuous add mode clears the form for the next partner.
 */
#include "partner_record_window.h"

#include "category_panel.h"
#include "database.h"
#include "enter_as_tab.h"
#include "messages.h"
#include "partner_records.h"
#include "record_form.h"
#include "shared_routines.h"
#include "text_formats.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlRecord>
#include <QVBoxLayout>

namespace {

// One generated control: its table column, the object name it gets and the label shown beside it.
struct Field
{
    const char *column;
    const char *control;
    const char *label;
};
// Each entry becomes an editable combo box; this order is both the grid order and the order in
// which values are saved.
const Field BoxFields[] = {
    {"DW_LianXiRen", "ComboBox2", "联系人"}, {"DW_DianHua", "ComboBox3", "电话"},
    {"DW_ShouJi", "ComboBox4", "手机"},      {"DW_Email", "ComboBox5", "信箱"},
    {"DW_ChuanZhen", "ComboBox9", "传真"},   {"DW_WangZhi", "ComboBox6", "网址"},
    {"DW_DiZhi", "ComboBox7", "地址"},       {"DW_YinHangZhangHao", "ComboBox8", "银行账号"},
};
// Order matters here, because the last memo is the one where Enter saves the form.
const Field MemoFields[] = {
    {"DW_JiangYingFanWei", "Memo1", "经营范围"},
    {"DW_ShuoMing", "Memo2", "说明"},
    {"DW_BeiZhu", "Memo3", "备注"},
};

QLineEdit *lineEdit(const QString &name)
{
    auto *box = new QLineEdit;
    box->setObjectName(name);
    return box;
}

} // namespace

THWangLaiDanWeiXiangXi::THWangLaiDanWeiXiangXi(QWidget *parent)
    : RecordDialog({PartnerRecords::Table, QStringLiteral("DW_DanWeiID")},
                   {QStringLiteral("#009"), QStringLiteral("当前单位编号已存在"),
                    QStringLiteral("当前往来单位不存在或已删除"), QStringLiteral("是否添加当前往来单位信息"),
                    QStringLiteral("是否修改当前往来单位信息"), QStringLiteral("往来单位信息添加成功"),
                    QStringLiteral("往来单位信息添加失败"), QStringLiteral("往来单位信息修改成功"),
                    QStringLiteral("往来单位信息修改失败")},
                   parent)
{
    setObjectName(QStringLiteral("THWangLaiDanWeiXiangXi"));
    setWindowTitle(QStringLiteral("往来单位详细"));
    buildControls();
    // Registers the number box as the record key for RecordDialog.
    setKeyBox(m_number);
    auto *enterAsTab = new EnterAsTab(this);
    // In the last memo, Enter clicks 确定.
    enterAsTab->setAction(m_memos.last().second, [this] { m_save->click(); });
}

void THWangLaiDanWeiXiangXi::buildControls()
{
    m_number = lineEdit(QStringLiteral("Edit1"));
    m_name = lineEdit(QStringLiteral("Edit2"));
    m_fields = new QWidget;
    m_fields->setObjectName(QStringLiteral("GroupBox1"));
    auto *grid = new QGridLayout(m_fields);
    grid->setContentsMargins(0, 0, 0, 0);
    QList<QPair<QString, QWidget *>> pairs{{QStringLiteral("编号"), m_number},
                                           {QStringLiteral("类别"), categoryRow()},
                                           {QStringLiteral("单位名称"), m_name}};
    for (const Field &field : BoxFields) {
        auto *box = new QComboBox;
        box->setObjectName(QLatin1String(field.control));
        box->setEditable(true);
        m_boxes.append({QLatin1String(field.column), box});
        pairs.append({QString::fromUtf8(field.label), box});
    }
    // addPairs returns the first free grid row. The category panel and then each memo take the
    // rows below it, spanning columns 1 to 3.
    int next = RecordForm::addPairs(grid, pairs);
    grid->addWidget(m_categoryPanel, next++, 1, 1, 3);
    for (const Field &field : MemoFields) {
        auto *memo = new QPlainTextEdit;
        memo->setObjectName(QLatin1String(field.control));
        memo->setFixedHeight(48);
        m_memos.append({QLatin1String(field.column), memo});
        grid->addWidget(new QLabel(QString::fromUtf8(field.label)), next, 0, Qt::AlignRight | Qt::AlignTop);
        grid->addWidget(memo, next++, 1, 1, 3);
    }

    m_continuous = RecordForm::continuousBox();
    m_save = RecordForm::button(QStringLiteral("确定"), QStringLiteral("BQueDing"));
    connect(m_save, &QPushButton::clicked, this, &THWangLaiDanWeiXiangXi::save);
    auto *close = RecordForm::button(QStringLiteral("退出"), QStringLiteral("BTuiChu"));
    connect(close, &QPushButton::clicked, this, &THWangLaiDanWeiXiangXi::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_fields);
    layout->addLayout(RecordForm::buttonRow(m_continuous, m_save, close));
}

QWidget *THWangLaiDanWeiXiangXi::categoryRow()
{
    m_category = lineEdit(QStringLiteral("ComboBox1"));
    // Read-only, so the shown name can only change together with m_categoryId through
    // takeCategory().
    m_category->setReadOnly(true);
    m_categoryPanel = new CategoryPanel(PartnerRecords::CategoryKind, QStringLiteral("往来单位为空，请添加往来单位信息"));
    m_categoryPanel->setNotChosenMessage(QStringLiteral("请选择单位类别"));
    m_categoryPanel->setMinimumHeight(180);
    connect(m_categoryPanel, &CategoryPanel::chosen, this, [this](const QString &id, const QString &name) {
        takeCategory(id, name);
        m_name->setFocus();
    });
    QPushButton *open = RecordForm::pickerButton(QStringLiteral("BLeiBie"), 28);
    // The button only opens the panel; the choice arrives later through the chosen signal.
    connect(open, &QPushButton::clicked, m_categoryPanel, &CategoryPanel::open);
    return RecordForm::pickerRow(m_category, open);
}

void THWangLaiDanWeiXiangXi::applyMode()
{
    m_fields->setEnabled(true);
    if (adding()) {
        clearForm();
        proposeNumber();
        m_number->setFocus();
        setWindowTitle(QStringLiteral("往来单位添加"));
    } else if (const std::optional<QSqlRecord> row = loadRecord(m_number->text().trimmed())) {
        fillFrom(*row);
        const bool view = viewing();
        m_fields->setEnabled(!view);
        m_save->setHidden(view);
        m_continuous->hide();
        // The number is the key of the loaded row, so it cannot be edited once a record is shown.
        m_number->setEnabled(false);
        m_name->setFocus();
        setWindowTitle(view ? QStringLiteral("往来单位详细") : QStringLiteral("往来单位修改"));
    }
}

void THWangLaiDanWeiXiangXi::fillFrom(const QSqlRecord &row)
{
    m_name->setText(row.value(QStringLiteral("DW_MingCheng")).toString());
    for (const auto &[column, box] : std::as_const(m_boxes))
        box->setCurrentText(row.value(column).toString());
    for (const auto &[column, memo] : std::as_const(m_memos))
        memo->setPlainText(row.value(column).toString());
    const QString category = row.value(QStringLiteral("DW_LeiBieID")).toString();
    // The shown name comes from categoryName() for the stored id.
    takeCategory(category, categoryName(category));
}

// The category box empties together with its id, so that the next partner
// of a continued add never stores a category its form does not show.
void THWangLaiDanWeiXiangXi::clearForm()
{
    m_number->clear();
    m_name->clear();
    takeCategory({}, {});
    for (const auto &entry : std::as_const(m_boxes))
        entry.second->setCurrentText(QString());
    for (const auto &entry : std::as_const(m_memos))
        entry.second->clear();
}

void THWangLaiDanWeiXiangXi::proposeNumber()
{
    // On failure the number box is left as it was, which is empty after clearForm(), and save()
    // will then refuse to store.
    const std::optional<QString> number = PartnerRecords::nextNumber();
    if (!number) {
        Messages::warning(QStringLiteral("编号生成失败"));
        return;
    }
    m_number->setText(*number);
}

void THWangLaiDanWeiXiangXi::takeCategory(const QString &id, const QString &name)
{
    m_categoryId = id;
    m_category->setText(name);
}

void THWangLaiDanWeiXiangXi::save()
{
    // Number is checked before name, so focus lands on the first missing field.
    if (m_number->text().trimmed().isEmpty()) {
        Messages::warning(QStringLiteral("请输入单位编号"));
        m_number->setFocus();
        return;
    }
    if (m_name->text().trimmed().isEmpty()) {
        Messages::warning(QStringLiteral("请输入单位名称"));
        m_name->setFocus();
        return;
    }
    const QString number = m_number->text().trimmed();
    // A failed update keeps the dialog open with the user's edits.
    if (changing()) {
        if (updateRecord(number, commonValues(),
                         {PartnerRecords::WindowName, QStringLiteral("修改往来单位"), QStringLiteral("修改成功"),
                          QStringLiteral("修改单位信息")}))
            accept();
        return;
    }
    // Viewing hides 确定, and this guard makes any other call store nothing.
    if (!adding())
        return;
    RecordValues values = commonValues();
    // Contact date, contact time and registration date are written only on insert. An update
    // leaves them as stored, since commonValues() does not include them.
    values.append({QStringLiteral("DW_ZuiJinLianXiRiQi"), TextFormats::today()});
    values.append({QStringLiteral("DW_ZuiJinLianXiShiJian"), TextFormats::now()});
    values.append({QStringLiteral("DW_RiQi"), TextFormats::today()});
    if (!insertRecord(number, values,
                      {PartnerRecords::WindowName, QStringLiteral("添加往来单位"), QStringLiteral("添加成功"),
                       QStringLiteral("添加单位信息")}))
        return;
    if (!m_continuous->isChecked()) {
        accept();
        return;
    }
    // Continuous add: the form empties and the next number is proposed while the dialog stays
    // open.
    clearForm();
    proposeNumber();
    m_number->setFocus();
}

RecordValues THWangLaiDanWeiXiangXi::commonValues() const
{
    RecordValues values{{QStringLiteral("DW_MingCheng"), m_name->text().trimmed()},
                        {QStringLiteral("DW_LeiBieID"), m_categoryId}};
    for (const auto &[column, box] : m_boxes)
        values.append({column, box->currentText().trimmed()});
    for (const auto &[column, memo] : m_memos)
        values.append({column, memo->toPlainText().trimmed()});
    // Every save, whether add or change, stamps DW_ShiJian with the current time.
    values.append({QStringLiteral("DW_ShiJian"), TextFormats::now()});
    return values;
}
