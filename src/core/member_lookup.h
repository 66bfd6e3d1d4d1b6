#pragma once

#include <QString>

#include <optional>

namespace MemberLookup {

// The member number whose card, number or mobile is the typed text (one kept,
// indexed statement); empty when there is none, nothing when the query failed.
std::optional<QString> byCardNumberOrMobile(const QString &typed);

// The member a call comes from, as the main window announces it.
struct Caller
{
    QString name;
    QString contact;
};
// The first member whose telephone, fax or mobile is the number: an empty
// inner value when there is none, nothing when the query failed.
std::optional<std::optional<Caller>> callerByPhone(const QString &number);

} // namespace MemberLookup
