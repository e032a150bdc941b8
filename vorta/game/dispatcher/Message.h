#pragma once
// Game-loop message records. They live only in memory, inside the dispatcher's message blocks:
// a header of four 32-bit words {kind, size, target, mask} followed by the payload. A record
// reaches a listener whose message bits B satisfy target == (B & mask).
#include <cstdint>

namespace vorta
{
namespace game
{
// Record kinds with a meaning of their own; every other value is a message code
// (module << 24) | (group << 16) | n.
constexpr std::uint32_t kMessageEnd = 0;
constexpr std::uint32_t kMessageContinuation = 1;
constexpr std::uint32_t kMessageTick = 2;

constexpr std::uint32_t MakeMessageCode(std::uint32_t module, std::uint32_t group, std::uint32_t n)
{
    return (module << 24) | ((group & 0xFF) << 16) | (n & 0xFFFF);
}

// The message bits the framework's own listeners are added with.
constexpr std::uint32_t kFrameworkMessageBits = 0x1000000;

struct MessageRecord
{
    std::uint32_t kind;
    std::uint32_t size; // the whole record with this header, a multiple of 4 (0 for a continuation)
    std::uint32_t target;
    std::uint32_t mask;

    const void* Payload() const { return this + 1; }
    void* Payload() { return this + 1; }
    std::uint32_t PayloadSize() const { return size >= sizeof(MessageRecord) ? size - 16 : 0; }
    bool Reaches(std::uint32_t bits) const { return target == (bits & mask); }
};
static_assert(sizeof(MessageRecord) == 16, "the record header is four words");

// Bytes of a message block that hold records; the block's link and count follow them.
constexpr std::uint32_t kBlockRecordBytes = 4088;
// A continuation record: its header plus one word. Every record leaves room for one behind it.
constexpr std::uint32_t kContinuationBytes = 20;
// The largest record (header included) and payload that fit in one block.
constexpr std::uint32_t kMaxRecordBytes = 4064;
constexpr std::uint32_t kMaxPayloadBytes = kMaxRecordBytes - sizeof(MessageRecord);
static_assert(kMaxRecordBytes + kContinuationBytes < kBlockRecordBytes,
              "an empty block takes the largest record");
static_assert(kMaxRecordBytes + 4 + kContinuationBytes >= kBlockRecordBytes, "and nothing larger");

// The size of the record that carries `length` payload bytes: 16 + length rounded up to 4.
// 0 when the payload is too large for any block.
constexpr std::uint32_t RecordSizeFor(std::uint32_t length)
{
    return length > kMaxPayloadBytes ? 0 : (length + 19) & ~3u;
}
} // namespace game
} // namespace vorta
