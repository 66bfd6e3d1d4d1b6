/*
 * Keeps one installed print handler in a function-local static; print() fails when none is
 * installed.
 */
#include "direct_print.h"

namespace DirectPrint {

namespace {

Handler &installed()
{
    static Handler handler;
    return handler;
}

} // namespace

void setHandler(Handler handler)
{
    installed() = std::move(handler);
}

bool print(const QString &title, const Painter &paint)
{
    return installed() && installed()(title, paint);
}

} // namespace DirectPrint
