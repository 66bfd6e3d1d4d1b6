/*
 * Lets an operator set a member's password in one of two ways. The first tab unlocks its
 * new-password boxes once the typed mobile equals the member's stored mobile; the second tab
 * unlocks once StoredPasswords confirms the old password. showMember clears and relocks both tabs
 * before filling the boxes, so an unlock always belongs to the member currently shown. store()
 * then checks that the two new boxes agree, asks for confirmation, writes the hash through
 * MemberRecords::setPassword with a log entry and closes on success. Closing by button or Escape
 * goes through the reject() override, which asks first.
 */
#include "member_password_window.h"

#include "database.h"
#include "enter_as_tab.h"
#include "member_records.h"
#include "messages.h"
#include "money.h"
#include "password_hash.h"
#include "session.h"
#include "shared_routines.h"
#include "stored_passwords.h"
#include "window_opening.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlRecord>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Log category placed first in every entry that store() writes.
const QString Category = QStringLiteral("会员密码管理");
QLineEdit *lineEdit(const QString &name, bool masked = false, bool readOnly = false)
{
    auto *box = new QLineEdit;
    box->setObjectName(name);
    if (masked)
        box->setEchoMode(QLineEdit::Password);
    box->setReadOnly(readOnly);
    return box;
}

QPushButton *button(const QString &text, const QString &name)
{
    auto *b = new QPushButton(text);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

} // namespace

THHuiYuanMiMaGuanLi::THHuiYuanMiMaGuanLi(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("THHuiYuanMiMaGuanLi"));
    setWindowTitle(QStringLiteral("会员密码管理"));
    // These hints are set before buildTab runs, because buildTab creates each hint label from
    // initialHint and lock() resets the label to it.
    m_reset.initialHint = QStringLiteral("请输入正确的会员手机号");
    m_change.initialHint = QStringLiteral("请输入会员原密码");
    auto *tabs = new QTabWidget;
    tabs->setObjectName(QStringLiteral("PageControl1"));
    // The prefixes 1 and 2 keep the two tabs' object names apart (EYanZheng1, EYanZheng2 and so
    // on), and each tab is wired to its own check and apply slot.
    tabs->addTab(buildTab(m_reset, QStringLiteral("1"), QStringLiteral("手机号"), QStringLiteral("初始"),
                          &THHuiYuanMiMaGuanLi::checkMobile, &THHuiYuanMiMaGuanLi::reset),
                 QStringLiteral("密码初始"));
    tabs->addTab(buildTab(m_change, QStringLiteral("2"), QStringLiteral("原密码"), QStringLiteral("修改"),
                          &THHuiYuanMiMaGuanLi::checkOldPassword, &THHuiYuanMiMaGuanLi::change),
                 QStringLiteral("密码修改"));
    m_reset.check->setPlaceholderText(QStringLiteral("请输入手机号码"));
    // Only the second tab's check box is masked, since it takes the old password; the first tab's
    // box takes a visible mobile number.
    m_change.check->setEchoMode(QLineEdit::Password);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(buildMemberGroup());
    layout->addWidget(tabs);
    new EnterAsTab(this);
}

