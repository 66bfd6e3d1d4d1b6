/*
 * Shows, adds or changes one employee record on top of RecordDialog, choosing the mode from
 * Var_GongNeng, with "3" as an extra add mode that creates the administrator account. A
 * non-spontaneous show clears the form and shows a loading title. applyMode then sets up the
 * chosen mode by locking controls, loading the record or proposing a new ID. save checks the ID
 * and name and goes to add or change. Both build their values from fieldValues plus the hashed
 * password and the photo, and pass them with a log entry to insertRecord or updateRecord. writeNew
 * sends the administrator's first insert to EmployeeRecords::insertUnlogged, which takes no log
 * entry.
 */
#include "employee_record_window.h"

#include "database.h"
#include "employee_records.h"
#include "enter_as_tab.h"
#include "messages.h"
#include "money.h"
#include "password_hash.h"
#include "pinyin.h"
#include "record_form.h"
#include "record_picture.h"
#include "session.h"
#include "shared_routines.h"
#include "text_formats.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QSqlRecord>
#include <QVBoxLayout>

namespace {

// Registered with RecordDialog in the constructor as a further add mode.
const QString FirstAdministratorMode = QStringLiteral("3");
// The title shown until applyMode sets the real one.
const QString Loading = QStringLiteral("数据正在获取中，请等待。。。。");
// RecordPicture is given this size and quality, and the picture widget is fixed to the same size.
const QSize StoredPhoto(220, 300);
constexpr int PhotoQuality = 28;

// Returns an empty array if the resource cannot be opened.
QByteArray placeholderPhoto()
{
    QFile file(QStringLiteral(":/pictures/photo_placeholder.jpg"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString cashText(const QVariant &amount)
{
    // An amount that Money cannot read shows as a default Money value.
    const Money cash = Money::fromSql(amount).value_or(Money());
    return QStringLiteral("账户现金： ") + cash.toString() + QStringLiteral(" 元");
}

LogEntry logEntry(const QString &action, const QString &result)
{
    // The action text fills both the second and the fourth field, so the operation and the remark
    // match.
    return {EmployeeRecords::WindowName, action, result, action};
}

} // namespace

THGongSiYuanGongXiangXi::THGongSiYuanGongXiangXi(QWidget *parent)
    : RecordDialog({EmployeeRecords::Table, EmployeeRecords::IdColumn},
                   {QStringLiteral("数据处理失败"), QStringLiteral("当前员工编号已存在"),
                    QStringLiteral("当前公司员工不存在或已删除"), QStringLiteral("是否添加当前员工信息"),
                    QStringLiteral("是否修改当前员工信息"), QStringLiteral("公司员工信息添加成功"),
                    QStringLiteral("公司员工信息添加失败"), QStringLiteral("公司员工信息修改成功"),
                    QStringLiteral("公司员工信息修改失败"), true},
                   parent)
{
    setObjectName(QStringLiteral("THGongSiYuanGongXiangXi"));
    setWindowTitle(QStringLiteral("公司员工详细"));
    buildControls();
    // Tells RecordDialog which box holds the key; the proposal callback fills it with the next
    // free ID.
    setKeyBox(m_id);
    setKeyProposal([this] { proposeNextId(); });
    setExtraAddMode(FirstAdministratorMode);
    auto *enterAsTab = new EnterAsTab(this);
    // Enter moves focus between controls, and Enter in the recovery box, the last paired field,
    // saves.
    enterAsTab->setAction(m_recovery, [this] { save(); });
    m_picture->setBytes(placeholderPhoto());
}

QComboBox *THGongSiYuanGongXiangXi::comboBox(const QString &name, const QStringList &items)
{
    auto *box = new QComboBox;
    box->setObjectName(name);
    box->setEditable(true);
    // Typed text stays as the box's text but is never added to its item list.
    box->setInsertPolicy(QComboBox::NoInsert);
    box->addItems(items);
    box->setMinimumWidth(180);
    return box;
}

void THGongSiYuanGongXiangXi::buildControls()
{
    const auto edit = [](const QString &name) {
        auto *line = new QLineEdit;
        line->setObjectName(name);
        line->setMinimumWidth(180);
        return line;
    };
    m_id = edit(QStringLiteral("Edit1"));
    m_name = edit(QStringLiteral("Edit2"));
    m_initials = edit(QStringLiteral("Edit3"));
    m_password = edit(QStringLiteral("Edit4"));
    m_password->setEchoMode(QLineEdit::Password);
    // Code 42 is the asterisk, so the password box echoes '*'.
    m_password->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
    m_recovery = edit(QStringLiteral("Edit5"));
    m_sex = comboBox(QStringLiteral("ComboBox1"), {QStringLiteral("男"), QStringLiteral("女"), QStringLiteral("无指定")});
    m_nativePlace = comboBox(QStringLiteral("ComboBox2"));
    m_ethnicGroup = comboBox(QStringLiteral("ComboBox3"));
    m_identityCard = comboBox(QStringLiteral("ComboBox4"));
    m_address = comboBox(QStringLiteral("ComboBox5"));
    m_employment = comboBox(QStringLiteral("ComboBox6"),
                            {QStringLiteral("在职"), QStringLiteral("离职"), QStringLiteral("体假")});
    m_weChat = comboBox(QStringLiteral("ComboBox7"));
    m_telephone = comboBox(QStringLiteral("ComboBox13"));
    m_mobile = comboBox(QStringLiteral("ComboBox14"));
    m_qq = comboBox(QStringLiteral("ComboBox15"));
    m_email = comboBox(QStringLiteral("ComboBox16"));
    m_remark = new QPlainTextEdit;
    m_remark->setObjectName(QStringLiteral("Memo1"));
    m_remark->setFixedHeight(72);
    m_created = new QDateEdit;
    m_created->setObjectName(QStringLiteral("datetimepicker1"));
    m_created->setCalendarPopup(true);
    m_created->setDisplayFormat(QLatin1String(TextFormats::DateFormat));

    m_fields = new QWidget;
    m_fields->setObjectName(QStringLiteral("GroupBox1"));
    auto *grid = new QGridLayout(m_fields);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(8);
    const QList<QPair<QString, QWidget *>> pairs{
        {QStringLiteral("员工编号"), m_id},          {QStringLiteral("员工姓名"), m_name},
        {QStringLiteral("拼音简码"), m_initials},    {QStringLiteral("管理密码"), m_password},
        {QStringLiteral("性别"), m_sex},             {QStringLiteral("在职情况"), m_employment},
        {QStringLiteral("员工籍贯"), m_nativePlace}, {QStringLiteral("员工民族"), m_ethnicGroup},
        {QStringLiteral("身份证号"), m_identityCard}, {QStringLiteral("创建日期"), m_created},
        {QStringLiteral("电话"), m_telephone},       {QStringLiteral("手机"), m_mobile},
        {QStringLiteral("QQ"), m_qq},                {QStringLiteral("微信"), m_weChat},
        {QStringLiteral("信箱"), m_email},           {QStringLiteral("找回信息"), m_recovery},
    };
    // addPairs returns the first free grid row; the address and the remark then span the remaining
    // three columns.
    const int next = RecordForm::addPairs(grid, pairs);
    grid->addWidget(new QLabel(QStringLiteral("地址")), next, 0, Qt::AlignRight);
    grid->addWidget(m_address, next, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("备注")), next + 1, 0, Qt::AlignRight | Qt::AlignTop);
    grid->addWidget(m_remark, next + 1, 1, 1, 3);

    m_picture = new RecordPicture(StoredPhoto, PhotoQuality);
    m_picture->setObjectName(QStringLiteral("Image1"));
    m_picture->setFixedSize(StoredPhoto);
    m_picture->setToolTip(QStringLiteral("单击选择相片"));
    connect(m_picture, &RecordPicture::unreadableFile, this,
            [] { Messages::warning(QStringLiteral("相片读取失败，请选择正确的图片文件")); });
    auto *photoGroup = new QGroupBox(QStringLiteral("相片 "));
    auto *photoLayout = new QVBoxLayout(photoGroup);
    photoLayout->addWidget(m_picture);
    m_cash = new QLabel(cashText(0));
    m_cash->setObjectName(QStringLiteral("LXianJin"));
    auto *left = new QVBoxLayout;
    left->addWidget(photoGroup);
    left->addWidget(m_cash);
    left->addStretch();

    auto *body = new QHBoxLayout;
    body->addLayout(left);
    body->addSpacing(12);
    body->addWidget(m_fields, 1);

    m_continuous = RecordForm::continuousBox();
    m_save = RecordForm::button(QStringLiteral("保存"), QStringLiteral("SpeedButton2"));
    m_exit = RecordForm::button(QStringLiteral("退出"), QStringLiteral("SpeedButton3"));

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(body);
    layout->addLayout(RecordForm::buttonRow(m_continuous, m_save, m_exit));

    // The initials follow every change of the name. fillFrom sets the name before the initials, so
    // the stored initials win when a record is loaded.
    connect(m_name, &QLineEdit::textChanged, this, [this](const QString &name) { m_initials->setText(HZtoPY(name)); });
    connect(m_save, &QPushButton::clicked, this, &THGongSiYuanGongXiangXi::save);
    connect(m_exit, &QPushButton::clicked, this, &THGongSiYuanGongXiangXi::reject);
}

void THGongSiYuanGongXiangXi::showEvent(QShowEvent *event)
{
    // Spontaneous shows, such as restoring a minimised window, keep what the user typed; only
    // shows the program starts reset the form.
    if (!event->spontaneous()) {
        clearForm();
        setWindowTitle(Loading);
    }
    RecordDialog::showEvent(event);
}

void THGongSiYuanGongXiangXi::clearForm()
{
    // Re-enables the controls that view and change setup disable.
    m_fields->setEnabled(true);
    m_id->setEnabled(true);
    m_exit->show();
    m_continuous->setEnabled(true);
    // The ID box is not cleared here, so an ID the caller put in Edit1 survives until applyMode
    // reads it.
    for (QLineEdit *line : {m_name, m_initials, m_password, m_recovery})
        line->clear();
    for (QComboBox *box : {m_sex, m_nativePlace, m_ethnicGroup, m_identityCard, m_address, m_employment, m_weChat,
                           m_telephone, m_mobile, m_qq, m_email})
        box->setEditText(QString());
    m_remark->clear();
    m_created->setDate(TextFormats::currentDateTime().date());
    m_id->setFocus();
}

void THGongSiYuanGongXiangXi::applyMode()
{
    // The photo can be chosen in every mode except view, from JPEG or BMP files.
    m_picture->setChoosable(!viewing(), QStringLiteral("选择相片"),
                            QStringLiteral("图片.jpg (*.jpg);;图片.bmp (*.bmp)"));
    // Mode 3 is tested before adding() so that it gets its own setup rather than the ordinary add
    // one.
    if (viewing())
        applyView();
    else if (creatingFirstAdministrator())
        applyFirstAdministrator();
    else if (adding()) {
        setWindowTitle(QStringLiteral("公司员工添加"));
        proposeNextId();
        m_id->setFocus();
    } else if (changing())
        applyChange();
}

bool THGongSiYuanGongXiangXi::creatingFirstAdministrator() const
{
    return Var_GongNeng == FirstAdministratorMode;
}

void THGongSiYuanGongXiangXi::applyView()
{
    // The ID comes from Edit1. If loading fails the form stays as cleared, with the loading title.
    const std::optional<QSqlRecord> row = loadRecord(m_id->text().trimmed());
    if (!row)
        return;
    fillFrom(*row);
    setWindowTitle(QStringLiteral("公司员工详细"));
    m_fields->setEnabled(false);
    m_save->hide();
}

void THGongSiYuanGongXiangXi::applyChange()
{
    // Opening the administrator's record for change as another operator shows prompt #002 and
    // closes at once through the base QDialog::reject.
    if (!mayChange(m_id->text().trimmed())) {
        TGGShiWu::SW_TiShi(QStringLiteral("#002"));
        QDialog::reject();
        return;
    }
    const std::optional<QSqlRecord> row = loadRecord(m_id->text().trimmed());
    if (!row)
        return;
    fillFrom(*row);
    setWindowTitle(QStringLiteral("公司员工修改"));
    // The ID is the key of the update, so it cannot be edited in change mode.
    m_id->setEnabled(false);
    m_name->setFocus();
}

void THGongSiYuanGongXiangXi::applyFirstAdministrator()
{
    setWindowTitle(QStringLiteral("公司员工添加"));
    m_id->setEnabled(false);
    // The administrator's fixed ID cannot be edited.
    m_id->setText(EmployeeRecords::Administrator);
    m_name->setText(QStringLiteral("超级管理员"));
    m_name->setFocus();
}

// The administrator's record, which can set his password, is changed only
// by the administrator himself.
bool THGongSiYuanGongXiangXi::mayChange(const QString &id) const
{
    // Anyone may change any other record; the administrator's record passes only when the session
    // operator is the administrator.
    return id != EmployeeRecords::Administrator || session().CaoZuoYuanID == EmployeeRecords::Administrator;
}

void THGongSiYuanGongXiangXi::fillFrom(const QSqlRecord &row)
{
    const auto text = [&row](const char *column) { return row.value(QLatin1String(column)).toString(); };
    m_name->setText(text("YG_XingMing"));
    m_initials->setText(text("YG_JianMa"));
    // The stored password is never shown. An empty box keeps it when the record is changed.
    m_password->clear();
    m_sex->setEditText(text("YG_XingBie"));
    m_nativePlace->setEditText(text("YG_JiGuan"));
    m_ethnicGroup->setEditText(text("YG_MinZu"));
    m_identityCard->setEditText(text("YG_ShenFenZheng"));
    m_address->setEditText(text("YG_DiZhi"));
    m_employment->setEditText(text("YG_ZaiZhiQingKuang"));
    m_weChat->setEditText(text("YG_WeiXin"));
    m_telephone->setEditText(text("YG_DianHua"));
    m_mobile->setEditText(text("YG_ShouJi"));
    m_qq->setEditText(text("YG_QQ"));
    m_email->setEditText(text("YG_Email"));
    m_remark->setPlainText(text("YG_BeiZhu"));
    // Parsed with the same format the date box displays; invalid text leaves the date box at its
    // current date.
    const QDate created = QDate::fromString(text("YG_RiQi").trimmed(), QLatin1String(TextFormats::DateFormat));
    if (created.isValid())
        m_created->setDate(created);
    // The account balance is only shown and is not among the values fieldValues writes.
    m_cash->setText(cashText(row.value(QStringLiteral("YG_YeWuJinE"))));
    m_picture->setBytes(row.value(QStringLiteral("YG_XiangPian")).toByteArray());
}

void THGongSiYuanGongXiangXi::proposeNextId()
{
    const std::optional<QString> id = EmployeeRecords::nextId();
    if (!id) {
        // If no ID can be generated, the box keeps whatever it held.
        Messages::warning(ServerConnection::withAwayLine(QStringLiteral("编号生成失败")));
        return;
    }
    m_id->setText(*id);
}

QByteArray THGongSiYuanGongXiangXi::photo() const
{
    return m_picture->bytes();
}

bool THGongSiYuanGongXiangXi::setPhotoFromFile(const QString &fileName)
{
    return m_picture->setFromFile(fileName);
}

void THGongSiYuanGongXiangXi::save()
{
    const QString id = m_id->text().trimmed();
    // The ID and the name are the only fields that must be filled before add or change runs; in
    // view mode neither branch below runs.
    if (id.isEmpty()) {
        Messages::warning(QStringLiteral("请输入员工编号"));
        m_id->setFocus();
        return;
    }
    if (m_name->text().trimmed().isEmpty()) {
        Messages::warning(QStringLiteral("请输入员工姓名"));
        m_name->setFocus();
        return;
    }
    if (adding())
        add(id);
    else if (changing())
        change(id);
}

// In change mode only the administrator rule is checked. In the add modes a password is required,
// so an account is never created with an empty one.
bool THGongSiYuanGongXiangXi::readyToAsk(const QString &id)
{
    if (changing()) {
        if (mayChange(id))
            return true;
        TGGShiWu::SW_TiShi(QStringLiteral("#002"));
        return false;
    }
    if (!m_password->text().isEmpty())
        return true;
    Messages::warning(QStringLiteral("请输入管理密码"));
    m_password->setFocus();
    return false;
}

bool THGongSiYuanGongXiangXi::writeNew(const RecordValues &values, const LogEntry &log)
{
    // Creating the administrator writes without a log entry; every other add goes through
    // RecordDialog with the log.
    return creatingFirstAdministrator() ? EmployeeRecords::insertUnlogged(values) : RecordDialog::writeNew(values, log);
}

void THGongSiYuanGongXiangXi::add(const QString &id)
{
    RecordValues values = fieldValues();
    // Only the hash of the password is stored. A new employee starts with a balance of 0 and the
    // current picture, which is the placeholder when none was chosen.
    values << RecordValues::value_type{QStringLiteral("YG_MiMa"), PasswordHash::hash(m_password->text())}
           << RecordValues::value_type{QStringLiteral("YG_YeWuJinE"), 0}
           << RecordValues::value_type{QStringLiteral("YG_XiangPian"), m_picture->bytes()};
    // On failure the dialog stays open with the user's input.
    if (!insertRecord(id, values, logEntry(QStringLiteral("添加公司员工"), QStringLiteral("添加成功"))))
        return;
    // In continuous mode the form is cleared for the next employee instead of closing.
    if (m_continuous->isChecked())
        clearForm();
    else
        accept();
}

// An empty password box or photo keeps the stored one.
void THGongSiYuanGongXiangXi::change(const QString &id)
{
    // Unlike add, the balance is never written here.
    RecordValues values = fieldValues();
    if (!m_password->text().isEmpty())
        values << RecordValues::value_type{QStringLiteral("YG_MiMa"), PasswordHash::hash(m_password->text())};
    if (!m_picture->bytes().isEmpty())
        values << RecordValues::value_type{QStringLiteral("YG_XiangPian"), m_picture->bytes()};
    if (updateRecord(id, values, logEntry(QStringLiteral("修改公司员工"), QStringLiteral("修改成功"))))
        accept();
}

// The columns both saves write, trimmed.
RecordValues THGongSiYuanGongXiangXi::fieldValues() const
{
    // The date is stored as text in TextFormats' format, which applyView and fillFrom parse back.
    return {
        {QStringLiteral("YG_XingMing"), m_name->text().trimmed()},
        {QStringLiteral("YG_JianMa"), m_initials->text().trimmed()},
        {QStringLiteral("YG_XingBie"), m_sex->currentText().trimmed()},
        {QStringLiteral("YG_JiGuan"), m_nativePlace->currentText().trimmed()},
        {QStringLiteral("YG_MinZu"), m_ethnicGroup->currentText().trimmed()},
        {QStringLiteral("YG_ShenFenZheng"), m_identityCard->currentText().trimmed()},
        {QStringLiteral("YG_DiZhi"), m_address->currentText().trimmed()},
        {QStringLiteral("YG_ZaiZhiQingKuang"), m_employment->currentText().trimmed()},
        {QStringLiteral("YG_WeiXin"), m_weChat->currentText().trimmed()},
        {QStringLiteral("YG_DianHua"), m_telephone->currentText().trimmed()},
        {QStringLiteral("YG_ShouJi"), m_mobile->currentText().trimmed()},
        {QStringLiteral("YG_QQ"), m_qq->currentText().trimmed()},
        {QStringLiteral("YG_Email"), m_email->currentText().trimmed()},
        {QStringLiteral("YG_BeiZhu"), m_remark->toPlainText().trimmed()},
        {QStringLiteral("YG_GongZiMoKuai"), QString()},
        {QStringLiteral("YG_RiQi"), TextFormats::dateText(m_created->date())},
    };
}
