/*
 * Builds the "关于" dialog: a title and a version label, a tab set and a close button that accepts
 * the dialog. The contact tab is added first and only when the vendor reports itself reachable, so
 * the licence tab is always the last tab. The labels and the chosen tab are set again on each
 * show, from the session and from s.
 */
#include "about_window.h"

#include "contact_panel.h"
#include "session.h"
#include "vendor_contact.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

THGuanYu::THGuanYu(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("THGuanYu"));
    setWindowTitle(QStringLiteral("关于"));
    resize(560, 440);

    m_title = new QLabel;
    m_title->setObjectName(QStringLiteral("Label1"));
    m_title->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: bold; color: #2f3d38;"));
    m_version = new QLabel;
    m_version->setObjectName(QStringLiteral("Label11"));
    m_version->setStyleSheet(QStringLiteral("color: #6f7d78;"));

    auto *licence = new QPlainTextEdit(VendorContact::licenceText());
    licence->setObjectName(QStringLiteral("MXieYi"));
    licence->setReadOnly(true);

    m_pages = new QTabWidget;
    m_pages->setObjectName(QStringLiteral("PageControl1"));
    // The vendor's contact is read once, here, so whether the contact tab exists is settled for
    // the dialog's lifetime.
    const VendorContact vendor = VendorContact::current();
    if (vendor.reachable()) {
        m_contact = new QWidget;
        auto *contactLayout = new QVBoxLayout(m_contact);
        contactLayout->addWidget(createContactPanel(vendor));
        contactLayout->addStretch();
        m_pages->addTab(m_contact, QStringLiteral("联系我们"));
    }
    m_pages->addTab(licence, QStringLiteral("软件许可使用协议"));

    auto *close = new QPushButton(QStringLiteral("关闭"));
    close->setObjectName(QStringLiteral("BGuanBi"));
    connect(close, &QPushButton::clicked, this, &QDialog::accept);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_title);
    layout->addWidget(m_version);
    layout->addWidget(m_pages, 1);
    layout->addWidget(close, 0, Qt::AlignRight);
}

void THGuanYu::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Filled on every show rather than in the constructor, so a dialog kept and shown again
    // reflects the current session values.
    m_title->setText(session().MingCheng);
    m_version->setText(QStringLiteral("版本：") + session().BanBen);
    // The contact tab, when present, is index 0; otherwise the last tab, the licence. Example:
    // with a contact tab the count is 2, and an empty s gives index 1.
    m_pages->setCurrentIndex(s == QLatin1String("1") && m_contact ? 0 : m_pages->count() - 1);
}
