#pragma once
// The data the situation loader fills when it sets a situation up (its reading lives with the
// loader); here its record and reset.
#include "Game/match/registry/MoveRoute.h"

#include <cstdint>

namespace match
{
namespace situation
{
class Loader
{
public:
    struct PlayerRecord
    {
        std::uint8_t flag = 0;
        std::int32_t word = 0;
        float values[4] = {};
        registry::MoveRoute route;
    };

    Loader() { Reset(); }
    void Reset();

    std::uint8_t bytes[2];
    std::int16_t half;
    float floatsA[2];
    std::int32_t indices[2];
    std::int32_t words[2];
    float floatsB[3];
    std::uint8_t present[22];
    std::uint8_t order[22];
    std::int32_t wordsB[2];
    std::uint8_t byte;
    float floatsC[6];
    PlayerRecord players[22];
};
} // namespace situation
} // namespace match
