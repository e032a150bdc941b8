#include "vorta/system/heap/Heap.h"

#include "vorta/system/heap/DlAllocator.h"
#include "vorta/system/heap/NullAllocator.h"

#include <sched.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>

namespace vorta
{
namespace heap
{
// ---- Allocator base ----

Allocator::~Allocator() = default;

void* Allocator::ReallocateAligned(void* block, std::size_t size, std::size_t alignment)
{
    if (size == 0)
    {
        Free(block);
        return nullptr;
    }
    if (block == nullptr)
    {
        return Allocate(size, alignment);
    }
    if (alignment <= 8)
    {
        return Reallocate(block, size);
    }
    void* fresh = Allocate(size, alignment);
    if (fresh == nullptr)
    {
        return nullptr;
    }
    void* resized = Reallocate(block, size);
    if (resized == nullptr)
    {
        Free(fresh);
        return nullptr;
    }
    if ((reinterpret_cast<std::uintptr_t>(resized) & (alignment - 1)) == 0)
    {
        Free(fresh);
        return resized;
    }
    std::memcpy(fresh, resized, size);
    Free(resized);
    return fresh;
}

void* Allocator::AllocateDefault(std::size_t size, std::size_t alignment)
{
    return Allocate(size, alignment);
}

bool Allocator::ValidatesBlocks()
{
    return false;
}

void Allocator::Trim(std::size_t, std::uint32_t) {}

ErrorCallback::~ErrorCallback() = default;

// ---- the heap system ----

namespace
{
enum : std::uint32_t
{
    kTableNone = 0,
    kTableBuilding = 1,
    kTableBuilt = 2,
};

struct HeapSystem
{
    std::atomic<ErrorCallback*> errorCallback{nullptr};
    Allocator* nullAllocator = nullptr;
    std::atomic<Allocator*> slots[kHeapCount] = {};
    // Where Free(0, block) looks: the slots whose allocator tracks ownership (answers Owns
    // with false for null), in id order, and the first slot whose allocator does not, which
    // takes every block nobody claims. Recomputed whenever a slot changes.
    std::atomic<std::uint64_t> trackingSlots{0};
    std::atomic<std::uint32_t> fallbackSlot{0};
    std::atomic<std::uint32_t> startCount{0};
    std::atomic<std::uint32_t> tableState{kTableNone};
};

constinit HeapSystem g_system;

// The default allocator and the null allocator live in static storage that is never
// destroyed: blocks are freed by static destructors long after any exit step.
alignas(DlAllocator) unsigned char g_defaultStorage[sizeof(DlAllocator)];
alignas(detail::NullAllocator) unsigned char g_nullStorage[sizeof(detail::NullAllocator)];

constinit thread_local std::uint32_t t_currentHeap = 0;

void RecomputeSearch()
{
    std::uint64_t tracking = 0;
    std::uint32_t fallback = 0;
    for (std::uint32_t id = 1; id < kHeapCount; ++id)
    {
        Allocator* a = g_system.slots[id].load(std::memory_order_acquire);
        if (a == nullptr)
        {
            continue;
        }
        if (a->Owns(nullptr))
        {
            if (fallback == 0)
            {
                fallback = id;
            }
        }
        else
        {
            tracking |= std::uint64_t(1) << id;
        }
    }
    g_system.trackingSlots.store(tracking, std::memory_order_release);
    g_system.fallbackSlot.store(fallback, std::memory_order_release);
}

void BuildTable()
{
    for (auto& slot : g_system.slots)
    {
        slot.store(nullptr, std::memory_order_relaxed);
    }
    auto* defaultAllocator = new (g_defaultStorage) DlAllocator(false, false, true);
    g_system.nullAllocator = new (g_nullStorage) detail::NullAllocator();
    for (std::uint32_t id : {1u, 2u, 4u, 5u, 9u})
    {
        g_system.slots[id].store(defaultAllocator, std::memory_order_release);
    }
    RecomputeSearch();
}

[[gnu::noinline]] void EnsureTableSlow()
{
    for (;;)
    {
        std::uint32_t state = g_system.tableState.load(std::memory_order_acquire);
        if (state == kTableBuilt)
        {
            return;
        }
        if (state == kTableNone &&
            g_system.tableState.compare_exchange_strong(state, kTableBuilding, std::memory_order_acquire))
        {
            BuildTable();
            g_system.tableState.store(kTableBuilt, std::memory_order_release);
            return;
        }
        sched_yield();
    }
}

inline void EnsureTable()
{
    if (g_system.tableState.load(std::memory_order_acquire) != kTableBuilt) [[unlikely]]
    {
        EnsureTableSlow();
    }
}

inline Allocator* Slot(std::uint32_t id)
{
    return id < kHeapCount ? g_system.slots[id].load(std::memory_order_acquire) : nullptr;
}

inline std::size_t MinimumAlignment(std::size_t size)
{
    if (size >= 8)
    {
        return 8;
    }
    if (size >= 4)
    {
        return 4;
    }
    return size >= 2 ? 2 : 1;
}

[[gnu::noinline]] bool SearchAndFree(void* block)
{
    EnsureTable();
    std::uint64_t tracking = g_system.trackingSlots.load(std::memory_order_acquire);
    while (tracking != 0)
    {
        std::uint32_t id = static_cast<std::uint32_t>(__builtin_ctzll(tracking));
        tracking &= tracking - 1;
        Allocator* a = Slot(id);
        if (a != nullptr && a->Owns(block) && a->Free(block))
        {
            return true;
        }
    }
    Allocator* fallback = Slot(g_system.fallbackSlot.load(std::memory_order_acquire));
    return fallback != nullptr && fallback->Free(block);
}

void FinalizeAtExit()
{
    Finalize();
}
} // namespace

namespace
{
void* AllocateAfterTrim(Allocator* a, std::uint32_t heap, std::size_t size, std::size_t alignment);
} // namespace

Result Initialize()
{
    std::uint32_t previous = g_system.startCount.fetch_add(1, std::memory_order_acq_rel);
    EnsureTable();
    return previous == 0 ? result::kOk : result::kAlreadyStarted;
}

Result Finalize()
{
    std::uint32_t count = g_system.startCount.load(std::memory_order_acquire);
    do
    {
        if (count == 0)
        {
            return result::kNotStarted;
        }
    } while (!g_system.startCount.compare_exchange_weak(count, count - 1, std::memory_order_acq_rel));
    // The table stays built: blocks of its allocators outlive every counted user.
    return result::kOk;
}

void* Allocate(HeapId id, std::size_t size, std::size_t alignment)
{
    std::uint32_t heap = id.id == 0 ? 1 : id.id;
    Allocator* a = Slot(heap);
    if (a == nullptr) [[unlikely]]
    {
        // An empty slot may only mean the table is not built yet.
        EnsureTable();
        a = Slot(heap);
        if (a == nullptr)
        {
            return nullptr;
        }
    }
    std::size_t minimum = MinimumAlignment(size);
    if (alignment < minimum)
    {
        alignment = minimum;
    }
    void* block = a->Allocate(size, alignment);
    if (block != nullptr || size == 0) [[likely]]
    {
        return block;
    }
    return AllocateAfterTrim(a, heap, size, alignment);
}

namespace
{
[[gnu::noinline, gnu::cold]] void* AllocateAfterTrim(Allocator* a, std::uint32_t heap, std::size_t size,
                                                     std::size_t alignment)
{
    TrimAll();
    void* block = a->Allocate(size, alignment);
    if (block != nullptr)
    {
        return block;
    }
    if (ErrorCallback* callback = g_system.errorCallback.load(std::memory_order_acquire))
    {
        callback->OnAllocateFailed(HeapId{heap}, size, alignment);
    }
    return nullptr;
}
} // namespace

bool Free(HeapId id, void* block)
{
    // Before the table is built every slot is empty, and the search builds it.
    if (id.id != 0)
    {
        Allocator* a = Slot(id.id);
        if (a == nullptr)
        {
            return false;
        }
        if (a->Free(block)) [[likely]]
        {
            return true;
        }
    }
    else if (g_system.trackingSlots.load(std::memory_order_acquire) == 0) [[likely]]
    {
        // No heap tracks ownership: the search would end at the fallback at once.
        if (Allocator* fallback = Slot(g_system.fallbackSlot.load(std::memory_order_acquire)))
        {
            return fallback->Free(block);
        }
    }
    return SearchAndFree(block);
}

void* Reallocate(HeapId id, void* block, std::size_t size)
{
    EnsureTable();
    std::uint32_t heap = id.id == 0 ? 1 : id.id;
    Allocator* a = Slot(heap);
    if (a == nullptr)
    {
        return nullptr;
    }
    void* result = a->Reallocate(block, size);
    if (result != nullptr || size == 0)
    {
        return result;
    }
    TrimAll();
    result = a->Reallocate(block, size);
    if (result != nullptr)
    {
        return result;
    }
    if (ErrorCallback* callback = g_system.errorCallback.load(std::memory_order_acquire))
    {
        callback->OnReallocateFailed(HeapId{heap}, block, size);
    }
    return nullptr;
}

void* ReallocateAligned(HeapId id, void* block, std::size_t size, std::size_t alignment)
{
    EnsureTable();
    std::uint32_t heap = id.id == 0 ? 1 : id.id;
    Allocator* a = Slot(heap);
    if (a == nullptr)
    {
        return nullptr;
    }
    std::size_t minimum = MinimumAlignment(size);
    if (alignment < minimum)
    {
        alignment = minimum;
    }
    void* result = a->ReallocateAligned(block, size, alignment);
    if (result != nullptr || size == 0)
    {
        return result;
    }
    TrimAll();
    result = a->ReallocateAligned(block, size, alignment);
    if (result != nullptr)
    {
        return result;
    }
    if (ErrorCallback* callback = g_system.errorCallback.load(std::memory_order_acquire))
    {
        callback->OnReallocateFailed(HeapId{heap}, block, size);
    }
    return nullptr;
}

void TrimAll()
{
    EnsureTable();
    for (std::uint32_t id = 0; id < kHeapCount; ++id)
    {
        if (Allocator* a = Slot(id))
        {
            a->Trim(0, 0);
        }
    }
}

void SetHeap(HeapId id, Allocator* allocator, HeapFlags)
{
    EnsureTable();
    if (id.id >= kHeapCount)
    {
        return;
    }
    g_system.slots[id.id].store(allocator, std::memory_order_release);
    RecomputeSearch();
}

Allocator* GetHeapSlot(HeapId id)
{
    EnsureTable();
    return Slot(id.id);
}

ErrorCallback* SetErrorCallback(ErrorCallback* callback)
{
    return g_system.errorCallback.exchange(callback, std::memory_order_acq_rel);
}

ScopedHeap::ScopedHeap(HeapId id) : previous_(t_currentHeap)
{
    t_currentHeap = id.id;
}

ScopedHeap::~ScopedHeap()
{
    t_currentHeap = previous_;
}

HeapId GetCurrentHeap()
{
    return HeapId{t_currentHeap};
}

void* OperatorNew(std::size_t size, std::size_t alignment)
{
    static const bool started = []
    {
        Initialize();
        std::atexit(FinalizeAtExit);
        return true;
    }();
    (void)started;
    return Allocate(kOperatorNewHeap, size, alignment);
}

void OperatorDelete(void* block)
{
    Free(kAnyHeap, block);
}

Allocator* GetNullAllocator()
{
    EnsureTable();
    return g_system.nullAllocator;
}
} // namespace heap
} // namespace vorta
