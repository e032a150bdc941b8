#include "zeb/fs/file/DecodeBlock.h"

#include <cstring>

namespace zeb::fs
{
namespace
{
std::uint32_t LoadLittle(const std::uint8_t* p)
{
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

void StoreLittle(std::uint8_t* p, std::uint32_t value)
{
    p[0] = static_cast<std::uint8_t>(value);
    p[1] = static_cast<std::uint8_t>(value >> 8);
    p[2] = static_cast<std::uint8_t>(value >> 16);
    p[3] = static_cast<std::uint8_t>(value >> 24);
}

// XORs whole words of src with the keystream into dst (the two may be the same or dst may lie
// before src); a short tail is copied unchanged.
void Scramble(std::uint8_t* dst, const std::uint8_t* src, std::uint64_t length, std::uint32_t key)
{
    std::uint32_t state = key ^ 0x5A17C0DEu;
    std::uint64_t i = 0;
    for (; i + 4 <= length; i += 4)
    {
        state = state * 1664525u + 1013904223u;
        StoreLittle(dst + i, LoadLittle(src + i) ^ (state ^ (state >> 16)));
    }
    std::memmove(dst + i, src + i, static_cast<std::size_t>(length - i));
}
} // namespace

std::uint64_t DecodeBlock(void* buffer, std::uint64_t length)
{
    if (buffer == nullptr || length < kScrambledBlockHeader)
        return length;
    std::uint8_t* bytes = static_cast<std::uint8_t*>(buffer);
    if (LoadLittle(bytes) != kScrambledBlockMarker)
        return length;
    const std::uint32_t key = LoadLittle(bytes + 4);
    Scramble(bytes, bytes + kScrambledBlockHeader, length - kScrambledBlockHeader, key);
    return length - kScrambledBlockHeader;
}

void EncodeBlock(const void* payload, std::uint64_t payloadLength, std::uint32_t key, void* out)
{
    std::uint8_t* bytes = static_cast<std::uint8_t*>(out);
    StoreLittle(bytes, kScrambledBlockMarker);
    StoreLittle(bytes + 4, key);
    if (payloadLength != 0)
        std::memcpy(bytes + kScrambledBlockHeader, payload, static_cast<std::size_t>(payloadLength));
    Scramble(bytes + kScrambledBlockHeader, bytes + kScrambledBlockHeader, payloadLength, key);
}
} // namespace zeb::fs
