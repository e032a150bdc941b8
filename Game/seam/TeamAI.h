#pragma once
// What the match's queries read of the team AI's analysis, which is not built yet: the AI context
// a caller hands them, with the analysis record's values those queries use. The team AI fills it
// every tick when it arrives; a context that nobody filled answers as an empty analysis would
// (no holder, no candidates, lines on the centre line, no predicted event, nobody paired).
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

    // The event the analysis predicts: active while `active` is set; flag bit 0x10 withdraws it.
    struct PredictedEvent
    {
        bool active = false;
        std::uint32_t flags = 0;
        std::uint32_t kind = 0;
        std::int32_t tick = 0;
        float point[3] = {};
    } predictedEvent;
    // The two flags the helpers read while the ball is in play.
    bool inPlayFlags[2] = {};
    // Per player: 25 pairs of 32-bit values (one per side), then the paired player of each side
    // (255 none).
    struct PairEntry
    {
        std::uint32_t pairs[25][2] = {};
        std::uint32_t paired[2] = {255, 255};
    };
    PairEntry pairTable[22];

    // The analysis's line x and its players ordered along each attack direction (index 0 for +1,
    // 1 for -1; 255 ends a list).
    float lineX = 0.0f;
    std::uint32_t orderedPlayers[2][22] = {{255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255,
                                            255, 255, 255, 255, 255, 255, 255},
                                           {255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255,
                                            255, 255, 255, 255, 255, 255, 255}};
    // Per side and slot the three order markers of the analysis.
    std::uint8_t markers[2][11][3] = {};
    // The team's slot targets: per slot a base point, a reference point, a count and the blended
    // target, with one blend rate.
    struct SlotTarget
    {
        float base[3] = {};
        float reference[3] = {};
        std::int32_t count = 0;
        float target[3] = {};
    };
    SlotTarget slotTargets[11];
    float blendRate = 0.0f;

    // Line n (1..5) of a side; 0 outside.
    float Line(std::uint32_t side, std::uint32_t n) const { return side < 2 && n >= 1 && n <= 5 ? lines[side][n - 1] : 0.0f; }
};
} // namespace ai
} // namespace match

namespace match
{
namespace registry
{
class PointerRefSet;
} // namespace registry

namespace ai
{
// The team AI's late-chase predicate: late in the match, the side on the ball and trailing, so every
// player of it becomes a full candidate of the cursor searches. Until the team AI is built it
// never holds, and says so once in the log.
bool IsLateChase(const registry::PointerRefSet* blocks, std::uint32_t side);
} // namespace ai
} // namespace match
