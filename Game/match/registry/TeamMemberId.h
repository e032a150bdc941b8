#pragma once
// A squad member named across both sides: side 0 or 1 (2 none) and member number 0..31 (255 none).
#include <cstdint>

namespace match
{
struct TeamMemberId
{
    std::uint32_t side = 2;
    std::uint32_t member = 255;

    bool IsValid() const { return side < 2 && member < 32; }
    friend bool operator==(const TeamMemberId&, const TeamMemberId&) = default;
};
} // namespace match
