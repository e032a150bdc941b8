#pragma once
// The shared result of the match analysis: per-side free-space grids, the free-rectangle store, the
// distance tables of all players, the shot analysis, the attack chance levels and tension, the
// concept analysis of both teams and the analysis's counters. The analysis rewrites it every tick;
// the team AI, concepts, off-ball movement, the cursors, the duels, commentary and the overlay read
// it. Laid out here are the records with the values a match starts from; the analysis gives most
// fields their meaning. Sentinels: 255 no player, 2 no side.
// Key "ANALYZE", category "INFO", Pointer block.
#include "Game/match/analyze/ChanceLevels.h"
#include "Game/match/analyze/DistanceTables.h"
#include "Game/match/analyze/FieldGrid.h"
#include "Game/match/analyze/PeriodCounters.h"
#include "Game/match/analyze/ShotWindows.h"
#include "Game/match/analyze/SpaceMap.h"
#include "Game/match/registry/RefBase.h"

#include <cstdint>

namespace match
{
namespace registry
{
// A per-player record of the analysis: his precomputed reach of the ball (ticks), his state byte
// and a count against its limit.
struct AnalysisPlayerRecord
{
    float reach = 0.0f;
    std::uint8_t state = 0;
    std::uint8_t spare = 0;
    std::uint16_t count = 0;
    std::uint16_t limit = 0;
    std::uint16_t spare2 = 0;
};

// What the analysis module works out each tick and the cursor rules and the chance levels read.
struct AnalysisValues
{
    // The side attacking now; 2 none.
    std::int32_t attackingSide = 2;
    // The holder the chance levels follow, a second player with the count kept with them.
    std::uint32_t holder = 255;
    std::uint32_t secondPlayer = 255;
    std::uint8_t holderCount = 0;
    // The marked player of the mark bit (analysis flag 0x80).
    std::uint32_t markedPlayer = 255;
    // Per side how many attack and who receives; above 21 none.
    std::uint32_t receivers[2] = {255, 255};
    std::uint8_t attackingCount[2] = {};
    std::uint8_t forcing = 0;
    std::uint8_t markByte = 0;
    std::uint8_t level2Event = 0;
    std::int32_t level2Side = 0;
    std::uint8_t run = 0;
    std::int32_t runStartTick = 0;
    float runStartX = 0.0f;
    std::uint8_t eventReport = 0;
    std::int32_t eventReportSide = 0;
    std::uint32_t maskA = 0;
    std::uint32_t maskB = 0;
    // Bit 2 clears the chance of the context's event side.
    std::uint32_t eventMask = 0;
    float touchValue = 0.0f;
    // The point a shot is predicted to reach and the ticks until it gets there.
    math::Vector3 goalPoint;
    std::int32_t goalPointTicks = 0;
    std::int32_t word111 = 111;
    std::int32_t fours[2] = {4, 4};
};

// The counters of the concept analysis.
class AnalyzeDetailConceptCounterData
{
public:
    virtual ~AnalyzeDetailConceptCounterData() = default;

    std::int32_t side = 2;
    std::int32_t words[6] = {35, 0, 0, 3, 0, 2};
    std::uint32_t player = 255;
};

struct AnalysisCounters
{
    struct SideFloats
    {
        std::int32_t side = 2;
        // The first is the one the run test follows.
        float values[5] = {};
    };
    struct ModuleRecord
    {
        std::int32_t words[8] = {};
    };

    SideFloats sideFloats[2];
    ModuleRecord sideModules[2];
    AnalysisValues values;
    std::int32_t index = 255;
    std::int32_t zeros[7] = {};
    AnalysisPlayerRecord playersB[22];
    AnalyzeDetailConceptCounterData counterData;
    std::int32_t quad[4] = {255, 0, 111, 0};
    std::int32_t record22[22] = {2, 255, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 255, 0, 255, 255, 0};
    std::int32_t last = 255;
    std::int32_t tail[8] = {};
};

// The concept analysis of both teams, ending with the tension record.
class AnalyzeDetailConceptData
{
public:
    struct ModuleRecord
    {
        std::int32_t words[8] = {};
    };
    struct SideResult
    {
        std::uint32_t side = 255;
        std::uint32_t member = 255;
        std::uint8_t flags[4] = {};
        float values[4] = {};
    };
    struct SideSituation
    {
        std::int32_t sideA = 2;
        std::uint32_t memberA = 255;
        std::int32_t sideB = 2;
        std::uint32_t memberB = 255;
        std::uint8_t bytes[8] = {};
        std::uint8_t five = 5;
        std::uint8_t tail[7] = {};
    };
    struct Situation
    {
        std::int32_t sides[2] = {2, 2};
        std::uint32_t members[2] = {255, 255};
        std::int32_t words[4] = {};
    };
    // An entry of a side's ranked player table.
    struct RankedEntry
    {
        std::int32_t side = 2;
        std::uint32_t player = 255;
        float value = 10.0f;
    };
    // A side's defence as the analysis sees it: its defence word (0, 2 or another value), its
    // defensive line (x) and the reference heading its facing is judged against.
    struct SideDefence
    {
        std::int32_t word = 0;
        float line = 0.0f;
        float referenceHeading = 0.0f;
        std::int32_t five = 5;
    };

    virtual ~AnalyzeDetailConceptData() = default;
    // The values a match starts from, without reconstructing.
    void Reset();

