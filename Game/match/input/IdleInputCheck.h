#pragma once
// An online match's check for users who have stopped playing: run every tick for one side, it
// counts the ticks in which none of the side's seats gives any input while counting is armed, and
// raises the idle flag once that time passes the owner's threshold. A seat steering the side's
// free player (the goalkeeper for the cursors) is only idle while the ball is in his own half and
// the other side touched it between 2 and 60 seconds ago.
#include "Game/match/registry/CursorInfo.h"

#include <cstdint>

namespace vorta
{
namespace game
{
class Pad;
} // namespace game
} // namespace vorta

namespace match
{
// Where the check finds a seat's pad; without a lookup, the input system's local pad of the seat's
// user.
struct IdleInputContext
{
    const vorta::game::Pad* (*padOf)(std::uint32_t cursor, const registry::CursorInfo::Cursor& seat) = nullptr;
};

struct IdleInputCheck
{
    static constexpr std::uint32_t kButtons = 18;
    static constexpr std::uint32_t kAxes = 4;

    std::uint8_t idle = 0;
    std::uint8_t noInput = 0;
    std::uint32_t idleTicks = 0;
    std::uint32_t idleMilliseconds = 0;
    std::uint32_t thresholdMilliseconds = 0;
    std::uint32_t opponentTouchTick = 0; // 0: none
    std::uint32_t millisecondsSinceTouch = 0;
    std::uint32_t tickCount = 0;
    float axes[kAxes] = {};

    // One tick for side 0 or 1; nothing without the match, cursor, both ORDER and both TEAMAI blocks.
    void Update(const IdleInputContext& context, std::uint32_t side);
};
} // namespace match
