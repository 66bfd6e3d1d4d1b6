#pragma once

#include <QHash>
#include <QObject>

#include <functional>

class QWidget;

// Enter in a control of a window moves the focus to the next control, as
// Tab does; a control may run an action of its own on Enter instead.
// Installs itself on the controls the window holds when it is created.
class EnterAsTab : public QObject
{
    Q_OBJECT

public:
    explicit EnterAsTab(QWidget *window);

    void setAction(QWidget *control, std::function<void()> action);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    const std::function<void()> *actionFor(QWidget *control) const;
    void focusNextAfter(QWidget *control) const;

    QWidget *m_window;
    QHash<const QWidget *, std::function<void()>> m_actions;
};
