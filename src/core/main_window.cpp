/*
 * Titles the main window from the session and shows a placeholder label. The first time the window
 * is shown, it runs the login dialog once, if one was set.
 */
#include "main_window.h"

#include "login_window.h"
#include "session.h"
#include "text_formats.h"

#include <QLabel>
#include <QTimer>

TQH::TQH(QWidget *parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("TQH"));
    TextFormats::applyProcessFormats();
    setWindowTitle(session().MingCheng);
    auto *welcome = new QLabel(QStringLiteral("欢迎使用"));
    welcome->setAlignment(Qt::AlignCenter);
    setCentralWidget(welcome);
}

void TQH::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (m_loginShown || !m_login)
        return;
    m_loginShown = true;
    // A zero timer lets the main window finish showing before the modal login blocks in exec();
    // the flag keeps later show events from repeating it.
    QTimer::singleShot(0, this, &TQH::showLogin);
}

void TQH::showLogin()
{
    m_login->exec();
}
