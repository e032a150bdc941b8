#pragma once
// Entity memory and global entity pointers.
//
// Entities are allocated through zeb::BlockHeapAllocatable<16>: into the block heap the current
// thread has installed (entities of a streamed block package) or, without one, from the engine heap
// with a 16-byte header {header span, memory category, total size, 0xDEAD} right in front of the
// entity. Global entity pointers are process-wide slots holding one reference each; they register in
// one set so that shutdown drops them all in one step, before the class registry goes away.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <new>

namespace zeb
{
class Entity;
class EntityPtr;
class String;
struct EntityInfo;

// Thrown when the current block heap cannot hold an entity.
class BlockAllocationException : public std::exception
{
public:
    const char* what() const noexcept override { return "block heap exhausted"; }
};

// A heap of blocks for entities of a streamed package. The package layer implements it.
class BlockHeap
{
public:
    virtual ~BlockHeap() = default;
    // Null when the heap is full.
    virtual void* Allocate(std::size_t size, std::size_t alignment, std::uint32_t category) = 0;
    virtual bool Contains(const void* block) const = 0;
    virtual void Free(void* block) = 0;
};

// The calling thread's block heap (null by default). Installing one also lists it so that entities
// allocated from it find their way back when deleted from any thread; removing unlists it.
void SetCurrentBlockHeap(BlockHeap* heap);
BlockHeap* GetCurrentBlockHeap();
void RegisterBlockHeap(BlockHeap* heap);
void UnregisterBlockHeap(BlockHeap* heap);

// The default entity allocation: size bytes after a header of max(alignment, 16) bytes, the address
// aligned to that; null when the allocator fails or the size overflows.
void* AllocateWithHeader(std::size_t size, std::size_t alignment, std::uint32_t category);
// Frees a block of AllocateWithHeader; false (nothing freed) when its header is not intact.
bool FreeWithHeader(void* block);
// The memory category stamped in a default allocation's header; 0 when the header is not intact.
std::uint32_t GetAllocationCategory(const void* block);

// Class-level allocation of entities.
template <std::size_t kAlignment> class BlockHeapAllocatable
{
public:
    // Memory category of entities allocated without one ("Unnamed Entity").
    static constexpr std::uint32_t kDefaultCategory = 0x90001;

    static void* operator new(std::size_t size) { return Allocate(size, kAlignment, kDefaultCategory); }
    static void* operator new(std::size_t size, std::size_t alignment, std::uint32_t category)
    {
        return Allocate(size, alignment, category);
    }
    // Construction in memory a loader allocated.
    static void* operator new(std::size_t, void* memory) noexcept { return memory; }

    static void operator delete(void* block) { Free(block); }
    static void operator delete(void* block, std::size_t, std::uint32_t) { Free(block); }
    static void operator delete(void*, void*) noexcept {}

private:
    static void* Allocate(std::size_t size, std::size_t alignment, std::uint32_t category);
    static void Free(void* block);
};

// Frees an entity block: back to the listed block heap that contains it, else through its header.
void FreeEntityMemory(void* block);
// Allocates an entity block: from the current block heap (throwing BlockAllocationException when it
// is full) or with a header (throwing std::bad_alloc when memory runs out).
void* AllocateEntityMemory(std::size_t size, std::size_t alignment, std::uint32_t category);

template <std::size_t kAlignment>
void* BlockHeapAllocatable<kAlignment>::Allocate(std::size_t size, std::size_t alignment,
                                                 std::uint32_t category)
{
    return AllocateEntityMemory(size, alignment < kAlignment ? kAlignment : alignment, category);
}

template <std::size_t kAlignment> void BlockHeapAllocatable<kAlignment>::Free(void* block)
{
    FreeEntityMemory(block);
}

// ---- Creation by class ----

// A new instance of a registered class, built the way loaders build them: the class's size,
// alignment and memory category, zero-filled memory, then the class's load-create factory. Null for
// an unknown class, a class without a factory, or when memory runs out.
EntityPtr CreateEntity(const EntityInfo& info);
EntityPtr CreateEntity(const String& className);
EntityPtr CreateEntity(std::uint64_t classNameHash);

// ---- Global entity pointers ----

// Stores the entity (one reference held by the slot) and registers the slot; null unregisters it and
// drops the slot's reference.
void SetGlobalEntity(Entity** slot, Entity* entity);
// Empties every registered slot, dropping its reference; later registrations are ignored.
void ReleaseGlobalEntities();
// ReleaseGlobalEntities, then frees the slot registry.
void DestroyGlobalEntitySlots();
} // namespace zeb
