#pragma once

#include "posting.h"

#include <QString>

#include <functional>
#include <optional>

namespace DocumentNumbers {

// The next free document number of a prefix ("XS", "XJ", ...), read inside
// the posting: prefix + the stamp of now, or of the first later second that
// no document header and no journal row holds yet. Nothing when the lookup failed.
std::optional<QString> next(Posting &posting, const QString &prefix);

// One booking step under a document number: false stops the posting (a routine
// rolled back and showed its message, or marked the posting failed).
using Step = std::function<bool(Posting &posting, const QString &number)>;

// Runs the step in one posting under the next free number and commits. A
// posting that lost its number to another workstation (a unique key failed,
// nothing committed) runs once more under the next free number.
PostingOutcome post(const QSqlDatabase &db, const QString &prefix, const Step &step);

// As post(), but keeps the number a window shows unless a header already holds
// it; then, and after every number lost to another workstation, the posting
// runs again under the next free number.
PostingOutcome postKeeping(const QSqlDatabase &db, const QString &prefix, const QString &shownNumber,
                           const Step &step);

} // namespace DocumentNumbers
