#include "vorta/system/heap/GroupAllocator.h"

#include <new>

namespace vorta
{
namespace heap
{
namespace
{
using Proxy = GroupAllocator<0>;

// Built on first use in storage that is never destroyed: blocks are still freed through the
// proxies by static destructors at exit.
Proxy* BuildProxies()
{
    alignas(Proxy) static unsigned char storage[sizeof(Proxy) * kHeapCount];
    auto* proxies = reinterpret_cast<Proxy*>(storage);
    for (std::uint32_t id = 0; id < kHeapCount; ++id)
    {
        new (&proxies[id]) Proxy(HeapId{id});
    }
    return proxies;
}

// Forces the proxies into being before main, like any other static start-up step.
[[maybe_unused]] const bool g_proxiesBuilt = GetGroupAllocator(HeapId{0}) != nullptr;
} // namespace

GroupAllocator<0>* GetGroupAllocator(HeapId id)
{
    static Proxy* const proxies = BuildProxies();
    return id.id < kHeapCount ? &proxies[id.id] : nullptr;
}
} // namespace heap
} // namespace vorta
