/*
 * Passes phone numbers between the program and CallDesk through keys in one INI file, opening a
 * fresh QSettings for each read or write. Writers store only dial characters. Readers take a value
 * and blank it in the file, so a number is handed over once. Most functions do nothing, or return
 * false or empty, when the file is absent; setSwitch writes without checking.
 */
#include "call_exchange.h"

#include "app_paths.h"
#include "messages.h"

#include <QFileInfo>
#include <QSettings>

namespace {

const QString CallerKey = QStringLiteral("DHJianShi/LaiDian");
const QString DialKey = QStringLiteral("DHJianShi/HaoMa");
const QString Section = QStringLiteral("DHJianShi/");

// Reads a key and empties it, so that each value is taken once.
QString takeValue(const QString &key)
{
    if (!CallExchange::exists())
        return {};
    QSettings settings(CallExchange::file(), QSettings::IniFormat);
    const QString value = settings.value(key).toString();
    if (value.isEmpty())
        return {};
    // The key is blanked rather than removed. The value is filtered again on the way out, so
    // characters typed into the file by hand are dropped.
    settings.setValue(key, QString());
    return CallExchange::dialCharacters(value);
}

} // namespace

namespace CallExchange {

QString file()
{
    return AppPaths::dataFile(QStringLiteral("QH_xtpz.ini"));
}

bool exists()
{
    return QFileInfo::exists(file());
}

QString dialCharacters(const QString &number)
{
    QString digits;
    // Keeps the allowed characters in order and drops the rest: "+86 (10) 1234-5" gives
    // "+861012345".
    for (const QChar c : number) {
        if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('*') || c == QLatin1Char('#')
            || c == QLatin1Char('+') || c == QLatin1Char(','))
            digits += c;
    }
    return digits;
}

QString takeCaller()
{
    return takeValue(CallerKey);
}

bool requestDial(const QString &number)
{
    if (!exists())
        return false;
    QSettings settings(file(), QSettings::IniFormat);
    settings.setValue(DialKey, dialCharacters(number.trimmed()));
    return true;
}

void askToDial(const QString &question, const QString &number)
{
    // A No answer returns before the file is checked, so the warning can only follow Yes.
    if (!Messages::ask(question))
        return;
    if (!requestDial(number))
        Messages::warning(QStringLiteral("配置文件不全或不存在"));
}

void announceCaller(const QString &number)
{
    if (!exists())
        return;
    QSettings settings(file(), QSettings::IniFormat);
    settings.setValue(CallerKey, dialCharacters(number));
}

QString takeDialRequest()
{
    return takeValue(DialKey);
}

bool switchValue(const QString &key)
{
    if (!exists())
        return false;
    // The comparison is exact and case-sensitive, so "true" or "1" reads as off.
    return QSettings(file(), QSettings::IniFormat).value(Section + key).toString() == QLatin1String("True");
}

void setSwitch(const QString &key, bool on)
{
    QSettings settings(file(), QSettings::IniFormat);
    settings.setValue(Section + key, on ? QStringLiteral("True") : QStringLiteral("False"));
}

} // namespace CallExchange
