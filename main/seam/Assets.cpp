#include "main/seam/Assets.h"

#include "main/spine/Notice.h"

#include <atomic>

namespace assets
{
namespace
{
std::atomic<bool> g_noticed{false};
std::atomic<bool> g_exists{false};
} // namespace

void CreateDrawListManager()
{
    main::NoticeOnce(g_noticed, "assets", "asset loading is not built yet; the draw lists are empty");
    g_exists.store(true, std::memory_order_release);
}

bool HasDrawListManager()
{
    return g_exists.load(std::memory_order_acquire);
}

void LoadDrawList(std::int32_t) {}
void UnloadDrawList(std::int32_t, bool) {}
void ReleaseDrawLists() {}

void DestroyDrawListManager()
{
    g_exists.store(false, std::memory_order_release);
}
} // namespace assets
