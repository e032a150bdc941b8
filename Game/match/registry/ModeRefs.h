#pragma once
// The team and player references the mode and replay blocks carry.
#include <cstdint>

namespace match
{
namespace registry
{
// A 14-bit team number in the low bits and an 18-bit group above; all bits set is invalid.
struct TeamRef
{
    static constexpr std::uint32_t kNumberBits = 0x3FFFu;
    static constexpr std::uint32_t kInvalid = 0xFFFFFFFFu;

    std::uint32_t word = kInvalid;

    static TeamRef Make(std::uint32_t number, std::uint32_t group)
    {
        return TeamRef{(number & kNumberBits) | (group << 14)};
    }
    std::uint32_t Number() const { return word & kNumberBits; }
    std::uint32_t Group() const { return word >> 14; }
    bool IsValid() const { return word != kInvalid; }
    void Invalidate() { word = kInvalid; }
    friend bool operator==(const TeamRef&, const TeamRef&) = default;
};

// {16-bit player number, 32-bit word}; {0xFFFF, 0} is invalid.
struct ModePlayerRef
{
    std::uint16_t number = 0xFFFF;
    std::uint32_t word = 0;

    bool IsValid() const { return !(number == 0xFFFF && word == 0); }
    friend bool operator==(const ModePlayerRef&, const ModePlayerRef&) = default;
};
} // namespace registry
} // namespace match
