#pragma once
// The default allocator: one mspace per object. StaticDlAllocator and UnsafeStaticDlAllocator
// run the same code inside a buffer the caller supplies.
#include "vorta/system/heap/Allocator.h"
#include "vorta/system/heap/HeapLock.h"
#include "vorta/system/heap/Mspace.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace vorta
{
namespace heap
{
namespace detail
{
class BlockSet;
}

class DlAllocator : public Allocator
{
public:
    enum : std::uint32_t
    {
        kOwnershipTracking = 1,  // Owns answers by address
        kLargeBlockTracking = 4, // blocks in their own mapping are listed
        kClosed = 8,             // set by the destructor; every request is refused
    };

    // Bytes a tracked block gives up at the end of its usable area for its list record.
    static constexpr std::size_t kTrackedRecordSize = 24;

    // `threadCache` lets threads keep a few freed small blocks without taking the lock; only
    // for an allocator that lives until the process ends (the heap system's own).
    DlAllocator(bool ownershipTracking, bool largeBlockTracking, bool threadCache = false);
    ~DlAllocator() override;

    bool Free(void* block) override;
    void* Allocate(std::size_t size, std::size_t alignment) override;
    void* Reallocate(void* block, std::size_t size) override;
    void* ReallocateAligned(void* block, std::size_t size, std::size_t alignment) override;
    bool Owns(const void* block) override;
    std::size_t GetUsedSize() override;
    std::size_t GetBlockSize(const void* block) override;
    // Trims the mspace until it releases nothing.
    void Trim(std::size_t pad, std::uint32_t reserved) override;

    // Whether a block carries a tracking record (it lives in a mapping of its own).
    bool IsTracked(const void* block);
    // The system memory the mspace holds; 0 when the system allocator backs the heap.
    std::size_t GetFootprint();
    std::uint32_t GetOptions() const { return options_.load(std::memory_order_acquire); }

private:
    struct Record
    {
        Record* previous;
        Record* next;
        void* block;
    };

    bool Tracking() const { return (GetOptions() & (kOwnershipTracking | kLargeBlockTracking)) != 0; }
    std::size_t GrowForTracking(std::size_t size, std::size_t alignment) const;
    Record* RecordOf(const void* block);
    void* Track(void* block, std::size_t size, bool grown);
    void Untrack(void* block);
    void Relink(void* block);

    detail::Mspace* mspace_ = nullptr;
    detail::BlockSet* blocks_ = nullptr; // ownership by block when the system allocator backs us
    detail::HeapLock listLock_;
    std::size_t usedSize_ = 0;
    std::atomic<std::uint32_t> options_{0};
    Record* trackedHead_ = nullptr;
};

// Shared code of the two buffer-backed allocators.
class BufferDlAllocator : public Allocator
{
public:
    bool Free(void* block) override;
    void* Allocate(std::size_t size, std::size_t alignment) override;
    void* Reallocate(void* block, std::size_t size) override;
    void* ReallocateAligned(void* block, std::size_t size, std::size_t alignment) override;
    // begin <= block < end.
    bool Owns(const void* block) override;
    std::size_t GetUsedSize() override { return 0; }
    std::size_t GetBlockSize(const void*) override { return 0; }
    // One mspace trim.
    void Trim(std::size_t pad, std::uint32_t reserved) override;

protected:
    BufferDlAllocator(void* buffer, std::size_t length, bool locked);
    ~BufferDlAllocator() override;
    void Build(void* buffer, std::size_t length);

    detail::Mspace* mspace_ = nullptr;
    char* begin_ = nullptr;
    char* end_ = nullptr;
    std::atomic<bool> closed_{false};
    bool locked_;
};

// Locked mspace inside a caller's buffer; never takes system memory beyond it.
class StaticDlAllocator final : public BufferDlAllocator
{
public:
    StaticDlAllocator(void* buffer, std::size_t length) : BufferDlAllocator(buffer, length, true) {}
    // Drops the current mspace (and every block in it) and builds a new one in the given
    // buffer; a null buffer or length 0 leaves the allocator empty. Ignored once closed.
    void Reset(void* buffer, std::size_t length);
};

// As StaticDlAllocator without a lock: its owner serialises every call.
class UnsafeStaticDlAllocator final : public BufferDlAllocator
{
public:
    UnsafeStaticDlAllocator(void* buffer, std::size_t length) : BufferDlAllocator(buffer, length, false) {}
};
} // namespace heap
} // namespace vorta
