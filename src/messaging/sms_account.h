#pragma once

#include <QString>

// The SMS account row of DXPT_WangLuoZhangHuXiangXi_SJB (kind "短信"); the
// password is kept scrambled with the SMS key because the gateway needs it back.
namespace SmsAccount {

inline const QString Kind = QStringLiteral("短信");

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

} // namespace SmsAccount
