#include "zeb/kernel/concurrent/Queue.h"

#include <algorithm>
#include <bit>
#include <immintrin.h>
#include <sched.h>
#include <time.h>

#include "platform/Sync.h"

namespace zeb::concurrent::impl
{
namespace
{
// A slot can stay busy while another thread copies; spin briefly, then let that thread run.
inline void Backoff(std::uint32_t& attempts)
{
    if (++attempts < 64)
        _mm_pause();
    else
        sched_yield();
}

// After losing a race for an index, wait a little longer each time before trying again, so that
// contending threads stop taking the index's cache line from each other.
inline void LostRace(std::uint32_t& losses)
{
    const std::uint32_t n = losses++;
    if (n < 4)
    {
        for (std::uint32_t i = 0, spins = 4u << n; i < spins; ++i)
            _mm_pause();
        return;
    }
    // A crowded index: stand aside for a moment, so that the threads left take turns on its line
    // instead of taking it from each other.
    timespec pause{0, static_cast<long>(std::min<std::uint32_t>(n - 3, 8) * 5000)};
    nanosleep(&pause, nullptr);
}

// Pops on this thread that found the queue empty, and pushes that found it full, one after another.
thread_local std::uint32_t t_emptyPops = 0;
thread_local std::uint32_t t_fullPushes = 0;

// A thread that keeps finding the queue empty (or full) keeps reading both index lines, which the
// other side then has to take back: after a few such answers in a row it waits a moment first.
inline void Unproductive(std::uint32_t& count)
{
    const std::uint32_t n = count++;
    if (n < 8)
        return;
    if (n < 16)
    {
        sched_yield();
        return;
    }
    timespec pause{0, 10000};
    nanosleep(&pause, nullptr);
}

QueueBase::Slot* AllocateSlots(std::uint32_t count)
{
    QueueBase::Slot* slots = new (std::nothrow) QueueBase::Slot[count];
    if (slots != nullptr)
    {
        for (std::uint32_t i = 0; i < count; ++i)
            slots[i].store(QueueBase::kFree, std::memory_order_relaxed);
    }
    return slots;
}

// Consecutive indices go to slots on different cache lines (eight slots a line) once there are 64
// slots or more, so producers filling neighbouring indices do not share a line. The low three bits
// of the index become the top bits of the position: a bijection on [0, count).
constexpr std::uint32_t SpreadShift(std::uint32_t slotCount)
{
    return slotCount >= 64 ? static_cast<std::uint32_t>(std::countr_zero(slotCount)) - 3 : 0;
}

inline std::uint32_t Position(std::uint32_t index, std::uint32_t mask, std::uint32_t shift)
{
    const std::uint32_t i = index & mask;
    return shift == 0 ? i : (((i & 7u) << shift) | (i >> 3));
}

std::uint32_t SlotCountFor(std::uint32_t capacity)
{
    return std::bit_ceil(capacity);
}
} // namespace

QueueBase::QueueBase(std::uint32_t capacity, std::uint32_t elementSize, std::uint32_t elementAlignment,
                     bool growable, bool inlineStorage)
    : m_growable(growable), m_inline(inlineStorage && !growable),
      m_elementSize(static_cast<std::uint16_t>(elementSize)),
      m_cellAlignment(std::max<std::uint32_t>(16, elementAlignment))
{
    capacity = std::clamp<std::uint32_t>(capacity, kMinimumCapacity, 0x80000000u);
    if (m_growable)
    {
        m_stripes = new (std::nothrow) ReaderStripe[kStripes];
        if (m_stripes == nullptr)
            return; // capacity stays 0: every push is refused
    }
    const std::uint32_t slotCount = SlotCountFor(capacity);
    Slot* slots = AllocateSlots(slotCount);
    if (slots == nullptr)
        return;
    if (m_inline)
    {
        // Every slot owns a cell, since indices visit all of them in turn.
        const std::size_t stride = m_elementSize;
        m_elements = ::operator new(stride* slotCount, std::align_val_t(m_cellAlignment), std::nothrow);
        if (m_elements == nullptr || stride % elementAlignment != 0)
        {
            ::operator delete(m_elements, std::align_val_t(m_cellAlignment), std::nothrow);
            m_elements = nullptr;
            delete[] slots;
            return;
        }
        for (std::uint32_t i = 0; i < slotCount; ++i)
        {
            const auto cell = reinterpret_cast<std::uintptr_t>(static_cast<char*>(m_elements) + i * stride);
            slots[i].store(cell | kFree, std::memory_order_relaxed);
        }
    }
    m_slots.store(slots, std::memory_order_relaxed);
    m_slotMask.store(slotCount - 1, std::memory_order_relaxed);
    m_slotShift.store(SpreadShift(slotCount), std::memory_order_relaxed);
    m_capacity.store(capacity, std::memory_order_release);
}

QueueBase::~QueueBase()
{
    Slot* slots = m_slots.load(std::memory_order_relaxed);
    if (slots != nullptr && !m_inline)
    {
        for (std::uint32_t i = 0; i <= m_slotMask.load(std::memory_order_relaxed); ++i)
        {
            if (void* cell = CellOf(&slots[i]))
                FreeCell(cell);
        }
    }
    delete[] slots;
    if (m_elements != nullptr)
        ::operator delete(m_elements, std::align_val_t(m_cellAlignment), std::nothrow);
    delete[] m_stripes;
}

std::uint32_t QueueBase::GetCount() const
{
    const std::uint32_t read = m_read.load(std::memory_order_acquire);
    const std::uint32_t write = m_write.load(std::memory_order_acquire);
    return write - read;
}

// The two indices are read one after the other, each side reading its own index first. The index
// read second is at least as new, so "full" (write - read >= capacity) and "empty" (read ==
// write) are true at the moment of that second read; a stale first index only makes the
// compare-and-exchange below fail and the loop start again.
QueueBase::Slot* QueueBase::Push(void*& spare, bool& allocationFailed)
{
    allocationFailed = false;
    std::uint32_t attempts = 0;
    std::uint32_t losses = 0;
    for (;;)
    {
        std::uint32_t write = m_write.load(std::memory_order_acquire);
        const std::uint32_t read = m_read.load(std::memory_order_acquire);
        const std::uint32_t used = write - read;
        if (used > 0x80000000u)
            continue; // our write index is stale: consumers have passed it
        if (used >= m_capacity.load(std::memory_order_relaxed))
        {
            if (!m_growable)
                Unproductive(t_fullPushes);
            return nullptr;
        }
        Slot* slot = &m_slots.load(std::memory_order_relaxed)[Position(
            write, m_slotMask.load(std::memory_order_relaxed), m_slotShift.load(std::memory_order_relaxed))];
        const std::uintptr_t word = slot->load(std::memory_order_acquire);
        if ((word & kFree) == 0)
        {
            Backoff(attempts); // the previous occupant is still being read
            continue;
        }
        // A free slot changes only when index `write` is claimed, so once the exchange below
        // succeeds the cell seen here is still the slot's.
        const std::uintptr_t own = word & ~(kBusy | kFree);
        if (own == 0 && spare == nullptr)
        {
            spare = AllocateCell();
            if (spare == nullptr)
            {
                allocationFailed = true;
                return nullptr;
            }
        }
        if (!m_write.compare_exchange_weak(write, write + 1, std::memory_order_acq_rel,
                                           std::memory_order_relaxed))
        {
            LostRace(losses);
            continue;
        }
        std::uintptr_t address = own;
        if (address == 0)
        {
            address = reinterpret_cast<std::uintptr_t>(spare);
            spare = nullptr;
        }
        slot->store(address | kBusy, std::memory_order_release);
        t_fullPushes = 0;
        return slot;
    }
}

QueueBase::Slot* QueueBase::Pop()
{
    std::uint32_t attempts = 0;
    std::uint32_t losses = 0;
    for (;;)
    {
        std::uint32_t read = m_read.load(std::memory_order_acquire);
        const std::uint32_t write = m_write.load(std::memory_order_acquire);
        if (read == write)
        {
            Unproductive(t_emptyPops);
            return nullptr;
        }
        Slot* slot = &m_slots.load(std::memory_order_relaxed)[Position(
            read, m_slotMask.load(std::memory_order_relaxed), m_slotShift.load(std::memory_order_relaxed))];
        const std::uintptr_t word = slot->load(std::memory_order_acquire);
        if ((word & (kBusy | kFree)) != 0)
        {
            // Either another consumer took this index (our read index is stale: look again), or
            // its producer has claimed it and is still copying. That push has not finished, so
            // the queue counts as empty rather than holding this consumer until it does.
            if (m_read.load(std::memory_order_acquire) == read)
                return nullptr;
            Backoff(attempts);
            continue;
        }
        if (!m_read.compare_exchange_weak(read, read + 1, std::memory_order_acq_rel,
                                          std::memory_order_relaxed))
        {
            LostRace(losses);
            continue;
        }
        // The index is ours: no other thread writes this slot until we mark it free.
        slot->store(word | kBusy, std::memory_order_relaxed);
        t_emptyPops = 0;
        return slot;
    }
}

bool QueueBase::Grow(std::uint32_t additional)
{
    EnterExclusive();
    const bool grown = GrowExclusive(additional);
    LeaveExclusive();
    return grown;
}

bool QueueBase::GrowExclusive(std::uint32_t additional)
{
    // Nobody pushes or pops under the exclusive lock: the indices stand still.
    const std::uint32_t read = m_read.load(std::memory_order_acquire);
    const std::uint32_t write = m_write.load(std::memory_order_acquire);
    const std::uint32_t capacity = m_capacity.load(std::memory_order_relaxed);
    if (write - read < capacity && capacity != 0)
        return true; // someone else made room meanwhile
    if (capacity == 0 || additional == 0 || additional > 0x80000000u - capacity)
        return false;
    const std::uint32_t newCapacity = capacity + additional;
    const std::uint32_t oldMask = m_slotMask.load(std::memory_order_relaxed);
    const std::uint32_t oldShift = m_slotShift.load(std::memory_order_relaxed);
    const std::uint32_t newCount = SlotCountFor(newCapacity);
    const std::uint32_t newShift = SpreadShift(newCount);
    if (newCount - 1 != oldMask)
    {
        Slot* fresh = AllocateSlots(newCount);
        if (fresh == nullptr)
            return false;
        Slot* old = m_slots.load(std::memory_order_relaxed);
        // Every slot in [read, write) is filled; all others are free.
        for (std::uint32_t i = read; i != write; ++i)
            fresh[Position(i, newCount - 1, newShift)].store(
                old[Position(i, oldMask, oldShift)].load(std::memory_order_relaxed),
                std::memory_order_relaxed);
        // The free slots' cells stay behind in the old array: give them back.
        for (std::uint32_t i = write; i != read + oldMask + 1; ++i)
        {
            if (void* cell = CellOf(&old[Position(i, oldMask, oldShift)]))
                FreeCell(cell);
        }
        m_slots.store(fresh, std::memory_order_relaxed);
        m_slotMask.store(newCount - 1, std::memory_order_relaxed);
        m_slotShift.store(newShift, std::memory_order_relaxed);
        delete[] old;
    }
    m_capacity.store(newCapacity, std::memory_order_release);
    return true;
}

void* QueueBase::AllocateCell()
{
    return ::operator new(m_elementSize, std::align_val_t(m_cellAlignment), std::nothrow);
}

void QueueBase::FreeCell(void* cell)
{
    ::operator delete(cell, std::align_val_t(m_cellAlignment), std::nothrow);
}

bool QueueBase::PushElement(const void* element)
{
    void* spare = nullptr;
    bool pushed = false;
    for (;;)
    {
        // Growth must not replace the slot array under a producer that has claimed a slot and not
        // yet filled it, so the claim and the copy happen under the growth lock for reading.
        const std::uint32_t stripe = m_growable ? EnterShared() : 0;
        bool allocationFailed = false;
        Slot* slot = Push(spare, allocationFailed);
        if (slot != nullptr)
        {
            CopyElement(CellOf(slot), element);
            MarkFilled(slot);
            pushed = true;
        }
        if (m_growable)
            LeaveShared(stripe);
        if (pushed || allocationFailed || !m_growable || !Grow(GetCapacity()))
            break;
    }
    if (spare != nullptr)
        FreeCell(spare);
    return pushed;
}

bool QueueBase::PopOne(void* out)
{
    Slot* slot = Pop();
    if (slot == nullptr)
        return false;
    void* cell = CellOf(slot);
    if (out != nullptr)
        MoveElementOut(out, cell);
    DestroyElement(cell);
    MarkFree(slot); // the slot keeps the cell for the next push into it
    return true;
}

bool QueueBase::PopElement(void* out)
{
    if (!m_growable)
        return PopOne(out);
    const std::uint32_t stripe = EnterShared();
    const bool popped = PopOne(out);
    LeaveShared(stripe);
    return popped;
}

bool QueueBase::RestartIndicesAt(std::uint32_t index)
{
    if (m_growable)
        EnterExclusive();
    const bool empty = m_read.load(std::memory_order_acquire) == m_write.load(std::memory_order_acquire);
    if (empty)
    {
        m_read.store(index, std::memory_order_release);
        m_write.store(index, std::memory_order_release);
    }
    if (m_growable)
        LeaveExclusive();
    return empty;
}

// Each side raises its own mark and then looks at the other's, all sequentially consistent, so
// at least one of a reader and a grower that meet sees the other and steps back.
std::uint32_t QueueBase::EnterShared()
{
    if (m_stripes == nullptr)
        return 0; // never built: the queue has no slots and nothing to guard
    const std::uint32_t stripe = platform::CurrentThreadId() & (kStripes - 1);
    std::atomic<std::uint32_t>& count = m_stripes[stripe].count;
    for (;;)
    {
        count.fetch_add(1, std::memory_order_seq_cst);
        if (m_growing.load(std::memory_order_seq_cst) == 0)
            return stripe;
        count.fetch_sub(1, std::memory_order_seq_cst);
        while (m_growing.load(std::memory_order_acquire) != 0)
            sched_yield();
    }
}

void QueueBase::LeaveShared(std::uint32_t stripe)
{
    if (m_stripes != nullptr)
        m_stripes[stripe].count.fetch_sub(1, std::memory_order_release);
}

void QueueBase::EnterExclusive()
{
    std::uint32_t expected = 0;
    while (!m_growing.compare_exchange_weak(expected, 1, std::memory_order_seq_cst))
    {
        expected = 0;
        sched_yield();
    }
    for (std::uint32_t i = 0; m_stripes != nullptr && i < kStripes; ++i)
    {
        while (m_stripes[i].count.load(std::memory_order_seq_cst) != 0)
            sched_yield();
    }
}

void QueueBase::LeaveExclusive()
{
    m_growing.store(0, std::memory_order_release);
}

void QueueBase::DiscardAll()
{
    while (PopElement(nullptr))
    {
    }
}
} // namespace zeb::concurrent::impl
