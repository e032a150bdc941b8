#include "Game/seam/SceneGraph.h"

#include "Game/seam/SeamNotice.h"

#include <atomic>

namespace vorta
{
namespace scn
{
namespace
{
std::atomic<bool> g_noticed{false};
std::atomic<std::uint8_t> g_started[2] = {};
} // namespace

void UpdateThread::StartJob(float, std::uint32_t kind)
{
    game_seam::NoticeOnce(g_noticed, "scene", "the scene graph is not built; no update thread runs the match's jobs");
    if (kind < 2)
        g_started[kind].store(1, std::memory_order_release);
}

bool UpdateThread::IsStarted(std::uint32_t kind)
{
    return kind < 2 && g_started[kind].load(std::memory_order_acquire) != 0;
}

void UpdateThread::WaitJob(std::uint32_t kind)
{
    if (kind < 2)
        g_started[kind].store(0, std::memory_order_release);
}
} // namespace scn
} // namespace vorta
