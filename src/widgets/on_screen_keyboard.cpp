/*
 * Shows the standard keyboard layout as push buttons in a tool window; each click runs press,
 * which toggles the Shift or Caps Lock state or sends a synthesized key press and release to the
 * focus widget of the owner window. Neither the window nor its buttons take the focus, so the
 * focused control keeps it. refreshCaptions relabels the character keys whenever either state
 * changes.
 */
#include "on_screen_keyboard.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {

// "&" marks a shortcut in a button caption.
QString caption(const QString &text)
{
    // Doubling keeps the ampersand key's own caption visible.
    return QString(text).replace(QLatin1Char('&'), QStringLiteral("&&"));
}

} // namespace

// Pairs the i-th characters of both strings into one key of stretch 2; a shifted string shorter
// than the normal one leaves that key's shifted text empty.
QList<TRuanJianPan::Key> TRuanJianPan::characters(const QString &normal, const QString &shifted)
{
    QList<Key> keys;
    for (int i = 0; i < normal.size(); ++i)
        keys << Key{normal.mid(i, 1), shifted.mid(i, 1), 0, 2};
    return keys;
}

TRuanJianPan::TRuanJianPan(QWidget *owner)
    : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus)
{
    setObjectName(QStringLiteral("TRuanJianPan"));
    // Together with WindowDoesNotAcceptFocus, showing the keyboard leaves the owner active and its
    // focus widget in place, which send relies on.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setStyleSheet(QStringLiteral(
        "TRuanJianPan { background: #eef3f1; border: 1px solid #b9c9c3; }"
        "QPushButton { background: white; border: 1px solid #c8d4cf; border-radius: 4px; min-height: 34px;"
        " font-size: 14px; color: #2f3d38; }"
        "QPushButton:pressed { background: #d6ece3; }"
        "QPushButton:checked { background: #8cc5ad; color: white; }"));

    auto *rows = new QVBoxLayout(this);
    rows->setContentsMargins(8, 8, 8, 8);
    rows->setSpacing(5);
    addRow(rows, (characters(QStringLiteral("`1234567890-="), QStringLiteral("~!@#$%^&*()_+")))
                     << Key{QStringLiteral("退格"), {}, Qt::Key_Backspace, 4});
    addRow(rows, QList<Key>{{QStringLiteral("Tab"), {}, Qt::Key_Tab, 3}}
                     << (characters(QStringLiteral("qwertyuiop[]\\"), QStringLiteral("QWERTYUIOP{}|"))));
    addRow(rows, QList<Key>{{QStringLiteral("大写"), {}, Qt::Key_CapsLock, 4}}
                     << (characters(QStringLiteral("asdfghjkl;'"), QStringLiteral("ASDFGHJKL:\"")))
                     << Key{QStringLiteral("回车"), {}, Qt::Key_Return, 4});
    addRow(rows, QList<Key>{{QStringLiteral("Shift"), {}, Qt::Key_Shift, 5}}
                     << (characters(QStringLiteral("zxcvbnm,./"), QStringLiteral("ZXCVBNM<>?")))
                     << Key{QStringLiteral("Shift"), {}, Qt::Key_Shift, 5});
    // The space bar is a character key whose normal and shifted texts are both a space.
    addRow(rows, {{QStringLiteral("←"), {}, Qt::Key_Left, 2},
                  {QStringLiteral(" "), QStringLiteral(" "), 0, 16},
                  {QStringLiteral("→"), {}, Qt::Key_Right, 2}});
    resize(620, 230);
    hide();
}

void TRuanJianPan::addRow(QVBoxLayout *rows, const QList<Key> &keys)
{
    auto *line = new QHBoxLayout;
    line->setSpacing(5);
    for (const Key &key : keys) {
        auto *button = new QPushButton(caption(key.normal));
        button->setFocusPolicy(Qt::NoFocus);
        button->setCheckable(key.code == Qt::Key_Shift || key.code == Qt::Key_CapsLock);
        button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        connect(button, &QPushButton::clicked, this, [this, key] { press(key); });
        line->addWidget(button, key.stretch);
        m_buttons << qMakePair(button, key);
    }
    rows->addLayout(line);
}

void TRuanJianPan::toggle()
{
    if (isVisible()) {
        hide();
        return;
    }
    // Below the owner, kept on the screen.
    const QRect owner = parentWidget()->frameGeometry();
    // Centred under the owner with a 6-pixel gap; only the height is clamped: an owner ending at y
    // 1000 on a screen whose available area ends at 1040 puts a 230-pixel keyboard at 810, not
    // 1006.
    QPoint place(owner.center().x() - width() / 2, owner.bottom() + 6);
    if (const QScreen *screen = parentWidget()->screen())
        place.setY(qMin(place.y(), screen->availableGeometry().bottom() - height()));
    move(place);
    show();
}

void TRuanJianPan::press(const Key &key)
{
    if (key.code == Qt::Key_Shift) {
        m_shift = !m_shift;
        refreshCaptions();
        return;
    }
    if (key.code == Qt::Key_CapsLock) {
        m_caps = !m_caps;
        refreshCaptions();
        return;
    }
    // Function keys send their code with no text, except Return, which carries "\r" as its text.
    if (key.code != 0) {
        send(key.code, key.code == Qt::Key_Return ? QStringLiteral("\r") : QString());
        return;
    }
    const QString text = shownCharacter(key);
    // A character key sends its upper-cased character as the key code, with the shown text; Shift
    // releases after one character, while Caps Lock stays on.
    send(text.at(0).toUpper().unicode(), text);
    if (m_shift) {
        m_shift = false;
        refreshCaptions();
    }
}

void TRuanJianPan::send(int code, const QString &text) const
{
    // With no focused control in the owner, the press is dropped.
    QWidget *target = parentWidget()->focusWidget();
    if (!target)
        return;
    QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, code, Qt::NoModifier, text);
    QApplication::sendEvent(target, &release);
}

void TRuanJianPan::refreshCaptions()
{
    for (const auto &[button, key] : std::as_const(m_buttons)) {
        if (key.code == Qt::Key_Shift)
            button->setChecked(m_shift);
        else if (key.code == Qt::Key_CapsLock)
            button->setChecked(m_caps);
        else if (key.code == 0 && key.normal != QLatin1String(" "))
            button->setText(caption(shownCharacter(key)));
    }
}

QString TRuanJianPan::shownCharacter(const Key &key) const
{
    const bool letter = key.normal.at(0).isLetter();
    // Caps Lock affects letters only, and with Shift it cancels out: "a" shows "A" under either
    // alone and "a" under both, while "1" shows "!" only with Shift.
    return (letter ? m_shift != m_caps : m_shift) ? key.shifted : key.normal;
}
