#include "application_end.h"

#include <QCoreApplication>

namespace {

std::function<void()> &installedHandler()
{
    static std::function<void()> handler;
    return handler;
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

} // namespace ApplicationEnd
