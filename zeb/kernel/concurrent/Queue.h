#pragma once
// Multi-producer, multi-consumer queue. Producers race for the write index and consumers for the
// read index by compare-and-exchange; each slot word holds the address of its element cell with
// its state in the two low bits, so a slot is never reused before the copy into or out of it ends.
//
// A queue is fixed or growable. A fixed queue may keep its elements inline in one block; otherwise
// every element lives in a cell of its own. A growable queue doubles when a push finds it full.
#include "zeb/kernel/thread/SpinLock.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>
#include <utility>

namespace zeb::concurrent
{
namespace impl
{
class QueueBase
{
public:
    using Slot = std::atomic<std::uintptr_t>;

    static constexpr std::uintptr_t kFree = 1; // may be written
    static constexpr std::uintptr_t kBusy = 2; // a push or pop is copying the element
    static constexpr std::uint32_t kMinimumCapacity = 16;

    // Capacity is at least kMinimumCapacity. Inline storage is honoured only for a fixed queue.
    QueueBase(std::uint32_t capacity, std::uint32_t elementSize, std::uint32_t elementAlignment,
              bool growable, bool inlineStorage);
    virtual ~QueueBase();
    QueueBase(const QueueBase&) = delete;
    QueueBase& operator=(const QueueBase&) = delete;

    // Copy-constructs the element at `source` into the raw cell `destination`.
    virtual void CopyElement(void* destination, const void* source) = 0;

    // Claims the slot at the write index, storing `cell` in it (null: keep the slot's inline cell),
    // busy. Null when the queue is full; the caller then grows it or gives up.
    Slot* Push(void* cell);
    // Claims the filled slot at the read index, busy. Null when the queue is empty.
    Slot* Pop();
    static void MarkFilled(Slot* slot) { slot->fetch_and(~kBusy, std::memory_order_release); }
    static void MarkFree(Slot* slot)
    {
        slot->store((slot->load(std::memory_order_relaxed) & ~(kBusy | kFree)) | kFree,
                    std::memory_order_release);
    }
    static void* CellOf(const Slot* slot)
    {
        return reinterpret_cast<void*>(slot->load(std::memory_order_acquire) & ~(kBusy | kFree));
    }
    // Adds `additional` slots when the queue is still full once the growth lock is held. False
    // when the memory for it cannot be had.
    bool Grow(std::uint32_t additional);

    std::uint32_t GetCount() const { return m_count.load(std::memory_order_relaxed); }
    std::uint32_t GetCapacity() const { return m_capacity.load(std::memory_order_relaxed); }
    bool IsGrowable() const { return m_growable; }
    bool HasInlineStorage() const { return m_inline; }
    std::uint32_t GetElementSize() const { return m_elementSize; }

protected:
    // The typed operations: copy in, move out, destroy.
    bool PushElement(const void* element);
    bool PopElement(void* out);
    void DiscardAll();

    virtual void MoveElementOut(void* destination, void* cell) = 0;
    virtual void DestroyElement(void* cell) = 0;

private:
    void* AllocateCell();
    void FreeCell(void* cell);
    bool PopOne(void* out);

    // Write index in the low half, read index in the high half, read and changed as one word so
    // that fullness and emptiness are judged on a consistent pair.
    std::atomic<std::uint64_t> m_indices{0};
    std::atomic<Slot*> m_slots{nullptr};
    std::atomic<std::uint32_t> m_count{0};
    std::atomic<std::uint32_t> m_capacity{0};
    // Slots are a power of two at least the capacity, so that index i always maps to slot
    // i & mask, also across the wrap of the 32-bit counters.
    std::atomic<std::uint32_t> m_slotMask{0};
    bool m_growable;
    bool m_inline;
    std::uint16_t m_elementSize;
    std::uint32_t m_cellAlignment;
    void* m_elements = nullptr;
    RWSpinLock m_growthLock;
};
} // namespace impl

template <typename T> class Queue : public impl::QueueBase
{
    static constexpr std::size_t kElementSize = (sizeof(T) + 3) / 4 * 4;
    static_assert(kElementSize <= 0xFFFF, "queue elements are at most 65,532 bytes");

public:
    explicit Queue(std::uint32_t capacity = kMinimumCapacity, bool growable = true,
                   bool inlineStorage = false)
        : QueueBase(capacity, static_cast<std::uint32_t>(kElementSize),
                    static_cast<std::uint32_t>(alignof(T)), growable, inlineStorage)
    {
    }
    ~Queue() override { DiscardAll(); }

    // False when the queue is full and fixed, or no memory can be had; the element stays with the
    // caller.
    bool Push(const T& element) { return PushElement(&element); }
    // False when the queue is empty. `out` may be null to drop the element.
    bool TryPop(T* out) { return PopElement(out); }

    void CopyElement(void* destination, const void* source) override
    {
        ::new (destination) T(*static_cast<const T*>(source));
    }

protected:
    void MoveElementOut(void* destination, void* cell) override
    {
        *static_cast<T*>(destination) = std::move(*static_cast<T*>(cell));
    }
    void DestroyElement(void* cell) override { static_cast<T*>(cell)->~T(); }
};
} // namespace zeb::concurrent
