#include "Game/seam/OnlineMatch.h"

#include <atomic>

namespace match
{
namespace registry
{
namespace online
{
namespace
{
Interface g_offline;
std::atomic<Interface*> g_current{&g_offline};
} // namespace

Interface& GetInterface()
{
    return *g_current.load(std::memory_order_acquire);
}

void SetInterface(Interface* online)
{
    g_current.store(online != nullptr ? online : &g_offline, std::memory_order_release);
}
} // namespace online
} // namespace registry

namespace
{
class AnswerForwarder final : public registry::online::Interface
{
public:
    const OnlineMatchAnswers* answers = nullptr;

    bool IsOnlineMatch() override { return answers->isOnlineMatch != nullptr && answers->isOnlineMatch(); }
    std::uint32_t GetLocalUser() override
    {
        return answers->localOwner != nullptr ? answers->localOwner() : 255u;
    }
};
AnswerForwarder g_forwarder;
} // namespace

void InstallOnlineMatchAnswers(const OnlineMatchAnswers* answers)
{
    g_forwarder.answers = answers;
    registry::online::SetInterface(answers != nullptr ? &g_forwarder : nullptr);
}

bool IsOnlineMatchRunning()
{
    return registry::online::GetInterface().IsOnlineMatch();
}

std::uint32_t GetOnlineLocalOwner()
{
    return registry::online::GetInterface().GetLocalUser();
}
} // namespace match
