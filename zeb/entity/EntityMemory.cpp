#include "zeb/entity/EntityMemory.h"

#include "zeb/entity/Entity.h"
#include "zeb/entity/EntityInfo.h"
#include "zeb/fio/AlignedMemory.h"
#include "zeb/kernel/thread/SpinLock.h"
#include "zeb/reflection/string/String.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <set>
#include <vector>

namespace zeb
{
namespace
{
constexpr std::uint32_t kHeaderMarker = 0xDEAD;
constexpr std::size_t kHeaderSize = 16;

thread_local BlockHeap* t_currentBlockHeap = nullptr;

struct BlockHeapList
{
    SpinLock lock;
    std::vector<BlockHeap*> heaps;
};

BlockHeapList& BlockHeaps()
{
    // Never destroyed: entities may be freed by late static destructors.
    static auto* list = new BlockHeapList;
    return *list;
}

// The header's four words, read and written one at a time.
void WriteHeader(void* block, std::uint32_t span, std::uint32_t category, std::uint32_t total)
{
    const std::uint32_t words[4] = {span, category, total, kHeaderMarker};
    std::memcpy(static_cast<char*>(block) - kHeaderSize, words, sizeof(words));
}

bool ReadHeader(const void* block, std::uint32_t words[4])
{
    std::memcpy(words, static_cast<const char*>(block) - kHeaderSize, 4 * sizeof(std::uint32_t));
    return words[3] == kHeaderMarker && words[0] >= kHeaderSize && (words[0] & (words[0] - 1)) == 0;
}

struct GlobalEntitySlots
{
    std::set<Entity**> slots;
    SpinLock lock;
    bool closing = false;
};

std::atomic<GlobalEntitySlots*> g_globalSlots{nullptr};

GlobalEntitySlots* GetOrCreateSlots()
{
    GlobalEntitySlots* slots = g_globalSlots.load(std::memory_order_acquire);
    if (slots == nullptr)
    {
        auto* created = new GlobalEntitySlots;
        if (g_globalSlots.compare_exchange_strong(slots, created, std::memory_order_acq_rel))
        {
            slots = created;
        }
        else
        {
            delete created; // another thread made it first
        }
    }
    return slots;
}
} // namespace

void SetCurrentBlockHeap(BlockHeap* heap)
{
    t_currentBlockHeap = heap;
    if (heap != nullptr)
    {
        RegisterBlockHeap(heap);
    }
}

BlockHeap* GetCurrentBlockHeap()
{
    return t_currentBlockHeap;
}

void RegisterBlockHeap(BlockHeap* heap)
{
    BlockHeapList& list = BlockHeaps();
    ScopedSpinLock hold(list.lock);
    if (std::find(list.heaps.begin(), list.heaps.end(), heap) == list.heaps.end())
    {
        list.heaps.push_back(heap);
    }
}

void UnregisterBlockHeap(BlockHeap* heap)
{
    BlockHeapList& list = BlockHeaps();
    ScopedSpinLock hold(list.lock);
    list.heaps.erase(std::remove(list.heaps.begin(), list.heaps.end(), heap), list.heaps.end());
    if (t_currentBlockHeap == heap)
    {
        t_currentBlockHeap = nullptr;
    }
}

void* AllocateWithHeader(std::size_t size, std::size_t alignment, std::uint32_t category)
{
    std::size_t span = alignment < kHeaderSize ? kHeaderSize : alignment;
    if ((span & (span - 1)) != 0 || span > 0x10000 || size > std::numeric_limits<std::uint32_t>::max() - span)
    {
        return nullptr;
    }
    void* base = aligned_malloc(size + span, span);
    if (base == nullptr)
    {
        return nullptr;
    }
    void* block = static_cast<char*>(base) + span;
    WriteHeader(block, static_cast<std::uint32_t>(span), category, static_cast<std::uint32_t>(size + span));
    return block;
}

bool FreeWithHeader(void* block)
{
    if (block == nullptr)
    {
        return true;
    }
    std::uint32_t words[4];
    if (!ReadHeader(block, words))
    {
        return false;
    }
    aligned_free(static_cast<char*>(block) - words[0]);
    return true;
}

std::uint32_t GetAllocationCategory(const void* block)
{
    std::uint32_t words[4];
    return block != nullptr && ReadHeader(block, words) ? words[1] : 0;
}

void* AllocateEntityMemory(std::size_t size, std::size_t alignment, std::uint32_t category)
{
    if (BlockHeap* heap = t_currentBlockHeap)
    {
        void* block = heap->Allocate(size, alignment, category);
        if (block == nullptr)
        {
            throw BlockAllocationException();
        }
        return block;
    }
    void* block = AllocateWithHeader(size, alignment, category);
    if (block == nullptr)
    {
        throw std::bad_alloc();
    }
    return block;
}

void FreeEntityMemory(void* block)
{
    if (block == nullptr)
    {
        return;
    }
    {
        BlockHeapList& list = BlockHeaps();
        ScopedSpinLock hold(list.lock);
        for (BlockHeap* heap : list.heaps)
        {
            if (heap->Contains(block))
            {
                heap->Free(block);
                return;
            }
        }
    }
    FreeWithHeader(block);
}

// ---- Creation by class -------------------------------------------------------------------------

EntityPtr CreateEntity(const EntityInfo& info)
{
    EntityLoadCreateFunc* factory = info.GetLoadCreateFunc();
    if (factory == nullptr || info.GetSize() == 0)
    {
        return EntityPtr();
    }
    const EntityInfo::AllocateFunction allocate =
        info.GetAllocate() != nullptr ? info.GetAllocate() : &AllocateWithHeader;
    void* memory = allocate(info.GetSize(), info.GetAlignment(), info.GetMemoryCategory());
    if (memory == nullptr)
    {
        return EntityPtr();
    }
    std::memset(memory, 0, info.GetSize());
    Entity* entity = factory->Create(memory, nullptr);
    if (entity == nullptr)
    {
        FreeEntityMemory(memory);
    }
    return EntityPtr(entity);
}

EntityPtr CreateEntity(const String& className)
{
    const EntityInfo* info = EntityInfo::FindClass(className);
    return info != nullptr ? CreateEntity(*info) : EntityPtr();
}

EntityPtr CreateEntity(std::uint64_t classNameHash)
{
    const EntityInfo* info = EntityInfo::FindClass(classNameHash);
    return info != nullptr ? CreateEntity(*info) : EntityPtr();
}

// ---- Global entity pointers --------------------------------------------------------------------

void SetGlobalEntity(Entity** slot, Entity* entity)
{
    if (slot == nullptr)
    {
        return;
    }
    if (entity != nullptr)
    {
        Entity::AddReference(entity);
        GlobalEntitySlots* slots = GetOrCreateSlots();
        ScopedSpinLock hold(slots->lock);
        if (!slots->closing)
        {
            slots->slots.insert(slot);
        }
    }
    else if (GlobalEntitySlots* slots = g_globalSlots.load(std::memory_order_acquire))
    {
        ScopedSpinLock hold(slots->lock);
        if (!slots->closing)
        {
            slots->slots.erase(slot);
        }
    }
    Entity* previous = __atomic_exchange_n(slot, entity, __ATOMIC_ACQ_REL);
    Entity::DropReference(previous);
}

void ReleaseGlobalEntities()
{
    GlobalEntitySlots* slots = g_globalSlots.load(std::memory_order_acquire);
    if (slots == nullptr)
    {
        return;
    }
    std::vector<Entity*> released;
    {
        ScopedSpinLock hold(slots->lock);
        slots->closing = true;
        for (Entity** slot : slots->slots)
        {
            released.push_back(__atomic_exchange_n(slot, static_cast<Entity*>(nullptr), __ATOMIC_ACQ_REL));
        }
        slots->slots.clear();
    }
    // Dropped outside the lock: a dying entity may clear a global slot of its own.
    for (Entity* entity : released)
    {
        Entity::DropReference(entity);
    }
}

void DestroyGlobalEntitySlots()
{
    if (g_globalSlots.load(std::memory_order_acquire) == nullptr)
    {
        return;
    }
    ReleaseGlobalEntities();
    delete g_globalSlots.exchange(nullptr, std::memory_order_acq_rel);
}
} // namespace zeb
