#include "Game/seam/MatchAnalysis.h"

#include "Game/seam/SeamNotice.h"

namespace match
{
namespace
{
std::atomic<bool> g_searchNoticed{false};
} // namespace

bool DemoDirector::Queue(std::uint32_t code)
{
    if (queueCount >= kQueueCapacity)
        return false;
    queue[queueCount++] = Part{code};
    return true;
}

bool DemoDirector::Search(std::int32_t&) const
{
    game_seam::NoticeOnce(g_searchNoticed, "match analysis", "not built: the demo director's search finds nothing");
    return false;
}
} // namespace match
