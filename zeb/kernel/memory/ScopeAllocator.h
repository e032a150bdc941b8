#pragma once
// Scratch memory for the length of one scope, handed out from a buffer the opener supplies;
// everything is given back at once when the scope ends. Scopes nest per thread: a new allocator
// becomes the thread's current one and the previous one is current again when it ends, so scopes
// must end in reverse order of opening. An allocator belongs to the thread that opened it.
#include <cstddef>
#include <cstdint>

namespace zeb
{
class ScopeAllocator
{
public:
    virtual ~ScopeAllocator() = default;
    // Bytes still free in the buffer (blocks taken from the heap are not counted).
    virtual std::size_t GetFreeSize() const = 0;
    // Null when the request cannot be met. Alignment is a power of two (0 counts as 1).
    virtual void* Allocate(std::size_t size, std::size_t alignment) = 0;

    // The calling thread's current scope allocator, null when no scope is open.
    static ScopeAllocator* GetCurrent();

protected:
    static void SetCurrent(ScopeAllocator* allocator);
};

namespace impl
{
class ScopeAllocatorImpl : public ScopeAllocator
{
public:
    using Finaliser = void (*)(void* element);

    // Lives on the stack of the code that opens the scope; `buffer` must outlive it.
    ScopeAllocatorImpl(void* buffer, std::size_t size);
    ~ScopeAllocatorImpl() override;
    ScopeAllocatorImpl(const ScopeAllocatorImpl&) = delete;
    ScopeAllocatorImpl& operator=(const ScopeAllocatorImpl&) = delete;

    std::size_t GetFreeSize() const override;
    void* Allocate(std::size_t size, std::size_t alignment) override;

    // Arranges for `finaliser` to run on `count` elements from `first`, `stride` bytes apart, when
    // the scope ends (newest registration first). The record comes from the scope itself; false
    // when it cannot be had.
    bool AddFinaliser(Finaliser finaliser, void* first, std::size_t stride, std::uint32_t count);

    ScopeAllocator* GetPrevious() const { return m_previous; }

private:
    struct FinaliserRecord
    {
        FinaliserRecord* next;
        Finaliser function;
        char* first;
        std::size_t stride;
        std::uint32_t count;
    };
    struct OverflowRecord
    {
        OverflowRecord* next;
        void* block;
        std::size_t alignment;
    };

    FinaliserRecord* m_finalisers = nullptr;
    ScopeAllocator* m_previous;
    std::uintptr_t m_start;
    std::uintptr_t m_position;
    std::uintptr_t m_end;
    OverflowRecord* m_overflow = nullptr;
};
} // namespace impl
} // namespace zeb
