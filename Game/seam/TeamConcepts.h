#pragma once
// What the match core needs of the team concepts and action selectors, and no more: their
// start-up filling of the goal-net film templates. The team concepts are not built; until they are,
// the templates are filled here, on first use, with a net of our own authoring (see
// docs/MatchBlocks.md, "Goal nets"). This moves to the team concepts, under the same names, when
// they are written.
#include "Game/match/control/GoalNet.h"

#include <cstdint>

namespace match
{
namespace ai
{
enum class GoalnetFilmKind : std::uint32_t
{
    kInner = 0, // 48 films seen from inside the goal
    kOuter = 1, // 32 films seen from outside it
};

constexpr std::uint32_t kInnerFilmCount = 48;
constexpr std::uint32_t kOuterFilmCount = 32;

// The template table of a kind, filled before its first use.
const GoalnetFilmTemplateTable& GetGoalnetFilmTemplates(GoalnetFilmKind kind);
} // namespace ai
} // namespace match
