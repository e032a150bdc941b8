#pragma once
// Two records of the animation player whose initial values the match blocks fix: the state record
// with its reset and the parameter record with its construction. Their fields are the animation
// player's.
#include <cstdint>

namespace match
{
namespace anime
{
struct AnimeStateRecord
{
    // Keeps bits 0x204801 of the flag word (0x205801 when bit 20 is set, the first byte is 12,
    // or bit 0 is set and the second byte is 12) and resets the rest.
    void Reset();

    std::uint32_t flags = 0;
    std::uint16_t id = 0xFFFF;
    std::uint8_t bytes[2] = {9, 9};
    std::uint8_t four = 4;
    std::uint8_t none = 255;
    std::uint16_t halfA = 0x6F6F;
    std::uint16_t halfB = 0xFF0D;
    std::uint16_t halfC = 0x0400;
    std::uint8_t tail[2] = {};
    std::int32_t word = 0;
};

struct AnimeParamRecord
{
    float scales[3] = {1.0f, 0.3f, -1000.0f};
    std::int32_t count = 20;
    std::int32_t step = 5;
    std::uint32_t packedA = 0x414;
    std::uint32_t packedB = 0x096F6FFF;
    std::uint32_t packedC = 0xFF0D0904;
    std::int32_t rest[4] = {};
};
} // namespace anime
} // namespace match
