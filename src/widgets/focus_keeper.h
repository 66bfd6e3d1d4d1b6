#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

// Keeps a window that only shows something beside the till (a notice, the
// customer display) from ever taking the keyboard: it shows without
// activating, does not accept the focus, and where a platform activates it
// anyway the activation goes straight back to the window and control that
// had it, so the next scan reaches the till.
class FocusKeeper : public QObject
{
    Q_OBJECT

public:
    // Sets the window's flags and watches it; the keeper lives as its child.
    static void apply(QWidget *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit FocusKeeper(QWidget *window);
    void remember(QWidget *old, QWidget *now);
    void giveBack();

    QWidget *m_window;
    QPointer<QWidget> m_lastFocus;
};
