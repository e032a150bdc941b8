#include "vorta/system/base/ServiceStart.h"

#include <atomic>

#include "vorta/system/heap/Heap.h"
#include "vorta/system/thread/Thread.h"

namespace vorta
{
namespace
{
// Takes one from a start counter: false when it was already 0. `last` tells whether it was the
// last holder.
bool Release(std::atomic<std::int32_t>& counter, bool& last)
{
    std::int32_t count = counter.load(std::memory_order_acquire);
    do
    {
        if (count == 0)
            return false;
    } while (!counter.compare_exchange_weak(count, count - 1, std::memory_order_acq_rel));
    last = count == 1;
    return true;
}

// The stand-in timer library: counted like every framework library, it owns the time base.
std::atomic<std::int32_t> g_standInStarts{0};

Result StandInStart()
{
    if (g_standInStarts.fetch_add(1, std::memory_order_acq_rel) != 0)
        return result::kAlreadyStarted;
    time::InitializeBase();
    return result::kOk;
}

Result StandInEnd()
{
    bool last = false;
    if (!Release(g_standInStarts, last))
        return result::kNotStarted;
    if (last)
        time::FinalizeBase();
    return result::kOk;
}

std::atomic<Result (*)()> g_timerStart{StandInStart};
std::atomic<Result (*)()> g_timerEnd{StandInEnd};

Result StartTimerLibrary()
{
    return g_timerStart.load(std::memory_order_acquire)();
}
Result EndTimerLibrary()
{
    return g_timerEnd.load(std::memory_order_acquire)();
}

std::atomic<std::int32_t> g_systemStarts{0};
std::atomic<std::int32_t> g_timeStarts{0};
} // namespace

namespace system
{
Result Initialize()
{
    if (g_systemStarts.fetch_add(1, std::memory_order_acq_rel) != 0)
        return result::kAlreadyStarted;
    const Result results[] = {heap::Initialize(), StartTimerLibrary(), thread::Initialize()};
    for (const Result r : results)
        if (!result::StartSucceeded(r))
            return r;
    return result::kOk;
}

Result Finalize()
{
    bool last = false;
    if (!Release(g_systemStarts, last))
        return result::kNotStarted;
    if (!last)
        return result::kOk;
    const Result threads = thread::Finalize();
    const Result timers = EndTimerLibrary();
    const Result heaps = heap::Finalize();
    if (threads != result::kOk)
        return threads;
    if (timers != result::kOk)
        return timers;
    return heaps;
}

namespace impl
{
TimerLibrary SetTimerLibrary(const TimerLibrary& library)
{
    TimerLibrary previous{g_timerStart.load(), g_timerEnd.load()};
    g_timerStart.store(library.start != nullptr ? library.start : StandInStart);
    g_timerEnd.store(library.end != nullptr ? library.end : StandInEnd);
    return previous;
}

std::int32_t GetStartCount()
{
    return g_systemStarts.load(std::memory_order_acquire);
}
std::int32_t GetTimeStartCount()
{
    return g_timeStarts.load(std::memory_order_acquire);
}
} // namespace impl
} // namespace system

namespace time
{
Result Initialize()
{
    if (g_timeStarts.fetch_add(1, std::memory_order_acq_rel) != 0)
        return result::kAlreadyStarted;
    const Result r = StartTimerLibrary();
    return r == result::kAlreadyStarted ? result::kOk : r;
}

Result Finalize()
{
    bool last = false;
    if (!Release(g_timeStarts, last))
        return result::kNotStarted;
    return last ? EndTimerLibrary() : result::kOk;
}
} // namespace time
} // namespace vorta
