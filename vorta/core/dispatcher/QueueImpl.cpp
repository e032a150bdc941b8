#include "vorta/core/dispatcher/QueueImpl.h"

#include "vorta/system/heap/Heap.h"

#include <new>

namespace vorta
{
namespace core
{
namespace impl
{
namespace
{
constexpr std::uint32_t kContinuationSize = 16;

std::uintptr_t Address(const void* p)
{
    return reinterpret_cast<std::uintptr_t>(p);
}

// An unwritten record still walks as an empty key record of the right size.
void* Preset(std::uint8_t* record, std::uint32_t size)
{
    WriteRecordHeader(record, MakeRecordHeader(0, kKeyRecord, size));
    return record;
}
} // namespace

QueueImpl* QueueImpl::Create(bool asynchronous)
{
    void* block = heap::Allocate(heap::kDefaultHeap, sizeof(QueueImpl), alignof(QueueImpl));
    if (block == nullptr)
        return nullptr;
    auto* queue = new (block) QueueImpl(asynchronous);
    if (!queue->m_semaphore.IsCreated())
    {
        queue->Release();
        return nullptr;
    }
    return queue;
}

QueueImpl::QueueImpl(bool asynchronous)
    : m_writeBlock(&m_first), m_readPosition(Address(m_first.records)), m_asynchronous(asynchronous),
      m_semaphore(0, Semaphore::kLargestMaximum)
{
    m_first.next = &m_first;
    m_first.used = 0;
}

QueueImpl::~QueueImpl()
{
    Block* block = m_first.next;
    while (block != &m_first)
    {
        Block* next = block->next;
        heap::Free(heap::kDefaultHeap, block);
        block = next;
    }
}

bool QueueImpl::BeginPacket(std::uint64_t stampUs)
{
    // A packet left open by an end that found no room is closed now, so the reader never waits
    // on it for ever.
    if (m_openHeader != nullptr)
    {
        EndPacket(stampUs);
        if (m_openHeader != nullptr)
            return false;
    }
    if (m_completed.load(std::memory_order_acquire) > kMaxWaitingPackets)
        return false;
    void* header = Allocate(kPacketHeaderSize);
    if (header == nullptr)
        return false;
    WriteRecordHeader(header, kPacketHeaderWord);
    WriteStamp(header, kPacketBeginStampOffset, stampUs);
    WriteStamp(header, kPacketEndStampOffset, 0);
    m_openHeader = static_cast<std::uint8_t*>(header);
    m_openBlock = m_writeBlock;
    // Counted only once the header exists: a count stands for a packet the reader can wait for.
    if (m_asynchronous)
        m_semaphore.Release();
    return true;
}

void QueueImpl::EndPacket(std::uint64_t stampUs)
{
    if (m_openHeader == nullptr)
        return;
    void* end = Allocate(kPacketEndSize);
    if (end == nullptr)
        return; // stays open; the next BeginPacket tries again
    WriteRecordHeader(end, kPacketEndWord);
    WriteStamp(m_openHeader, kPacketEndStampOffset, stampUs);
    m_packets[m_writeIndex % kPacketRingSize] = {m_openHeader, m_openBlock,
                                                 static_cast<std::uint8_t*>(end) + kPacketEndSize};
    ++m_writeIndex;
    m_openHeader = nullptr;
    m_openBlock = nullptr;
    m_completed.fetch_add(1, std::memory_order_acq_rel);
    if (!m_asynchronous)
        m_semaphore.Release();
}

bool QueueImpl::IsReaderInside(const Block* block, std::uintptr_t readPosition) const
{
    return readPosition >= Address(block->records) &&
           readPosition < Address(block->records) + kBlockRecordBytes;
}

Block* QueueImpl::NewBlock()
{
    void* memory = heap::Allocate(heap::kDefaultHeap, sizeof(Block), alignof(Block));
    if (memory == nullptr)
        return nullptr;
    auto* block = static_cast<Block*>(memory);
    block->next = nullptr;
    block->used = 0;
    return block;
}

void* QueueImpl::Allocate(std::uint32_t size)
{
    if (size == 0 || size > kMaxRecordSize)
        return nullptr;
    size = (size + kRecordAlignment - 1) & ~(kRecordAlignment - 1);

    ScopedLock lock(m_allocateLock);
    const std::uintptr_t reader = m_readPosition.load(std::memory_order_acquire);
    if (m_blockedBlock != nullptr && !IsReaderInside(m_blockedBlock, reader))
        m_blockedBlock = nullptr;
    bool mayReuse = m_blockedBlock == nullptr;

    // Every record leaves room behind it for the continuation that may have to follow.
    Block* const write = m_writeBlock;
    std::uint8_t* const out = write->records + write->used;
    const std::uintptr_t outAddress = Address(out);
    // A reader further on in the write block is still reading an older round of the ring, which
    // goes on from here into the next block: that block must not be reused, whether or not this
    // record would fit.
    const bool readerAhead = IsReaderInside(write, reader) && reader > outAddress;
    if (write->used + size + kContinuationSize <= kBlockRecordBytes &&
        (!readerAhead || reader > outAddress + size + kContinuationSize))
    {
        write->used += size;
        return Preset(out, size);
    }
    if (readerAhead)
    {
        m_blockedBlock = write;
        mayReuse = false;
    }

    Block* const next = write->next;
    const std::uintptr_t nextStart = Address(next->records);
    Block* target = next;
    if (!mayReuse || (reader >= nextStart && reader < nextStart + size + kContinuationSize))
    {
        target = NewBlock();
        if (target == nullptr)
            return nullptr; // nothing written: the packet goes on where it was once memory returns
        if (m_blockedBlock == nullptr)
            m_blockedBlock = next;
        target->next = next;
        write->next = target;
    }
    WriteRecordHeader(out, kContinuationHeader);
    std::uint8_t* const continueAt = target->records;
    std::memcpy(out + 8, &continueAt, sizeof continueAt);
    target->used = size;
    m_writeBlock = target;
    return Preset(target->records, size);
}

void QueueImpl::RetireOldest()
{
    const PacketEntry& oldest = m_packets[m_readIndex % kPacketRingSize];
    const std::uintptr_t end = Address(oldest.end);
    ++m_readIndex;
    m_readPosition.exchange(end, std::memory_order_acq_rel);
    m_completed.fetch_sub(1, std::memory_order_acq_rel);
}

std::uint32_t QueueImpl::CountBlocks() const
{
    std::uint32_t count = 1;
    for (const Block* block = m_first.next; block != &m_first; block = block->next)
        ++count;
    return count;
}
} // namespace impl
} // namespace core
} // namespace vorta
