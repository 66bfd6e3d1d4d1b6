/*
 * Builds a form of the vendor's contact details and hands it to the caller as the panel's parent.
 * The name row is always added; the telephone, service telephone, website, e-mail and chat rows
 * appear only when their text is not empty. The website, e-mail and chat rows are flat buttons
 * drawn as link text, and each click runs the vendor's matching open call.
 */
#include "contact_panel.h"

#include "vendor_contact.h"

#include <QFormLayout>
#include <QLabel>
#include <QPushButton>

#include <functional>

namespace {

// The button is also the context of the click connection, so the open call is disconnected when
// the button is destroyed; the style sheet removes the frame and padding so the text lines up with
// the plain labels.
QPushButton *link(const QString &name, const QString &text, std::function<void()> open)
{
    auto *button = new QPushButton(text);
    button->setObjectName(name);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("QPushButton { color: #2f7d62; border: none; text-align: left; padding: 0; }"
                                         "QPushButton:hover { text-decoration: underline; }"));
    QObject::connect(button, &QPushButton::clicked, button, std::move(open));
    return button;
}

} // namespace

QWidget *createContactPanel(const VendorContact &vendor, QWidget *parent)
{
    auto *panel = new QWidget(parent);
    auto *form = new QFormLayout(panel);
    form->setContentsMargins(0, 0, 0, 0);
    form->setVerticalSpacing(8);
    form->addRow(QStringLiteral("服务单位："), new QLabel(vendor.name));
    if (!vendor.telephone.isEmpty())
        form->addRow(QStringLiteral("联系电话："), new QLabel(vendor.telephone));
    if (!vendor.serviceTelephone.isEmpty())
        form->addRow(QStringLiteral("服务电话："), new QLabel(vendor.serviceTelephone));
    if (!vendor.website.isEmpty())
        form->addRow(QStringLiteral("公司网站："),
                     link(QStringLiteral("LWangZhi"), vendor.website, [vendor] { vendor.openWebsite(); }));
    if (!vendor.email.isEmpty())
        form->addRow(QStringLiteral("电子邮件："),
                     link(QStringLiteral("LYouXiang"), vendor.email, [vendor] { vendor.openEmail(); }));
    if (!vendor.chat.isEmpty())
        form->addRow(QStringLiteral("在线咨询："),
                     link(QStringLiteral("LLianXi"), vendor.chat, [vendor] { vendor.openChat(); }));
    return panel;
}
