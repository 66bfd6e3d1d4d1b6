#pragma once

#include <QByteArray>
#include <QString>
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

} // namespace AppSettings
