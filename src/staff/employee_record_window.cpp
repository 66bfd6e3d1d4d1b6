#include "employee_record_window.h"

#include "database.h"
#include "enter_as_tab.h"
#include "messages.h"
#include "money.h"
#include "password_hash.h"
#include "pinyin.h"
#include "posting.h"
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
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const QString Administrator = QStringLiteral("YG001");
const QString ViewMode = QStringLiteral("0");
const QString AddMode = QStringLiteral("1");
const QString ChangeMode = QStringLiteral("2");
const QString FirstAdministratorMode = QStringLiteral("3");
const QString Loading = QStringLiteral("数据正在获取中，请等待。。。。");
const QString Table = QStringLiteral("YGZL_YuanGongJibenXinXi_SJB");
const QSize StoredPhoto(220, 300);
constexpr int PhotoQuality = 28;

QByteArray placeholderPhoto()
{
    QFile file(QStringLiteral(":/pictures/photo_placeholder.jpg"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString cashText(const QVariant &amount)
{
    const Money cash = Money::fromSql(amount).value_or(Money());
    return QStringLiteral("账户现金： ") + cash.toString() + QStringLiteral(" 元");
}

struct LogEntry
{
    QString action;
    QString result;
};

// Runs one statement and, when asked, its operation-log entry in one transaction.
// Writes the record and its log entry; *taken tells a refusal by the unique
// index on the employee ID (another workstation saved that ID meanwhile).
bool postEmployee(const QString &statement, const QVariantList &values, const std::optional<LogEntry> &log,
                  bool *taken = nullptr)
{
    Posting posting;
    if (!posting.isOpen())
        return false;
    QSqlQuery query(posting.database());
    if (!Sql::exec(query, statement, values)) {
        posting.fail(query.lastError());
        if (taken)
            *taken = posting.failedOnUniqueKey();
        return false;
    }
    if (log && !TGGShiWu::SW_CaoZuoJiLu(posting, QStringLiteral("公司员工管理"), log->action, log->result, log->action))
        return false;
    return posting.commit();
}

// "YG" and the number, padded with zeros to at least three digits.
QString employeeId(qint64 number)
{
    return QStringLiteral("YG") + QStringLiteral("%1").arg(number, 3, 10, QLatin1Char('0'));
}

} // namespace

THGongSiYuanGongXiangXi::THGongSiYuanGongXiangXi(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("THGongSiYuanGongXiangXi"));
    setWindowTitle(QStringLiteral("公司员工详细"));
    buildControls();
    auto *enterAsTab = new EnterAsTab(this);
    enterAsTab->setAction(m_recovery, [this] { save(); });
    m_picture->setBytes(placeholderPhoto());
}

QComboBox *THGongSiYuanGongXiangXi::comboBox(const QString &name, const QStringList &items)
{
    auto *box = new QComboBox;
    box->setObjectName(name);
    box->setEditable(true);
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
    for (int i = 0; i < pairs.size(); ++i) {
        const int row = i / 2;
        const int column = (i % 2) * 2;
        grid->addWidget(new QLabel(pairs.at(i).first), row, column, Qt::AlignRight);
        grid->addWidget(pairs.at(i).second, row, column + 1);
    }
    const int next = static_cast<int>(pairs.size() / 2);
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

    m_continuous = new QCheckBox(QStringLiteral("连续添加"));
    m_continuous->setObjectName(QStringLiteral("CheckBox1"));
    m_save = new QPushButton(QStringLiteral("保存"));
    m_save->setObjectName(QStringLiteral("SpeedButton2"));
    m_save->setAutoDefault(false);
    m_exit = new QPushButton(QStringLiteral("退出"));
    m_exit->setObjectName(QStringLiteral("SpeedButton3"));
    m_exit->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_continuous);
    buttons->addStretch();
    buttons->addWidget(m_save);
    buttons->addWidget(m_exit);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(body);
    layout->addLayout(buttons);

    connect(m_name, &QLineEdit::textChanged, this, [this](const QString &name) { m_initials->setText(HZtoPY(name)); });
    connect(m_save, &QPushButton::clicked, this, &THGongSiYuanGongXiangXi::save);
    connect(m_exit, &QPushButton::clicked, this, &THGongSiYuanGongXiangXi::reject);
}

void THGongSiYuanGongXiangXi::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    clearForm();
    setWindowTitle(Loading);
    QTimer::singleShot(100, this, &THGongSiYuanGongXiangXi::applyMode);
}

