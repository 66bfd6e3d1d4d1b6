#include "main_frame.h"

#include <QPointer>
#include <QWidget>

namespace {

QPointer<QWidget> &registered()
{
    static QPointer<QWidget> mainWindow;
    return mainWindow;
}

} // namespace

namespace MainFrame {

QWidget *window()
{
    return registered();
}

void setWindow(QWidget *mainWindow)
{
    registered() = mainWindow;
}

} // namespace MainFrame
