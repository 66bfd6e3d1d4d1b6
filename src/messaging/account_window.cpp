/*
 * Edits the shop's SMS account in a dialog. The form fields mirror SmsAccount::Details: they are
 * loaded on every showing and written back by save, as an add or an update depending on whether a
 * stored row exists. A hidden panel, opened by 密码修改, changes the password at the gateway first and
 * only then in the local store. Balance checks and password changes go through SmsGateway with
 * callbacks that run when it answers. While the gateway reports busy, setSending disables the
 * buttons that would start another request and shows a status line.
 */
#include "account_window.h"

#include "enter_as_tab.h"
#include "messages.h"
#include "shared_routines.h"
#include "sms_account.h"
#include "sms_gateway.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

QLineEdit *lineEdit(const QString &name, bool masked = false)
{
    auto *box = new QLineEdit;
    box->setObjectName(name);
    if (masked)
        box->setEchoMode(QLineEdit::Password);
    return box;
}

// With autoDefault off, Enter does not press a focused button by itself; EnterAsTab's actions
// decide which button Enter clicks.
QPushButton *button(const QString &text, const QString &name)
{
    auto *b = new QPushButton(text);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

QString trimmed(const QLineEdit *box)
{
    return box->text().trimmed();
}

// Warns, then focuses the offending box. Callers write return refuse(...), which is legal because
// a void call may be returned from a void function.
void refuse(const QString &text, QWidget *focus)
{
    Messages::warning(text);
    focus->setFocus();
}

} // namespace

THTongXinPeiZhi::THTongXinPeiZhi(QWidget *parent)
    : QDialog(parent)
    , m_gateway(new SmsGateway(this))
{
    setObjectName(QStringLiteral("THTongXinPeiZhi"));
    setWindowTitle(SmsAccount::WindowName);
    m_account = lineEdit(QStringLiteral("DXZhangHao"));
    m_password = lineEdit(QStringLiteral("DXMiMa"), true);
    m_name = lineEdit(QStringLiteral("DXMingCheng"));
    m_contact = lineEdit(QStringLiteral("DXLianXiRen"));
    m_telephone = lineEdit(QStringLiteral("DXDianHua"));
    m_mobile = lineEdit(QStringLiteral("DXShouJi"));
    m_qq = lineEdit(QStringLiteral("DXQQ"));
    m_mail = lineEdit(QStringLiteral("DXXinXiang"));
    m_description = new QPlainTextEdit;
    m_description->setObjectName(QStringLiteral("DXShuoMing"));

    auto *page = new QWidget;
    auto *form = new QFormLayout(page);
    form->addRow(QStringLiteral("账号"), m_account);
    form->addRow(QStringLiteral("密码"), m_password);
    form->addRow(QStringLiteral("名称"), m_name);
    form->addRow(QStringLiteral("联系人"), m_contact);
    form->addRow(QStringLiteral("电话"), m_telephone);
    form->addRow(QStringLiteral("手机"), m_mobile);
    form->addRow(QStringLiteral("QQ"), m_qq);
    form->addRow(QStringLiteral("信箱"), m_mail);
    form->addRow(QStringLiteral("说明"), m_description);
    // buildPasswordPanel has to run here, before the connect to m_panel below and before
    // EnterAsTab receives m_confirmation and m_panelApply, which would otherwise still be null.
    form->addRow(buildPasswordPanel());

    m_save = button(QStringLiteral("确定"), QStringLiteral("BQueDing"));
    connect(m_save, &QPushButton::clicked, this, &THTongXinPeiZhi::save);
    auto *close = button(QStringLiteral("关闭"), QStringLiteral("BGuanBi"));
    connect(close, &QPushButton::clicked, this, &THTongXinPeiZhi::reject);
    m_check = button(QStringLiteral("检测账户"), QStringLiteral("BJianCe"));
    connect(m_check, &QPushButton::clicked, this, &THTongXinPeiZhi::checkAccount);
    m_change = button(QStringLiteral("密码修改"), QStringLiteral("BMiMaXiuGai"));
    // 密码修改 only shows the panel. 放弃 hides it again, and so does a successfully stored new
    // password.
    connect(m_change, &QPushButton::clicked, m_panel, &QWidget::show);
    m_status = new QLabel;
    m_status->setObjectName(QStringLiteral("LZhuangTai"));
    // A status text wraps inside the window instead of widening it.
    m_status->setWordWrap(true);
    m_status->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_status, 1);
    for (QPushButton *b : {m_check, m_change, m_save, close})
        buttons->addWidget(b);

    auto *tabs = new QTabWidget;
    tabs->setObjectName(QStringLiteral("PageControl1"));
    tabs->addTab(page, QStringLiteral("短信"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tabs);
    layout->addLayout(buttons);

    auto *enter = new EnterAsTab(this);
    // Enter in the description, the form's last box, saves; Enter in the confirmation box applies
    // the password change.
    enter->setAction(m_description, [this] { m_save->click(); });
    enter->setAction(m_confirmation, [this] { m_panelApply->click(); });
    connect(m_gateway, &SmsGateway::busyChanged, this, &THTongXinPeiZhi::setSending);
}

