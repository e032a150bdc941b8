#pragma once
// The part of an analysis tick that follows from where everyone stands, which the rest of the
// analysis block is built on: the distance tables and goal tables, both sides' free-space grids,
// the free rectangles around the ball, the ball player's shot windows and open pass receivers; then
// the chance levels and tension. What only the analysis module judges (the attacking side, the
// events it predicts, the concepts) is read from the block as that module leaves it.
#include "Game/match/analyze/Context.h"

namespace match
{
namespace registry
{
struct AnalyzeInfo;
} // namespace registry

namespace analyze
{
struct DistanceTables;

// Each present player's neighbours by squared distance, the pair headings, the players by squared
// distance to the ball, and the goal headings and distances for both attack directions.
void RefreshDistanceTables(const Context& context, registry::AnalyzeInfo& analysis);
// Both grids sized to the pitch, cleared and lowered around every present player of their side.
void RefreshGrids(const Context& context, registry::AnalyzeInfo& analysis);
// 30 x 20 cells, the present players' cells taken, the free rectangles within 25 m of the ball.
void RefreshFreeSpace(const Context& context, registry::AnalyzeInfo& analysis);
// The ball player's shot windows (into his side's record) and open receivers (his side's pair).
void RefreshBallPlayer(const Context& context, registry::AnalyzeInfo& analysis);
// All of the above, then the holder evaluation, the chance record and the tension.
void AnalysisTick(const Context& context, registry::AnalyzeInfo& analysis);
} // namespace analyze
} // namespace match
