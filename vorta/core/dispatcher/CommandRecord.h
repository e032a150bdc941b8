#pragma once
// Command records of the core command queue. Every record starts with a 32-bit header word:
// bits 0-7 the kind (selects the handlers), bits 8-16 the key (0 key record, 2 last-key record,
// anything else the key of an interpolated object) and bits 17-31 the size of the whole record in
// bytes, a multiple of 16. Records are 16-byte aligned and follow each other without gaps.
#include <cstdint>
#include <cstring>

namespace vorta
{
namespace core
{
constexpr std::uint32_t kRecordAlignment = 16;
// The largest size the header's 15 bits can carry that is a multiple of 16.
constexpr std::uint32_t kMaxRecordSize = 32752;
constexpr std::uint32_t kKindCount = 256;
constexpr std::uint32_t kKeyCount = 512;

// Keys with a meaning of their own; AllocateKey hands out 32 to 511 only.
constexpr std::uint32_t kKeyRecord = 0;
constexpr std::uint32_t kLastKeyRecord = 2;
constexpr std::uint32_t kFirstObjectKey = 32;

// Kinds the queue itself writes. Writers of command records use other kinds.
constexpr std::uint32_t kKindContinuation = 1; // word 0 only; bytes 8-15 the address records go on at
constexpr std::uint32_t kKindPacketHeader = 2; // 32 bytes: begin stamp at 8, end stamp at 16 (µs)
constexpr std::uint32_t kKindPacketEnd = 3;    // 16 bytes

constexpr std::uint32_t MakeRecordHeader(std::uint32_t kind, std::uint32_t key, std::uint32_t size)
{
    return (kind & 0xFFu) | ((key & 0x1FFu) << 8) | (size << 17);
}
constexpr std::uint32_t RecordKind(std::uint32_t header)
{
    return header & 0xFFu;
}
constexpr std::uint32_t RecordKey(std::uint32_t header)
{
    return (header >> 8) & 0x1FFu;
}
constexpr std::uint32_t RecordSize(std::uint32_t header)
{
    return header >> 17;
}

constexpr std::uint32_t kContinuationHeader = MakeRecordHeader(kKindContinuation, 0, 0);
constexpr std::uint32_t kPacketHeaderSize = 32;
constexpr std::uint32_t kPacketEndSize = 16;
constexpr std::uint32_t kPacketHeaderWord = MakeRecordHeader(kKindPacketHeader, 0, kPacketHeaderSize);
constexpr std::uint32_t kPacketEndWord = MakeRecordHeader(kKindPacketEnd, 0, kPacketEndSize);
static_assert(kContinuationHeader == 1);
static_assert(kPacketHeaderWord == 0x400002);
static_assert(kPacketEndWord == 0x200003);
static_assert(RecordSize(MakeRecordHeader(0, 0, kMaxRecordSize)) == kMaxRecordSize);

// Offsets inside a packet header record.
constexpr std::uint32_t kPacketBeginStampOffset = 8;
constexpr std::uint32_t kPacketEndStampOffset = 16;

// Blocks of the queue's ring: 262,080 bytes each, the records first and the ring link and used
// count at the end. The record area is the largest multiple of 16 that leaves room for the link
// and count on a 64-bit machine; since every record also keeps 16 bytes free for a continuation,
// records land exactly where they would with 262,072 bytes.
constexpr std::uint32_t kBlockBytes = 262080;
constexpr std::uint32_t kBlockRecordBytes = 262064;

inline std::uint32_t ReadRecordHeader(const void* record)
{
    std::uint32_t header;
    std::memcpy(&header, record, sizeof header);
    return header;
}
inline void WriteRecordHeader(void* record, std::uint32_t header)
{
    std::memcpy(record, &header, sizeof header);
}
inline std::uint64_t ReadStamp(const void* packetHeader, std::uint32_t offset)
{
    std::uint64_t stamp;
    std::memcpy(&stamp, static_cast<const std::uint8_t*>(packetHeader) + offset, sizeof stamp);
    return stamp;
}
inline void WriteStamp(void* packetHeader, std::uint32_t offset, std::uint64_t stamp)
{
    std::memcpy(static_cast<std::uint8_t*>(packetHeader) + offset, &stamp, sizeof stamp);
}
} // namespace core
} // namespace vorta
