#pragma once
// The command queue's ring of blocks and its packet ring. The game thread writes; the core
// dispatcher reads closed packets on the main thread and gives their space back by moving the
// read position.
#include "vorta/core/dispatcher/Queue.h"
#include "vorta/system/thread/CriticalSection.h"
#include "vorta/system/thread/Semaphore.h"

#include <atomic>
#include <cstdint>

namespace vorta
{
namespace core
{
namespace impl
{
struct alignas(16) Block
{
    std::uint8_t records[kBlockRecordBytes];
    Block* next;
    std::uint32_t used;
};
static_assert(sizeof(Block) == kBlockBytes);

// A closed packet: its header record, the block holding it and the position just after its end
// record.
struct PacketEntry
{
    std::uint8_t* header = nullptr;
    Block* block = nullptr;
    std::uint8_t* end = nullptr;
};

class QueueImpl final : public Queue
{
public:
    static constexpr std::uint32_t kPacketRingSize = 32;
    static constexpr std::int32_t kMaxWaitingPackets = 30;

    // From heap 1 with the first block inside the object; null when memory runs out.
    static QueueImpl* Create(bool asynchronous);

    explicit QueueImpl(bool asynchronous);
    ~QueueImpl() override;

    bool BeginPacket(std::uint64_t stampUs) override;
    void EndPacket(std::uint64_t stampUs) override;
    void* Allocate(std::uint32_t size) override;

    // Reader side.
    bool IsAsynchronous() const { return m_asynchronous; }
    // Counts begun packets (asynchronous) or closed packets (synchronous).
    Semaphore& GetSemaphore() { return m_semaphore; }
    // Closed packets not yet retired.
    std::int32_t GetClosedCount() const { return m_completed.load(std::memory_order_acquire); }
    // The i-th oldest closed packet; i below GetClosedCount.
    const PacketEntry& GetClosed(std::uint32_t i) const
    {
        return m_packets[(m_readIndex + i) % kPacketRingSize];
    }
    // Gives the oldest closed packet's space back to the writer.
    void RetireOldest();

    // Writer side, for tests and diagnostics while no packet is being written.
    std::uint32_t CountBlocks() const;
    bool IsPacketOpen() const { return m_openHeader != nullptr; }

private:
    bool IsReaderInside(const Block* block, std::uintptr_t readPosition) const;
    Block* NewBlock();

    Block m_first;
    Block* m_writeBlock;
    Block* m_blockedBlock = nullptr;
    std::atomic<std::uintptr_t> m_readPosition;
    std::uint8_t* m_openHeader = nullptr;
    Block* m_openBlock = nullptr;
    PacketEntry m_packets[kPacketRingSize];
    std::uint32_t m_writeIndex = 0;
    std::uint32_t m_readIndex = 0;
    std::atomic<std::int32_t> m_completed{0};
    bool m_asynchronous;
    Semaphore m_semaphore;
    CriticalSection m_allocateLock;
};
} // namespace impl
} // namespace core
} // namespace vorta
