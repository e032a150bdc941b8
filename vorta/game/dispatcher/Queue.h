#pragma once
// The game loop's message queues. A queue holds two lists of message blocks: the read list (what
// can be read now) and the write list (what is being written this tick). Listeners reach a queue
// only through cursors: readers walk the read list, writers hand out room for records in the write
// list without a lock. The last writer of a tick publishes the write list as the read list; the
// last reader gives the read list back to the block pool.
#include "vorta/game/dispatcher/Context.h"
#include "vorta/game/dispatcher/Message.h"
#include "vorta/system/I.h"
#include "vorta/system/Result.h"
#include "vorta/system/thread/CriticalSection.h"

#include <atomic>
#include <cstdint>

namespace vorta
{
namespace game
{
namespace impl
{
class Queue;

// 4 KiB of records and bookkeeping. The link to the next block lives here rather than inside the
// continuation record: a pointer does not fit the record's 32-bit word on this platform.
struct MessageBlock
{
    alignas(8) std::uint8_t records[kBlockRecordBytes];
    std::atomic<MessageBlock*> next;
    std::atomic<std::uint32_t> handedOut; // bytes given out; only ever raised by atomic addition
};

// The process-wide pool of message blocks. Taking a block never fails while memory lasts: an
// empty pool allocates from heap 1. Every block handed out is zero-filled.
class MessageBlockPool
{
public:
    // Counted start and end; the last end frees the pooled blocks. Taking and returning blocks
    // works whether or not the pool was started (its lock needs no set-up).
    static Result Initialize();
    static Result Finalize();

    static MessageBlock* Take();
    // Gives back every block of a chain (null is ignored).
    static void ReturnList(MessageBlock* head);
    // Blocks waiting in the pool.
    static std::uint32_t GetPooledCount();
    // Frees the pooled blocks now (tests, and the last end).
    static void FreePooled();
};
} // namespace impl

// A reader of one queue.
class InputQueue
{
public:
    virtual ~InputQueue() = default;
    // Deletes the cursor with heap 1 current; null-safe through DeleteCursor.
    virtual void Delete();
    // Positions the cursor at the first record of the read list, or at the shared end record when
    // the list is empty, and returns it.
    virtual const MessageRecord* Begin() = 0;
    // Counts the queue's active readers down; the last one gives the read list back to the pool.
    virtual void End() = 0;
    // Steps over the current record (following continuations) and returns the new one.
    virtual const MessageRecord* Next() = 0;
    virtual const Context* GetContext() const = 0;
};

// A writer into one queue.
class OutputQueue
{
public:
    virtual ~OutputQueue() = default;
    virtual void Delete();
    // Positions the cursor at the head of the write list (possibly empty).
    virtual void Begin() = 0;
    // Counts the queue's active writers down; the last one publishes the write list.
    virtual void End() = 0;
    // Room for one record of `size` bytes (a multiple of 4, at most 4,064), or null when the size
    // is out of range or no block could be had. Any number of writers may allocate at once.
    virtual void* Allocate(std::uint32_t size) = 0;
};

template <typename Cursor> void DeleteCursor(Cursor* cursor)
{
    if (cursor != nullptr)
        cursor->Delete();
}

namespace impl
{
class Queue : public I
{
public:
    explicit Queue(const Context* contextTemplate) : m_context(contextTemplate) {}
    ~Queue() override;

    // Posts one record through a writer: kind, target = value & mask, mask, and a copy of the
    // payload. Returns the copied payload's address, or null when nothing was posted; `outResult`
    // (may be null) then says why: 0x1000004 for a null writer or a null payload with a length,
    // 0x1000007 for a payload above 4,048 bytes, 0x5000003 when no block could be had.
    static void* PostMessage(OutputQueue* writer, std::uint32_t kind, std::uint32_t value, std::uint32_t mask,
                             const void* payload, std::uint32_t length, Result* outResult = nullptr);

    // Game thread, between ticks: arms the active counts from the registered ones and gives the
    // write list back.
    void PrepareTick();
    // Game thread, between ticks: takes the read list away (the caller owns it).
    MessageBlock* TakeReadList();
    // Game thread, between ticks: a list becomes this tick's input, in the read list or, when the
    // queue has writers, in the write list they extend. The list it replaces goes back to the pool.
    void ReplaceInput(MessageBlock* list);

    std::uint32_t GetRegisteredReaders() const { return m_registeredReaders.load(std::memory_order_relaxed); }
    std::uint32_t GetRegisteredWriters() const { return m_registeredWriters.load(std::memory_order_relaxed); }
    const Context* GetContext() const { return m_context; }
    MessageBlock* PeekReadList() const { return m_readList.load(std::memory_order_acquire); }

private:
    friend class InputQueueImpl;
    friend class OutputQueueImpl;

    // The write list's first block, or the block after `block`, made under the queue's lock when
    // missing; null when none could be had.
    MessageBlock* EnsureHead();
    MessageBlock* EnsureNext(MessageBlock* block);
    void Publish();

    std::atomic<std::uint32_t> m_registeredReaders{0};
    std::atomic<std::uint32_t> m_registeredWriters{0};
    std::atomic<std::int32_t> m_activeReaders{0};
    std::atomic<std::int32_t> m_activeWriters{0};
    // Atomic because a queue that a category writes may also be read through the extra "IN"
    // readers of categories the graph does not order after that writer.
    std::atomic<MessageBlock*> m_readList{nullptr};
    std::atomic<MessageBlock*> m_writeList{nullptr};
    const Context* m_context;
    CriticalSection m_section; // guards the creation of write-list blocks
};

class InputQueueImpl final : public InputQueue
{
public:
    explicit InputQueueImpl(Queue* queue);
    ~InputQueueImpl() override;

    const MessageRecord* Begin() override;
    void End() override;
    const MessageRecord* Next() override;
    const Context* GetContext() const override { return m_queue->GetContext(); }

    Queue* GetQueue() const { return m_queue.Get(); }

private:
    // Follows continuation records from the current position.
    const MessageRecord* Settle();

    RefPtr<Queue> m_queue;
    MessageBlock* m_block = nullptr;
    std::uint32_t m_offset = 0;
    const MessageRecord* m_current;
};

class OutputQueueImpl final : public OutputQueue
{
public:
    explicit OutputQueueImpl(Queue* queue);
    ~OutputQueueImpl() override;

    void Begin() override;
    void End() override;
    void* Allocate(std::uint32_t size) override;

    Queue* GetQueue() const { return m_queue.Get(); }

private:
    RefPtr<Queue> m_queue;
    MessageBlock* m_block = nullptr;
};
} // namespace impl
} // namespace game
} // namespace vorta
