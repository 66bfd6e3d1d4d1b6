/*
 * Builds a VendorContact from the "Vendor/" settings group and acts on its fields. Every value is
 * read through setting(), which trims it, so a setting of only spaces counts as empty. An empty
 * value is neither shown nor opened. File names in settings are taken as given when absolute and
 * resolved through the data folder otherwise.
 */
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
    // The key "Name" is read as "Vendor/Name". The fallback goes through the same trim as a stored
    // value.
    return AppSettings::value(QStringLiteral("Vendor/") + QLatin1String(key), fallback).toString().trimmed();
}

QString readText(const QString &path)
{
    QFile file(path);
    // A missing or unreadable file gives an empty string. licenceText reads that as "try the next
    // source".
    return file.open(QIODevice::ReadOnly | QIODevice::Text) ? QString::fromUtf8(file.readAll()) : QString();
}

QPixmap picture(const char *key)
{
    const QString file = setting(key);
    if (file.isEmpty())
        return {};
    // A relative name is looked up through AppPaths::dataFile. A file that does not load gives a
    // null QPixmap, the same as an empty setting.
    return QPixmap(QDir::isAbsolutePath(file) ? file : AppPaths::dataFile(file));
}

void openAddress(const QString &address)
{
    // fromUserInput also accepts a bare host name without a scheme and turns it into a web
    // address.
    if (!address.isEmpty())
        Messages::openExternally(QUrl::fromUserInput(address));
}

} // namespace

VendorContact VendorContact::current()
{
    VendorContact contact;
    // Only the name has a built-in default. A name stored as spaces still trims to empty.
    contact.name = setting("Name", QStringLiteral("青禾软件服务中心"));
    contact.telephone = setting("Telephone");
    contact.serviceTelephone = setting("ServiceTelephone");
    contact.website = setting("Website");
    contact.email = setting("Email");
    contact.chat = setting("Chat");
    contact.helpPage = setting("HelpPage");
    return contact;
}

bool VendorContact::reachable() const
{
    return !telephone.isEmpty() || !serviceTelephone.isEmpty() || !website.isEmpty() || !email.isEmpty()
           || !chat.isEmpty();
}

QString VendorContact::licenceText()
{
    const QString file = setting("LicenceFile");
    if (!file.isEmpty()) {
        // A configured file that reads as empty falls through to the built-in text, just as a
        // missing one does.
        const QString text = readText(QDir::isAbsolutePath(file) ? file : AppPaths::dataFile(file));
        if (!text.isEmpty())
            return text;
    }
    return readText(QStringLiteral(":/texts/licence.txt"));
}

QPixmap VendorContact::officialAccountPicture()
{
    return picture("OfficialAccountPicture");
}

QPixmap VendorContact::salesPicture()
{
    return picture("SalesPicture");
}

QString VendorContact::description() const
{
    QStringList parts{name};
    if (!serviceTelephone.isEmpty())
        parts << QStringLiteral("服务电话：") + serviceTelephone;
    parts << website;
    // Drops an empty name or website so the join leaves no doubled separators. With only a website
    // set, the result is that address alone.
    parts.removeAll(QString());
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
    // The e-mail address is prefixed with "mailto:" as it stands, without the guessing
    // fromUserInput does.
    if (!email.isEmpty())
        Messages::openExternally(QUrl(QStringLiteral("mailto:") + email));
}
