#pragma once
// A proxy that stands for a heap id: every call goes to whatever allocator is installed for
// that id at the time of the call.
#include "vorta/system/heap/Allocator.h"
#include "vorta/system/heap/Heap.h"

namespace vorta
{
namespace heap
{
template <int Group> class GroupAllocator final : public Allocator
{
public:
    explicit GroupAllocator(HeapId id) : id_(id) {}

    // A proxy whose slot is empty refuses everything and owns nothing.
    bool Free(void* block) override
    {
        Allocator* a = Target();
        return a != nullptr && a->Free(block);
    }
    void* Allocate(std::size_t size, std::size_t alignment) override
    {
        Allocator* a = Target();
        return a != nullptr ? a->Allocate(size, alignment) : nullptr;
    }
    void* Reallocate(void* block, std::size_t size) override
    {
        Allocator* a = Target();
        return a != nullptr ? a->Reallocate(block, size) : nullptr;
    }
    void* ReallocateAligned(void* block, std::size_t size, std::size_t alignment) override
    {
        Allocator* a = Target();
        return a != nullptr ? a->ReallocateAligned(block, size, alignment) : nullptr;
    }
    bool Owns(const void* block) override
    {
        Allocator* a = Target();
        return a != nullptr && a->Owns(block);
    }
    std::size_t GetUsedSize() override
    {
        Allocator* a = Target();
        return a != nullptr ? a->GetUsedSize() : 0;
    }
    std::size_t GetBlockSize(const void* block) override
    {
        Allocator* a = Target();
        return a != nullptr ? a->GetBlockSize(block) : 0;
    }
    void Trim(std::size_t pad, std::uint32_t reserved) override
    {
        if (Allocator* a = Target())
        {
            a->Trim(pad, reserved);
        }
    }

    HeapId GetId() const { return id_; }

private:
    Allocator* Target() const
    {
        Allocator* a = GetHeapSlot(id_);
        // A proxy installed in its own slot would call itself for ever.
        return a == this ? nullptr : a;
    }

    HeapId id_;
};

// The proxy of an id (ids of 40 and more get null). The proxies live for the whole run.
GroupAllocator<0>* GetGroupAllocator(HeapId id);
} // namespace heap
} // namespace vorta
