/*
 * A fixed-size dialog that edits the single company record. Each show clears the fields, sets the
 * loading caption and starts a 100 ms single-shot timer. The timer runs load, which reads the
 * record through SettingsRecords, fills the name, the six editable combo boxes in ComboFields
 * order and the two memos, and emits loaded. Confirm checks four required fields, asks, and writes
 * every field back under a fixed company id with a log entry before accepting. Every way of
 * cancelling passes through the overridden reject, which asks first.
 */
#include "company_window.h"

#include "database.h"
#include "enter_as_tab.h"
#include "messages.h"
#include "settings_records.h"
#include "shared_routines.h"
#include "text_formats.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlRecord>
#include <QVBoxLayout>

namespace {

const QString LoadingCaption = QStringLiteral("数据正在获取中，请等待。。。。");
const QString EditingCaption = QStringLiteral("公司信息修改");
// The combo boxes' columns and captions, in the window's order.
const QList<std::pair<QString, QString>> ComboFields = {
    {QStringLiteral("GS_JianCheng"), QStringLiteral("公司简称")}, {QStringLiteral("GS_DianHua"), QStringLiteral("公司电话")},
    {QStringLiteral("GS_ChuanZhen"), QStringLiteral("公司传真")}, {QStringLiteral("GS_QQ"), QStringLiteral("QQ")},
    {QStringLiteral("GS_Email"), QStringLiteral("电子信箱")},     {QStringLiteral("GS_DiZhi"), QStringLiteral("公司地址")},
};
// Indexes into ComboFields and m_combos: 0 is GS_JianCheng, 1 is GS_DianHua and 5 is GS_DiZhi.
// Reordering ComboFields moves what these point at.
constexpr int ShortNameCombo = 0;
constexpr int TelephoneCombo = 1;
constexpr int AddressCombo = 5;

} // namespace

THGongSijiBenXinXi::THGongSijiBenXinXi(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("THGongSijiBenXinXi"));
    setWindowTitle(QStringLiteral("公司信息详细"));
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
    m_startTimer.setObjectName(QStringLiteral("ChuShi"));
    // The short delay lets the dialog appear with its loading caption before the database is read.
    m_startTimer.setSingleShot(true);
    m_startTimer.setInterval(100);
    connect(&m_startTimer, &QTimer::timeout, this, &THGongSijiBenXinXi::load);

    auto *group = new QGroupBox(QStringLiteral("公司信息"));
    auto *form = new QFormLayout(group);
    m_name = new QLineEdit;
    m_name->setObjectName(QStringLiteral("Edit1"));
    form->addRow(QStringLiteral("公司名称"), m_name);
    for (int i = 0; i < ComboFields.size(); ++i) {
        // Created in ComboFields order, so m_combos.at(i) is read from and written to the column
        // of ComboFields.at(i).
        m_combos << freeText(QStringLiteral("ComboBox%1").arg(i + 1));
        form->addRow(ComboFields.at(i).second, m_combos.last());
    }
    m_introduction = new QPlainTextEdit;
    m_introduction->setObjectName(QStringLiteral("Memo1"));
    m_remark = new QPlainTextEdit;
    m_remark->setObjectName(QStringLiteral("Memo2"));
    for (QPlainTextEdit *memo : {m_introduction, m_remark}) {
        // Tab moves the focus on instead of inserting a tab character into the memo.
        memo->setTabChangesFocus(true);
        memo->setFixedHeight(72);
    }
    form->addRow(QStringLiteral("公司简介"), m_introduction);
    form->addRow(QStringLiteral("说明"), m_remark);

    auto *confirm = new QPushButton(QStringLiteral("确定"));
    confirm->setObjectName(QStringLiteral("SpeedButton1"));
    auto *exit = new QPushButton(QStringLiteral("退出"));
    exit->setObjectName(QStringLiteral("SpeedButton2"));
    // Without auto-default the buttons do not react to Enter pressed in a field.
    for (QPushButton *button : {confirm, exit})
        button->setAutoDefault(false);
    connect(confirm, &QPushButton::clicked, this, &THGongSijiBenXinXi::save);
    connect(exit, &QPushButton::clicked, this, &THGongSijiBenXinXi::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(confirm);
    buttons->addWidget(exit);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    group->setMinimumWidth(460);

    auto *enter = new EnterAsTab(this);
    // The action attached to m_remark clicks the confirm button, which runs save.
    enter->setAction(m_remark, [confirm] { confirm->click(); });
}