void THGongSiYuanGongXiangXi::clearForm()
{
    m_fields->setEnabled(true);
    m_id->setEnabled(true);
    m_exit->show();
    m_continuous->setEnabled(true);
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
    m_picture->setChoosable(Var_GongNeng != ViewMode, QStringLiteral("选择相片"),
                            QStringLiteral("图片.jpg (*.jpg);;图片.bmp (*.bmp)"));
    if (Var_GongNeng == ViewMode)
        applyView();
    else if (Var_GongNeng == AddMode) {
        setWindowTitle(QStringLiteral("公司员工添加"));
        proposeNextId();
        m_id->setFocus();
    } else if (Var_GongNeng == ChangeMode)
        applyChange();
    else if (Var_GongNeng == FirstAdministratorMode)
        applyFirstAdministrator();
    Q_EMIT modeApplied();
}

void THGongSiYuanGongXiangXi::applyView()
{
    if (!showEmployee(m_id->text().trimmed())) {
        closeMissing();
        return;
    }
    setWindowTitle(QStringLiteral("公司员工详细"));
    m_fields->setEnabled(false);
    m_save->hide();
}

void THGongSiYuanGongXiangXi::applyChange()
{
    if (!mayChange(m_id->text().trimmed())) {
        TGGShiWu::SW_TiShi(QStringLiteral("#002"));
        QDialog::reject();
        return;
    }
    if (!showEmployee(m_id->text().trimmed())) {
        closeMissing();
        return;
    }
    setWindowTitle(QStringLiteral("公司员工修改"));
    m_id->setEnabled(false);
    m_name->setFocus();
}

void THGongSiYuanGongXiangXi::applyFirstAdministrator()
{
    setWindowTitle(QStringLiteral("公司员工添加"));
    m_id->setEnabled(false);
    m_id->setText(Administrator);
    m_name->setText(QStringLiteral("超级管理员"));
    m_name->setFocus();
}

void THGongSiYuanGongXiangXi::closeMissing()
{
    Messages::warning(QStringLiteral("当前信息不存在，系统将会自动关闭当前窗口"));
    QDialog::reject();
}

// The administrator's record, which can set his password, is changed only
// by the administrator himself.
bool THGongSiYuanGongXiangXi::mayChange(const QString &id) const
{
    return id != Administrator || session().CaoZuoYuanID == Administrator;
}

bool THGongSiYuanGongXiangXi::showEmployee(const QString &id)
{
    QSqlQuery query(TTData::instance().Adata());
    if (!Sql::exec(query, QStringLiteral("SELECT * FROM ") + Table + QStringLiteral(" WHERE YG_YuanGongID=?"), {id})
        || !query.next())
        return false;
    fillFrom(query.record());
    return true;
}

void THGongSiYuanGongXiangXi::fillFrom(const QSqlRecord &row)
{
    const auto text = [&row](const char *column) { return row.value(QLatin1String(column)).toString(); };
    m_name->setText(text("YG_XingMing"));
    m_initials->setText(text("YG_JianMa"));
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
    const QDate created = QDate::fromString(text("YG_RiQi").trimmed(), QLatin1String(TextFormats::DateFormat));
    if (created.isValid())
        m_created->setDate(created);
    m_cash->setText(cashText(row.value(QStringLiteral("YG_YeWuJinE"))));
    m_picture->setBytes(row.value(QStringLiteral("YG_XiangPian")).toByteArray());
}

// The number after the newest row, moved on past IDs typed by hand that
// already hold it.
void THGongSiYuanGongXiangXi::proposeNextId()
{
    QSqlQuery query(TTData::instance().Adata());
    if (!Sql::exec(query, QStringLiteral("SELECT YG_ID FROM ") + Table + QStringLiteral(" ORDER BY YG_ID DESC")
                              + TTData::instance().dialect().limit(1))) {
        Messages::warning(ServerConnection::withAwayLine(QStringLiteral("编号生成失败")));
        return;
    }
    qint64 next = query.next() ? query.value(0).toLongLong() + 1 : 1;
    for (;; ++next) {
        const std::optional<bool> exists = employeeExists(employeeId(next));
        if (!exists)
            return;
        if (!*exists)
            break;
    }
    m_id->setText(employeeId(next));
}

// Another workstation saved an employee under this ID: the next free one is
// proposed, and everything else typed stays.
void THGongSiYuanGongXiangXi::idTakenMeanwhile()
{
    Messages::warning(QStringLiteral("当前员工编号已存在"));
    proposeNextId();
    m_id->setFocus();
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
    if (Var_GongNeng == AddMode || Var_GongNeng == FirstAdministratorMode)
        add(id);
    else if (Var_GongNeng == ChangeMode)
        change(id);
}

