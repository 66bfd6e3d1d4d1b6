#include "app_settings.h"

#include "app_paths.h"

#include <QSettings>

namespace {

QSettings settingsFile()
{
    return QSettings(AppPaths::dataFile("QHClient.ini"), QSettings::IniFormat);
}

// A key setting is 16 hexadecimal digits; anything else falls back to the default.
QByteArray keySetting(const QString &name, const QByteArray &fallback)
{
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
    while (url.endsWith(u'/'))
        url.chop(1);
    return url;
}

} // namespace AppSettings
