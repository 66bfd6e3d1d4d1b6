/*
 * Reads and writes QHClient.ini under the data root, opening a fresh QSettings for every call, so
 * each value comes straight from the file and each change is written when that object is
 * destroyed. TillDevices maps its fields to three INI groups: load() starts from the struct's
 * defaults and clamps several values into range, while save() writes every field back, so keys
 * that were missing appear after the first save. Connections are stored as short text ids through
 * a single table used in both directions.
 */
#include "app_settings.h"

#include "app_paths.h"

#include <QSettings>
#include <QSysInfo>

#include <algorithm>

namespace {

QSettings settingsFile()
{
    // Returned by value through guaranteed copy elision, since QSettings cannot be copied.
    return QSettings(AppPaths::dataFile("QHClient.ini"), QSettings::IniFormat);
}

// A key setting is 16 hexadecimal digits; anything else falls back to the default.
QByteArray keySetting(const QString &name, const QByteArray &fallback)
{
    // Sixteen hexadecimal digits give 8 bytes; a missing, shorter or longer value yields another
    // size and the fallback.
    const QByteArray key = QByteArray::fromHex(AppSettings::value(name).toString().toLatin1());
    return key.size() == 8 ? key : fallback;
}

} // namespace

namespace AppSettings {

QVariant value(const QString &key, const QVariant &fallback)
{
    return settingsFile().value(key, fallback);
}

void setValue(const QString &key, const QVariant &value)
{
    QSettings settings = settingsFile();
    // The value reaches the file when this QSettings is destroyed at the end of the function.
    settings.setValue(key, value);
}

QByteArray passwordKey()
{
    return keySetting("Security/PasswordKey", QByteArrayLiteral("\x51\x48\x6D\x79\x32\x30\x31\x38"));
}

QByteArray smsKey()
{
    return keySetting("Security/SmsKey", QByteArrayLiteral("\x44\x58\x70\x74\x39\x31\x5A\x48"));
}

QString smsGatewayUrl()
{
    QString url = value("Sms/GatewayUrl", QStringLiteral("http://sms.example.com")).toString().trimmed();
    // Every trailing slash is removed, so a value ending in "//" loses both.
    while (url.endsWith(u'/'))
        url.chop(1);
    return url;
}

} // namespace AppSettings

namespace AppSettings {

QString tillName()
{
    const QString name = value("Till/Name").toString().trimmed();
    // A blank or whitespace-only name falls back to the host name.
    return name.isEmpty() ? QSysInfo::machineHostName() : name;
}

} // namespace AppSettings

namespace {

// The first entry is also the id written for a connection missing from the table.
const QList<std::pair<TillDevices::Connection, QString>> ConnectionIds{{TillDevices::Connection::None, "none"},
                                                                      {TillDevices::Connection::Device, "device"},
                                                                      {TillDevices::Connection::Network, "network"},
                                                                      {TillDevices::Connection::Cups, "cups"}};

TillDevices::Connection connectionFrom(const QString &id)
{
    for (const auto &[connection, name] : ConnectionIds) {
        if (name == id)
            return connection;
    }
    // Missing or unknown ids read as no printer.
    return TillDevices::Connection::None;
}

QString connectionId(TillDevices::Connection connection)
{
    for (const auto &[each, name] : ConnectionIds) {
        if (each == connection)
            return name;
    }
    return ConnectionIds.first().second;
}

} // namespace

const QList<TillDevices::Paper> &TillDevices::papers()
{
    // Dots are the printable width at 8 per millimetre and columns are dots divided by 12: 384/12
    // = 32, 576/12 = 48, and 512/12 rounds down to 42.
    static const QList<Paper> list{{"58", QStringLiteral("58毫米（每行32字）"), 384, 32, 58},
                                   {"80", QStringLiteral("80毫米（每行48字）"), 576, 48, 80},
                                   {"80-42", QStringLiteral("80毫米（每行42字）"), 512, 42, 80}};
    return list;
}

