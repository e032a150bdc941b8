#include "Game/match/input/IdleInputCheck.h"

#include "Game/match/registry/BlockReads.h"
#include "Game/match/registry/MatchClock.h"
#include "vorta/game/input/InputDevicesSeam.h"
#include "vorta/game/input/manager/GameHidMan.h"

#include <algorithm>
#include <cmath>

namespace match
{
namespace
{
constexpr std::int32_t kBallTouchEvent = 6;
constexpr std::int32_t kOpponentTouchKind = 5;
constexpr std::uint8_t kFixedSwitchMode = 3;

const vorta::game::Pad* LocalPadOf(std::uint32_t, const registry::CursorInfo::Cursor& seat)
{
    return seat.userIndex >= 0 && seat.userIndex < 8 ? vorta::game::HidMan::GetPad(static_cast<std::uint32_t>(seat.userIndex))
                                                     : nullptr;
}

bool PlayingPhase(std::uint32_t phase)
{
    return phase == 1 || phase == 3 || phase == 5 || phase == 6 || phase == 8;
}

// Whether the ball lies in the side's attacking half for this phase's ends: side 0 attacks
// positive x in phases 1 and 5 and negative x in 3 and 6.
bool BallInAttackingHalf(std::uint32_t phase, std::uint32_t side, float ballX)
{
    const bool firstEnds = phase == 1 || phase == 5;
    const bool homeUp = firstEnds ? side == 0 : side == 1;
    return homeUp ? ballX > 0.0f : ballX < 0.0f;
}
} // namespace

void IdleInputCheck::Update(const IdleInputContext& context, std::uint32_t side)
{
    const registry::MatchInfo* info = registry::ReadMatchInfo();
    const registry::CursorInfo* cursors = registry::ReadCursorInfo();
    if (info == nullptr || cursors == nullptr || registry::ReadOrder(0) == nullptr ||
        registry::ReadOrder(1) == nullptr || registry::ReadTeamAI(0) == nullptr || registry::ReadTeamAI(1) == nullptr)
        return;
    if (info->progressWords[0] != 0)
        ++tickCount;

    const std::uint32_t phase = info->phase;
    bool armed = PlayingPhase(phase) && info->situation == 1;
    bool input = false;
    bool freeSeen = false;
    // Without a connected pad the axes stay as they were.
    float axesNow[kAxes];
    std::copy_n(axes, kAxes, axesNow);
    const registry::BallInfo* ball = registry::ReadBallInfo();
    const registry::RecordInfo* record = registry::ReadRecordInfo();
    auto padOf = context.padOf != nullptr ? context.padOf : &LocalPadOf;

    for (std::uint32_t c = 0; c < registry::CursorInfo::kCursors; ++c)
    {
        const registry::CursorInfo::Cursor& seat = cursors->cursors[c];
        if (!seat.HasUser() || seat.SideIndex() != side)
            continue;
        bool seatInput = false;
        const vorta::game::Pad* pad = padOf(c, seat);
        if (pad != nullptr && pad->IsConnected())
        {
            for (std::uint32_t b = 0; b < kButtons && !seatInput; ++b)
                seatInput = pad->IsDown(b) || pad->IsPressed(b);
            for (std::uint32_t a = 0; a < kAxes; ++a)
            {
                axesNow[a] = pad->GetAxis(a);
                if (std::fabs(axesNow[a] - axes[a]) >= 0.1f || std::fabs(axesNow[a]) >= 0.3f)
                    seatInput = true;
            }
        }
        const std::uint32_t player = seat.player;
        if (seat.SwitchMode() == kFixedSwitchMode && player <= 21 && !info->IsPlayerActive(player))
            seatInput = true;
        const registry::TeamAIInfo* team = registry::ReadTeamAI(side);
        const bool free = player <= 21 && registry::SideOfPlayer(player) == side && team->cursorSelectable[player % 11] == 0;
        freeSeen = freeSeen || free;
        if (!seatInput)
        {
            if (!free)
                armed = true;
            else if (phase == 1 || phase == 5 || phase == 3 || phase == 6)
            {
                if (ball != nullptr && BallInAttackingHalf(phase, side, ball->position.x))
                    armed = false;
            }
        }
        if (record != nullptr)
            for (std::uint32_t n = 0; n < record->GetRecentEventCount(); ++n)
            {
                const registry::RecordEvent& event = record->GetRecentEventAny(n);
                if (event.kind != kBallTouchEvent)
                    continue;
                const BallTouchRecord touch = event.GetTouch();
                if (touch.touchKind == kOpponentTouchKind && touch.side >= 0 && touch.side <= 1 &&
                    static_cast<std::uint32_t>(touch.side) != side)
                    opponentTouchTick = tickCount;
            }
        input = input || seatInput;
    }

    if (input)
        idleTicks = 0;
    else if (armed)
        ++idleTicks;
    const std::uint32_t rate = GetLogicFrameRate() != 0 ? GetLogicFrameRate() : 1;
    idleMilliseconds = static_cast<std::uint32_t>(static_cast<std::uint64_t>(idleTicks) * 1000u / rate);
    if (opponentTouchTick != 0 && opponentTouchTick <= tickCount)
        millisecondsSinceTouch =
            static_cast<std::uint32_t>(static_cast<std::uint64_t>(tickCount - opponentTouchTick) * 1000u / rate);
    bool flag = idleMilliseconds > thresholdMilliseconds;
    if (freeSeen)
        flag = flag && millisecondsSinceTouch >= 2000 && millisecondsSinceTouch <= 60000;
    idle = flag ? 1 : 0;
    std::copy_n(axesNow, kAxes, axes);
    noInput = input ? 0 : 1;
}
} // namespace match
