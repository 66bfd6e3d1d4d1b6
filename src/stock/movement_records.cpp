/*
 * Reads a document's lines through StockDocuments::documentLines on the Adata connection and maps
 * each record, by column position, into a MovementLine.
 */
#include "movement_records.h"

#include "database.h"
#include "stock_documents.h"

namespace MovementRecords {

std::optional<QList<MovementLine>> lines(const QString &number)
{
    const std::optional<QList<QSqlRecord>> rows = StockDocuments::documentLines(TTData::instance().Adata(), number);
    if (!rows)
        return std::nullopt;
    QList<MovementLine> lines;
    for (const QSqlRecord &row : *rows) {
        // A money column Money::fromSql cannot read becomes a default Money; column 7 is not
        // taken, and column 8 gives the description.
        const auto money = [&row](int column) { return Money::fromSql(row.value(column)).value_or(Money()); };
        lines.append({row.value(0).toString(), row.value(1).toString(), row.value(2).toString(),
                      row.value(3).toString(), money(4), money(5), money(6), row.value(8).toString()});
    }
    return lines;
}

} // namespace MovementRecords
