#pragma once
// Blocks of the reflection containers. Every container holds a handful of blocks whatever its size;
// the counters are diagnostics that let tests and tools see that no container allocates per element.
#include <cstddef>
#include <cstdint>

namespace zeb
{
// Memory category of the growable arrays and lists (number 11 of group 1); string maps use the
// kernel's "Unnamed StringMap".
constexpr std::uint32_t kMemoryPropertyArray = 0xB0001;

namespace impl
{
// Null when the allocation fails or the size overflows; never throws. The category is for
// diagnostics only.
void* AllocateContainerBlock(std::size_t count, std::size_t elementSize, std::size_t alignment,
                             std::uint32_t category);
void FreeContainerBlock(void* block, std::size_t alignment);

struct ContainerMemoryCounters
{
    std::uint64_t allocations; // blocks handed out since start
    std::int64_t live;         // blocks not yet freed
};
ContainerMemoryCounters GetContainerMemoryCounters();

// Makes the next `count` allocations fail; tests use it to reach the failure paths.
void FailNextContainerAllocations(std::uint32_t count);
} // namespace impl
} // namespace zeb
