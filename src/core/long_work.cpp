#include "long_work.h"

#include <QThreadPool>

namespace LongWork {

QThreadPool &pool()
{
    static QThreadPool threads;
    // Two threads: an import and an export may run side by side on the two cores.
    static const bool configured = [] {
        threads.setMaxThreadCount(2);
        threads.setObjectName(QStringLiteral("long work"));
        return true;
    }();
    Q_UNUSED(configured);
    return threads;
}

} // namespace LongWork
