#include "call_exchange.h"

#include "app_paths.h"

#include <QFileInfo>
#include <QSettings>

namespace {

const QString CallerKey = QStringLiteral("DHJianShi/LaiDian");
const QString DialKey = QStringLiteral("DHJianShi/HaoMa");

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
    for (const QChar c : number) {
        if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('*') || c == QLatin1Char('#')
            || c == QLatin1Char('+'))
            digits += c;
    }
    return digits;
}

QString takeCaller()
{
    if (!exists())
        return {};
    QSettings settings(file(), QSettings::IniFormat);
    const QString number = settings.value(CallerKey).toString();
    if (number.isEmpty())
        return {};
    settings.setValue(CallerKey, QString());
    return dialCharacters(number);
}

bool requestDial(const QString &number)
{
    if (!exists())
        return false;
    QSettings settings(file(), QSettings::IniFormat);
    settings.setValue(DialKey, dialCharacters(number.trimmed()));
    return true;
}

} // namespace CallExchange
