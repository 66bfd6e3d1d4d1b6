#include "application_end.h"

#include <QCoreApplication>
#include <QProcess>

namespace {

std::function<void()> &installedHandler()
{
    static std::function<void()> handler;
    return handler;
}

std::function<void()> &installedRestartHandler()
{
    static std::function<void()> handler;
    return handler;
}

bool &restarting()
{
    static bool requested = false;
    return requested;
}

} // namespace

namespace ApplicationEnd {

void request()
{
    if (installedHandler()) {
        installedHandler()();
        return;
    }
    // exit() rather than quit(): quit() would first ask every window to
    // close, and the main window answers a close with its exit question.
    QCoreApplication::exit(0);
}

void setHandler(std::function<void()> handler)
{
    installedHandler() = std::move(handler);
}

void requestRestart()
{
    restarting() = true;
    if (installedRestartHandler()) {
        installedRestartHandler()();
        return;
    }
    QProcess::startDetached(QCoreApplication::applicationFilePath(), QCoreApplication::arguments().mid(1));
    QCoreApplication::exit(0);
}

bool restartRequested()
{
    return restarting();
}

void setRestartHandler(std::function<void()> handler)
{
    installedRestartHandler() = std::move(handler);
}

} // namespace ApplicationEnd
