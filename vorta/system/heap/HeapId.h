#pragma once
#include <cstdint>

namespace vorta
{
namespace heap
{
// Heap ids 0 to 39. Id 0 is not a heap: allocations take heap 1, releases find the owner.
struct HeapId
{
    std::uint32_t id;
};

constexpr std::uint32_t kHeapCount = 40;

// Ids in conventional use.
constexpr HeapId kAnyHeap{0};
constexpr HeapId kDefaultHeap{1};
constexpr HeapId kContainerHeap{2};
constexpr HeapId kRegistryHeap{6};
constexpr HeapId kOperatorNewHeap{9};
} // namespace heap
} // namespace vorta
