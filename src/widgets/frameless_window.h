#pragma once

#include <functional>

class QWidget;

// The borderless windows (login, exit): rounded corners, dragged by their
// background picture, faded out when they close.
namespace FramelessWindow {

void makeRounded(QWidget *window, int radius);
// Pressing the left mouse button on handle and moving drags handle's window.
void dragBy(QWidget *handle);
// Fades the window out over the given time, then runs done and restores the
// opacity, so that the window can be shown again later.
void fadeOut(QWidget *window, int milliseconds, std::function<void()> done);

} // namespace FramelessWindow