QComboBox *THGongSijiBenXinXi::freeText(const QString &objectName)
{
    auto *combo = new QComboBox;
    combo->setObjectName(objectName);
    combo->setEditable(true);
    // NoInsert keeps typed text as edit text without adding it to the list, so currentText is what
    // was typed.
    combo->setInsertPolicy(QComboBox::NoInsert);
    return combo;
}

void THGongSijiBenXinXi::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The fields are cleared on every show, so values from an earlier showing never appear while
    // loading or when no record exists.
    m_name->clear();
    for (QComboBox *combo : std::as_const(m_combos))
        combo->setEditText({});
    m_introduction->clear();
    m_remark->clear();
    setWindowTitle(LoadingCaption);
    m_startTimer.start();
}

void THGongSijiBenXinXi::load()
{
    m_startTimer.stop();
    const std::optional<QSqlRecord> row = SettingsRecords::company();
    // No value means the query failed. An empty record means there is no company row yet, so the
    // fields stay blank. Both cases still reach the editing caption and loaded.
    if (!row) {
        Messages::warning(QStringLiteral("公司信息查询失败"));
    } else if (!row->isEmpty()) {
        m_name->setText(row->value(QStringLiteral("GS_MingCheng")).toString());
        for (int i = 0; i < ComboFields.size(); ++i)
            m_combos.at(i)->setEditText(row->value(ComboFields.at(i).first).toString());
        m_introduction->setPlainText(row->value(QStringLiteral("GS_JianJie")).toString());
        m_remark->setPlainText(row->value(QStringLiteral("GS_ShuoMing")).toString());
        m_name->setFocus();
    }
    setWindowTitle(EditingCaption);
    // Emitted on every outcome, including a failed read.
    Q_EMIT loaded();
}

// The first required field that is empty gets the focus, with its message.
QString THGongSijiBenXinXi::missingField()
{
    // The list order sets priority: with both the name and the telephone empty, the name gets the
    // focus and its message.
    const QList<std::tuple<QWidget *, QString, QString>> required = {
        {m_name, m_name->text(), QStringLiteral("请输入公司名称")},
        {m_combos.at(ShortNameCombo), m_combos.at(ShortNameCombo)->currentText(), QStringLiteral("请输入公司简称")},
        {m_combos.at(TelephoneCombo), m_combos.at(TelephoneCombo)->currentText(), QStringLiteral("请输入公司电话")},
        {m_combos.at(AddressCombo), m_combos.at(AddressCombo)->currentText(), QStringLiteral("请输入公司地址")},
    };
    for (const auto &[control, text, message] : required) {
        if (!text.isEmpty())
            continue;
        control->setFocus();
        return message;
    }
    return {};
}

void THGongSijiBenXinXi::save()
{
    const QString missing = missingField();
    if (!missing.isEmpty()) {
        Messages::warning(missing);
        return;
    }
    if (!Messages::ask(QStringLiteral("是否确定完成修改当前公司信息")))
        return;
    if (!write()) {
        Messages::warning(QStringLiteral("公司信息修改失败"));
        return;
    }
    Messages::information(QStringLiteral("公司信息修改成功"));
    accept();
}

bool THGongSijiBenXinXi::write()
{
    // The record is always written under the id GS001, so this window keeps a single company row.
    // Every text is stored trimmed.
    RecordValues values{{QStringLiteral("GS_GongSiID"), QStringLiteral("GS001")},
                        {QStringLiteral("GS_MingCheng"), m_name->text().trimmed()}};
    for (int i = 0; i < ComboFields.size(); ++i)
        values.append({ComboFields.at(i).first, m_combos.at(i)->currentText().trimmed()});
    values.append({QStringLiteral("GS_JianJie"), m_introduction->toPlainText().trimmed()});
    values.append({QStringLiteral("GS_ShuoMing"), m_remark->toPlainText().trimmed()});
    values.append({QStringLiteral("GS_ShiJian"), TextFormats::now()});
    // The four texts form the log entry that goes with the write.
    return SettingsRecords::writeCompany(values, {QStringLiteral("公司信息管理"), QStringLiteral("修改公司信息"),
                                                  QStringLiteral("修改成功"), QStringLiteral("修改公司信息")});
}

void THGongSijiBenXinXi::reject()
{
    // The question includes the current caption, so it names the loading caption before load runs
    // and the editing caption afterwards.
    if (Messages::ask(QStringLiteral("当前您正在%1中，是否退出").arg(windowTitle())))
        QDialog::reject();
}
