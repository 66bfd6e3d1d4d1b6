#pragma once

#include <QString>

#include <optional>

// The options this workstation keeps in its local settings database.
namespace SystemOptions {

// The texts as stored: the caption, the rows per page and whether lists are coloured.
struct Stored
{
    QString title;
    QString rowsPerPage;
    QString colours;
};
// The first options row; nothing when there is none or it cannot be read.
std::optional<Stored> read();

} // namespace SystemOptions
