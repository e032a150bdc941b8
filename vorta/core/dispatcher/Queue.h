#pragma once
// The core command queue: one packet per game tick, written by the game thread and played back
// on the main thread by the core dispatcher (Dispatcher.h).
#include "vorta/core/dispatcher/CommandRecord.h"
#include "vorta/system/I.h"

#include <cstdint>

namespace vorta
{
namespace core
{
class Queue : public I
{
public:
    // Game thread. Opens a packet stamped with the given microseconds. False, doing nothing, when
    // more than 30 closed packets wait for the reader (the caller skips its tick and tries again),
    // or when no room for the packet header could be had.
    virtual bool BeginPacket(std::uint64_t stampUs) = 0;
    // Game thread. Closes the open packet with the given stamp and hands it to the reader.
    virtual void EndPacket(std::uint64_t stampUs) = 0;
    // Game thread, inside an open packet. Room for one record of `size` bytes (rounded up to 16),
    // 16-byte aligned; the caller writes the header word and the body. The header word comes
    // pre-set to an empty key record of the rounded size. Null when the size is 0 or above
    // 32,752, or when the ring needed another block and none could be had.
    virtual void* Allocate(std::uint32_t size) = 0;
};

// Allocates a record and writes its header word. Null as for Allocate.
inline void* AllocateRecord(Queue& queue, std::uint32_t kind, std::uint32_t key, std::uint32_t size)
{
    void* record = queue.Allocate(size);
    if (record != nullptr)
        WriteRecordHeader(
            record, MakeRecordHeader(kind, key, (size + kRecordAlignment - 1) & ~(kRecordAlignment - 1)));
    return record;
}
} // namespace core
} // namespace vorta
