#include "Game/seam/OnlineMatch.h"

#include <atomic>

namespace match
{
namespace
{
std::atomic<const OnlineMatchAnswers*> g_answers{nullptr};
} // namespace

void InstallOnlineMatchAnswers(const OnlineMatchAnswers* answers)
{
    g_answers.store(answers, std::memory_order_release);
}

bool IsOnlineMatchRunning()
{
    const OnlineMatchAnswers* answers = g_answers.load(std::memory_order_acquire);
    return answers != nullptr && answers->isOnlineMatch != nullptr && answers->isOnlineMatch();
}

std::uint32_t GetOnlineLocalOwner()
{
    const OnlineMatchAnswers* answers = g_answers.load(std::memory_order_acquire);
    return answers != nullptr && answers->localOwner != nullptr ? answers->localOwner() : 255u;
}
} // namespace match
