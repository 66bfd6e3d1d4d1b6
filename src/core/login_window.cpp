/*
 * Shows a login dialog whose login button connects the shop database through the TTData singleton.
 * It accepts only when that connection succeeds and ShopSchema::ensure approves the database. A
 * failed connection shows a warning and then opens the server settings dialog so the user can
 * correct them. The same settings dialog is also reachable from its own button.
 */
#include "login_window.h"

#include "database.h"
#include "messages.h"
#include "server_settings_window.h"
#include "shop_schema.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

THDengLu::THDengLu(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("THDengLu"));
    setWindowTitle(QStringLiteral("系统登陆"));

    m_status = new QLabel(QStringLiteral("欢迎使用青禾系列软件，您的支持是我们最大的动力"));
    m_status->setObjectName(QStringLiteral("TiShi"));
    m_status->setAlignment(Qt::AlignCenter);
    m_login = new QPushButton(QStringLiteral("登录"));
    m_login->setObjectName(QStringLiteral("Image3"));
    auto *settings = new QPushButton(QStringLiteral("数据配置"));
    settings->setObjectName(QStringLiteral("BCeShi"));

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_login);
    buttons->addWidget(settings);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_status);
    layout->addLayout(buttons);
    setMinimumSize(420, 160);

    connect(m_login, &QPushButton::clicked, this, &THDengLu::connectShop);
    connect(settings, &QPushButton::clicked, this, &THDengLu::openServerSettings);
}

void THDengLu::connectShop()
{
    if (!TTData::instance().connectShop()) {
        Messages::warning(QStringLiteral("服务器连接失败，请确定服务器配置信息是否正确"));
        openServerSettings();
        return;
    }
    // When ensure returns false, the dialog stays open for another attempt.
    if (ShopSchema::ensure(TTData::instance().Adata()))
        accept();
}

void THDengLu::openServerSettings()
{
    // Modal and on the stack: exec() blocks until the settings dialog closes, and the dialog is
    // destroyed on return.
    TFFuWuPeiZhi settings(this);
    settings.exec();
}
