// The program's global operator new and delete, in every form, go through the heap system.
#include "vorta/system/heap/Heap.h"

#include <cstddef>
#include <new>

namespace
{
void* NewOrThrow(std::size_t size, std::size_t alignment)
{
    // A zero-byte request still needs a distinct address.
    if (size == 0)
    {
        size = 1;
    }
    for (;;)
    {
        if (void* block = vorta::heap::OperatorNew(size, alignment))
        {
            return block;
        }
        std::new_handler handler = std::get_new_handler();
        if (handler == nullptr)
        {
            throw std::bad_alloc();
        }
        handler();
    }
}

void* NewOrNull(std::size_t size, std::size_t alignment) noexcept
{
    try
    {
        return NewOrThrow(size, alignment);
    }
    catch (...)
    {
        return nullptr;
    }
}
} // namespace

void* operator new(std::size_t size)
{
    return NewOrThrow(size, 0);
}

void* operator new[](std::size_t size)
{
    return NewOrThrow(size, 0);
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    return NewOrNull(size, 0);
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    return NewOrNull(size, 0);
}

void* operator new(std::size_t size, std::align_val_t alignment)
{
    return NewOrThrow(size, static_cast<std::size_t>(alignment));
}

void* operator new[](std::size_t size, std::align_val_t alignment)
{
    return NewOrThrow(size, static_cast<std::size_t>(alignment));
}

void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return NewOrNull(size, static_cast<std::size_t>(alignment));
}

void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return NewOrNull(size, static_cast<std::size_t>(alignment));
}

void operator delete(void* block) noexcept
{
    vorta::heap::OperatorDelete(block);
}

void operator delete[](void* block) noexcept
{
    vorta::heap::OperatorDelete(block);
}

void operator delete(void* block, std::size_t) noexcept
{
    vorta::heap::OperatorDelete(block);
}

void operator delete[](void* block, std::size_t) noexcept
{
    vorta::heap::OperatorDelete(block);
}

void operator delete(void* block, const std::nothrow_t&) noexcept
{
    vorta::heap::OperatorDelete(block);
}

void operator delete[](void* block, const std::nothrow_t&) noexcept
{
    vorta::heap::OperatorDelete(block);
}

void operator delete(void* block, std::align_val_t) noexcept
{
    vorta::heap::OperatorDelete(block);
}

void operator delete[](void* block, std::align_val_t) noexcept
{
    vorta::heap::OperatorDelete(block);
}

void operator delete(void* block, std::size_t, std::align_val_t) noexcept
{
    vorta::heap::OperatorDelete(block);
}

void operator delete[](void* block, std::size_t, std::align_val_t) noexcept
{
    vorta::heap::OperatorDelete(block);
}

void operator delete(void* block, std::align_val_t, const std::nothrow_t&) noexcept
{
    vorta::heap::OperatorDelete(block);
}

void operator delete[](void* block, std::align_val_t, const std::nothrow_t&) noexcept
{
    vorta::heap::OperatorDelete(block);
}