QWidget *THHuiYuanMiMaGuanLi::buildMemberGroup()
{
    m_search = lineEdit(QStringLiteral("ESouSuo"));
    m_search->setPlaceholderText(QStringLiteral("请输入编号或手机号"));
    auto *find = button(QStringLiteral("查询"), QStringLiteral("BChaXun"));
    connect(find, &QPushButton::clicked, this, &THHuiYuanMiMaGuanLi::search);
    connect(m_search, &QLineEdit::returnPressed, find, &QPushButton::click);
    auto *advanced = button(QStringLiteral("高级查询"), QStringLiteral("BGaoJi"));
    connect(advanced, &QPushButton::clicked, this, &THHuiYuanMiMaGuanLi::pickMember);
    auto *detail = button(QStringLiteral("会员详细"), QStringLiteral("BXiangXi"));
    connect(detail, &QPushButton::clicked, this, &THHuiYuanMiMaGuanLi::showDetail);
    auto *clear = button(QStringLiteral("重置"), QStringLiteral("BChongZhi"));
    connect(clear, &QPushButton::clicked, this, &THHuiYuanMiMaGuanLi::clearMember);
    m_number = lineEdit(QStringLiteral("EBianHao"), false, true);
    m_name = lineEdit(QStringLiteral("EXingMing"), false, true);
    m_contact = lineEdit(QStringLiteral("ELianXi"), false, true);
    m_balance = lineEdit(QStringLiteral("EYuE"), false, true);
    m_points = lineEdit(QStringLiteral("EJiFen"), false, true);
    m_expiry = lineEdit(QStringLiteral("EDaoQi"), false, true);

    auto *searchRow = new QHBoxLayout;
    for (QWidget *w : std::initializer_list<QWidget *>{m_search, find, advanced, detail, clear})
        searchRow->addWidget(w);
    auto *group = new QGroupBox(QStringLiteral("会员信息"));
    auto *form = new QFormLayout(group);
    form->addRow(searchRow);
    form->addRow(QStringLiteral("编号"), m_number);
    // An imported member's password is still the name until first used or changed.
    m_initialPassword = new QLabel(QStringLiteral("初始密码"));
    m_initialPassword->setObjectName(QStringLiteral("LChuShiMiMa"));
    m_initialPassword->setStyleSheet(QStringLiteral("color: #d00000;"));
    m_initialPassword->hide();
    auto *nameRow = new QHBoxLayout;
    nameRow->addWidget(m_name, 1);
    nameRow->addWidget(m_initialPassword);
    form->addRow(QStringLiteral("姓名"), nameRow);
    form->addRow(QStringLiteral("最近联系"), m_contact);
    form->addRow(QStringLiteral("余额"), m_balance);
    form->addRow(QStringLiteral("积分"), m_points);
    form->addRow(QStringLiteral("到期日期"), m_expiry);
    return group;
}

QWidget *THHuiYuanMiMaGuanLi::buildTab(Tab &tab, const QString &prefix, const QString &checkCaption,
                                       const QString &applyCaption, void (THHuiYuanMiMaGuanLi::*check)(),
                                       void (THHuiYuanMiMaGuanLi::*apply)())
{
    tab.check = lineEdit(QStringLiteral("EYanZheng") + prefix);
    auto *verify = button(QStringLiteral("验证"), QStringLiteral("BYanZheng") + prefix);
    // check and apply are member-function pointers, so the same builder wires checkMobile and
    // reset for the first tab and checkOldPassword and change for the second.
    connect(verify, &QPushButton::clicked, this, check);
    connect(tab.check, &QLineEdit::returnPressed, verify, &QPushButton::click);
    tab.hint = new QLabel(tab.initialHint);
    tab.hint->setObjectName(QStringLiteral("LTiShi") + prefix);
    tab.password = lineEdit(QStringLiteral("EGuanLiMiMa") + prefix, true);
    tab.confirmation = lineEdit(QStringLiteral("EYanZhengMiMa") + prefix, true);
    tab.apply = button(applyCaption, QStringLiteral("BQueDing") + prefix);
    connect(tab.apply, &QPushButton::clicked, this, apply);
    // Enter in the confirmation box clicks apply. While the tab is locked, both the box and the
    // button are disabled.
    connect(tab.confirmation, &QLineEdit::returnPressed, tab.apply, &QPushButton::click);
    auto *close = button(QStringLiteral("关闭"), QStringLiteral("BGuanBi") + prefix);
    // Both tabs' close buttons go through the reject() override, so closing always asks first.
    connect(close, &QPushButton::clicked, this, &THHuiYuanMiMaGuanLi::reject);
    // Every tab starts locked, with its new-password boxes and apply button disabled until its
    // check passes.
    lock(tab);

    auto *page = new QWidget;
    auto *form = new QFormLayout(page);
    auto *checkRow = new QHBoxLayout;
    checkRow->addWidget(tab.check);
    checkRow->addWidget(verify);
    form->addRow(checkCaption, checkRow);
    form->addRow(tab.hint);
    auto *group = new QGroupBox(QStringLiteral("修改信息"));
    auto *groupForm = new QFormLayout(group);
    groupForm->addRow(QStringLiteral("管理密码"), tab.password);
    groupForm->addRow(QStringLiteral("验证密码"), tab.confirmation);
    form->addRow(group);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(tab.apply);
    buttons->addWidget(close);
    form->addRow(buttons);
    return page;
}

