#pragma once
// Pools of equal-sized elements carved from pages of a backing allocator. Requests larger than
// an element go to the backing allocator and are listed so they can be told apart and freed.
#include "vorta/system/heap/Allocator.h"
#include "vorta/system/heap/HeapLock.h"

#include <cstddef>
#include <cstdint>

namespace vorta
{
namespace heap
{
// No lock: the owner serialises every call.
class UnsafeFixedSizeAllocator : public Allocator
{
public:
    // Page trailer: {next page's trailer, free-list head (element index), elements in use}.
    static constexpr std::size_t kTrailerSize = 16;

    // Element size is rounded up to a multiple of 4 (at least 4). Elements sit one after
    // another from the page start, so their alignment is that of the element size.
    UnsafeFixedSizeAllocator(Allocator* backing, std::size_t elementSize, std::size_t pageSize);
    // Releases nothing: owners call FreeAll first.
    ~UnsafeFixedSizeAllocator() override;

    // False when the block belongs to neither a page nor a listed large block.
    bool Free(void* block) override;
    void* Allocate(std::size_t size, std::size_t alignment) override;
    // Not supported: null, and the block stays valid.
    void* Reallocate(void* block, std::size_t size) override;
    void* ReallocateAligned(void* block, std::size_t size, std::size_t alignment) override;
    bool Owns(const void* block) override;
    // Bytes of live pages' data areas plus live large blocks.
    std::size_t GetUsedSize() override;
    std::size_t GetBlockSize(const void* block) override;
    // Forwarded to the backing allocator.
    void Trim(std::size_t pad, std::uint32_t reserved) override;
    // Gives every page and large block back to the backing allocator.
    virtual void FreeAll();

    std::size_t GetElementSize() const { return elementSize_; }
    std::uint32_t GetElementsPerPage() const { return elementsPerPage_; }
    std::size_t GetPageDataSize() const { return pageDataSize_; }
    std::size_t GetPageAllocationSize() const { return pageAllocationSize_; }

private:
    struct LargeRecord
    {
        LargeRecord* previous;
        LargeRecord* next;
        void* block;
        std::size_t size;
    };
    struct Trailer
    {
        char* next;
        std::uint32_t freeHead;
        std::uint32_t inUse;
    };

    static Trailer ReadTrailer(const char* at);
    static void WriteTrailer(char* at, const Trailer& trailer);
    char* PageStart(char* trailer) const { return trailer - elementSize_ * elementsPerPage_; }
    void* AllocateLarge(std::size_t size, std::size_t alignment);

    Allocator* backing_;
    char* pageHead_ = nullptr; // trailer of the most recently added page
    LargeRecord* largeHead_ = nullptr;
    std::size_t elementSize_;
    std::uint32_t elementsPerPage_;
    std::size_t pageDataSize_;
    std::size_t pageAllocationSize_;
    std::size_t heldBytes_ = 0;
};

// The same pool with every operation serialised on its own lock.
class FixedSizeAllocator final : public UnsafeFixedSizeAllocator
{
public:
    FixedSizeAllocator(Allocator* backing, std::size_t elementSize, std::size_t pageSize)
        : UnsafeFixedSizeAllocator(backing, elementSize, pageSize)
    {
    }

    bool Free(void* block) override;
    void* Allocate(std::size_t size, std::size_t alignment) override;
    bool Owns(const void* block) override;
    std::size_t GetUsedSize() override;
    void Trim(std::size_t pad, std::uint32_t reserved) override;
    void FreeAll() override;

private:
    detail::HeapLock lock_;
};
} // namespace heap
} // namespace vorta
