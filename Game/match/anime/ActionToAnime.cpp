#include "Game/match/anime/ActionToAnime.h"

#include "Game/match/anime/AnimeKind.h"
#include "Game/match/registry/MatchInfo.h"
#include "Game/match/registry/OrderInfo.h"
#include "Game/match/registry/RecordInfo.h"
#include "Game/match/registry/RefTable.h"

namespace match
{
namespace anime
{
namespace
{
constexpr std::int32_t kKeeperHoldsTouch = 8;

const registry::MatchInfo* ReadMatchInfo()
{
    registry::RefTable* table = registry::RefTable::GetInstance();
    return table != nullptr ? table->matchInfo.Get() : nullptr;
}

std::int32_t CurrentAnimeKind(std::uint32_t player)
{
    const registry::RefTable* table = registry::RefTable::GetInstance();
    const registry::AnimeInfo* anime = table != nullptr && player < 22 ? table->GetAnimeInfo(player) : nullptr;
    return anime != nullptr ? anime->kind : -1;
}

// Column of an open-play kick (7 long pass, 8 short pass, 9 shot); -1 for any other kind.
std::int32_t OpenPlayKickColumn(std::int32_t kind)
{
    return kind >= ANIME_LONG_PASS && kind <= ANIME_SHOOT ? kind - ANIME_LONG_PASS : -1;
}

// The keeper is holding the ball in his hands: the newest ball touch is his, of touch kind 8.
bool HoldsBallInHands(std::uint32_t player)
{
    registry::RefTable* table = registry::RefTable::GetInstance();
    const registry::RecordInfo* record = table != nullptr ? table->recordInfo.Get() : nullptr;
    if (record == nullptr || record->GetEventCount(0) == 0)
        return false;
    const BallTouchRecord touch = record->GetEvent(0, 0).GetTouch();
    if (touch.touchKind != kKeeperHoldsTouch || touch.side < 0 || touch.member < 0)
        return false;
    return registry::PlayerIndexOfMember(static_cast<std::uint32_t>(touch.side),
                                         static_cast<std::uint32_t>(touch.member)) == player;
}
} // namespace

bool ApplyRestartKick(std::uint32_t playerIndex, std::int32_t& kind)
{
    if (!KindTraitMaskE(kind))
        return false;
    const registry::MatchInfo* info = ReadMatchInfo();
    if (info == nullptr)
        return true;
    const std::int32_t restart = info->GetRestartKind();
    const std::int32_t column = OpenPlayKickColumn(kind);
    if (info->situation == 2)
    {
        if (restart == 5 && column >= 0 && playerIndex == info->state.quickRestartPlayer)
            kind = kind == ANIME_LONG_PASS ? ANIME_QUICK_RESTART_LONGPASS
                                           : (kind == ANIME_SHORT_PASS ? ANIME_QUICK_RESTART_SHORT_PASS
                                                                       : ANIME_QUICK_RESTART_SHOOT);
        return true;
    }
    if (info->situation != 3 || column < 0)
        return true;
    if (restart == 1 && !info->IsKickOffReady())
        return true;
    if (restart == 5)
    {
        if (playerIndex == info->GetSecondKicker() && CurrentAnimeKind(playerIndex) == ANIME_FREEKICK2ND_KICKER_LOOP)
            kind = SecondKickerKick(static_cast<std::uint32_t>(column));
        else if (info->IsPairCharacter(playerIndex))
            kind = RestartKick(5, static_cast<std::uint32_t>(column));
        return true;
    }
    // The table has rows for restart kinds 0..6 only; the end of a period keeps its kick.
    if (restart >= 0 && restart <= 6 && playerIndex == info->GetRestartTaker())
        kind = RestartKick(static_cast<std::uint32_t>(restart), static_cast<std::uint32_t>(column));
    return true;
}

std::int32_t AnimeKindOfAction(const Player* player, std::uint32_t playerIndex, std::int32_t& kind)
{
    kind = AnimeKindOfActionKind(kind);
    if (player == nullptr || playerIndex == 255)
        return kind;
    const registry::MatchInfo* info = ReadMatchInfo();
    if (info == nullptr || info->situation != 1)
    {
        ApplyRestartKick(playerIndex, kind);
        return kind;
    }
    if (HoldsBallInHands(playerIndex) && CurrentAnimeKind(playerIndex) != ANIME_KP_DROP_BALL)
    {
        if (kind == ANIME_SHORT_PASS)
            kind = ANIME_KP_THROWPASS;
        else if (KindTraitMaskA(kind) && !KindTraitBit12(kind))
            kind = ANIME_KP_MOVE;
    }
    return kind;
}
} // namespace anime
} // namespace match
