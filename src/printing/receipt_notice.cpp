/*
 * Keeps one frameless, always-on-top tool window that lists receipts that did not print and
 * free-text notices. addFailure and addNotice append to m_failed or m_notices and call refresh.
 * refresh rebuilds the label from lines(), shows the reprint button only while failures remain,
 * sizes the frame to the wrapped text, puts it in the bottom-right corner and shows it. printAgain
 * sends each failed outcome's bytes back to ReceiptPrinter in the order they were added and then
 * dismisses. dismiss empties both lists and hides the window.
 */
#include "receipt_notice.h"

#include "focus_keeper.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {

constexpr int ScreenMargin = 16;
constexpr int Width = 420;

// With no focus policy, a click never moves keyboard focus onto the notice. With auto-default off,
// Enter never presses the button.
QPushButton *button(const QString &text, const QString &name)
{
    auto *b = new QPushButton(text);
    b->setObjectName(name);
    b->setFocusPolicy(Qt::NoFocus);
    b->setAutoDefault(false);
    return b;
}

} // namespace

ReceiptNotice &ReceiptNotice::instance()
{
    // The QPointer becomes null if the notice is ever deleted, so the next call builds a new one
    // instead of returning a dangling reference.
    static QPointer<ReceiptNotice> notice;
    if (!notice)
        notice = new ReceiptNotice;
    return *notice;
}

ReceiptNotice::ReceiptNotice()
    : QFrame(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("ReceiptNotice"));
    FocusKeeper::apply(this);
    setFrameShape(QFrame::Box);
    setStyleSheet(QStringLiteral("ReceiptNotice { background: #fff4ce; border: 1px solid #c00000; }"
                                 "QLabel { color: #600000; }"));
    m_text = new QLabel;
    m_text->setObjectName(QStringLiteral("LTiShi"));
    m_text->setWordWrap(true);
    // Plain text, so reasons and labels that contain markup characters are shown as typed.
    m_text->setTextFormat(Qt::PlainText);
    m_again = button(QStringLiteral("重新打印"), QStringLiteral("BChongDa"));
    auto *close = button(QStringLiteral("关闭"), QStringLiteral("BGuanBi"));
    connect(m_again, &QPushButton::clicked, this, &ReceiptNotice::printAgain);
    connect(close, &QPushButton::clicked, this, &ReceiptNotice::dismiss);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_again);
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_text);
    layout->addLayout(buttons);
    setFixedWidth(Width);
}

void ReceiptNotice::addFailure(const ReceiptPrinter::Outcome &outcome)
{
    // Failures pile up until reprint or close, and each one beeps; added notices do not beep.
    m_failed << outcome;
    QApplication::beep();
    refresh();
}

void ReceiptNotice::addNotice(const QString &text)
{
    m_notices << text;
    refresh();
}

QStringList ReceiptNotice::lines() const
{
    QStringList lines;
    for (const ReceiptPrinter::Outcome &failed : m_failed)
        lines << QStringLiteral("小票未打印：%1 · %2 已保存").arg(failed.reason, failed.label);
    return lines + m_notices;
}

void ReceiptNotice::printAgain()
{
    // std::exchange empties m_failed and hands the loop its own list, so nothing that changes
    // m_failed while the bytes are sent can affect the iteration.
    const QList<ReceiptPrinter::Outcome> failed = std::exchange(m_failed, {});
    for (const ReceiptPrinter::Outcome &receipt : failed)
        ReceiptPrinter::instance().printBytes(receipt.label, receipt.bytes);
    dismiss();
}

void ReceiptNotice::dismiss()
{
    m_failed.clear();
    m_notices.clear();
    hide();
}

void ReceiptNotice::refresh()
{
    m_text->setText(lines().join(QLatin1Char('\n')));
    m_again->setVisible(!m_failed.isEmpty());
    // Wrapped lines need the height they take at the notice's width.
    layout()->activate();
    // Taking the larger of the two heights keeps both the hint and the wrapped label from cutting
    // off lines.
    resize(Width, std::max(sizeHint().height(), heightForWidth(Width)));
    // The primary screen is used unless a window is active, in which case the active window's
    // screen is used; with no screen at all the notice stays where it was.
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (QWidget *active = QApplication::activeWindow())
        screen = active->screen();
    if (screen) {
        const QRect area = screen->availableGeometry();
        // For an available area with right 1919 and bottom 1039, and a 420 × 100 notice, the
        // notice goes to x = 1919 − 420 − 16 = 1483 and y = 1039 − 100 − 16 = 923.
        move(area.right() - width() - ScreenMargin, area.bottom() - height() - ScreenMargin);
    }
    show();
    // Raising on each refresh brings the notice back above other windows whenever a new line
    // arrives.
    raise();
}
