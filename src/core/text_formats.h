#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

#include <functional>

// The program's fixed text forms of dates and times. Dates are stored as text,
// so date ranges compare as text only because every date has this one form.
namespace TextFormats {

inline constexpr const char *DateFormat = "yyyy-MM-dd";
inline constexpr const char *TimeFormat = "HH:mm:ss";
inline constexpr const char *DateTimeFormat = "yyyy-MM-dd HH:mm:ss";
// Document numbers and print stamps: "yyyyMMddHHmmss".
inline constexpr const char *StampFormat = "yyyyMMddHHmmss";

QString dateText(const QDate &date);
QString dateTimeText(const QDateTime &moment);

// The current moment, replaceable in tests.
QDateTime currentDateTime();
void setClock(std::function<QDateTime()> clock);

QString now();        // "yyyy-MM-dd HH:mm:ss"
QString today();      // "yyyy-MM-dd"
QString yearText();   // "yyyy"
QString monthText();  // "MM"
QString dayText();    // "dd"
QString stamp();      // "yyyyMMddHHmmss"
// A document number: two-letter prefix and the stamp, e.g. "XS20261214093000".
QString documentNumber(const QString &prefix);

// Sets the process-wide locale so that Qt's own widgets show the same forms.
void applyProcessFormats();

} // namespace TextFormats
