#pragma once

#include <QString>

#include <optional>

namespace MemberLookup {

// The member number whose card, number or mobile is the typed text (one kept,
// indexed statement); empty when there is none, nothing when the query failed.
std::optional<QString> byCardNumberOrMobile(const QString &typed);

} // namespace MemberLookup
