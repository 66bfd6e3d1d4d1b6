#include "window_fit.h"

#include <QApplication>
#include <QEvent>
#include <QScreen>
#include <QWidget>

namespace {

bool fitted(const QWidget *widget)
{
    if (!widget->isWindow() || widget->isMaximized() || widget->isFullScreen())
        return false;
    const Qt::WindowType type = widget->windowType();
    return type == Qt::Window || type == Qt::Dialog || type == Qt::Tool;
}

// Before the window's own show handling, so that a dialog centres itself at its bounded size.
class Fitter final : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Show || !watched->isWidgetType())
            return false;
        auto *widget = static_cast<QWidget *>(watched);
        if (fitted(widget))
            widget->resize(widget->size().boundedTo(WindowFit::largestSize(widget)));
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
    const bool framed = !window->windowFlags().testFlag(Qt::FramelessWindowHint);
    return screen->availableGeometry().size() - (framed ? FrameAllowance : QSize());
}

void install()
{
    qApp->installEventFilter(new Fitter(qApp));
}

} // namespace WindowFit
