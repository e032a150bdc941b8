#pragma once
// A player's action kind becomes the animation kind that performs it, adjusted to the state of
// play: in open play a keeper holding the ball in his hands throws instead of passing and moves as
// a keeper; while a restart is prepared or taken, an open-play kick becomes the restart's own.
#include <cstdint>

namespace match
{
class Player;

namespace anime
{
// The action kind in `kind` becomes its animation kind; with a player (index 0..21) the keeper and
// restart adjustments follow. The final kind.
std::int32_t AnimeKindOfAction(const Player* player, std::uint32_t playerIndex, std::int32_t& kind);
// A kick kind adjusted for the restart in MatchInfo; true when the kind is a kick (mask E).
bool ApplyRestartKick(std::uint32_t playerIndex, std::int32_t& kind);
} // namespace anime
} // namespace match
