#pragma once
// A side's qualification rule in a competition: the two-legged tie tests, the league target and
// the verdicts built on them (is the side through, is it out) for the score of the match now.
#include "Game/match/registry/ModeRefs.h"

#include <cstdint>

namespace match
{
namespace registry
{
struct ModeInfo;
struct StandingEntry;

// {home team, home goals by period, away team, away goals by period}; periods: the halves, the
// extra-time halves and the shoot-out.
struct ScoreCard
{
    TeamRef home;
    std::int32_t homeGoals[5] = {};
    TeamRef away;
    std::int32_t awayGoals[5] = {};

    const std::int32_t* Row(std::uint32_t side) const { return side == 0 ? homeGoals : awayGoals; }
    TeamRef Team(std::uint32_t side) const { return side == 0 ? home : away; }
};

enum class Competition : std::uint8_t
{
    kPrimary,
    kSecondary,
};

struct TieRule
{
    static constexpr std::int32_t kNoBound = 32767;

    void Reset() { *this = TieRule(); }

    void SetLegState(std::uint8_t value);
    std::uint32_t LegState() const { return legState < 4 ? legState : 4u; }
    void ArmAdvance(std::uint8_t value);
    void ArmEliminate(std::uint8_t value);
    void SetAdvanceBounds(std::int32_t low, std::int32_t high);
    void SetEliminateBounds(std::int32_t low, std::int32_t high);
    void SetAdvanceOnWin(std::uint8_t value);
    void SetEliminateOnLoss(std::uint8_t value);
    void SetAdvanceOnDraw(std::uint8_t value);
    void SetEliminateOnDraw(std::uint8_t value);
    bool AdvanceArmed() const { return legState == 2 && (fixed != 0 || advanceRule != 0); }
    bool EliminateArmed() const { return legState == 2 && (fixed != 0 || eliminateRule != 0); }
    bool AdvanceOnWin() const { return legState == 2 && advanceOnWin != 0; }
    bool EliminateOnLoss() const { return legState == 2 && eliminateOnLoss != 0; }
    bool AdvanceOnDraw() const { return legState == 2 && advanceOnDraw != 0; }
    bool EliminateOnDraw() const { return legState == 2 && eliminateOnDraw != 0; }
    std::int32_t AdvanceBound(bool high) const;
    std::int32_t EliminateBound(bool high) const;

    // 0 win, 1 loss, 2 level for the rule's side; `byShootOut` tells whether the shoot-out decided.
    std::uint32_t MatchOutcome(const ScoreCard& card, bool* byShootOut = nullptr) const;
    static std::uint32_t CardWinner(const ScoreCard& card);
    // Over both legs for the rule's side: 0 through, 1 out, 2 still level.
    std::uint32_t TieOutcome(const ScoreCard& card, const ModeInfo& mode) const;
    bool MeetsAdvance(const ScoreCard& card, const ModeInfo* mode) const;
    bool MeetsEliminate(const ScoreCard& card, const ModeInfo* mode) const;
    // 1-based row of our team in the table projected with this score; -1 absent or unranked.
    std::int32_t ProjectedRow(const ScoreCard& card, const ModeInfo* mode, Competition which) const;
    std::int32_t ProjectedPosition(const ScoreCard& card, const ModeInfo* mode, Competition which,
                                   std::int32_t* sharing = nullptr) const;
    // 1 + the other teams with at least our points in the worst or best case; all ones without
    // a target or a side.
    std::uint32_t PointsRank(const ScoreCard& card, const ModeInfo* mode, Competition which, bool bestCase) const;
    bool ReachesTarget(const ScoreCard& card, const ModeInfo* mode, Competition which) const;
    bool MissesTarget(const ScoreCard& card, const ModeInfo* mode, Competition which) const;
    bool SurelyReaches(const ScoreCard& card, const ModeInfo* mode, Competition which) const;
    bool CannotReach(const ScoreCard& card, const ModeInfo* mode, Competition which) const;
    bool QualifiesNow(const ScoreCard& card, const ModeInfo* mode) const;
    bool EliminatedNow(const ScoreCard& card, const ModeInfo* mode) const;
    bool IsQualified(const ScoreCard& card, const ModeInfo* mode) const;
    bool IsEliminated(const ScoreCard& card, const ModeInfo* mode) const;

    std::int32_t kind = 8;
    std::int32_t side = 2;
    std::int32_t targetPosition = -1;
    std::int32_t targetPositionB = -1;
    std::uint8_t legState = 0;
    std::uint8_t advanceRule = 0;
    std::uint8_t eliminateRule = 0;
    std::uint8_t spare = 0;
    std::int32_t advanceLow = kNoBound;
    std::int32_t advanceHigh = kNoBound;
    std::int32_t eliminateLow = kNoBound;
    std::int32_t eliminateHigh = kNoBound;
    std::uint8_t advanceOnWin = 0;
    std::uint8_t eliminateOnLoss = 0;
    std::uint8_t advanceOnDraw = 0;
    std::uint8_t eliminateOnDraw = 0;
    std::uint8_t ruleKind = 0;
    std::uint8_t fixed = 0;
    std::uint8_t fixedQualified = 0;
    std::uint8_t fixedEliminated = 0;

private:
    // The outcome flags are stored only in state 2 with their test armed.
    void SetWhenArmed(std::uint8_t& flag, std::uint8_t armed, std::uint8_t value)
    {
        if (legState == 2 && armed != 0)
            flag = value;
    }
    bool Meets(const ScoreCard& card, const ModeInfo* mode, bool advance) const;
    bool Verdict(const ScoreCard& card, const ModeInfo* mode, bool advance) const;
};

// The working table of one standings projection, sorted by a competition's criteria: rows ordered,
// equal rows sharing a position, state 11 when no ranking applies.
struct StandingsProjection;
std::int32_t CriterionValue(const StandingsProjection& projection, std::int32_t criterion, const TeamRef& team);
void SwapRows(StandingsProjection& projection, std::uint32_t a, std::uint32_t b);
bool IsFixtureBetween(const StandingsProjection& projection, std::uint32_t fixture, std::int32_t second,
                      const TeamRef& a, const TeamRef& b);
void SortProjection(StandingsProjection& projection);
} // namespace registry
} // namespace match
