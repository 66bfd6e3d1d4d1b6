#pragma once

#include "report_template.h"

#include <functional>

// The columns of a list sized for the values of one print. A list is a detail
// band whose texts stand side by side; the column header's texts above the
// same spans move with them. A column narrower than its widest value takes the
// room other columns do not need; when the values cannot all fit on one line,
// numbers and codes keep theirs and only Chinese text wraps; when even that
// does not fit, the list's font shrinks. A number never wraps.
namespace ListColumns {

// The text as printed on a line (-1: outside the lines).
using Resolve = std::function<QString(const QString &text, int line)>;

void fit(Report::ReportTemplate &report, int lineCount, const Resolve &resolve);

} // namespace ListColumns
