#pragma once

#include <QLabel>

// The first page: the welcome picture, whose four cards open the windows
// they show, as the menu entries of the same names do.
class WelcomePage : public QLabel
{
    Q_OBJECT

public:
    explicit WelcomePage(QWidget *parent = nullptr);

    // The menu entry of the card under a point of the page, if any.
    QString cardAt(const QPoint &point) const;

Q_SIGNALS:
    void cardClicked(const QString &menuEntry);

protected:
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
};
