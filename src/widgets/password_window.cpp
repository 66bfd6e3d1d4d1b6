/*
 * A modal dialog that checks a typed password against the stored one for a member or an employee.
 * confirm sets the kind, the number and the prompt, runs the dialog, and reads the outcome from
 * the session field YanZheng, which showEvent clears and check sets to "1" only on a match. An
 * empty entry, a failed lookup or a wrong password keeps the dialog open.
 */
#include "password_window.h"

#include "database.h"
#include "messages.h"
#include "session.h"
#include "stored_passwords.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <optional>

namespace {

// Only the kinds "客户" and "操作员" have password columns; any other kind gives nullptr.
const PasswordColumns *holder(const QString &kind)
{
    if (kind == QStringLiteral("客户"))
        return &StoredPasswords::members();
    if (kind == QStringLiteral("操作员"))
        return &StoredPasswords::employees();
    return nullptr;
}

// Whether the password matches that of the member or employee; nothing when
// the query failed.
std::optional<bool> passwordMatches(const QString &kind, const QString &id, const QString &password)
{
    const PasswordColumns *columns = holder(kind);
    // An unknown kind counts as a mismatch rather than a failed query, so the dialog reports a
    // wrong password.
    if (!columns)
        return false;
    return StoredPasswords::check(TTData::instance().Adata(), *columns, id, password);
}

} // namespace

THMiMaYanZheng::THMiMaYanZheng(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("THMiMaYanZheng"));
    setWindowTitle(QStringLiteral("密码验证"));

    m_prompt = new QLabel;
    m_prompt->setObjectName(QStringLiteral("Label1"));
    m_password = new QLineEdit;
    m_password->setObjectName(QStringLiteral("EMiMa"));
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
    m_password->setMinimumWidth(260);
    auto *confirmButton = new QPushButton(QStringLiteral("确定"));
    confirmButton->setObjectName(QStringLiteral("SpeedButton1"));
    // No button becomes the default, so Enter reaches check only through the password box's
    // returnPressed.
    confirmButton->setAutoDefault(false);
    auto *abandon = new QPushButton(QStringLiteral("放弃"));
    abandon->setObjectName(QStringLiteral("SpeedButton2"));
    abandon->setAutoDefault(false);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(confirmButton);
    buttons->addWidget(abandon);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_prompt);
    layout->addWidget(m_password);
    layout->addLayout(buttons);

    connect(m_password, &QLineEdit::returnPressed, this, &THMiMaYanZheng::check);
    connect(confirmButton, &QPushButton::clicked, this, &THMiMaYanZheng::check);
    connect(abandon, &QPushButton::clicked, this, &QDialog::reject);
}

bool THMiMaYanZheng::confirm(const QString &GongNeng, const QString &BianHao, const QString &BiaoTi,
                             QWidget *parent)
{
    THMiMaYanZheng window(parent);
    window.GongNeng = GongNeng;
    window.BianHao = BianHao;
    window.BiaoTi = BiaoTi;
    window.exec();
    // The dialog's own result is not used; however it closes, only a successful check leaves
    // YanZheng at "1", so abandoning gives false.
    return session().YanZheng == QLatin1String("1");
}

void THMiMaYanZheng::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    m_prompt->setText(BiaoTi);
    // Cleared on every show, so a "1" left by an earlier check cannot confirm this one.
    session().YanZheng.clear();
    m_password->setFocus();
}

void THMiMaYanZheng::check()
{
    if (m_password->text().isEmpty()) {
        Messages::warning(QStringLiteral("请输入密码"));
        return;
    }
    const std::optional<bool> matches = passwordMatches(GongNeng, BianHao, m_password->text());
    if (!matches) {
        // A failed query keeps the typed password, so the user can retry with it.
        Messages::warning(ServerConnection::withAwayLine(QStringLiteral("查询失败，请确定数据连接或从新查询")));
        return;
    }
    if (!*matches) {
        Messages::warning(QStringLiteral("密码错误，请从新输入"));
        m_password->clear();
        m_password->setFocus();
        return;
    }
    session().YanZheng = QStringLiteral("1");
    accept();
}
