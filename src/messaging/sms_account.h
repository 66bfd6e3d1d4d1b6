#pragma once

#include <QString>

// The SMS account row of DXPT_WangLuoZhangHuXiangXi_SJB (kind "短信"); the
// password is kept scrambled with the SMS key because the gateway needs it back.
namespace SmsAccount {

inline const QString Kind = QStringLiteral("短信");
// The account window's name, under which its changes are logged.
inline const QString WindowName = QStringLiteral("通信账户配置");

QString scramble(const QString &password);
QString unscramble(const QString &stored);

// The account name and the unscrambled password; found is false without a row.
struct Credentials
{
    bool found = false;
    QString account;
    QString password;
};

// False when the query failed.
bool read(Credentials &credentials);

// The whole row as the account window shows it; the fields empty without a row.
struct Details
{
    bool found = false;
    QString account;
    QString password;   // unscrambled
    QString name;
    QString contact;
    QString telephone;
    QString mobile;
    QString qq;
    QString mail;
    QString description;
};

// False when the query failed.
bool read(Details &details);
// Each writes the row and its log entry in one transaction; false when nothing was stored.
bool add(const Details &details);
// An empty password keeps the stored one.
bool update(const Details &details);
// The password the gateway took; the log names the account.
bool storePassword(const QString &password, const QString &account);

} // namespace SmsAccount
