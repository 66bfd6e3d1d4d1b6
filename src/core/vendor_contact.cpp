#include "vendor_contact.h"

#include "app_paths.h"
#include "app_settings.h"
#include "messages.h"

#include <QDir>
#include <QFile>
#include <QUrl>

namespace {

QString setting(const char *key, const QString &fallback = {})
{
    return AppSettings::value(QStringLiteral("Vendor/") + QLatin1String(key), fallback).toString().trimmed();
}

QString readText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly | QIODevice::Text) ? QString::fromUtf8(file.readAll()) : QString();
}

QPixmap picture(const char *key, const QString &shipped)
{
    const QString file = setting(key);
    if (!file.isEmpty()) {
        const QPixmap chosen(QDir::isAbsolutePath(file) ? file : AppPaths::dataFile(file));
        if (!chosen.isNull())
            return chosen;
    }
    return QPixmap(shipped);
}

void openAddress(const QString &address)
{
    if (!address.isEmpty())
        Messages::openExternally(QUrl::fromUserInput(address));
}

} // namespace

VendorContact VendorContact::current()
{
    VendorContact contact;
    contact.name = setting("Name", QStringLiteral("青禾软件服务中心"));
    contact.telephone = setting("Telephone");
    contact.serviceTelephone = setting("ServiceTelephone");
    contact.website = setting("Website", QStringLiteral("https://www.example.com/"));
    contact.email = setting("Email", QStringLiteral("service@example.com"));
    contact.chat = setting("Chat", QStringLiteral("https://www.example.com/contact"));
    contact.helpPage = setting("HelpPage", QStringLiteral("https://www.example.com/help"));
    return contact;
}

QString VendorContact::licenceText()
{
    const QString file = setting("LicenceFile");
    if (!file.isEmpty()) {
        const QString text = readText(QDir::isAbsolutePath(file) ? file : AppPaths::dataFile(file));
        if (!text.isEmpty())
            return text;
    }
    return readText(QStringLiteral(":/texts/licence.txt"));
}

QPixmap VendorContact::officialAccountPicture()
{
    return picture("OfficialAccountPicture", QStringLiteral(":/pictures/qr_official.png"));
}

QPixmap VendorContact::salesPicture()
{
    return picture("SalesPicture", QStringLiteral(":/pictures/qr_sales.png"));
}

QString VendorContact::description() const
{
    QStringList parts{name};
    if (!serviceTelephone.isEmpty())
        parts << QStringLiteral("服务电话：") + serviceTelephone;
    parts << website;
    return parts.join(QStringLiteral("  "));
}

void VendorContact::openWebsite() const
{
    openAddress(website);
}

void VendorContact::openHelpPage() const
{
    openAddress(helpPage);
}

void VendorContact::openChat() const
{
    openAddress(chat);
}

void VendorContact::openEmail() const
{
    if (!email.isEmpty())
        Messages::openExternally(QUrl(QStringLiteral("mailto:") + email));
}
