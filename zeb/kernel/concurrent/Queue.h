#pragma once
// Multi-producer, multi-consumer queue. Producers race for the write index and consumers for the
// read index by compare-and-exchange; each slot word holds the address of its element cell with
// its state in the two low bits, so a slot is never reused before the copy into or out of it ends.
//
// A queue is fixed or growable. A fixed queue may keep its elements inline in one block; otherwise
// every element lives in a cell of its own, allocated by the first push into a slot and kept by
// the slot for the pushes after it. A growable queue doubles when a push finds it full.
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

    // Adds `additional` slots when the queue is still full once the growth lock is held. False
    // when the memory for it cannot be had.
    bool Grow(std::uint32_t additional);

    // Elements pushed and not yet popped; exact whenever no push or pop is under way.
    std::uint32_t GetCount() const;
    std::uint32_t GetCapacity() const { return m_capacity.load(std::memory_order_relaxed); }
    bool IsGrowable() const { return m_growable; }
    bool HasInlineStorage() const { return m_inline; }
    std::uint32_t GetElementSize() const { return m_elementSize; }

protected:
    // The raw slot operations; a growable queue calls them only under its growth lock.
    // Claims the slot at the write index, busy, with a cell for the element: the slot's own (inline,
    // or left by an earlier element) or else `spare`, which is then taken (null). When the slot has
    // none and `spare` is null, a cell is allocated first. Null when the queue is full or that
    // allocation fails (`allocationFailed`); for a full queue the caller grows it or gives up.
    Slot* Push(void*& spare, bool& allocationFailed);
    // Claims the filled slot at the read index, busy. Null when the queue is empty, or when the
    // element at the read index is still being pushed (that push has not finished yet).
    Slot* Pop();
    // A busy slot is written only by the thread that claimed it, so plain stores suffice.
    static void MarkFilled(Slot* slot)
    {
        slot->store(slot->load(std::memory_order_relaxed) & ~kBusy, std::memory_order_release);
    }
    static void MarkFree(Slot* slot)
    {
        slot->store((slot->load(std::memory_order_relaxed) & ~(kBusy | kFree)) | kFree,
                    std::memory_order_release);
    }
    static void* CellOf(const Slot* slot)
    {
        return reinterpret_cast<void*>(slot->load(std::memory_order_acquire) & ~(kBusy | kFree));
    }

    // The typed operations: copy in, move out, destroy.
    bool PushElement(const void* element);
    bool PopElement(void* out);
    void DiscardAll();
    // Moves both indices of an empty, idle queue to `index` (lets tests cross the 32-bit wrap).
    // False, and nothing changes, when the queue holds elements.
    bool RestartIndicesAt(std::uint32_t index);

    virtual void MoveElementOut(void* destination, void* cell) = 0;
    virtual void DestroyElement(void* cell) = 0;

private:
    void* AllocateCell();
    void FreeCell(void* cell);
    bool GrowExclusive(std::uint32_t additional);
    bool PopOne(void* out);

    // Producers race on the write index and consumers on the read index; each sits on a cache line
    // of its own so that the two sides do not slow each other down.
    alignas(64) std::atomic<std::uint32_t> m_write{0};
    alignas(64) std::atomic<std::uint32_t> m_read{0};
    alignas(64) std::atomic<Slot*> m_slots{nullptr};
    std::atomic<std::uint32_t> m_capacity{0};
    // Slots are a power of two at least the capacity, so that the slot of index i depends only on
    // i & mask, also across the wrap of the 32-bit counters.
    std::atomic<std::uint32_t> m_slotMask{0};
    std::atomic<std::uint32_t> m_slotShift{0};
    bool m_growable;
    bool m_inline;
    std::uint16_t m_elementSize;
    std::uint32_t m_cellAlignment;
    void* m_elements = nullptr;

    // The growth lock of a growable queue: pushes and pops hold it shared, growth exclusively.
    // Shared holders count themselves on one of several cache lines chosen by thread, so that
    // taking it shared costs no line that every other thread writes too; a grower raises the
    // flag, which holds back new entrants, and waits for every count to fall to 0.
    struct alignas(64) ReaderStripe
    {
        std::atomic<std::uint32_t> count{0};
    };
    static constexpr std::uint32_t kStripes = 8;
    std::uint32_t EnterShared();
    void LeaveShared(std::uint32_t stripe);
    void EnterExclusive();
    void LeaveExclusive();

    ReaderStripe* m_stripes = nullptr; // growable queues only
    alignas(64) std::atomic<std::uint32_t> m_growing{0};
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
