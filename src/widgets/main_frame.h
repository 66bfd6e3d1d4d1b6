#pragma once

#include <functional>

class QString;
class QWidget;

// The program's main window, for the few things an area changes on it (its
// caption) without depending on the application's frame.
namespace MainFrame {

QWidget *window();
// The frame registers itself; nullptr when it goes.
void setWindow(QWidget *mainWindow);

// The login window shown as a lock, with a user name already in its box and
// an empty password (a shift handed over to that employee). The frame installs it.
void setLock(std::function<void(const QString &userName)> lock);
// False when no frame installed a lock.
bool lock(const QString &userName);

} // namespace MainFrame
