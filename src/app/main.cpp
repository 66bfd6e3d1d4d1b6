#include "areas.h"
#include "command_line.h"
#include "database.h"
#include "exit_window.h"
#include "login_window.h"
#include "main_window.h"
#include "message_boxes.h"
#include "window_fit.h"

#include <QApplication>
#include <QFont>
#include <QLibraryInfo>
#include <QScreen>
#include <QTranslator>

int main(int argc, char *argv[])
{
    if (const std::optional<int> ended = handleCommandLine(argc, argv))
        return *ended;
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("QHClient"));
    QApplication::setOrganizationName(QStringLiteral("QingHe"));
    // Without an explicit CJK font the fallback depends on the user's locale.
    QApplication::setFont(QFont(QStringLiteral("Noto Sans CJK SC"), 10));
    installMessageBoxes();
    WindowFit::install();
    registerAreas();
    // Qt's own buttons and dialogs ("是"/"否", file and print dialogs) in Chinese.
    QTranslator qtTexts;
    if (qtTexts.load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTexts);

    // The long-lived objects, in this order: the main window must not touch the
    // database, which the data module opens afterwards.
    TQH mainWindow;
    THDengLu login(&mainWindow);
    mainWindow.setLoginWindow(&login);
    TTData data;
    data.DataModuleCreate();
    THTuiChu exitWindow(&mainWindow);
    mainWindow.setExitWindow(&exitWindow);

    // Without a window manager "maximised" means nothing; start at screen size.
    mainWindow.resize(QGuiApplication::primaryScreen()->availableSize());
    mainWindow.showMaximized();
    const int code = app.exec();
    mainWindow.backUpAtClose();
    return code;
}
