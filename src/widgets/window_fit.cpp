#include "window_fit.h"

#include <QApplication>
#include <QEvent>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace {

bool fitted(const QWidget *widget)
{
    if (!widget->isWindow() || widget->isMaximized() || widget->isFullScreen())
        return false;
    const Qt::WindowType type = widget->windowType();
    return type == Qt::Window || type == Qt::Dialog || type == Qt::Tool;
}

QSize frameAllowance(const QWidget *window)
{
    return window->windowFlags().testFlag(Qt::FramelessWindowHint) ? QSize() : WindowFit::FrameAllowance;
}

// Shown, a window is bounded before its own show handling, so that a dialog
// centres itself at its bounded size; grown later (a panel opening in it),
// it moves back onto the screen.
class Fitter final : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const bool shown = event->type() == QEvent::Show;
        if ((!shown && event->type() != QEvent::Resize) || !watched->isWidgetType())
            return false;
        auto *widget = static_cast<QWidget *>(watched);
        if (!fitted(widget))
            return false;
        if (shown)
            widget->resize(widget->size().boundedTo(WindowFit::largestSize(widget)));
        else if (widget->isVisible())
            WindowFit::keepOnScreen(widget);
        return false;
    }
};

} // namespace

namespace WindowFit {

QSize largestSize(const QWidget *window)
{
    const QScreen *screen = window->screen();
    if (!screen)
        return {QWIDGETSIZE_MAX, QWIDGETSIZE_MAX};
    return screen->availableGeometry().size() - frameAllowance(window);
}

void keepOnScreen(QWidget *window)
{
    const QScreen *screen = window->screen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    // pos() is where the frame starts; its size is the window's and the allowance.
    const QRect frame(window->pos(), window->size() + frameAllowance(window));
    QPoint moved = frame.topLeft();
    moved.setX(std::max(area.left(), std::min(frame.left(), area.right() + 1 - frame.width())));
    moved.setY(std::max(area.top(), std::min(frame.top(), area.bottom() + 1 - frame.height())));
    if (moved != frame.topLeft())
        window->move(moved);
}

void install()
{
    qApp->installEventFilter(new Fitter(qApp));
}

} // namespace WindowFit
