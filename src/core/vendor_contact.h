#pragma once

#include <QPixmap>
#include <QString>

// The vendor's contact details shown by the login, exit, about and main
// windows. Each one is a setting in QHClient.ini (group "Vendor"), so that
// whoever supplies the program can put in their own; an empty one is not shown.
struct VendorContact
{
    QString name;
    QString telephone;
    QString serviceTelephone;
    QString website;
    QString email;
    QString chat;               // an address the chat program or browser opens
    QString helpPage;

    static VendorContact current();
    // False when no telephone, address or e-mail is configured: the windows
    // then show no contact lines and no codes.
    bool reachable() const;

    // The licence agreement: the file named by Vendor/LicenceFile (relative to
    // the data folder), or the text that ships with the program.
    static QString licenceText();
    // The two QR pictures from the files named by Vendor/OfficialAccountPicture
    // and Vendor/SalesPicture; null when not configured or unreadable.
    static QPixmap officialAccountPicture();
    static QPixmap salesPicture();

    // The shortcut description: vendor, service number and website, as far as known.
    QString description() const;

    void openWebsite() const;
    void openHelpPage() const;
    void openChat() const;
    void openEmail() const;
};
