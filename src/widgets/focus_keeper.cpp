/*
 * Keeps a display window from holding the keyboard focus. apply sets its focus flags and creates a
 * keeper as its child; the keeper records the last widget focused outside the window from each
 * application focus change, and when the window is activated it queues giveBack, which reactivates
 * that widget's window and focuses it again.
 */
#include "focus_keeper.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

void FocusKeeper::apply(QWidget *window)
{
    window->setWindowFlag(Qt::WindowDoesNotAcceptFocus);
    window->setAttribute(Qt::WA_ShowWithoutActivating);
    window->setFocusPolicy(Qt::NoFocus);
    new FocusKeeper(window);
}

FocusKeeper::FocusKeeper(QWidget *window)
    : QObject(window)
    , m_window(window)
    , m_lastFocus(QApplication::focusWidget())
{
    window->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this, &FocusKeeper::remember);
}

void FocusKeeper::remember(QWidget *old, QWidget *now)
{
    // The widget gaining focus is kept when it lies outside the window; otherwise the one losing
    // it, as when focus moves into the window.
    if (now && now->window() != m_window)
        m_lastFocus = now;
    else if (old && old->window() != m_window)
        m_lastFocus = old;
}

bool FocusKeeper::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window && event->type() == QEvent::WindowActivate)
        QTimer::singleShot(0, this, &FocusKeeper::giveBack);
    return QObject::eventFilter(watched, event);
}

void FocusKeeper::giveBack()
{
    // m_lastFocus is null once its widget is destroyed; nothing is done either then or when the
    // window has already lost activation.
    if (!m_lastFocus || !m_window->isActiveWindow())
        return;
    m_lastFocus->window()->activateWindow();
    m_lastFocus->setFocus(Qt::ActiveWindowFocusReason);
}
