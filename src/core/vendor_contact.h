#pragma once

#include <QPixmap>
#include <QString>

// The vendor's contact details shown by the login, exit, about and main
// windows. Each one is a setting in QHClient.ini (group "Vendor") with a
// neutral default, so that whoever supplies the program can put in their own.
struct VendorContact
{
    QString name;
    QString telephone;          // empty: not shown
    QString serviceTelephone;   // empty: not shown
    QString website;
    QString email;
    QString chat;               // an address the chat program or browser opens
    QString helpPage;

    static VendorContact current();

    // The licence agreement: the file named by Vendor/LicenceFile (relative to
    // the data folder), or the text that ships with the program.
    static QString licenceText();
    // The two QR pictures, or the files named by Vendor/OfficialAccountPicture
    // and Vendor/SalesPicture.
    static QPixmap officialAccountPicture();
    static QPixmap salesPicture();

    // The shortcut description: vendor, service number and website.
    QString description() const;

    void openWebsite() const;
    void openHelpPage() const;
    void openChat() const;
    void openEmail() const;
};
