#pragma once
// Allocators that stand in a heap slot during a test: a spy that forwards and counts, and
// one that fails until it is trimmed.
#include "vorta/system/heap/Heap.h"

#include <atomic>
#include <cstddef>

namespace heaptest
{
using vorta::heap::Allocator;
using vorta::heap::HeapId;

class SpyAllocator : public Allocator
{
public:
    explicit SpyAllocator(Allocator* inner) : inner_(inner) {}

    bool Free(void* block) override
    {
        ++frees;
        return inner_->Free(block);
    }
    void* Allocate(std::size_t size, std::size_t alignment) override
    {
        ++allocations;
        lastSize = size;
        lastAlignment = alignment;
        return failing ? nullptr : inner_->Allocate(size, alignment);
    }
    void* Reallocate(void* block, std::size_t size) override
    {
        ++reallocations;
        return failing ? nullptr : inner_->Reallocate(block, size);
    }
    bool Owns(const void* block) override { return inner_->Owns(block); }
    std::size_t GetUsedSize() override { return inner_->GetUsedSize(); }
    std::size_t GetBlockSize(const void* block) override { return inner_->GetBlockSize(block); }
    void Trim(std::size_t pad, std::uint32_t reserved) override
    {
        ++trims;
        if (failUntilTrimmed)
        {
            failing = false;
        }
        inner_->Trim(pad, reserved);
    }

    std::atomic<int> frees{0};
    std::atomic<int> allocations{0};
    std::atomic<int> reallocations{0};
    std::atomic<int> trims{0};
    std::size_t lastSize = 0;
    std::size_t lastAlignment = 0;
    bool failing = false;
    bool failUntilTrimmed = false;

private:
    Allocator* inner_;
};

// Installs an allocator in a slot for one scope and puts the old one back.
class SlotGuard
{
public:
    SlotGuard(std::uint32_t id, Allocator* allocator)
        : id_(id), previous_(vorta::heap::GetHeapSlot(HeapId{id}))
    {
        vorta::heap::SetHeap(HeapId{id}, allocator);
    }
    ~SlotGuard() { vorta::heap::SetHeap(HeapId{id_}, previous_); }
    SlotGuard(const SlotGuard&) = delete;
    SlotGuard& operator=(const SlotGuard&) = delete;

private:
    std::uint32_t id_;
    Allocator* previous_;
};
} // namespace heaptest
