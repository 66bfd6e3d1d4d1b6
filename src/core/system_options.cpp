/*
 * Reads the first options row from the TTData local database and returns its three columns as
 * unparsed text.
 */
#include "system_options.h"

#include "database.h"

#include <QSqlQuery>

namespace SystemOptions {

std::optional<Stored> read()
{
    QSqlQuery query(TTData::instance().Bdata());
    if (!Sql::exec(query, QStringLiteral("SELECT C_BiaoTi,I_ShuLiang,C_PeiZhi1 FROM QH_XiTongPeiZhi_SJB "
                                         "ORDER BY ID LIMIT 1"))
        || !query.next())
        return std::nullopt;
    return Stored{query.value(0).toString(), query.value(1).toString(), query.value(2).toString()};
}

} // namespace SystemOptions
