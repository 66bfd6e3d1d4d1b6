#include "database.h"
#include "exit_window.h"
#include "login_window.h"
#include "main_window.h"

#include <QApplication>
#include <QFont>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("QHClient"));
    QApplication::setOrganizationName(QStringLiteral("QingHe"));
    // Without an explicit CJK font the fallback depends on the user's locale.
    QApplication::setFont(QFont(QStringLiteral("Noto Sans CJK SC"), 10));

    // The long-lived objects, in this order: the main window must not touch the
    // database, which the data module opens afterwards.
    TQH mainWindow;
    THDengLu login(&mainWindow);
    mainWindow.setLoginWindow(&login);
    TTData data;
    data.DataModuleCreate();
    THTuiChu exitWindow(&mainWindow);

    mainWindow.showMaximized();
    return app.exec();
}
