#include "Game/match/registry/AnalyzeInfo.h"

#include <cmath>

namespace match
{
namespace registry
{
void AnalyzeDetailConceptData::Reset()
{
    module = ModuleRecord();
    counters = AnalysisCounters();
    for (SideResult& result : results)
        result = SideResult();
    for (SideSituation& record : sideSituations)
        record = SideSituation();
    for (AnalysisPlayerRecord& record : playersA)
        record = AnalysisPlayerRecord();
    situation = Situation();
    for (ModuleRecord& record : modules)
        record = ModuleRecord();
    for (auto& side : ranked)
        for (RankedEntry& entry : side)
            entry = RankedEntry();
    for (SideDefence& record : defence)
        record = SideDefence();
    tension = analyze::TensionRecord();
}

AnalyzeInfo::AnalyzeInfo()
{
    for (analyze::FieldGrid& grid : grids)
        grid.Init();
    Reset();
}

void AnalyzeInfo::Reset()
{
    header = Header();
    for (TrackedPoint& point : tracked)
        point = TrackedPoint();
    gridState[0][0] = gridState[0][1] = 1;
    gridState[1][0] = gridState[1][1] = 1;
    gridState[2][0] = gridState[2][1] = 0;
    for (analyze::FieldGrid& grid : grids)
        grid.Clear();
    space = analyze::SpaceMap();
    distances.Reset();
    fieldAnalysis = ai::FieldAnalysis();
    ballSide = BallSide();
    holder.Invalidate();
    chance = analyze::ChanceRecord();
    shots.Reset();
    countersB = CountersB();
    selector = ConceptSelector();
    selectorSide = 2;
    selectorByte = 0;
    conceptData.Reset();
    work.Reset();
    entries = analyze::EntryTable();
    for (std::int32_t& word : tail)
        word = 255;
}

float AnalyzeInfo::GetPlayerDistance(std::uint32_t player) const
{
    return std::sqrt(analyze::DistanceTables::ValueOf(distances.ball, player));
}

float AnalyzeInfo::GetPairValue(std::uint32_t a, std::uint32_t b) const
{
    return b < 22 ? distances.pairHeadings[a < 22 ? a : 0][b] : 0.0f;
}

float AnalyzeInfo::GetPlayerRelation(std::uint32_t a, std::uint32_t b) const
{
    return analyze::DistanceTables::ValueOf(GetPlayerRecord(a), b);
}

float AnalyzeInfo::GetReverseHeading(std::uint32_t player) const
{
    return fieldAnalysis.GetAttackHeading(player);
}

const analyze::SideLists& AnalyzeInfo::GetPlayerRecord(std::uint32_t player) const
{
    return distances.players[player < 22 ? player : 0];
}

void AnalyzeInfo::AddPlayerToGrid(const math::Vector3& position, float reach, std::uint32_t grid)
{
    if (grid < 2)
        grids[grid].AddPlayer(position, reach);
}
} // namespace registry
} // namespace match
