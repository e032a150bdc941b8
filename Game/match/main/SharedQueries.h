#pragma once
// Small queries over the shared match blocks and the input manager that the progress controller
// and many match objects use.
#include "Game/match/math/MatchMath.h"
#include "Game/match/registry/FieldInfo.h"
#include "Game/match/registry/MatchInfo.h"
#include "Game/match/registry/RecordInfo.h"

#include <cstdint>

namespace match
{
// The lowest connected pad 0 to 3 of the input manager's mask; 4 when none.
std::uint32_t GetFirstConnectedPad();
// (h, 0, 0) for flag 1, (-h, 0, 0) otherwise, h the FIELD block's half-length.
math::Vector3 GetGoalCentre(const registry::FieldInfo& field, std::uint32_t flag);
// Whether a present player is in animation kind 'S' (83).
bool AnyPresentPlayerInAnimeKindS(const registry::MatchInfo& info);
// Offline the pacing mode becomes 2; online 0 when the online layer paces the match itself.
void SelectGamePacing(bool online);
// The stadium scoreboard shows the two sides' goals of the match.
void UpdateStadiumScoreboard(const registry::RecordInfo& record);
} // namespace match