QWidget *THTongXinPeiZhi::buildPasswordPanel()
{
    m_oldPassword = lineEdit(QStringLiteral("DXYuanMiMa"), true);
    m_newPassword = lineEdit(QStringLiteral("DXXinMiMa"), true);
    m_confirmation = lineEdit(QStringLiteral("DXQueRenMiMa"), true);
    m_panelApply = button(QStringLiteral("确定"), QStringLiteral("BMiMaQueDing"));
    connect(m_panelApply, &QPushButton::clicked, this, &THTongXinPeiZhi::changePassword);
    auto *cancel = button(QStringLiteral("放弃"), QStringLiteral("BMiMaFangQi"));
    m_panel = new QWidget;
    m_panel->setObjectName(QStringLiteral("PMiMa"));
    connect(cancel, &QPushButton::clicked, m_panel, &QWidget::hide);
    auto *form = new QFormLayout(m_panel);
    form->addRow(QStringLiteral("原密码"), m_oldPassword);
    form->addRow(QStringLiteral("新密码"), m_newPassword);
    form->addRow(QStringLiteral("确    认"), m_confirmation);
    auto *row = new QHBoxLayout;
    row->addWidget(m_panelApply);
    row->addWidget(cancel);
    form->addRow(row);
    m_panel->hide();
    return m_panel;
}

// The stored details are reloaded on every showing, so edits left unsaved in an earlier showing
// are replaced.
void THTongXinPeiZhi::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    SW_XianShiDuanXin();
    m_account->setFocus();
}

// A failed read shows the #006 prompt and leaves every field and the 密码修改 state unchanged.
// Otherwise, whether a row was found sets m_accountStored and enables or disables 密码修改.
void THTongXinPeiZhi::SW_XianShiDuanXin()
{
    SmsAccount::Details details;
    if (!SmsAccount::read(details)) {
        TGGShiWu::SW_TiShi(QStringLiteral("#006"));
        return;
    }
    m_accountStored = details.found;
    m_change->setEnabled(details.found);
    m_account->setText(details.account);
    m_password->setText(details.password);
    m_name->setText(details.name);
    m_contact->setText(details.contact);
    m_telephone->setText(details.telephone);
    m_mobile->setText(details.mobile);
    m_qq->setText(details.qq);
    m_mail->setText(details.mail);
    m_description->setPlainText(details.description);
}

// The stored row is read again here rather than trusting m_accountStored. With a row, the form
// updates it and the password may be left empty; without one, a password is required before
// adding. Saving changes neither m_accountStored nor 密码修改; the next showing sets them.
void THTongXinPeiZhi::save()
{
    if (trimmed(m_account).isEmpty())
        return refuse(QStringLiteral("请输入短信账号"), m_account);
    if (trimmed(m_name).isEmpty())
        return refuse(QStringLiteral("请输入短信名称"), m_name);
    SmsAccount::Credentials stored;
    if (!SmsAccount::read(stored)) {
        Messages::warning(QStringLiteral("数据处理失败"));
        return;
    }
    if (stored.found) {
        if (!Messages::ask(QStringLiteral("是否修改当前短信账户配置信息")))
            return;
        if (!store(true)) {
            Messages::warning(QStringLiteral("通信账户配置修改失败"));
            return;
        }
        Messages::information(QStringLiteral("通信账户配置修改成功"));
        return;
    }
    if (trimmed(m_password).isEmpty())
        return refuse(QStringLiteral("请输入密码"), m_password);
    if (!Messages::ask(QStringLiteral("是否添加当前短信账户配置信息")))
        return;
    if (!store(false)) {
        Messages::warning(QStringLiteral("通信账户配置添加失败"));
        return;
    }
    Messages::information(QStringLiteral("通信账户配置添加成功"));
}

