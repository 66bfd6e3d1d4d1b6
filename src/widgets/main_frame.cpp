/*
 * Keeps the main window and the lock action in two function-local statics, so setWindow and
 * setLock store them and window and lock read them from anywhere without linking to the frame.
 */
#include "main_frame.h"

#include <QPointer>
#include <QString>
#include <QWidget>

namespace {

QPointer<QWidget> &registered()
{
    // A QPointer, so window() returns nullptr once the registered widget is destroyed.
    static QPointer<QWidget> mainWindow;
    return mainWindow;
}

std::function<void(const QString &)> &installedLock()
{
    static std::function<void(const QString &)> lock;
    return lock;
}

} // namespace

namespace MainFrame {

QWidget *window()
{
    return registered();
}

void setWindow(QWidget *mainWindow)
{
    registered() = mainWindow;
}

void setLock(std::function<void(const QString &userName)> lock)
{
    installedLock() = std::move(lock);
}

bool lock(const QString &userName)
{
    if (!installedLock())
        return false;
    installedLock()(userName);
    return true;
}

} // namespace MainFrame
