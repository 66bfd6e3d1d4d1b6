#pragma once

#include <QSize>

class QWidget;

// Every window the program shows fits the free area of its screen, its frame
// included: a window asking for more (a print preview, the template designer)
// opens smaller instead of losing its bottom edge below the screen.
namespace WindowFit {

// What a window manager adds around a framed window: a title bar of about
// 30 px and a few px of border on each side.
inline constexpr QSize FrameAllowance(12, 40);

// The largest size the window may take on its screen.
QSize largestSize(const QWidget *window);
// Moves the window, frame allowance included, inside its screen's free area
// as far as it fits.
void keepOnScreen(QWidget *window);
// From now on, every window shown is first bounded to its largest size, and
// a shown window that grows is kept on its screen; maximised and full-screen
// windows are the window manager's.
void install();

} // namespace WindowFit
