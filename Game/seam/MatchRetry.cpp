#include "Game/seam/MatchRetry.h"

#include <atomic>

namespace match
{
namespace registry
{
namespace retry
{
namespace
{
Interface g_default;
std::atomic<Interface*> g_current{&g_default};
} // namespace

Interface& GetInterface()
{
    return *g_current.load(std::memory_order_acquire);
}

void SetInterface(Interface* hook)
{
    g_current.store(hook != nullptr ? hook : &g_default, std::memory_order_release);
}
} // namespace retry
} // namespace registry
} // namespace match
