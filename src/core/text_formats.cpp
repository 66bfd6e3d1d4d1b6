/*
 * Formats dates and times in the program's fixed text forms. Every reader of the current moment
 * goes through currentDateTime, which uses the function set by setClock while one is set. Setting
 * an empty function brings back the system clock.
 */
#include "text_formats.h"

#include <QLocale>

namespace {

std::function<QDateTime()> &replacementClock()
{
    // A single function object shared by the whole process; an empty one means the real clock is
    // used.
    static std::function<QDateTime()> current;
    return current;
}

} // namespace

namespace TextFormats {

QString dateText(const QDate &date)
{
    return date.toString(QLatin1String(DateFormat));
}

QString dateTimeText(const QDateTime &moment)
{
    return moment.toString(QLatin1String(DateTimeFormat));
}

QDateTime currentDateTime()
{
    return replacementClock() ? replacementClock()() : QDateTime::currentDateTime();
}

void setClock(std::function<QDateTime()> replacement)
{
    replacementClock() = std::move(replacement);
}

QString now()
{
    return dateTimeText(currentDateTime());
}

QString today()
{
    return dateText(currentDateTime().date());
}

QString yearText()
{
    return currentDateTime().toString(QStringLiteral("yyyy"));
}

QString monthText()
{
    return currentDateTime().toString(QStringLiteral("MM"));
}

QString dayText()
{
    return currentDateTime().toString(QStringLiteral("dd"));
}

QString stamp()
{
    return currentDateTime().toString(QLatin1String(StampFormat));
}

QString documentNumber(const QString &prefix)
{
    return prefix + stamp();
}

void applyProcessFormats()
{
    // Only QLocale objects created after this call take the new default.
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
}

} // namespace TextFormats
