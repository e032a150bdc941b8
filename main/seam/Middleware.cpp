#include "main/seam/Middleware.h"

#include "main/spine/Notice.h"

#include <atomic>

namespace havok
{
namespace
{
std::atomic<bool> g_noticed{false};
std::atomic<AllocateCallback> g_allocate{nullptr};
std::atomic<FreeCallback> g_free{nullptr};
std::atomic<bool> g_started{false};
std::atomic<std::int32_t> g_threadCount{0};
std::atomic<std::int32_t> g_registered{0};
} // namespace

void SetMemoryCallbacks(AllocateCallback allocate, FreeCallback free)
{
    g_allocate.store(allocate);
    g_free.store(free);
}

void SetBufferSizes(std::uint32_t, std::uint32_t) {}

void Start(std::int32_t threadCount)
{
    main::NoticeOnce(g_noticed, "havok", "the middleware's worker pool and per-thread memory are not built; the physics world steps on the thread that calls it");
    g_threadCount.store(threadCount);
    g_started.store(true);
}

void End()
{
    g_started.store(false);
}

void RegisterThread(std::uint32_t)
{
    g_registered.fetch_add(1);
}

void UnregisterThread(std::uint32_t)
{
    g_registered.fetch_sub(1);
}

bool IsStarted()
{
    return g_started.load();
}

std::int32_t GetThreadCount()
{
    return g_threadCount.load();
}

std::int32_t GetRegisteredThreadCount()
{
    return g_registered.load();
}
} // namespace havok
