/*
 * Builds the fixed-size, frameless exit dialog: a heading, the vendor's contact panel when the
 * vendor is reachable, up to two QR pictures, and two buttons. Each button first fades the window
 * out over FadeMilliseconds. The close button then accepts and requests the application's end, and
 * the cancel button then rejects the dialog. m_closing ignores clicks while a fade runs. reject,
 * reached by Esc and the system close, goes through cancel only while the cancel button is
 * enabled, so with cancel disabled the close button is the only way out.
 */
#include "exit_window.h"

#include "application_end.h"
#include "contact_panel.h"
#include "frameless_window.h"
#include "vendor_contact.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int FadeMilliseconds = 1000;

// Nothing for a picture that is not configured.
QWidget *qrPicture(const QString &name, const QPixmap &picture, const QString &caption)
{
    // A picture that is not configured yields nullptr, which the constructor's loop leaves out of
    // the layout.
    if (picture.isNull())
        return nullptr;
    auto *box = new QWidget;
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *image = new QLabel;
    image->setObjectName(name);
    // Fits within 128×128 keeping proportions: a 256×200 picture becomes 128×100.
    image->setPixmap(picture.scaled(128, 128, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    image->setAlignment(Qt::AlignCenter);
    image->setStyleSheet(QStringLiteral("background: white; border: 1px solid #dfe7e3; padding: 4px;"));
    auto *text = new QLabel(caption);
    text->setAlignment(Qt::AlignCenter);
    layout->addWidget(image);
    layout->addWidget(text);
    layout->addStretch();
    return box;
}

} // namespace

THTuiChu::THTuiChu(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("THTuiChu"));
    setWindowTitle(QStringLiteral("退出系统"));
    setFixedSize(668, 398);
    FramelessWindow::makeRounded(this, 28);
    setStyleSheet(QStringLiteral(
        "THTuiChu { background: #fbfdfc; }"
        "THTuiChu > QLabel { color: #3c4a45; font-size: 13px; }"
        "QLabel#heading { color: #2f3d38; font-size: 20px; font-weight: bold; }"
        "QPushButton#IGuanBi { background: #d9534f; color: white; border: none; border-radius: 6px;"
        " font-size: 15px; min-height: 38px; min-width: 120px; }"
        "QPushButton#IFangQi { background: #f1f4f3; color: #4b5a55; border: 1px solid #d3ddd9; border-radius: 6px;"
        " font-size: 15px; min-height: 38px; min-width: 120px; }"
        "QPushButton#IFangQi:disabled { color: #b5c0bc; }"));

    auto *background = new QLabel(this);
    background->setObjectName(QStringLiteral("Image1"));
    background->setPixmap(QPixmap(QStringLiteral(":/pictures/exit_background.png")));
    background->setScaledContents(true);
    // Set after setFixedSize, so it covers the whole 668×398 window; created as the first child,
    // so the layout's widgets stack above it.
    background->setGeometry(rect());
    FramelessWindow::dragBy(background);

    auto *heading = new QLabel(QStringLiteral("感谢您的使用，期待再次为您服务"));
    heading->setObjectName(QStringLiteral("heading"));
    auto *middle = new QHBoxLayout;
    const VendorContact vendor = VendorContact::current();
    // With contacts, the panel takes the spare width (stretch 1); without them, a stretch keeps
    // the pictures on the right.
    if (vendor.reachable())
        middle->addWidget(createContactPanel(vendor), 1);
    else
        middle->addStretch();
    const QList<QWidget *> pictures = {
        qrPicture(QStringLiteral("IGongZhongHao"), VendorContact::officialAccountPicture(), QStringLiteral("公司公众号")),
        qrPicture(QStringLiteral("IXiaoShou"), VendorContact::salesPicture(), QStringLiteral("销售微信"))};
    for (QWidget *picture : pictures) {
        if (picture)
            middle->addWidget(picture);
    }

    m_close = new QPushButton(QStringLiteral("退出系统"));
    m_close->setObjectName(QStringLiteral("IGuanBi"));
    // Not auto-default, so Enter does not press a focused button and start a fade.
    m_close->setAutoDefault(false);
    m_cancel = new QPushButton(QStringLiteral("返回系统"));
    m_cancel->setObjectName(QStringLiteral("IFangQi"));
    m_cancel->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_close);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(40, 76, 40, 30);
    layout->addWidget(heading);
    layout->addSpacing(12);
    layout->addLayout(middle, 1);
    layout->addLayout(buttons);

    connect(m_close, &QPushButton::clicked, this, &THTuiChu::endProgram);
    connect(m_cancel, &QPushButton::clicked, this, &THTuiChu::cancel);
}

void THTuiChu::setCancelEnabled(bool enabled)
{
    m_cancel->setEnabled(enabled);
}

void THTuiChu::reject()
{
    // With cancel disabled, Esc and the system close do nothing.
    if (m_cancel->isEnabled())
        cancel();
}

void THTuiChu::endProgram()
{
    // A fade is already running; a second click would schedule a second callback.
    if (m_closing)
        return;
    m_closing = true;
    FramelessWindow::fadeOut(this, FadeMilliseconds, [this] {
        // m_closing is reset before acting so the reused dialog can fade again the next time; the
        // dialog is accepted before the end is requested.
        m_closing = false;
        accept();
        ApplicationEnd::request();
    });
}

void THTuiChu::cancel()
{
    if (m_closing)
        return;
    m_closing = true;
    FramelessWindow::fadeOut(this, FadeMilliseconds, [this] {
        m_closing = false;
        // The base reject, because the override would come back into cancel and start another
        // fade.
        QDialog::reject();
    });
}
