#pragma once

#include "app_settings.h"

#include <QByteArray>
#include <QImage>
#include <QStringList>

#include <functional>

// What the settings window needs from the printing module, which lays
// receipts out and which the engine cannot reach: the roll templates a shop
// can send to the receipt printer, and the test page. The printing module
// installs them, as it installs the print window behind SW_DaYin.
namespace ReceiptLayouts {

struct Handlers
{
    std::function<QStringList()> rollTemplates;
    // The test page as the printer prints it, and its bytes for the printer.
    std::function<QImage(const TillDevices &devices)> testPage;
    std::function<QByteArray(const TillDevices &devices)> testPageBytes;
};

void install(Handlers handlers);
// Empty, null or nothing while no printing module is installed.
QStringList rollTemplates();
QImage testPage(const TillDevices &devices);
QByteArray testPageBytes(const TillDevices &devices);

} // namespace ReceiptLayouts
