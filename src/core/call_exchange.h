#pragma once

#include <QString>

// The numbers the program and the telephony module CallDesk pass to each
// other, in section [DHJianShi] of QH_xtpz.ini in the data folder. The file
// is part of an installation with a telephone line; without it the exchange
// is off.
namespace CallExchange {

QString file();
bool exists();
// Only the characters a telephone line can dial: digits, "*", "#", "+" and
// "," (a one-second pause). Numbers reach file names and the line only in this form.
QString dialCharacters(const QString &number);
// The number of the last incoming call (dial characters only), emptied in the
// file so that each call is taken once; empty when there is none.
QString takeCaller();
// Asks CallDesk to dial the number; false when the file is missing.
bool requestDial(const QString &number);
// The lists' "拨打": after Yes to the question, asks CallDesk to dial the
// number; "配置文件不全或不存在" when the file is missing.
void askToDial(const QString &question, const QString &number);

// CallDesk's side. Tells the program about a caller; nothing without the file.
void announceCaller(const QString &number);
// The number the program asked to dial (dial characters only), emptied in the
// file; empty when there is none or the file is missing.
QString takeDialRequest();

// CallDesk's two switches: "LuYin" records every call, "ZuiZiaoHua" starts small.
inline const QString RecordSwitch = QStringLiteral("LuYin");
inline const QString SmallSwitch = QStringLiteral("ZuiZiaoHua");
// True exactly when the key holds "True"; false without the file.
bool switchValue(const QString &key);
// Writes "True" or "False", creating the file when it is missing.
void setSwitch(const QString &key, bool on);

} // namespace CallExchange
