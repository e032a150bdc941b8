#pragma once
// The heap system: 40 heap ids mapped to installed allocators, allocation entry points by id,
// a current heap id per thread, one trim-and-retry on failure and an error callback.
#include "vorta/system/Result.h"
#include "vorta/system/heap/Allocator.h"
#include "vorta/system/heap/HeapId.h"

#include <cstddef>
#include <cstdint>

namespace vorta
{
namespace heap
{
// Counted start. The first call builds the heap table (if first use has not already built it)
// and returns 0; later calls return 0x1000002, which callers treat as success.
Result Initialize();
// 0x1000003 when not started. The table and its allocators stay in place for the whole run.
Result Finalize();

// Id 0 means heap 1. Null for an empty slot. The alignment used is at least the request's
// natural one (1, 2, 4 or 8 by size).
void* Allocate(HeapId id, std::size_t size, std::size_t alignment = 0);
// Id 0 (or a heap that refuses the block) searches every heap for the owner. True when some
// allocator took the block.
bool Free(HeapId id, void* block);
void* Reallocate(HeapId id, void* block, std::size_t size);
void* ReallocateAligned(HeapId id, void* block, std::size_t size, std::size_t alignment);
// Asks every installed allocator to give unused memory back.
void TrimAll();

// Installation flags; callers pass zeros and none is used.
struct HeapFlags
{
    std::uint8_t flags[4] = {};
};

// Installs an allocator for an id (null empties the slot). Ids of 40 and more are ignored.
void SetHeap(HeapId id, Allocator* allocator, HeapFlags flags = {});
// The allocator installed for an id, or null.
Allocator* GetHeapSlot(HeapId id);
// Returns the previous callback.
ErrorCallback* SetErrorCallback(ErrorCallback* callback);

// Sets the calling thread's current heap id for its lifetime.
class ScopedHeap
{
public:
    explicit ScopedHeap(HeapId id);
    ~ScopedHeap();
    ScopedHeap(const ScopedHeap&) = delete;
    ScopedHeap& operator=(const ScopedHeap&) = delete;

private:
    std::uint32_t previous_;
};
// 0 on a thread that never set one.
HeapId GetCurrentHeap();

// The global operator new's path: starts the heap system on first use, then heap 9.
void* OperatorNew(std::size_t size, std::size_t alignment);
// The global operator delete's path: the owner of the block, whichever heap it is.
void OperatorDelete(void* block);

// The allocator the heap system keeps that refuses everything.
Allocator* GetNullAllocator();
} // namespace heap
} // namespace vorta
