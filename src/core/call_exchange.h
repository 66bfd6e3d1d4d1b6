#pragma once

#include <QString>

// The numbers the program and the telephony module CallDesk pass to each
// other, in section [DHJianShi] of QH_xtpz.ini in the data folder. The file
// is part of an installation with a telephone line; without it the exchange
// is off.
namespace CallExchange {

QString file();
bool exists();
// Only the characters a telephone line can dial: digits, "*", "#" and "+".
QString dialCharacters(const QString &number);
// The number of the last incoming call (dial characters only), emptied in the
// file so that each call is taken once; empty when there is none.
QString takeCaller();
// Asks CallDesk to dial the number; false when the file is missing.
bool requestDial(const QString &number);

} // namespace CallExchange
