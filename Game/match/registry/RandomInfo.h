#pragma once
// The tick's shared random draw: the current draw (written every tick) and the set-up draw
// (written once, at match set-up). All zero when the block is created.
// Key "RANDOM", category "INFO", Copy block.
#include "Game/match/registry/RefBase.h"

#include <cstdint>

namespace match
{
namespace registry
{
struct RandomInfo
{
    struct Draw
    {
        std::int32_t value = 0;    // channel 2's draw, 0 to 32767
        std::uint8_t valueMod100 = 0;
        std::int8_t parity = 0;    // 1 odd, 0 even
    };
    Draw current;
    Draw setup;

    void Reset() { *this = RandomInfo(); }
};

class RandomInfoRef : public ReferenceCopy<RandomInfo>
{
public:
    const char* GetName() const override { return "RANDOM"; }
    const char* GetCategory() const override { return InfoCategory(); }
};
} // namespace registry
} // namespace match
