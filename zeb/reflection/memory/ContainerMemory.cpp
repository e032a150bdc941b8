#include "zeb/reflection/memory/ContainerMemory.h"

#include <atomic>
#include <limits>
#include <new>

namespace zeb::impl
{
namespace
{
std::atomic<std::uint64_t> g_allocations{0};
std::atomic<std::int64_t> g_live{0};
std::atomic<std::uint32_t> g_failNext{0};

std::size_t EffectiveAlignment(std::size_t alignment)
{
    // Containers ask for their element's alignment; never less than the allocator's natural one.
    return alignment < alignof(std::max_align_t) ? alignof(std::max_align_t) : alignment;
}
} // namespace

void* AllocateContainerBlock(std::size_t count, std::size_t elementSize, std::size_t alignment,
                             std::uint32_t /*category*/)
{
    if (elementSize != 0 && count > std::numeric_limits<std::size_t>::max() / elementSize)
    {
        return nullptr;
    }
    std::uint32_t pending = g_failNext.load(std::memory_order_relaxed);
    while (pending != 0)
    {
        if (g_failNext.compare_exchange_weak(pending, pending - 1, std::memory_order_relaxed))
        {
            return nullptr;
        }
    }
    std::size_t bytes = count * elementSize;
    void* block = ::operator new (bytes == 0 ? 1 : bytes, std::align_val_t{EffectiveAlignment(alignment)},
                                  std::nothrow);
    if (block != nullptr)
    {
        g_allocations.fetch_add(1, std::memory_order_relaxed);
        g_live.fetch_add(1, std::memory_order_relaxed);
    }
    return block;
}

void FreeContainerBlock(void* block, std::size_t alignment)
{
    if (block == nullptr)
    {
        return;
    }
    g_live.fetch_sub(1, std::memory_order_relaxed);
    ::operator delete (block, std::align_val_t{EffectiveAlignment(alignment)});
}

ContainerMemoryCounters GetContainerMemoryCounters()
{
    return {g_allocations.load(std::memory_order_relaxed), g_live.load(std::memory_order_relaxed)};
}

void FailNextContainerAllocations(std::uint32_t count)
{
    g_failNext.store(count, std::memory_order_relaxed);
}
} // namespace zeb::impl
