#include "vorta/system/heap/DlAllocator.h"

#include "platform/VirtualMemory.h"

#include <cstring>
#include <new>

#if defined(STRIKEVALE_SYSTEM_ALLOCATOR) && STRIKEVALE_SYSTEM_ALLOCATOR
#define SV_HEAP_SYSTEM 1
#include <malloc.h>
#include <stdlib.h>
#else
#define SV_HEAP_SYSTEM 0
#endif

namespace vorta
{
namespace heap
{
namespace detail
{
// Open-addressed set of block addresses, in memory taken straight from the system so that it
// never re-enters the heap. Only needed to answer Owns when malloc backs the default heap.
class BlockSet
{
public:
    ~BlockSet()
    {
        if (keys_ != nullptr)
        {
            platform::vm::Release(keys_, capacity_ * sizeof(std::uintptr_t));
        }
    }

    bool Insert(const void* block)
    {
        if ((used_ + 1) * 2 > capacity_ && !Rehash(capacity_ == 0 ? 1024 : capacity_ * 2))
        {
            return false;
        }
        auto key = reinterpret_cast<std::uintptr_t>(block);
        std::size_t i = Hash(key);
        for (;; i = (i + 1) & (capacity_ - 1))
        {
            if (keys_[i] == kEmpty)
            {
                keys_[i] = key;
                ++used_;
                return true;
            }
            if (keys_[i] == key)
            {
                return true;
            }
        }
    }

    void Erase(const void* block)
    {
        std::size_t i = Find(reinterpret_cast<std::uintptr_t>(block));
        if (i != SIZE_MAX)
        {
            keys_[i] = kTombstone;
        }
    }

    bool Contains(const void* block) const
    {
        return Find(reinterpret_cast<std::uintptr_t>(block)) != SIZE_MAX;
    }

private:
    static constexpr std::uintptr_t kEmpty = 0;
    static constexpr std::uintptr_t kTombstone = 1;

    std::size_t Hash(std::uintptr_t key) const
    {
        return static_cast<std::size_t>(((key >> 4) * 0x9E3779B97F4A7C15ull) >> 20) & (capacity_ - 1);
    }

    std::size_t Find(std::uintptr_t key) const
    {
        if (capacity_ == 0 || key <= kTombstone)
        {
            return SIZE_MAX;
        }
        for (std::size_t i = Hash(key);; i = (i + 1) & (capacity_ - 1))
        {
            if (keys_[i] == key)
            {
                return i;
            }
            if (keys_[i] == kEmpty)
            {
                return SIZE_MAX;
            }
        }
    }

    bool Rehash(std::size_t capacity)
    {
        auto* keys =
            static_cast<std::uintptr_t*>(platform::vm::ReserveAndCommit(capacity * sizeof(std::uintptr_t)));
        if (keys == nullptr)
        {
            return false;
        }
        std::uintptr_t* old = keys_;
        std::size_t oldCapacity = capacity_;
        keys_ = keys;
        capacity_ = capacity;
        used_ = 0;
        for (std::size_t i = 0; i < oldCapacity; ++i)
        {
            if (old[i] > kTombstone)
            {
                Insert(reinterpret_cast<const void*>(old[i]));
            }
        }
        if (old != nullptr)
        {
            platform::vm::Release(old, oldCapacity * sizeof(std::uintptr_t));
        }
        return true;
    }

