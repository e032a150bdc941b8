#include "vorta/game/dispatcher/Queue.h"

#include "vorta/game/dispatcher/Allocation.h"

#include <cstring>

namespace vorta
{
namespace game
{
namespace impl
{
namespace
{
std::atomic<std::int32_t> g_failCountdown{-1};

// The pool's lock is constant-initialised, so the pool works from the first static initialiser on.
CriticalSection g_poolSection;
MessageBlock* g_poolHead = nullptr;
std::uint32_t g_poolCount = 0;
std::atomic<std::int32_t> g_poolStarts{0};

// What a reader sees on an empty list.
const MessageRecord kEndRecord{kMessageEnd, 0, 0, 0};

void ClearBlock(MessageBlock* block)
{
    std::memset(block->records, 0, sizeof(block->records));
    block->next.store(nullptr, std::memory_order_relaxed);
    block->handedOut.store(0, std::memory_order_relaxed);
}

void WriteContinuation(MessageBlock* block, std::uint32_t offset)
{
    const std::uint32_t words[5] = {kMessageContinuation, 0, 0, 0, 0};
    std::memcpy(block->records + offset, words, sizeof(words));
}
} // namespace

void* AllocateBlock(heap::HeapId id, std::size_t size, std::size_t alignment)
{
    std::int32_t countdown = g_failCountdown.load(std::memory_order_acquire);
    while (countdown >= 0)
    {
        if (g_failCountdown.compare_exchange_weak(countdown, countdown - 1, std::memory_order_acq_rel))
        {
            if (countdown == 0)
                return nullptr;
            break;
        }
    }
    return heap::Allocate(id, size, alignment);
}

void SetAllocationFailureCountdown(std::int32_t countdown)
{
    g_failCountdown.store(countdown, std::memory_order_release);
}

// ---- block pool ----

Result MessageBlockPool::Initialize()
{
    if (g_poolStarts.fetch_add(1, std::memory_order_acq_rel) > 0)
        return result::kAlreadyStarted;
    return result::kOk;
}

Result MessageBlockPool::Finalize()
{
    std::int32_t count = g_poolStarts.load(std::memory_order_acquire);
    do
    {
        if (count <= 0)
            return result::kNotStarted;
    } while (!g_poolStarts.compare_exchange_weak(count, count - 1, std::memory_order_acq_rel));
    if (count == 1)
        FreePooled();
    return result::kOk;
}

MessageBlock* MessageBlockPool::Take()
{
    MessageBlock* block = nullptr;
    {
        ScopedLock lock(g_poolSection);
        if (g_poolHead != nullptr)
        {
            block = g_poolHead;
            g_poolHead = block->next.load(std::memory_order_relaxed);
            --g_poolCount;
        }
    }
    if (block == nullptr)
    {
        void* memory = AllocateBlock(heap::kDefaultHeap, sizeof(MessageBlock), alignof(MessageBlock));
        if (memory == nullptr)
            return nullptr;
        block = new (memory) MessageBlock;
    }
    ClearBlock(block);
    return block;
}

void MessageBlockPool::ReturnList(MessageBlock* head)
{
    if (head == nullptr)
        return;
    MessageBlock* tail = head;
    std::uint32_t count = 1;
    while (MessageBlock* next = tail->next.load(std::memory_order_acquire))
    {
        tail = next;
        ++count;
    }
    ScopedLock lock(g_poolSection);
    tail->next.store(g_poolHead, std::memory_order_relaxed);
    g_poolHead = head;
    g_poolCount += count;
}

std::uint32_t MessageBlockPool::GetPooledCount()
{
    ScopedLock lock(g_poolSection);
    return g_poolCount;
}

void MessageBlockPool::FreePooled()
{
    MessageBlock* head;
    {
        ScopedLock lock(g_poolSection);
        head = g_poolHead;
        g_poolHead = nullptr;
        g_poolCount = 0;
    }
    while (head != nullptr)
    {
        MessageBlock* next = head->next.load(std::memory_order_relaxed);
        head->~MessageBlock();
        heap::Free(heap::kDefaultHeap, head);
        head = next;
    }
}

// ---- queue ----

Queue::~Queue()
{
    MessageBlockPool::ReturnList(m_readList.exchange(nullptr, std::memory_order_acq_rel));
    MessageBlockPool::ReturnList(m_writeList.exchange(nullptr, std::memory_order_acq_rel));
}

void* Queue::PostMessage(OutputQueue* writer, std::uint32_t kind, std::uint32_t value, std::uint32_t mask,
                         const void* payload, std::uint32_t length, Result* outResult)
{
    Result status = result::kOk;
    void* copied = nullptr;
    const std::uint32_t size = RecordSizeFor(length);
    if (writer == nullptr || (payload == nullptr && length != 0))
        status = result::kNullArgument;
    else if (size == 0)
        status = result::kBufferTooSmall; // no block could ever hold it
    else if (auto* record = static_cast<std::uint8_t*>(writer->Allocate(size)); record == nullptr)
        status = result::kGameOutOfMemory;
    else
    {
        const std::uint32_t header[4] = {kind, size, value & mask, mask};
        std::memcpy(record, header, sizeof(header));
        copied = record + sizeof(header);
        if (length != 0)
            std::memcpy(copied, payload, length);
    }
    if (outResult != nullptr)
        *outResult = status;
    return copied;
}

void Queue::PrepareTick()
{
    m_activeReaders.store(static_cast<std::int32_t>(GetRegisteredReaders()), std::memory_order_relaxed);
    m_activeWriters.store(static_cast<std::int32_t>(GetRegisteredWriters()), std::memory_order_relaxed);
    MessageBlockPool::ReturnList(m_writeList.exchange(nullptr, std::memory_order_acq_rel));
}

MessageBlock* Queue::TakeReadList()
{
    return m_readList.exchange(nullptr, std::memory_order_acq_rel);
}

void Queue::ReplaceInput(MessageBlock* list)
{
    if (GetRegisteredWriters() > 0)
        MessageBlockPool::ReturnList(m_writeList.exchange(list, std::memory_order_acq_rel));
    else
    {
        MessageBlockPool::ReturnList(m_readList.exchange(list, std::memory_order_acq_rel));
    }
}

MessageBlock* Queue::EnsureHead()
{
    if (MessageBlock* head = m_writeList.load(std::memory_order_acquire))
        return head;
    ScopedLock lock(m_section);
    MessageBlock* head = m_writeList.load(std::memory_order_acquire);
    if (head == nullptr)
    {
        head = MessageBlockPool::Take();
        m_writeList.store(head, std::memory_order_release);
    }
    return head;
}

MessageBlock* Queue::EnsureNext(MessageBlock* block)
{
    if (MessageBlock* next = block->next.load(std::memory_order_acquire))
        return next;
    ScopedLock lock(m_section);
    MessageBlock* next = block->next.load(std::memory_order_acquire);
    if (next == nullptr)
    {
        next = MessageBlockPool::Take();
        block->next.store(next, std::memory_order_release);
    }
    return next;
}

// No explicit end record is written behind the last one: blocks are zero-filled and every record
// leaves room for a continuation behind it, so the zero words there already end the list. That also
// keeps a published list open to writers that extend it in the next tick.
void Queue::Publish()
{
    MessageBlock* published = m_writeList.exchange(nullptr, std::memory_order_acq_rel);
    MessageBlockPool::ReturnList(m_readList.exchange(published, std::memory_order_acq_rel));
}

// ---- reader ----

InputQueueImpl::InputQueueImpl(Queue* queue) : m_queue(RefPtr<Queue>::Share(queue)), m_current(&kEndRecord)
{
    m_queue->m_registeredReaders.fetch_add(1, std::memory_order_relaxed);
}

InputQueueImpl::~InputQueueImpl()
{
    m_queue->m_registeredReaders.fetch_sub(1, std::memory_order_relaxed);
}

const MessageRecord* InputQueueImpl::Settle()
{
    while (m_block != nullptr)
    {
        if (m_offset + sizeof(MessageRecord) > kBlockRecordBytes)
            break;
        const auto* record = reinterpret_cast<const MessageRecord*>(m_block->records + m_offset);
        if (record->kind != kMessageContinuation)
        {
            m_current = record;
            return record;
        }
        m_block = m_block->next.load(std::memory_order_acquire);
        m_offset = 0;
    }
    m_block = nullptr;
    m_current = &kEndRecord;
    return m_current;
}

const MessageRecord* InputQueueImpl::Begin()
{
    m_block = m_queue->m_readList.load(std::memory_order_acquire);
    m_offset = 0;
    return Settle();
}

const MessageRecord* InputQueueImpl::Next()
{
    if (m_block == nullptr || m_current->kind == kMessageEnd)
        return m_current;
    const std::uint32_t size = m_current->size;
    // A size that is not a whole record would walk into garbage: end the walk instead.
    if (size < sizeof(MessageRecord) || (size & 3) != 0 || m_offset + size > kBlockRecordBytes)
    {
        m_block = nullptr;
        m_current = &kEndRecord;
        return m_current;
    }
    m_offset += size;
    return Settle();
}

void InputQueueImpl::End()
{
    m_block = nullptr;
    m_current = &kEndRecord;
    if (m_queue->m_activeReaders.fetch_sub(1, std::memory_order_acq_rel) == 1)
        MessageBlockPool::ReturnList(m_queue->TakeReadList());
}

// ---- writer ----

OutputQueueImpl::OutputQueueImpl(Queue* queue) : m_queue(RefPtr<Queue>::Share(queue))
{
    m_queue->m_registeredWriters.fetch_add(1, std::memory_order_relaxed);
}

OutputQueueImpl::~OutputQueueImpl()
{
    m_queue->m_registeredWriters.fetch_sub(1, std::memory_order_relaxed);
}

void OutputQueueImpl::Begin()
{
    m_block = m_queue->m_writeList.load(std::memory_order_acquire);
}

void OutputQueueImpl::End()
{
    m_block = nullptr;
    if (m_queue->m_activeWriters.fetch_sub(1, std::memory_order_acq_rel) == 1)
        m_queue->Publish();
}

void* OutputQueueImpl::Allocate(std::uint32_t size)
{
    if (size == 0 || size > kMaxRecordBytes)
        return nullptr;
    size = (size + 3) & ~3u;
    if (m_block == nullptr)
    {
        m_block = m_queue->EnsureHead();
        if (m_block == nullptr)
            return nullptr;
    }
    for (;;)
    {
        const std::uint32_t old = m_block->handedOut.fetch_add(size, std::memory_order_relaxed);
        if (old + size + kContinuationBytes < kBlockRecordBytes)
            return m_block->records + old;
        // Only the writer whose addition first overran the block finds room for the continuation.
        if (old + kContinuationBytes < kBlockRecordBytes)
            WriteContinuation(m_block, old);
        MessageBlock* next = m_queue->EnsureNext(m_block);
        if (next == nullptr)
            return nullptr;
        m_block = next;
    }
}
} // namespace impl

void InputQueue::Delete()
{
    heap::ScopedHeap scope(heap::kDefaultHeap);
    delete this;
}

void OutputQueue::Delete()
{
    heap::ScopedHeap scope(heap::kDefaultHeap);
    delete this;
}
} // namespace game
} // namespace vorta
