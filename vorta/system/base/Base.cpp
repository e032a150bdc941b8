#include "vorta/system/base/Base.h"

#include <atomic>
#include <cstdlib>
#include <mutex>

#include "vorta/system/base/Info.h"
#include "vorta/system/heap/Heap.h"

namespace vorta
{
namespace base
{
namespace
{
// Serialises first starts and last ends, including the implicit start of a lookup racing an
// explicit one, so that no lookup sees a half-built store.
std::mutex g_startLock;
std::atomic<std::int32_t> g_startCount{0};
std::atomic<std::int32_t> g_implicitStarts{0};
// Set once a start has finished: lookups then skip the lock.
std::atomic<bool> g_ready{false};
bool g_exitStepRegistered = false; // under g_startLock

Result FirstFailure(Result first, Result next)
{
    return first == result::kOk && !result::StartSucceeded(next) ? next : first;
}

Result StartLocked()
{
    if (g_startCount.fetch_add(1, std::memory_order_acq_rel) != 0)
        return result::kAlreadyStarted;
    Result first = FirstFailure(result::kOk, heap::Initialize());
    first = FirstFailure(first, info::Initialize());
    // Even a start that failed part-way leaves the store usable for what it holds.
    g_ready.store(true, std::memory_order_release);
    return first;
}

void EndImplicitStarts()
{
    while (g_implicitStarts.load(std::memory_order_acquire) > 0)
    {
        g_implicitStarts.fetch_sub(1, std::memory_order_acq_rel);
        Finalize();
    }
}
} // namespace

Result Initialize(const StartRecord*)
{
    std::lock_guard<std::mutex> guard(g_startLock);
    return StartLocked();
}

Result Finalize()
{
    std::lock_guard<std::mutex> guard(g_startLock);
    const std::int32_t count = g_startCount.load(std::memory_order_acquire);
    if (count == 0)
        return result::kNotStarted;
    g_startCount.store(count - 1, std::memory_order_release);
    if (count > 1)
        return result::kOk;
    g_ready.store(false, std::memory_order_release);
    Result first = FirstFailure(result::kOk, info::Finalize());
    first = FirstFailure(first, heap::Finalize());
    return first;
}

void EnsureStarted()
{
    if (g_ready.load(std::memory_order_acquire))
        return;
    std::lock_guard<std::mutex> guard(g_startLock);
    if (g_startCount.load(std::memory_order_acquire) != 0)
        return;
    StartLocked();
    g_implicitStarts.fetch_add(1, std::memory_order_acq_rel);
    if (!g_exitStepRegistered)
    {
        g_exitStepRegistered = true;
        std::atexit(EndImplicitStarts);
    }
}

namespace impl
{
std::int32_t GetStartCount()
{
    return g_startCount.load(std::memory_order_acquire);
}
std::int32_t GetImplicitStartCount()
{
    return g_implicitStarts.load(std::memory_order_acquire);
}
} // namespace impl
} // namespace base
} // namespace vorta