std::optional<bool> THGongSiYuanGongXiangXi::employeeExists(const QString &id) const
{
    QSqlQuery query(TTData::instance().Adata());
    if (!Sql::exec(query, QStringLiteral("SELECT YG_ID FROM ") + Table + QStringLiteral(" WHERE YG_YuanGongID=?"),
                   {id})) {
        Messages::warning(ServerConnection::withAwayLine(QStringLiteral("数据处理失败")));
        return std::nullopt;
    }
    return query.next();
}

void THGongSiYuanGongXiangXi::add(const QString &id)
{
    const std::optional<bool> exists = employeeExists(id);
    if (!exists)
        return;
    if (*exists) {
        idTakenMeanwhile();
        return;
    }
    if (m_password->text().isEmpty()) {
        Messages::warning(QStringLiteral("请输入管理密码"));
        m_password->setFocus();
        return;
    }
    if (!Messages::ask(QStringLiteral("是否添加当前员工信息")))
        return;
    bool taken = false;
    if (!insertEmployee(id, PasswordHash::hash(m_password->text()), &taken)) {
        if (taken)
            idTakenMeanwhile();
        else
            Messages::information(ServerConnection::withAwayLine(QStringLiteral("公司员工信息添加失败")));
        return;
    }
    Messages::information(QStringLiteral("公司员工信息添加成功"));
    if (m_continuous->isChecked())
        clearForm();
    else
        accept();
}

void THGongSiYuanGongXiangXi::change(const QString &id)
{
    const std::optional<bool> exists = employeeExists(id);
    if (!exists)
        return;
    if (!*exists) {
        Messages::warning(QStringLiteral("当前公司员工不存在或已删除"));
        return;
    }
    if (!mayChange(id)) {
        TGGShiWu::SW_TiShi(QStringLiteral("#002"));
        return;
    }
    if (!Messages::ask(QStringLiteral("是否修改当前员工信息")))
        return;
    const QString passwordHash = m_password->text().isEmpty() ? QString() : PasswordHash::hash(m_password->text());
    if (!updateEmployee(id, passwordHash)) {
        Messages::information(ServerConnection::withAwayLine(QStringLiteral("公司员工信息修改失败")));
        return;
    }
    Messages::information(QStringLiteral("公司员工信息修改成功"));
    accept();
}

// The columns both saves write, trimmed.
QList<QPair<QString, QVariant>> THGongSiYuanGongXiangXi::fieldValues() const
{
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

bool THGongSiYuanGongXiangXi::insertEmployee(const QString &id, const QString &passwordHash, bool *taken)
{
    if (passwordHash.isEmpty())
        return false;
    QList<QPair<QString, QVariant>> columns = fieldValues();
    columns << qMakePair(QStringLiteral("YG_YuanGongID"), QVariant(id))
            << qMakePair(QStringLiteral("YG_MiMa"), QVariant(passwordHash))
            << qMakePair(QStringLiteral("YG_YeWuJinE"), QVariant(0))
            << qMakePair(QStringLiteral("YG_XiangPian"), QVariant(m_picture->bytes()));
    QStringList names;
    QStringList marks;
    QVariantList values;
    for (const auto &[name, value] : columns) {
        names << name;
        marks << QStringLiteral("?");
        values << value;
    }
    // The first administrator is created before anyone is logged in: no log entry.
    std::optional<LogEntry> log;
    if (Var_GongNeng == AddMode)
        log = LogEntry{QStringLiteral("添加公司员工"), QStringLiteral("添加成功")};
    return postEmployee(QStringLiteral("INSERT INTO %1(%2) VALUES(%3)").arg(Table, names.join(','), marks.join(',')),
                        values, log, taken);
}

bool THGongSiYuanGongXiangXi::updateEmployee(const QString &id, const QString &passwordHash)
{
    QList<QPair<QString, QVariant>> columns = fieldValues();
    if (!passwordHash.isEmpty())
        columns << qMakePair(QStringLiteral("YG_MiMa"), QVariant(passwordHash));
    if (!m_picture->bytes().isEmpty())
        columns << qMakePair(QStringLiteral("YG_XiangPian"), QVariant(m_picture->bytes()));
    QStringList assignments;
    QVariantList values;
    for (const auto &[name, value] : columns) {
        assignments << name + QStringLiteral("=?");
        values << value;
    }
    values << id;
    return postEmployee(QStringLiteral("UPDATE %1 SET %2 WHERE YG_YuanGongID=?").arg(Table, assignments.join(',')),
                        values, LogEntry{QStringLiteral("修改公司员工"), QStringLiteral("修改成功")});
}

void THGongSiYuanGongXiangXi::reject()
{
    if (Var_GongNeng != ViewMode
        && !Messages::ask(QStringLiteral("当前您正在") + windowTitle() + QStringLiteral("中，是否退出")))
        return;
    QDialog::reject();
}