// lock and unlock toggle the same three widgets; they differ only in the hint text, which lock
// restores to initialHint.
void THHuiYuanMiMaGuanLi::lock(Tab &tab)
{
    for (QWidget *w : std::initializer_list<QWidget *>{tab.password, tab.confirmation, tab.apply})
        w->setEnabled(false);
    tab.hint->setText(tab.initialHint);
}

void THHuiYuanMiMaGuanLi::unlock(Tab &tab, const QString &hint)
{
    for (QWidget *w : std::initializer_list<QWidget *>{tab.password, tab.confirmation, tab.apply})
        w->setEnabled(true);
    tab.hint->setText(hint);
}

void THHuiYuanMiMaGuanLi::search()
{
    // SW_FangZhuRu sees the raw, untrimmed text, and a refusal ends the search without a message.
    if (!TGGShiWu::SW_FangZhuRu(m_search->text()))
        return;
    const QString text = m_search->text().trimmed();
    if (text.isEmpty()) {
        Messages::warning(QStringLiteral("请输入查询信息"));
        return;
    }
    // The typed text may be a member number or a mobile, so mobileToo is true; pickMember passes
    // false because the picker returns a number.
    showMember(text, true);
}

void THHuiYuanMiMaGuanLi::pickMember()
{
    // Cleared first, so only a number written during this picker run is shown; the picker's own
    // reject() also clears it.
    session().ShuJuID.clear();
    WindowFields fields;
    fields.caption = QStringLiteral("会员选择");
    if (WindowOpening::showModal(QStringLiteral("THKeHuHuiYuanXuanZe"), fields, this) && !session().ShuJuID.isEmpty())
        showMember(session().ShuJuID, false);
}

void THHuiYuanMiMaGuanLi::showDetail()
{
    // Same guard and detail-right check as the member panel's detail button; the record window
    // receives the number through its Edit1 box.
    if (m_number->text().isEmpty()) {
        Messages::warning(QStringLiteral("当前无会员信息"));
        return;
    }
    if (!TGGShiWu::SW_GongNengQuanXian(QStringLiteral("会员信息管理"), QStringLiteral("详细"))) {
        TGGShiWu::SW_TiShi(QStringLiteral("#002"));
        return;
    }
    WindowFields fields;
    fields.properties.insert(QStringLiteral("Var_GongNeng"), QStringLiteral("0"));
    fields.edits.insert(QStringLiteral("Edit1"), m_number->text());
    WindowOpening::showModal(QStringLiteral("THKeHuHuiYuanXiangXi"), fields, this);
}

void THHuiYuanMiMaGuanLi::clearMember()
{
    for (QLineEdit *box : {m_number, m_name, m_contact, m_balance, m_points, m_expiry})
        box->clear();
    // The stored mobile is cleared as well, so checkMobile has nothing left from a previous member
    // to compare with.
    m_mobile.clear();
    m_initialPassword->hide();
    lock(m_reset);
    lock(m_change);
}

// Another member locks both tabs again: a check passed for one member must
// not let the next one's password be set.
void THHuiYuanMiMaGuanLi::showMember(const QString &text, bool mobileToo)
{
    // An empty optional means the query failed, and an empty record means no member matched. In
    // both cases the shown member and the tab states stay untouched.
    const std::optional<QSqlRecord> row = MemberRecords::passwordCard(text, mobileToo);
    if (!row) {
        Messages::warning(QStringLiteral("数据查询失败"));
        return;
    }
    if (row->isEmpty()) {
        Messages::warning(QStringLiteral("当前会员不存在或已删除"));
        return;
    }
    clearMember();
    // Columns 0 to 5 fill the boxes in order. Column 6 is the mobile, kept only for checkMobile,
    // and column 7 is the stored password, used only to decide whether the 初始密码 label shows.
    m_number->setText(row->value(0).toString());
    m_name->setText(row->value(1).toString());
    m_contact->setText(row->value(2).toString());
    m_balance->setText(Money::fromSql(row->value(3)).value_or(Money()).toString());
    m_points->setText(row->value(4).toString());
    m_expiry->setText(row->value(5).toString());
    m_mobile = row->value(6).toString();
    m_initialPassword->setVisible(PasswordHash::isInitial(row->value(7).toString()));
}

