#include "vorta/system/heap/FixedSizeAllocator.h"

#include <cstring>

namespace vorta
{
namespace heap
{
namespace
{
constexpr std::uint32_t kNoElement = 0xFFFFFFFFu;
constexpr std::size_t kPageAlignment = 16;

// Free elements hold the index of the next free element in their first four bytes; elements
// need not be aligned for anything wider, so the link goes through memcpy.
std::uint32_t ReadLink(const char* element)
{
    std::uint32_t v;
    std::memcpy(&v, element, sizeof v);
    return v;
}

void WriteLink(char* element, std::uint32_t v)
{
    std::memcpy(element, &v, sizeof v);
}
} // namespace

UnsafeFixedSizeAllocator::UnsafeFixedSizeAllocator(Allocator* backing, std::size_t elementSize,
                                                   std::size_t pageSize)
    : backing_(backing)
{
    std::size_t size = (elementSize + 3) & ~std::size_t(3);
    elementSize_ = size < 4 ? 4 : size;
    if (elementSize_ + kTrailerSize < pageSize)
    {
        std::size_t count = (pageSize - kTrailerSize) / elementSize_;
        if (count >= kNoElement)
        {
            count = kNoElement - 1;
        }
        elementsPerPage_ = static_cast<std::uint32_t>(count);
        pageDataSize_ = elementSize_ * count + kTrailerSize;
        pageAllocationSize_ = pageSize;
    }
    else
    {
        elementsPerPage_ = 1;
        pageDataSize_ = elementSize_ + kTrailerSize;
        pageAllocationSize_ = pageDataSize_;
    }
}

UnsafeFixedSizeAllocator::~UnsafeFixedSizeAllocator() = default;

UnsafeFixedSizeAllocator::Trailer UnsafeFixedSizeAllocator::ReadTrailer(const char* at)
{
    Trailer t;
    std::memcpy(&t.next, at, sizeof t.next);
    std::memcpy(&t.freeHead, at + 8, sizeof t.freeHead);
    std::memcpy(&t.inUse, at + 12, sizeof t.inUse);
    return t;
}

void UnsafeFixedSizeAllocator::WriteTrailer(char* at, const Trailer& t)
{
    std::memcpy(at, &t.next, sizeof t.next);
    std::memcpy(at + 8, &t.freeHead, sizeof t.freeHead);
    std::memcpy(at + 12, &t.inUse, sizeof t.inUse);
}

void* UnsafeFixedSizeAllocator::AllocateLarge(std::size_t size, std::size_t alignment)
{
    void* block = backing_->Allocate(size > alignment ? size : alignment, alignment);
    void* recordMemory = backing_->Allocate(sizeof(LargeRecord), 0);
    if (block == nullptr || recordMemory == nullptr)
    {
        if (block != nullptr)
        {
            backing_->Free(block);
        }
        if (recordMemory != nullptr)
        {
            backing_->Free(recordMemory);
        }
        return nullptr;
    }
    auto* record = static_cast<LargeRecord*>(recordMemory);
    record->previous = nullptr;
    record->next = largeHead_;
    record->block = block;
    record->size = size;
    if (largeHead_ != nullptr)
    {
        largeHead_->previous = record;
    }
    largeHead_ = record;
    heldBytes_ += size;
    return block;
}

void* UnsafeFixedSizeAllocator::Allocate(std::size_t size, std::size_t alignment)
{
    if (size > elementSize_)
    {
        return AllocateLarge(size, alignment);
    }
    for (char* trailer = pageHead_; trailer != nullptr;)
    {
        Trailer t = ReadTrailer(trailer);
        if (t.freeHead != kNoElement)
        {
            char* element = PageStart(trailer) + elementSize_ * t.freeHead;
            t.freeHead = ReadLink(element);
            ++t.inUse;
            WriteTrailer(trailer, t);
            return element;
        }
        trailer = t.next;
    }
    auto* page = static_cast<char*>(backing_->Allocate(pageAllocationSize_, kPageAlignment));
    if (page == nullptr)
    {
        return nullptr;
    }
    std::uint32_t n = elementsPerPage_;
    for (std::uint32_t i = 1; i < n; ++i)
    {
        WriteLink(page + elementSize_ * i, i + 1 < n ? i + 1 : kNoElement);
    }
    char* trailer = page + elementSize_ * n;
    WriteTrailer(trailer, Trailer{pageHead_, n > 1 ? 1u : kNoElement, 1});
    pageHead_ = trailer;
    heldBytes_ += pageDataSize_;
    return page;
}

bool UnsafeFixedSizeAllocator::Free(void* block)
{
    auto* p = static_cast<char*>(block);
    if (p == nullptr)
    {
        return false;
    }
    char* previous = nullptr;
    for (char* trailer = pageHead_; trailer != nullptr;)
    {
        Trailer t = ReadTrailer(trailer);
        char* start = PageStart(trailer);
        if (p >= start && p < trailer + kTrailerSize)
        {
            std::size_t index = static_cast<std::size_t>(p - start) / elementSize_;
            if (index >= elementsPerPage_ || t.inUse == 0)
            {
                return true; // the trailer itself, or a page with nothing out: nothing to do
            }
            if (--t.inUse > 0)
            {
                WriteLink(start + elementSize_ * index, t.freeHead);
                t.freeHead = static_cast<std::uint32_t>(index);
                WriteTrailer(trailer, t);
                return true;
            }
            if (previous != nullptr)
            {
                Trailer pt = ReadTrailer(previous);
                pt.next = t.next;
                WriteTrailer(previous, pt);
            }
            else
            {
                pageHead_ = t.next;
            }
            heldBytes_ -= pageDataSize_;
            backing_->Free(start);
            return true;
        }
        previous = trailer;
        trailer = t.next;
    }
    for (LargeRecord* r = largeHead_; r != nullptr; r = r->next)
    {
        if (r->block == block)
        {
            heldBytes_ -= r->size;
            if (r->previous != nullptr)
            {
                r->previous->next = r->next;
            }
            else
            {
                largeHead_ = r->next;
            }
            if (r->next != nullptr)
            {
                r->next->previous = r->previous;
            }
            backing_->Free(block);
            backing_->Free(r);
            return true;
        }
    }
    return false;
}

void* UnsafeFixedSizeAllocator::Reallocate(void*, std::size_t)
{
    return nullptr;
}

void* UnsafeFixedSizeAllocator::ReallocateAligned(void*, std::size_t, std::size_t)
{
    return nullptr;
}

bool UnsafeFixedSizeAllocator::Owns(const void* block)
{
    auto p = static_cast<const char*>(block);
    if (p == nullptr)
    {
        return false;
    }
    for (char* trailer = pageHead_; trailer != nullptr; trailer = ReadTrailer(trailer).next)
    {
        if (p >= PageStart(trailer) && p < trailer + kTrailerSize)
        {
            return true;
        }
    }
    for (LargeRecord* r = largeHead_; r != nullptr; r = r->next)
    {
        if (r->block == block)
        {
            return true;
        }
    }
    return false;
}

std::size_t UnsafeFixedSizeAllocator::GetUsedSize()
{
    return heldBytes_;
}

std::size_t UnsafeFixedSizeAllocator::GetBlockSize(const void*)
{
    return 0;
}

void UnsafeFixedSizeAllocator::Trim(std::size_t pad, std::uint32_t reserved)
{
    backing_->Trim(pad, reserved);
}

void UnsafeFixedSizeAllocator::FreeAll()
{
    while (pageHead_ != nullptr)
    {
        char* next = ReadTrailer(pageHead_).next;
        backing_->Free(PageStart(pageHead_));
        pageHead_ = next;
    }
    while (largeHead_ != nullptr)
    {
        LargeRecord* next = largeHead_->next;
        backing_->Free(largeHead_->block);
        backing_->Free(largeHead_);
        largeHead_ = next;
    }
    heldBytes_ = 0;
}

bool FixedSizeAllocator::Free(void* block)
{
    detail::HeapLockGuard guard(lock_);
    return UnsafeFixedSizeAllocator::Free(block);
}

void* FixedSizeAllocator::Allocate(std::size_t size, std::size_t alignment)
{
    detail::HeapLockGuard guard(lock_);
    return UnsafeFixedSizeAllocator::Allocate(size, alignment);
}

bool FixedSizeAllocator::Owns(const void* block)
{
    detail::HeapLockGuard guard(lock_);
    return UnsafeFixedSizeAllocator::Owns(block);
}

std::size_t FixedSizeAllocator::GetUsedSize()
{
    detail::HeapLockGuard guard(lock_);
    return UnsafeFixedSizeAllocator::GetUsedSize();
}

void FixedSizeAllocator::Trim(std::size_t pad, std::uint32_t reserved)
{
    detail::HeapLockGuard guard(lock_);
    UnsafeFixedSizeAllocator::Trim(pad, reserved);
}

void FixedSizeAllocator::FreeAll()
{
    detail::HeapLockGuard guard(lock_);
    UnsafeFixedSizeAllocator::FreeAll();
}
} // namespace heap
} // namespace vorta
