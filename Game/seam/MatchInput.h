#pragma once
// The match core's input parameters that a TEAMAI block carries for its side, which the match
// core fills at set-up (not built yet): only their storage and copy are used by the blocks.
#include <cstdint>

namespace match
{
namespace input
{
struct TeamParameter
{
    std::int32_t values[16] = {};
};

struct CoachParameter
{
    std::int32_t values[8] = {};
};
} // namespace input
} // namespace match
