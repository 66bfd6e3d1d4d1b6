#pragma once

class QWidget;

// The program's main window, for the few things an area changes on it (its
// caption) without depending on the application's frame.
namespace MainFrame {

QWidget *window();
// The frame registers itself; nullptr when it goes.
void setWindow(QWidget *mainWindow);

} // namespace MainFrame