    std::uintptr_t* keys_ = nullptr;
    std::size_t capacity_ = 0;
    std::size_t used_ = 0; // live keys and tombstones
};
} // namespace detail

namespace
{
std::size_t NormalizedAlignment(std::size_t alignment)
{
    if (alignment <= 16)
    {
        return 16;
    }
    if ((alignment & (alignment - 1)) != 0)
    {
        alignment = std::size_t(1) << (64 - __builtin_clzll(alignment));
    }
    return alignment;
}

// The backing store: our mspace, or the C library's allocator in the sanitizer build.
#if SV_HEAP_SYSTEM
// Blocks this large in malloc's own accounting count as "in a mapping of their own". The
// margin keeps every block the tracking test lets through below it.
constexpr std::size_t kSystemLargeBlock = detail::kDirectThreshold + 8192;

void* BackendAllocate(detail::Mspace*, std::size_t size, std::size_t alignment)
{
    if (size >= detail::kMaxRequest)
    {
        return nullptr;
    }
    if (size == 0)
    {
        size = 1;
    }
    if (alignment <= 16)
    {
        return malloc(size);
    }
    alignment = NormalizedAlignment(alignment);
    if (alignment >= detail::kMaxRequest)
    {
        return nullptr;
    }
    return aligned_alloc(alignment, (size + alignment - 1) & ~(alignment - 1));
}

void BackendFree(detail::Mspace*, void* block)
{
    free(block);
}

std::size_t BackendUsable(const void* block)
{
    return block == nullptr ? 0 : malloc_usable_size(const_cast<void*>(block));
}

void* BackendReallocate(detail::Mspace*, void* block, std::size_t size)
{
    if (size >= detail::kMaxRequest)
    {
        return nullptr;
    }
    return realloc(block, size == 0 ? 1 : size);
}

void* BackendReallocateInPlace(detail::Mspace*, void* block, std::size_t size)
{
    return BackendUsable(block) >= size ? block : nullptr;
}

void* BackendReallocateAligned(detail::Mspace* m, void* block, std::size_t size, std::size_t alignment)
{
    if (size == 0)
    {
        BackendFree(m, block);
        return nullptr;
    }
    if (block == nullptr)
    {
        return BackendAllocate(m, size, alignment);
    }
    if (alignment <= 8)
    {
        return BackendReallocate(m, block, size);
    }
    if ((reinterpret_cast<std::uintptr_t>(block) & (alignment - 1)) == 0 && BackendUsable(block) >= size)
    {
        return block;
    }
    void* fresh = BackendAllocate(m, size, alignment);
    if (fresh == nullptr)
    {
        return nullptr;
    }
    std::size_t old = BackendUsable(block);
    std::memcpy(fresh, block, old < size ? old : size);
    BackendFree(m, block);
    return fresh;
}

bool BackendIsLarge(const void* block)
{
    return BackendUsable(block) >= kSystemLargeBlock;
}

bool BackendTrim(detail::Mspace*, std::size_t pad)
{
    return malloc_trim(pad) != 0;
}

bool BackendSegmentsContain(detail::Mspace*, const void*)
{
    return false;
}
#else
void* BackendAllocate(detail::Mspace* m, std::size_t size, std::size_t alignment)
{
    return alignment <= 16 ? detail::MspaceAllocate(m, size)
                           : detail::MspaceAllocateAligned(m, size, alignment);
}

void BackendFree(detail::Mspace* m, void* block)
{
    detail::MspaceFree(m, block);
}

std::size_t BackendUsable(const void* block)
{
    return detail::MspaceUsableSize(block);
}

void* BackendReallocate(detail::Mspace* m, void* block, std::size_t size)
{
    return detail::MspaceReallocate(m, block, size);
}

void* BackendReallocateInPlace(detail::Mspace* m, void* block, std::size_t size)
{
    return detail::MspaceReallocateInPlace(m, block, size);
}

void* BackendReallocateAligned(detail::Mspace* m, void* block, std::size_t size, std::size_t alignment)
{
    return detail::MspaceReallocateAligned(m, block, size, alignment);
}

bool BackendIsLarge(const void* block)
{
    return detail::MspaceIsDirect(block);
}

bool BackendTrim(detail::Mspace* m, std::size_t pad)
{
    return detail::MspaceTrim(m, pad);
}

bool BackendSegmentsContain(detail::Mspace* m, const void* block)
{
    return detail::MspaceSegmentsContain(m, block);
}
#endif
} // namespace

// ---- DlAllocator ----

DlAllocator::DlAllocator(bool ownershipTracking, bool largeBlockTracking, bool threadCache)
{
    std::uint32_t options =
        (ownershipTracking ? kOwnershipTracking : 0u) | (largeBlockTracking ? kLargeBlockTracking : 0u);
#if SV_HEAP_SYSTEM
    (void)threadCache;
    if (ownershipTracking)
    {
        void* memory = platform::vm::ReserveAndCommit(sizeof(detail::BlockSet));
        if (memory == nullptr)
        {
            options |= kClosed;
        }
        else
        {
            blocks_ = new (memory) detail::BlockSet();
        }
    }
#else
    detail::MspaceParams params;
    params.locked = 1;
    mspace_ = detail::CreateMspace(params);
    if (mspace_ == nullptr)
    {
        options |= kClosed;
    }
    else if (threadCache)
    {
        detail::MspaceEnableThreadCache(mspace_);
    }
#endif
    options_.store(options, std::memory_order_release);
}

DlAllocator::~DlAllocator()
{
    options_.store(kClosed, std::memory_order_release);
    if (mspace_ != nullptr)
    {
        detail::DestroyMspace(mspace_);
        mspace_ = nullptr;
    }
    if (blocks_ != nullptr)
    {
        blocks_->~BlockSet();
        platform::vm::Release(blocks_, sizeof(detail::BlockSet));
        blocks_ = nullptr;
    }
}

std::size_t DlAllocator::GrowForTracking(std::size_t size, std::size_t alignment) const
{
    if (size >= detail::kMaxRequest)
    {
        return size;
    }
    std::size_t a = NormalizedAlignment(alignment);
    std::size_t padded = size + 8 <= 32 ? 32 : (size + 8 + 15) & ~std::size_t(15);
    std::size_t alignSlack = a > 16 ? a + 32 : 0;
    // Conservative: a block that could land in a mapping of its own always gets room for the
    // record, and one that is then not in such a mapping is shrunk back.
    if (padded + alignSlack + 16 + kTrackedRecordSize >= detail::kDirectThreshold)
    {
        return (size + kTrackedRecordSize + 7) & ~std::size_t(7);
    }
    return size;
}

DlAllocator::Record* DlAllocator::RecordOf(const void* block)
{
    std::size_t usable = BackendUsable(block);
    if (usable < kTrackedRecordSize + 8)
    {
        return nullptr;
    }
    return reinterpret_cast<Record*>(static_cast<char*>(const_cast<void*>(block)) +
                                     ((usable - kTrackedRecordSize) & ~std::size_t(7)));
}

bool DlAllocator::IsTracked(const void* block)
{
    if (block == nullptr || !Tracking() || !BackendIsLarge(block))
    {
        return false;
    }
    Record* r = RecordOf(block);
    return r != nullptr && r->block == block;
}

void* DlAllocator::Track(void* block, std::size_t size, bool grown)
{
    if (grown)
    {
        if (!BackendIsLarge(block))
        {
            BackendReallocateInPlace(mspace_, block, size);
        }
        else if (Record* r = RecordOf(block))
        {
            detail::HeapLockGuard guard(listLock_);
            r->previous = nullptr;
            r->next = trackedHead_;
            r->block = block;
            if (trackedHead_ != nullptr)
            {
                trackedHead_->previous = r;
            }
            trackedHead_ = r;
        }
    }
    if (blocks_ != nullptr)
    {
        bool inserted;
        {
            detail::HeapLockGuard guard(listLock_);
            inserted = blocks_->Insert(block);
        }
        if (!inserted)
        {
            Untrack(block);
            BackendFree(mspace_, block);
            return nullptr;
        }
    }
    return block;
}

void DlAllocator::Untrack(void* block)
{
    if (blocks_ != nullptr)
    {
        detail::HeapLockGuard guard(listLock_);
        blocks_->Erase(block);
    }
    if (!BackendIsLarge(block))
    {
        return;
    }
    Record* r = RecordOf(block);
    if (r == nullptr || r->block != block)
    {
        return;
    }
    detail::HeapLockGuard guard(listLock_);
    bool linked = r->previous != nullptr ? r->previous->next == r : trackedHead_ == r;
    if (!linked)
    {
        return;
    }
    if (r->previous != nullptr)
    {
        r->previous->next = r->next;
    }
    else
    {
        trackedHead_ = r->next;
    }
    if (r->next != nullptr)
    {
        r->next->previous = r->previous;
    }
    r->previous = r->next = nullptr;
    r->block = nullptr;
}

void DlAllocator::Relink(void* block)
{
    // A failed resize leaves the old block in place: list it again as it was.
    Track(block, 0, BackendIsLarge(block));
}

bool DlAllocator::Free(void* block)
{
    if (block == nullptr)
    {
        return true;
    }
    std::uint32_t options = GetOptions();
    if ((options & kClosed) != 0)
    {
        return true; // the mspace is gone; never hand its blocks to another heap
    }
    if ((options & (kOwnershipTracking | kLargeBlockTracking)) != 0)
    {
        Untrack(block);
    }
    BackendFree(mspace_, block);
    return true;
}

void* DlAllocator::Allocate(std::size_t size, std::size_t alignment)
{
    std::uint32_t options = GetOptions();
    if ((options & kClosed) != 0)
    {
        return nullptr;
    }
    if ((options & (kOwnershipTracking | kLargeBlockTracking)) == 0) [[likely]]
    {
        return BackendAllocate(mspace_, size, alignment);
    }
    std::size_t request = GrowForTracking(size, alignment);
    void* block = BackendAllocate(mspace_, request, alignment);
    return block == nullptr ? nullptr : Track(block, size, request != size);
}

void* DlAllocator::Reallocate(void* block, std::size_t size)
{
    std::uint32_t options = GetOptions();
    if ((options & kClosed) != 0)
    {
        return nullptr;
    }
    if (size == 0)
    {
        return Free(block) ? nullptr : block;
    }
    if ((options & (kOwnershipTracking | kLargeBlockTracking)) == 0)
    {
        return BackendReallocate(mspace_, block, size);
    }
    if (block != nullptr)
    {
        Untrack(block);
    }
    std::size_t request = GrowForTracking(size, 0);
    void* result = BackendReallocate(mspace_, block, request);
    if (result == nullptr)
    {
        if (block != nullptr)
        {
            Relink(block);
        }
        return nullptr;
    }
    return Track(result, size, request != size);
}

void* DlAllocator::ReallocateAligned(void* block, std::size_t size, std::size_t alignment)
{
    std::uint32_t options = GetOptions();
    if ((options & kClosed) != 0)
    {
        return nullptr;
    }
    if (size == 0)
    {
        return Free(block) ? nullptr : block;
    }
    if ((options & (kOwnershipTracking | kLargeBlockTracking)) == 0)
    {
        return BackendReallocateAligned(mspace_, block, size, alignment);
    }
    if (block != nullptr)
    {
        Untrack(block);
    }
    std::size_t request = GrowForTracking(size, alignment);
    void* result = BackendReallocateAligned(mspace_, block, request, alignment);
    if (result == nullptr)
    {
        if (block != nullptr)
        {
            Relink(block);
        }
        return nullptr;
    }
    return Track(result, size, request != size);
}

bool DlAllocator::Owns(const void* block)
{
    std::uint32_t options = GetOptions();
    if ((options & kOwnershipTracking) == 0)
    {
        return true;
    }
    if ((options & kClosed) != 0 || block == nullptr)
    {
        return false;
    }
    if (mspace_ != nullptr && BackendSegmentsContain(mspace_, block))
    {
        return true;
    }
    detail::HeapLockGuard guard(listLock_);
    if (blocks_ != nullptr && blocks_->Contains(block))
    {
        return true;
    }
    for (Record* r = trackedHead_; r != nullptr; r = r->next)
    {
        if (r->block == block)
        {
            return true;
        }
    }
    return false;
}

std::size_t DlAllocator::GetUsedSize()
{
    return usedSize_;
}

std::size_t DlAllocator::GetBlockSize(const void* block)
{
    std::size_t usable = BackendUsable(block);
    // The record at the end of a tracked block is ours, not the caller's.
    return IsTracked(block) ? usable - kTrackedRecordSize : usable;
}

void DlAllocator::Trim(std::size_t pad, std::uint32_t)
{
    if ((GetOptions() & kClosed) != 0)
    {
        return;
    }
    // Each pass that releases something makes the footprint smaller, so this ends.
    while (BackendTrim(mspace_, pad))
    {
    }
}

std::size_t DlAllocator::GetFootprint()
{
#if SV_HEAP_SYSTEM
    return 0;
#else
    return mspace_ != nullptr ? detail::MspaceFootprint(mspace_) : 0;
#endif
}

// ---- buffer-backed allocators ----

BufferDlAllocator::BufferDlAllocator(void* buffer, std::size_t length, bool locked) : locked_(locked)
{
    Build(buffer, length);
}

BufferDlAllocator::~BufferDlAllocator()
{
    closed_.store(true, std::memory_order_release);
    detail::DestroyMspace(mspace_);
    mspace_ = nullptr;
}

void BufferDlAllocator::Build(void* buffer, std::size_t length)
{
    mspace_ = nullptr;
    begin_ = end_ = nullptr;
    if (buffer == nullptr || length == 0)
    {
        return;
    }
    detail::MspaceParams params;
    params.capacity = length;
    params.base = buffer;
    params.locked = locked_ ? 1 : 0;
    params.useBase = 1;
    params.limitFootprint = 1;
    mspace_ = detail::CreateMspace(params);
    if (mspace_ != nullptr)
    {
        begin_ = static_cast<char*>(buffer);
        end_ = begin_ + length;
    }
}

bool BufferDlAllocator::Owns(const void* block)
{
    auto p = static_cast<const char*>(block);
    return p != nullptr && p >= begin_ && p < end_;
}

bool BufferDlAllocator::Free(void* block)
{
    if (block == nullptr)
    {
        return true;
    }
    if (!Owns(block) || mspace_ == nullptr)
    {
        return false;
    }
    detail::MspaceFree(mspace_, block);
    return true;
}

void* BufferDlAllocator::Allocate(std::size_t size, std::size_t alignment)
{
    if (closed_.load(std::memory_order_acquire) || mspace_ == nullptr)
    {
        return nullptr;
    }
    return detail::MspaceAllocateAligned(mspace_, size, alignment);
}

void* BufferDlAllocator::Reallocate(void* block, std::size_t size)
{
    if (closed_.load(std::memory_order_acquire) || mspace_ == nullptr)
    {
        return nullptr;
    }
    if (size == 0)
    {
        return Free(block) ? nullptr : block;
    }
    if (block != nullptr && !Owns(block))
    {
        return nullptr; // not ours to move
    }
    return detail::MspaceReallocate(mspace_, block, size);
}

void* BufferDlAllocator::ReallocateAligned(void* block, std::size_t size, std::size_t alignment)
{
    if (closed_.load(std::memory_order_acquire) || mspace_ == nullptr)
    {
        return nullptr;
    }
    if (size == 0)
    {
        return Free(block) ? nullptr : block;
    }
    if (block != nullptr && !Owns(block))
    {
        return nullptr;
    }
    return detail::MspaceReallocateAligned(mspace_, block, size, alignment);
}

void BufferDlAllocator::Trim(std::size_t pad, std::uint32_t)
{
    if (mspace_ != nullptr)
    {
        detail::MspaceTrim(mspace_, pad);
    }
}

void StaticDlAllocator::Reset(void* buffer, std::size_t length)
{
    if (closed_.load(std::memory_order_acquire))
    {
        return;
    }
    if (mspace_ != nullptr)
    {
        detail::DestroyMspace(mspace_);
    }
    Build(buffer, length);
}
} // namespace heap
} // namespace vorta
