#include "Game/match/main/RunningMatch.h"

#include <atomic>

namespace match
{
namespace
{
std::atomic<Match*> g_runningMatch{nullptr};
}

Match* GetRunningMatch()
{
    return g_runningMatch.load(std::memory_order_acquire);
}

void SetRunningMatch(Match* match)
{
    g_runningMatch.store(match, std::memory_order_release);
}
} // namespace match
