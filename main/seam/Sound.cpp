#include "main/seam/Sound.h"

#include "main/spine/Notice.h"

#include <atomic>

namespace sound
{
namespace
{
std::atomic<bool> g_noticed{false};
std::atomic<bool> g_started{false};
} // namespace

void Start(const std::uint32_t (&)[kStartRecordWords])
{
    main::NoticeOnce(g_noticed, "sound", "the sound system is not built yet; the game is silent");
    g_started.store(true, std::memory_order_release);
}

bool IsStarted()
{
    return g_started.load(std::memory_order_acquire);
}

bool IsLoaderBusy(std::int32_t)
{
    return false;
}

void Update() {}

void End()
{
    g_started.store(false, std::memory_order_release);
}

bool IsOutputMuted()
{
    return false;
}
} // namespace sound
