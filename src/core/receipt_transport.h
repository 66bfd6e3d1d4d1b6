#pragma once

#include "app_settings.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QString>

// Getting bytes to the receipt printer by the set connection, blocking until
// they are out or the deadline passes. Runs on the printer's worker thread,
// never on the GUI thread.
namespace ReceiptTransport {

inline constexpr int ConnectMilliseconds = 2000;
inline constexpr int StatusMilliseconds = 300;

struct Sent
{
    bool ok = false;
    QString reason;            // why not, for the cashier
    QString warning;           // sent, with something to tell: "打印纸即将用完"
    bool unreachable = false;  // the printer could not be reached at all

    static Sent failed(const QString &reason, bool unreachable = false) { return {false, reason, {}, unreachable}; }
};

// Device file: opened without waiting, its status read on a USB printer,
// written to the deadline. Network: connected within 2 s, its status asked
// and awaited 300 ms (a printer that does not answer is printed to anyway),
// written, and held until it has taken the last byte. CUPS: the lp program
// with the raw option, the bytes on its standard input.
Sent send(const TillDevices &devices, const QByteArray &bytes, QDeadlineTimer deadline);

} // namespace ReceiptTransport