bool THTongXinPeiZhi::store(bool exists)
{
    // found is set to true, and every text is trimmed, the description included, so stored values
    // carry no outer spaces.
    const SmsAccount::Details details{true,
                                      trimmed(m_account),
                                      trimmed(m_password),
                                      trimmed(m_name),
                                      trimmed(m_contact),
                                      trimmed(m_telephone),
                                      trimmed(m_mobile),
                                      trimmed(m_qq),
                                      trimmed(m_mail),
                                      m_description->toPlainText().trimmed()};
    return exists ? SmsAccount::update(details) : SmsAccount::add(details);
}

void THTongXinPeiZhi::checkAccount()
{
    // The account and password checked are the ones typed in the form, not the stored ones.
    if (trimmed(m_account).isEmpty())
        return refuse(QStringLiteral("请输入登陆账号"), m_account);
    if (trimmed(m_password).isEmpty())
        return refuse(QStringLiteral("请输入账户密码"), m_password);
    if (!Messages::ask(QStringLiteral("是否检测当前账户状态，请确定电脑是否连网")))
        return;
    // The callback runs when the gateway answers. An empty text from errorMessage means the answer
    // is shown as the balance; for example, an answer of 12.5 is shown as 12.5 followed by 元.
    m_gateway->balance(trimmed(m_account), trimmed(m_password), [](const QString &answer) {
        const QString error = SmsGateway::errorMessage(answer, QStringLiteral("当前用户账户错误！请输入正确的账户"),
                                                       QStringLiteral("当前密码错误！请输入正确的密码"));
        if (!error.isEmpty())
            Messages::warning(error);
        else
            Messages::information(QStringLiteral("账户检测成功，目前您的账户金额还有：") + answer + QStringLiteral("元"));
    });
}

void THTongXinPeiZhi::changePassword()
{
    if (trimmed(m_oldPassword).isEmpty())
        return refuse(QStringLiteral("请输入原密码"), m_oldPassword);
    if (trimmed(m_newPassword).isEmpty())
        return refuse(QStringLiteral("请输入新密码"), m_newPassword);
    // The new password and its confirmation are compared after trimming, so "abc " and "abc" count
    // as the same.
    if (trimmed(m_newPassword) != trimmed(m_confirmation))
        return refuse(QStringLiteral("新密码与确认密码不同，请输入同一密码"), m_confirmation);
    if (!Messages::ask(QStringLiteral("是否修改当前短信账户密码，请确定电脑是否连网")))
        return;
    const QString newPassword = trimmed(m_newPassword);
    // newPassword is captured by value, so the callback stores the text that was sent even if the
    // boxes change while the request runs.
    m_gateway->changePassword(trimmed(m_account), trimmed(m_oldPassword), newPassword,
                              [this, newPassword](const QString &answer) {
        // Answer 000 goes straight to the local store. Any other answer goes through errorMessage,
        // and one that yields an empty text ends without a message.
        if (answer == QLatin1String("000")) {
            storeNewPassword(newPassword);
            return;
        }
        const QString error = SmsGateway::errorMessage(answer, QStringLiteral("当前用户账户错误！请输入正确的账户"),
                                                       QStringLiteral("当前原密码错误！请输入正确的密码"));
        if (error.isEmpty())
            return;
        Messages::warning(error);
        if (answer == QLatin1String("-03"))
            m_oldPassword->setFocus();
    });
}

// Runs only after the gateway has accepted the change. Without a stored row, the new password is
// kept nowhere locally and nothing is shown. With one, storePassword writes it for the account in
// the form, then the password box and panel follow.
void THTongXinPeiZhi::storeNewPassword(const QString &password)
{
    SmsAccount::Credentials stored;
    if (!SmsAccount::read(stored)) {
        Messages::warning(QStringLiteral("通信账户修改失败"));
        return;
    }
    if (!stored.found)
        return;
    if (!SmsAccount::storePassword(password, trimmed(m_account))) {
        Messages::warning(QStringLiteral("通信账户修改失败"));
        return;
    }
    Messages::information(QStringLiteral("通信账户密码修改成功"));
    m_password->setText(password);
    m_panel->hide();
}

void THTongXinPeiZhi::setSending(bool sending)
{
    for (QPushButton *b : {m_save, m_check, m_panelApply})
        b->setEnabled(!sending);
    // 密码修改 also needs a stored account, so after a request it stays off for an account that has
    // not been saved yet.
    m_change->setEnabled(!sending && m_accountStored);
    m_status->setText(sending ? QStringLiteral("正在连接短信平台，请稍候…") : QString());
}

// Esc and 关闭 both come here; the dialog closes only when the question is confirmed.
void THTongXinPeiZhi::reject()
{
    if (Messages::ask(QStringLiteral("是否确定退出") + windowTitle()))
        QDialog::reject();
}
