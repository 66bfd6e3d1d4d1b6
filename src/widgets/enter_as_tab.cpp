/*
 * Turns Enter and Return in a window's controls into a move to the next control, or into an action
 * registered for the control. The constructor installs the filter on every child widget existing
 * at that moment; widgets added later are not watched. Each Enter key press that reaches a watched
 * widget is consumed, either by its action or by the focus move, while all other events pass on
 * unchanged.
 */
#include "enter_as_tab.h"

#include <QKeyEvent>
#include <QWidget>

namespace {

bool isEnter(const QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<const QKeyEvent *>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

bool takesTabFocus(const QWidget *widget, const QWidget *window)
{
    // A widget qualifies only if Tab can reach it, it is enabled and it would be visible when the
    // window is.
    return (widget->focusPolicy() & Qt::TabFocus) && widget->isEnabled() && widget->isVisibleTo(window);
}

} // namespace

EnterAsTab::EnterAsTab(QWidget *window)
    : QObject(window)
    , m_window(window)
{
    // findChildren searches recursively, so controls nested in group boxes and pages are watched
    // too.
    const QList<QWidget *> controls = window->findChildren<QWidget *>();
    for (QWidget *control : controls)
        control->installEventFilter(this);
}

void EnterAsTab::setAction(QWidget *control, std::function<void()> action)
{
    m_actions.insert(control, std::move(action));
}

bool EnterAsTab::eventFilter(QObject *watched, QEvent *event)
{
    if (!isEnter(event) || !watched->isWidgetType())
        return false;
    auto *control = static_cast<QWidget *>(watched);
    if (const std::function<void()> *action = actionFor(control)) {
        (*action)();
        return true;
    }
    focusNextAfter(control);
    return true;
}

// The control itself or the composite control it is part of (the line edit
// of an editable combo box, the viewport of a memo).
const std::function<void()> *EnterAsTab::actionFor(QWidget *control) const
{
    // The walk stops below the window, so an action set on the window itself is never found.
    for (QWidget *widget = control; widget && widget != m_window; widget = widget->parentWidget()) {
        const auto it = m_actions.constFind(widget);
        if (it != m_actions.constEnd())
            return &*it;
    }
    return nullptr;
}

void EnterAsTab::focusNextAfter(QWidget *control) const
{
    QWidget *start = control;
    // Climbs while the control and its parent are joined by a focus proxy in either direction, so
    // the chain search starts from the whole composite control.
    while (start->parentWidget() && start->parentWidget() != m_window
           && (start->parentWidget()->focusProxy() == start || start->focusProxy() == start->parentWidget()))
        start = start->parentWidget();
    for (QWidget *next = start->nextInFocusChain(); next && next != start; next = next->nextInFocusChain()) {
        // Skipping descendants of start keeps the focus from landing inside the same composite;
        // widgets with a focus proxy are skipped, and when the chain comes back to start without a
        // match the focus stays where it was.
        if (next->focusProxy() || start->isAncestorOf(next) || !takesTabFocus(next, m_window))
            continue;
        next->setFocus(Qt::TabFocusReason);
        return;
    }
}
