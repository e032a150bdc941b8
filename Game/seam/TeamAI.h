#pragma once
// What the match's queries read of the team AI's analysis, which is not built yet: the AI context
// a caller hands them, with the analysis record's values those queries use. The team AI fills it
// every tick when it arrives; a context that nobody filled answers as an empty analysis would
// (no holder, no candidates, lines on the centre line).
#include <cstdint>

namespace match
{
namespace ai
{
struct Context
{
    // The player the analysis holds as current (the one on the ball), and its fallback; 255 none.
    std::uint32_t holder = 255;
    std::uint32_t fallbackHolder = 255;
    // Per player: the analysed heading (degrees) and squared distance value.
    float headings[22] = {};
    float distances[22] = {};
    // Per side the three candidates the analysis lists (player indices, 255 none).
    std::uint32_t candidates[2][3] = {{255, 255, 255}, {255, 255, 255}};
    // Per side five line values (x positions), numbered 1 to 5.
    float lines[2][5] = {};

    // Line n (1..5) of a side; 0 outside.
    float Line(std::uint32_t side, std::uint32_t n) const { return side < 2 && n >= 1 && n <= 5 ? lines[side][n - 1] : 0.0f; }
};
} // namespace ai
} // namespace match
