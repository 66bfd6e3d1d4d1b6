/*
 * Holds the handlers a printing module installs and forwards each call to them, answering with an
 * empty value for any handler that is not set.
 */
#include "receipt_layouts.h"

namespace ReceiptLayouts {

namespace {

Handlers &installed()
{
    // There is one set per process, and a later install replaces the whole set.
    static Handlers handlers;
    return handlers;
}

} // namespace

void install(Handlers handlers)
{
    installed() = std::move(handlers);
}

QStringList rollTemplates()
{
    return installed().rollTemplates ? installed().rollTemplates() : QStringList();
}

QImage testPage(const TillDevices &devices)
{
    return installed().testPage ? installed().testPage(devices) : QImage();
}

QByteArray testPageBytes(const TillDevices &devices)
{
    return installed().testPageBytes ? installed().testPageBytes(devices) : QByteArray();
}

} // namespace ReceiptLayouts