void THHuiYuanMiMaGuanLi::checkMobile()
{
    if (m_number->text().isEmpty()) {
        Messages::warning(QStringLiteral("会员信息为空"));
        return;
    }
    // An exact text comparison with no trimming, so a stray space makes the check fail.
    if (m_reset.check->text() != m_mobile) {
        Messages::warning(QStringLiteral("会员手机号输入错误，请输入正确的手机号"));
        m_reset.check->setFocus();
        return;
    }
    unlock(m_reset, QStringLiteral("手机号输入正确，请输入管理密码"));
}

void THHuiYuanMiMaGuanLi::checkOldPassword()
{
    if (m_number->text().isEmpty()) {
        Messages::warning(QStringLiteral("会员信息为空"));
        return;
    }
    if (m_change.check->text().isEmpty()) {
        Messages::warning(QStringLiteral("请输入会员原密码"));
        return;
    }
    // std::nullopt means the password could not be checked at all, and false means it did not
    // match. The two cases get different messages, and only a mismatch puts the focus back in the
    // box.
    const std::optional<bool> matches =
        StoredPasswords::check(TTData::instance().Adata(), StoredPasswords::members(), m_number->text(),
                               m_change.check->text());
    if (!matches) {
        Messages::warning(ServerConnection::withAwayLine(QStringLiteral("验证失败，请确定数据连接或从新验证")));
        return;
    }
    if (!*matches) {
        Messages::warning(QStringLiteral("会员密码输入错误，请从新输入"));
        m_change.check->setFocus();
        return;
    }
    m_initialPassword->hide();   // the check stored a real hash
    unlock(m_change, QStringLiteral("原密码输入正确，请输入管理密码"));
}

void THHuiYuanMiMaGuanLi::reset()
{
    store(m_reset, QStringLiteral("是否初始当前会员密码"), QStringLiteral("初始会员密码"), QStringLiteral("初始成功"),
          QStringLiteral("会员密码初始成功"), QStringLiteral("会员密码初始失败"));
}

void THHuiYuanMiMaGuanLi::change()
{
    store(m_change, QStringLiteral("是否修改当前会员密码"), QStringLiteral("修改会员密码"), QStringLiteral("修改成功"),
          QStringLiteral("会员密码修改成功"), QStringLiteral("会员密码修改失败"));
}

// Shared by reset() and change(), which differ only in the tab passed and the message texts.
void THHuiYuanMiMaGuanLi::store(const Tab &tab, const QString &question, const QString &action, const QString &result,
                                const QString &done, const QString &failed)
{
    const QString number = m_number->text();
    if (number.isEmpty()) {
        Messages::warning(QStringLiteral("会员信息为空"));
        return;
    }
    // The two boxes must hold identical text; on a mismatch, focus returns to the first box.
    if (tab.password->text() != tab.confirmation->text()) {
        Messages::warning(QStringLiteral("验证密码与管理密码输入不同，请从新输入管理密码"));
        tab.password->setFocus();
        return;
    }
    if (!Messages::ask(question))
        return;
    // Only the hash of the new password is stored. The log entry records Category, the action and
    // result texts, and the member number as 编号：<number>.
    if (!MemberRecords::setPassword(number, PasswordHash::hash(tab.password->text()),
                                    {Category, action, result, QStringLiteral("编号：") + number})) {
        Messages::information(failed);
        return;
    }
    Messages::information(done);
    // Success closes the dialog with accept(), which does not pass through the reject() prompt.
    accept();
}

void THHuiYuanMiMaGuanLi::reject()
{
    // Escape and both 关闭 buttons end up here, and the dialog closes only when the question is
    // confirmed.
    if (Messages::ask(QStringLiteral("是否确定退出") + windowTitle()))
        QDialog::reject();
}
