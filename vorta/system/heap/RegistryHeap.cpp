#include "vorta/system/heap/RegistryHeap.h"

#include "vorta/system/heap/GroupAllocator.h"
#include "vorta/system/heap/Heap.h"

#include <atomic>
#include <mutex>
#include <new>

namespace vorta
{
namespace heap
{
namespace
{
constexpr std::size_t kRegistryElementSize = 12;
constexpr std::size_t kRegistryPageSize = 4096;

// Static storage that is never destroyed: registry blocks may be freed during exit.
alignas(FixedSizeAllocator) unsigned char g_poolStorage[sizeof(FixedSizeAllocator)];
alignas(DlAllocator) unsigned char g_heapStorage[sizeof(DlAllocator)];
std::atomic<FixedSizeAllocator*> g_pool{nullptr};
std::atomic<DlAllocator*> g_heap{nullptr};
std::once_flag g_once;
} // namespace

Result SetUpRegistryHeap()
{
    std::call_once(g_once,
                   []
                   {
                       auto* pool = new (g_poolStorage) FixedSizeAllocator(
                           GetGroupAllocator(kDefaultHeap), kRegistryElementSize, kRegistryPageSize);
                       auto* heap = new (g_heapStorage) DlAllocator(false, true);
                       g_pool.store(pool, std::memory_order_release);
                       g_heap.store(heap, std::memory_order_release);
                       SetHeap(kRegistryHeap, heap);
                   });
    return result::kOk;
}

FixedSizeAllocator* GetRegistryElementPool()
{
    return g_pool.load(std::memory_order_acquire);
}

DlAllocator* GetRegistryAllocator()
{
    return g_heap.load(std::memory_order_acquire);
}
} // namespace heap
} // namespace vorta
