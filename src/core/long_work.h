#pragma once

#include <atomic>

class QThreadPool;

namespace LongWork {

// Imports, exports and backups run on this pool, never on Qt's global one:
// the window's own painting and Qt's widgets may wait for a thread of the
// global pool, and long work there would hold the window.
QThreadPool &pool();

// What long work and the window showing it share: the work counts its
// progress, the window asks it to stop.
struct Progress
{
    std::atomic<long long> done = 0;
    std::atomic<long long> total = 0;
    std::atomic_bool cancelled = false;
};

} // namespace LongWork
