#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>

// Workstation settings kept in QHClient.ini under the data root. Keys that used
// to be built into the program live here with their old values as defaults.
namespace AppSettings {

QVariant value(const QString &key, const QVariant &fallback = {});
void setValue(const QString &key, const QVariant &value);

// The 8-byte key of the scrambled form for stored server credentials.
QByteArray passwordKey();
// The 8-byte key of the scrambled form for the SMS gateway account.
QByteArray smsKey();

// The SMS gateway's scheme, host and port ("Sms/GatewayUrl"), without a trailing slash.
QString smsGatewayUrl();

// This till's name in logs and on receipts ("Till/Name"); the host name until one is set.
QString tillName();

} // namespace AppSettings

// The receipt printer, the cash drawer behind it and the customer display of
// this workstation (QHClient.ini groups "ReceiptPrinter", "CashDrawer" and
// "CustomerDisplay"). A missing or unknown value reads as its default.
struct TillDevices
{
    enum class Connection { None, Device, Network, Cups };
    enum class Mode { Raster, Text };
    enum class Pin { Two, Five };

    // A roll's printable width: dots at 8 per millimetre and characters of 12 dots.
    struct Paper
    {
        QString id;        // "58", "80", "80-42"
        QString caption;
        int dots;
        int columns;
        int millimetres;   // the roll itself
    };
    static const QList<Paper> &papers();

    Connection connection = Connection::None;
    QString device = QStringLiteral("/dev/usb/lp0");
    QString host;
    int port = 9100;
    QString queue;
    QString paperId = QStringLiteral("80");
    Mode mode = Mode::Raster;
    bool cut = true;
    bool allTemplates = true;
    QStringList templates;       // with allTemplates off: the roll templates sent to the printer
    bool printWithoutAsking = false;
    int timeoutSeconds = 10;     // per receipt
    QString lpProgram = QStringLiteral("/usr/bin/lp");

    bool drawer = false;
    Pin pin = Pin::Two;
    int pulseMilliseconds = 100; // 50 to 250

    QString display;             // empty: none; WindowDisplay: a movable window; else a screen's name
    int thanksSeconds = 10;

    static inline const QString WindowDisplay = QStringLiteral("window");

    static TillDevices load();
    void save() const;

    const Paper &paper() const;
    bool printerSet() const { return connection != Connection::None; }
    bool drawerSet() const { return printerSet() && drawer; }
    // Whether a print of this template goes to the receipt printer.
    bool routes(const QString &templateName) const;
    // The printer as a reason names it: "192.168.1.50:9100", "/dev/usb/lp0", the queue.
    QString printerName() const;
};
