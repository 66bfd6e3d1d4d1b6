/*
 * Gives a borderless window rounded corners, drag-to-move and a timed fade-out. Each effect
 * attaches a helper QObject to the widget it serves, or starts an animation parented to it. The
 * effect then lives and dies with that widget, and callers keep no handle. Dragger and RoundMask
 * work through event filters that return false, so the watched widget still gets every event.
 */
#include "frameless_window.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QRegion>
#include <QTimer>
#include <QWidget>

namespace {

class Dragger final : public QObject
{
public:
    // Parented to the handle, so the filter is deleted along with it; one Dragger per call, and a
    // second call on the same handle stacks a second filter.
    explicit Dragger(QWidget *handle) : QObject(handle) { handle->installEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        QWidget *window = static_cast<QWidget *>(watched)->window();
        if (event->type() == QEvent::MouseButtonPress) {
            auto *mouse = static_cast<QMouseEvent *>(event);
            // A press with any other button cancels a drag, so only a left press followed by moves
            // drags.
            m_dragging = mouse->button() == Qt::LeftButton;
            // The offset is the cursor's distance from the frame's top-left. Example: press at
            // global (500,300) on a window framed at (400,250) gives (100,50), and moving to
            // (600,320) then places the frame at (500,270).
            m_offset = mouse->globalPosition().toPoint() - window->frameGeometry().topLeft();
        } else if (event->type() == QEvent::MouseMove && m_dragging) {
            window->move(static_cast<QMouseEvent *>(event)->globalPosition().toPoint() - m_offset);
        } else if (event->type() == QEvent::MouseButtonRelease) {
            m_dragging = false;
        }
        return false;
    }

private:
    bool m_dragging = false;
    QPoint m_offset;
};

class RoundMask final : public QObject
{
public:
    RoundMask(QWidget *window, int radius) : QObject(window), m_radius(radius)
    {
        window->installEventFilter(this);
        apply(window);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The mask is rebuilt on every resize, because it is cut from the window's current rect.
        if (event->type() == QEvent::Resize)
            apply(static_cast<QWidget *>(watched));
        return false;
    }

private:
    void apply(QWidget *window) const
    {
        QPainterPath path;
        path.addRoundedRect(window->rect(), m_radius, m_radius);
        // The rounded path is flattened to an integer polygon, since QRegion takes no curves.
        window->setMask(QRegion(path.toFillPolygon().toPolygon()));
    }

    int m_radius;
};

} // namespace

namespace FramelessWindow {

void makeRounded(QWidget *window, int radius)
{
    // Setting this flag on a window that is already shown hides it until show() is called again.
    window->setWindowFlag(Qt::FramelessWindowHint);
    new RoundMask(window, radius);
}

void dragBy(QWidget *handle)
{
    new Dragger(handle);
}

void fadeOut(QWidget *window, int milliseconds, std::function<void()> done)
{
    // Without window opacity (offscreen) the window just stays for the time.
    if (QGuiApplication::platformName() == QLatin1String("offscreen")) {
        // The timer's context is the window, so done never runs if the window is destroyed first.
        QTimer::singleShot(milliseconds, window, std::move(done));
        return;
    }
    // Parented to the window and deleted when it stops, so nothing else owns the animation.
    auto *fade = new QPropertyAnimation(window, "windowOpacity", window);
    fade->setDuration(milliseconds);
    fade->setStartValue(1.0);
    fade->setEndValue(0.0);
    // done runs before the opacity returns to 1.0, so a window hidden or closed inside done does
    // not flash back at full opacity.
    QObject::connect(fade, &QPropertyAnimation::finished, window, [window, done = std::move(done)] {
        done();
        window->setWindowOpacity(1.0);
    });
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

} // namespace FramelessWindow
