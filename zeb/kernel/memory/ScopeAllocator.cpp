#include "zeb/kernel/memory/ScopeAllocator.h"

#include <algorithm>
#include <new>

namespace zeb
{
namespace
{
thread_local ScopeAllocator* t_current = nullptr;
}

ScopeAllocator* ScopeAllocator::GetCurrent()
{
    return t_current;
}

void ScopeAllocator::SetCurrent(ScopeAllocator* allocator)
{
    t_current = allocator;
}

namespace impl
{
ScopeAllocatorImpl::ScopeAllocatorImpl(void* buffer, std::size_t size)
    : m_previous(GetCurrent()), m_start(reinterpret_cast<std::uintptr_t>(buffer)), m_position(m_start),
      m_end(buffer != nullptr ? m_start + size : m_start)
{
    SetCurrent(this);
}

ScopeAllocatorImpl::~ScopeAllocatorImpl()
{
    for (FinaliserRecord* record = m_finalisers; record != nullptr; record = record->next)
    {
        for (std::uint32_t i = 0; i < record->count; ++i)
            record->function(record->first + i * record->stride);
    }
    while (m_overflow != nullptr)
    {
        OverflowRecord* record = m_overflow;
        m_overflow = record->next;
        ::operator delete(record->block, std::align_val_t(record->alignment), std::nothrow);
        delete record;
    }
    SetCurrent(m_previous);
}

std::size_t ScopeAllocatorImpl::GetFreeSize() const
{
    return m_end - m_position;
}

void* ScopeAllocatorImpl::Allocate(std::size_t size, std::size_t alignment)
{
    if (alignment == 0)
        alignment = 1;
    if ((alignment & (alignment - 1)) != 0)
        return nullptr;
    // Computed so that neither the rounding nor the size can wrap past the end of the buffer.
    const std::uintptr_t aligned =
        m_position + ((alignment - (m_position & (alignment - 1))) & (alignment - 1));
    if (aligned >= m_position && aligned <= m_end && size <= m_end - aligned)
    {
        m_position = aligned + size;
        return reinterpret_cast<void*>(aligned);
    }

    // The buffer position stays, so later smaller requests may still be served from the buffer.
    OverflowRecord* record = new (std::nothrow) OverflowRecord{m_overflow, nullptr, 0};
    if (record == nullptr)
        return nullptr;
    record->alignment = std::max(alignment, alignof(std::max_align_t));
    record->block =
        ::operator new(std::max<std::size_t>(size, 1), std::align_val_t(record->alignment), std::nothrow);
    if (record->block == nullptr)
    {
        delete record;
        return nullptr;
    }
    m_overflow = record;
    return record->block;
}

bool ScopeAllocatorImpl::AddFinaliser(Finaliser finaliser, void* first, std::size_t stride,
                                      std::uint32_t count)
{
    if (finaliser == nullptr)
        return false;
    void* memory = Allocate(sizeof(FinaliserRecord), alignof(FinaliserRecord));
    if (memory == nullptr)
        return false;
    m_finalisers =
        new (memory) FinaliserRecord{m_finalisers, finaliser, static_cast<char*>(first), stride, count};
    return true;
}
} // namespace impl
} // namespace zeb