TillDevices TillDevices::load()
{
    QSettings s = settingsFile();
    TillDevices d;
    s.beginGroup("ReceiptPrinter");
    d.connection = connectionFrom(s.value("Connection").toString());
    d.device = s.value("Device", d.device).toString();
    d.host = s.value("Host").toString().trimmed();
    d.port = s.value("Port", d.port).toInt();
    d.queue = s.value("Queue").toString().trimmed();
    d.paperId = s.value("Paper", d.paperId).toString();
    // Any value other than "text", including none, reads as raster.
    d.mode = s.value("Mode").toString() == QLatin1String("text") ? Mode::Text : Mode::Raster;
    d.cut = s.value("Cut", d.cut).toBool();
    d.allTemplates = s.value("AllTemplates", d.allTemplates).toBool();
    d.templates = s.value("Templates").toStringList();
    d.printWithoutAsking = s.value("PrintWithoutAsking", d.printWithoutAsking).toBool();
    // At least one second, so 0 or a negative value reads as 1.
    d.timeoutSeconds = std::max(1, s.value("TimeoutSeconds", d.timeoutSeconds).toInt());
    d.lpProgram = s.value("LpProgram", d.lpProgram).toString();
    s.endGroup();
    s.beginGroup("CashDrawer");
    d.drawer = s.value("Enabled", d.drawer).toBool();
    // Only 5 selects pin five; any other value selects pin two.
    d.pin = s.value("Pin", 2).toInt() == 5 ? Pin::Five : Pin::Two;
    // Held to 50 to 250 ms, e.g. 400 reads as 250; save() does not clamp, but the next load()
    // does.
    d.pulseMilliseconds = std::clamp(s.value("PulseMilliseconds", d.pulseMilliseconds).toInt(), 50, 250);
    s.endGroup();
    s.beginGroup("CustomerDisplay");
    d.display = s.value("Screen").toString();
    d.thanksSeconds = std::max(1, s.value("ThanksSeconds", d.thanksSeconds).toInt());
    s.endGroup();
    return d;
}

void TillDevices::save() const
{
    QSettings s = settingsFile();
    s.beginGroup("ReceiptPrinter");
    s.setValue("Connection", connectionId(connection));
    s.setValue("Device", device);
    s.setValue("Host", host);
    s.setValue("Port", port);
    s.setValue("Queue", queue);
    s.setValue("Paper", paperId);
    s.setValue("Mode", mode == Mode::Text ? "text" : "raster");
    s.setValue("Cut", cut);
    s.setValue("AllTemplates", allTemplates);
    s.setValue("Templates", templates);
    s.setValue("PrintWithoutAsking", printWithoutAsking);
    s.setValue("TimeoutSeconds", timeoutSeconds);
    s.setValue("LpProgram", lpProgram);
    s.endGroup();
    s.beginGroup("CashDrawer");
    s.setValue("Enabled", drawer);
    s.setValue("Pin", pin == Pin::Five ? 5 : 2);
    s.setValue("PulseMilliseconds", pulseMilliseconds);
    s.endGroup();
    s.beginGroup("CustomerDisplay");
    s.setValue("Screen", display);
    s.setValue("ThanksSeconds", thanksSeconds);
    s.endGroup();
}

const TillDevices::Paper &TillDevices::paper() const
{
    const auto &all = papers();
    const auto found = std::find_if(all.begin(), all.end(), [this](const Paper &p) { return p.id == paperId; });
    // An unknown paper id falls back to the second entry, the 80 mm roll with 48 columns.
    return found == all.end() ? all.at(1) : *found;
}

bool TillDevices::routes(const QString &templateName) const
{
    // Never routes without a printer; the template name is trimmed, then matched exactly and
    // case-sensitively against the stored list.
    return printerSet() && (allTemplates || templates.contains(templateName.trimmed()));
}

QString TillDevices::printerName() const
{
    switch (connection) {
    case Connection::Device:
        return device;
    case Connection::Network:
        // E.g. host "printer" with port 9100 gives "printer:9100".
        return host + QLatin1Char(':') + QString::number(port);
    case Connection::Cups:
        return queue;
    case Connection::None:
        break;
    }
    // No printer gives an empty name.
    return {};
}
