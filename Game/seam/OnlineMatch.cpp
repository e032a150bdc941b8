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
} // namespace match
