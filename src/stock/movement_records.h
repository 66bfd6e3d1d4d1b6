#pragma once

#include "money.h"

#include <QList>
#include <QString>

#include <optional>

// One line of a stock movement, with the name, size and unit of its product
// (empty when the product is gone).
struct MovementLine
{
    QString code;
    QString name;
    QString size;
    QString unit;
    Money quantity;     // shown to the cent, as the amounts
    Money price;
    Money amount;
    QString description;
};

namespace MovementRecords {

// The lines of the document in the order they were written; nothing when
// they cannot be read.
std::optional<QList<MovementLine>> lines(const QString &number);

} // namespace MovementRecords