    ModuleRecord module;
    AnalysisCounters counters;
    SideResult results[2];
    SideSituation sideSituations[2];
    AnalysisPlayerRecord playersA[22];
    Situation situation;
    ModuleRecord modules[4];
    RankedEntry ranked[2][11];
    SideDefence defence[2];
    analyze::TensionRecord tension;
};

struct AnalyzeInfo
{
    // Bits of the analysis flag word.
    static constexpr std::uint32_t kFlagReceiver = 0x20;
    static constexpr std::uint32_t kFlagMark = 0x80;

    struct Header
    {
        std::uint32_t flags = 0;
        std::uint32_t words[3] = {};
        std::uint8_t bytes[4] = {};
    };
    struct TrackedPoint
    {
        float values[4] = {};
        std::uint32_t player = 255;
    };
    struct BallSide
    {
        // The point the ball is judged from (its position, or where it will be played).
        math::Vector3 reference;
        // The player on the ball now; 255 none.
        std::uint32_t ballPlayer = 255;
        std::uint32_t index = 255;
        analyze::SideLists lists[2];
        std::uint8_t flag = 0;
    };
    struct CountersB
    {
        std::int32_t first[2] = {};
        float value = 0.0f;
        std::int32_t second[2] = {};
    };
    // The concept the analysis attributes the play to: kind 1, 2 or 3, a flag and the concept's
    // own record.
    struct ConceptSelector
    {
        std::int32_t kind = 0;
        std::uint8_t flag = 0;
        std::int32_t record[8] = {};
    };

    // Every record built, the grids first sized 52 x 34 with cells 0, then the reset values.
    AnalyzeInfo();
    // The reset values again; the grids are cleared to 255.
    void Reset();

    // The root of the player's squared distance to the ball; 0 above 21 or when not listed.
    float GetPlayerDistance(std::uint32_t player) const;
    // The heading from a to b (row 0 for a above 21; 0 for b above 21).
    float GetPairValue(std::uint32_t a, std::uint32_t b) const;
    // The squared distance from a to b as a's side lists hold it; 0 for b above 21.
    float GetPlayerRelation(std::uint32_t a, std::uint32_t b) const;
    // The heading from the player towards the goal his side attacks.
    float GetReverseHeading(std::uint32_t player) const;
    // The player's side lists (player 0's above 21).
    const analyze::SideLists& GetPlayerRecord(std::uint32_t player) const;
    void SetBallSideIndex(std::uint32_t value) { ballSide.index = value; }
    // Lowers grid 0 or 1 around the player; another grid does nothing.
    void AddPlayerToGrid(const math::Vector3& position, float reach, std::uint32_t grid);

    // The reads of the cursor rules.
    std::uint32_t BallPlayer() const { return ballSide.ballPlayer; }
    const math::Vector3& BallReference() const { return ballSide.reference; }
    bool HasFlag(std::uint32_t mask) const { return (header.flags & mask) != 0; }
    // Side above 1: side 0.
    const AnalyzeDetailConceptData::SideDefence& Defence(std::uint32_t side) const
    {
        return conceptData.defence[side < 2 ? side : 0];
    }
    // Entry 0..10 of the side's ranked player table (entry 0 outside).
    const AnalyzeDetailConceptData::RankedEntry& Ranked(std::uint32_t side, std::uint32_t n) const
    {
        return conceptData.ranked[side < 2 ? side : 0][n < 11 ? n : 0];
    }
    // The player's precomputed reach of the ball in ticks; 0 above 21.
    float ReachValue(std::uint32_t player) const { return player < 22 ? conceptData.playersA[player].reach : 0.0f; }
    AnalysisValues& Values() { return conceptData.counters.values; }
    const AnalysisValues& Values() const { return conceptData.counters.values; }
    analyze::TensionRecord& Tension() { return conceptData.tension; }
    const analyze::TensionRecord& Tension() const { return conceptData.tension; }

    Header header;
    TrackedPoint tracked[2];
    std::int32_t gridState[3][2] = {{1, 1}, {1, 1}, {0, 0}};
    analyze::FieldGrid grids[2];
    analyze::SpaceMap space;
    analyze::DistanceTables distances;
    ai::FieldAnalysis fieldAnalysis;
    BallSide ballSide;
    analyze::HolderEvaluation holder;
    analyze::ChanceRecord chance;
    analyze::ShotAnalysis shots;
    CountersB countersB;
    ConceptSelector selector;
    std::int32_t selectorSide = 2;
    std::uint8_t selectorByte = 0;
    AnalyzeDetailConceptData conceptData;
    analyze::ConceptWork work;
    analyze::EntryTable entries;
    std::int32_t tail[5] = {255, 255, 255, 255, 255};
};

class AnalyzeInfoRef : public ReferencePointer<AnalyzeInfo>
{
public:
    const char* GetName() const override { return "ANALYZE"; }
    const char* GetCategory() const override { return InfoCategory(); }
};
} // namespace registry

namespace analyze
{
// The player's record of the analysis's first and second per-player arrays; null above 21.
inline const registry::AnalysisPlayerRecord* GetPlayerRecordA(const registry::AnalyzeInfo& analysis, std::uint32_t player)
{
    return player < 22 ? &analysis.conceptData.playersA[player] : nullptr;
}
inline const registry::AnalysisPlayerRecord* GetPlayerRecordB(const registry::AnalyzeInfo& analysis, std::uint32_t player)
{
    return player < 22 ? &analysis.conceptData.counters.playersB[player] : nullptr;
}
} // namespace analyze
} // namespace match
