#include "Game/match/registry/TieRule.h"

#include "Game/match/registry/ModeInfo.h"
#include "vorta/system/heap/Heap.h"

#include <new>

namespace match
{
namespace registry
{
struct StandingsProjection
{
    StandingEntry rows[CompetitionTables::kRows];
    FixtureEntry fixtures[CompetitionTables::kFixtures];
    CriteriaTail criteria;
    std::uint32_t rowCount = 0;
    std::int32_t state = 11;
};

namespace
{
constexpr vorta::heap::HeapId kProjectionHeap{31};
constexpr std::int32_t kNoRanking = 11;
constexpr std::int32_t kEndOfCriteria = 12;
constexpr std::uint32_t kAllOnes = 0xFFFFFFFFu;

std::int32_t Regular(const std::int32_t* row)
{
    return row[0] + row[1];
}

std::int32_t Extra(const std::int32_t* row)
{
    return row[2] + row[3];
}

std::int32_t Total(const std::int32_t* row)
{
    return row[0] + row[1] + row[2] + row[3];
}

// The standings of a competition choice and its criteria.
struct Tables
{
    const StandingEntry* standingsA;
    const StandingEntry* standingsB;
    const FixtureEntry* fixtures;
    const CriteriaTail* criteria;
};

Tables TablesOf(const ModeInfo& mode, Competition which)
{
    const CompetitionRecord& c = mode.competition;
    if (which == Competition::kPrimary)
        return {c.standingsA, c.standingsB, c.fixtures, &c.criteria};
    return {c.second.standingsA, c.second.standingsB, c.second.fixtures, &c.second.criteria};
}

// A projection made for one evaluation on heap 31 and freed at its end.
class ProjectionHolder
{
public:
    ProjectionHolder()
    {
        void* block = vorta::heap::Allocate(kProjectionHeap, sizeof(StandingsProjection), alignof(StandingsProjection));
        if (block != nullptr)
            m_projection = new (block) StandingsProjection();
    }
    ~ProjectionHolder()
    {
        if (m_projection != nullptr)
        {
            m_projection->~StandingsProjection();
            vorta::heap::Free(kProjectionHeap, m_projection);
        }
    }
    ProjectionHolder(const ProjectionHolder&) = delete;
    ProjectionHolder& operator=(const ProjectionHolder&) = delete;
    StandingsProjection* Get() const { return m_projection; }

private:
    StandingsProjection* m_projection = nullptr;
};

std::uint32_t CopyRows(StandingEntry* rows, const StandingEntry* source)
{
    std::uint32_t count = 0;
    while (count < CompetitionTables::kRows && source[count].team.IsValid())
    {
        rows[count] = source[count];
        ++count;
    }
    return count;
}

// Adds this match (regular time) to the card's two teams.
void ApplyCard(StandingEntry* rows, std::uint32_t count, const ScoreCard& card, std::uint32_t winner)
{
    for (std::uint32_t side = 0; side < 2; ++side)
        for (std::uint32_t r = 0; r < count; ++r)
        {
            StandingEntry& row = rows[r];
            if (!(row.team == card.Team(side)))
                continue;
            row.goalsFor += Regular(card.Row(side));
            row.goalsAgainst += Regular(card.Row(1 - side));
            if (winner == 2)
                ++row.drawn;
            else if (winner == side)
                ++row.won;
            else
                ++row.lost;
            if (row.remaining > 0)
                --row.remaining;
            break;
        }
}

std::uint32_t RegularWinner(const ScoreCard& card)
{
    const std::int32_t home = Regular(card.homeGoals);
    const std::int32_t away = Regular(card.awayGoals);
    return home == away ? 2u : (home > away ? 0u : 1u);
}

std::int32_t FindRow(const StandingsProjection& projection, const TeamRef& team)
{
    for (std::uint32_t r = 0; r < projection.rowCount; ++r)
        if (projection.rows[r].team == team)
            return static_cast<std::int32_t>(r);
    return -1;
}

bool RowBased(const StandingEntry* standingsA)
{
    std::uint32_t marked = 0;
    for (std::uint32_t r = 0; r < CompetitionTables::kRows; ++r)
        if (standingsA[r].mark != 255)
            ++marked;
    return marked >= 2;
}
} // namespace

void TieRule::SetLegState(std::uint8_t value)
{
    if (legState > 3)
        return;
    legState = value;
    if (value == 2)
        return;
    advanceRule = eliminateRule = 0;
    advanceLow = eliminateLow = kNoBound;
    advanceHigh = eliminateHigh = 0;
    advanceOnWin = eliminateOnLoss = advanceOnDraw = eliminateOnDraw = 0;
}

void TieRule::ArmAdvance(std::uint8_t value)
{
    if (legState == 2)
        advanceRule = value;
}

void TieRule::ArmEliminate(std::uint8_t value)
{
    if (legState == 2)
        eliminateRule = value;
}

void TieRule::SetAdvanceBounds(std::int32_t low, std::int32_t high)
{
    if (legState == 2 && advanceRule != 0)
    {
        advanceLow = low;
        advanceHigh = high;
    }
}

void TieRule::SetEliminateBounds(std::int32_t low, std::int32_t high)
{
    if (legState == 2 && eliminateRule != 0)
    {
        eliminateLow = low;
        eliminateHigh = high;
    }
}

void TieRule::SetAdvanceOnWin(std::uint8_t value)
{
    SetWhenArmed(advanceOnWin, advanceRule, value);
}

void TieRule::SetEliminateOnLoss(std::uint8_t value)
{
    SetWhenArmed(eliminateOnLoss, eliminateRule, value);
}

void TieRule::SetAdvanceOnDraw(std::uint8_t value)
{
    SetWhenArmed(advanceOnDraw, advanceRule, value);
}

void TieRule::SetEliminateOnDraw(std::uint8_t value)
{
    SetWhenArmed(eliminateOnDraw, eliminateRule, value);
}

std::int32_t TieRule::AdvanceBound(bool high) const
{
    if (AdvanceArmed())
        return high ? advanceHigh : advanceLow;
    return high ? kNoBound : 0;
}

std::int32_t TieRule::EliminateBound(bool high) const
{
    if (EliminateArmed())
        return high ? eliminateHigh : eliminateLow;
    return high ? kNoBound : 0;
}

std::uint32_t TieRule::MatchOutcome(const ScoreCard& card, bool* byShootOut) const
{
    const std::uint32_t us = side == 1 ? 1 : 0;
    const std::int32_t* ours = card.Row(us);
    const std::int32_t* theirs = card.Row(1 - us);
    if (byShootOut != nullptr)
        *byShootOut = false;
    if (Total(ours) != Total(theirs))
        return Total(ours) > Total(theirs) ? 0u : 1u;
    if (ours[4] == theirs[4])
        return 2;
    if (byShootOut != nullptr)
        *byShootOut = true;
    return ours[4] > theirs[4] ? 0u : 1u;
}

std::uint32_t TieRule::CardWinner(const ScoreCard& card)
{
    const std::int32_t home = Total(card.homeGoals);
    const std::int32_t away = Total(card.awayGoals);
    if (home != away)
        return home > away ? 0u : 1u;
    if (card.homeGoals[4] == card.awayGoals[4])
        return 2;
    return card.homeGoals[4] > card.awayGoals[4] ? 0u : 1u;
}

std::uint32_t TieRule::TieOutcome(const ScoreCard& card, const ModeInfo& mode) const
{
    const std::uint32_t us = side == 1 ? 1 : 0;
    const std::uint32_t them = 1 - us;
    const std::int32_t* ours = card.Row(us);
    const std::int32_t* theirs = card.Row(them);
    auto decide = [](std::int32_t a, std::int32_t b) { return a > b ? 0u : 1u; };
    if (ours[4] != theirs[4])
        return decide(ours[4], theirs[4]);
    const std::int32_t ourFirst = static_cast<std::int32_t>(mode.FirstLegGoals(us));
    const std::int32_t theirFirst = static_cast<std::int32_t>(mode.FirstLegGoals(them));
    const std::int32_t ourAggregate = ourFirst + Regular(ours);
    const std::int32_t theirAggregate = theirFirst + Regular(theirs);
    if (ourAggregate != theirAggregate)
        return decide(ourAggregate, theirAggregate);
    if (mode.competition.AwayGoalsRule() == 1)
    {
        // The side at home now played away in the first leg.
        auto weight = [&](std::uint32_t s, std::int32_t first, const std::int32_t* now)
        { return s == 0 ? 2 * first + Regular(now) : 2 * Regular(now) + first; };
        const std::int32_t ourWeight = weight(us, ourFirst, ours);
        const std::int32_t theirWeight = weight(them, theirFirst, theirs);
        if (ourWeight != theirWeight)
            return decide(ourWeight, theirWeight);
    }
    const std::int32_t doubled = mode.competition.ExtraTimeAwayGoals() == 1 ? 2 : 1;
    const std::int32_t ourExtra = Extra(ours) * (us == 1 ? doubled : 1);
    const std::int32_t theirExtra = Extra(theirs) * (them == 1 ? doubled : 1);
    if (ourExtra != theirExtra)
        return decide(ourExtra, theirExtra);
    return 2;
}

bool TieRule::Meets(const ScoreCard& card, const ModeInfo* mode, bool advance) const
{
    if (mode == nullptr || legState != 2 || (fixed == 0 && (advance ? advanceRule : eliminateRule) == 0) ||
        (side != 0 && side != 1))
        return false;
    if (mode->HasTieStage() && mode->IsFirstLeg())
        return false;
    bool byShootOut = false;
    const std::uint32_t o = MatchOutcome(card, &byShootOut);
    if (advance)
    {
        if (o == 0 && (advanceOnWin != 0 || byShootOut))
            return true;
        if (o == 2 && advanceOnDraw != 0)
            return true;
    }
    else
    {
        if (o == 1 && (eliminateOnLoss != 0 || byShootOut))
            return true;
        if (o == 2 && eliminateOnDraw != 0)
            return true;
    }
    return mode->IsSecondLeg() && TieOutcome(card, *mode) == (advance ? 0u : 1u);
}

bool TieRule::MeetsAdvance(const ScoreCard& card, const ModeInfo* mode) const
{
    return Meets(card, mode, true);
}

bool TieRule::MeetsEliminate(const ScoreCard& card, const ModeInfo* mode) const
{
    return Meets(card, mode, false);
}

std::int32_t TieRule::ProjectedRow(const ScoreCard& card, const ModeInfo* mode, Competition which) const
{
    if (mode == nullptr || (side != 0 && side != 1))
        return -1;
    ProjectionHolder holder;
    StandingsProjection* projection = holder.Get();
    if (projection == nullptr)
        return -1;
    const Tables tables = TablesOf(*mode, which);
    projection->rowCount = CopyRows(projection->rows, tables.standingsB);
    ApplyCard(projection->rows, projection->rowCount, card, RegularWinner(card));
    const TeamRef ours = card.Team(static_cast<std::uint32_t>(side));
    const TeamRef theirs = card.Team(1 - static_cast<std::uint32_t>(side));
    bool written = false;
    std::uint32_t kept = 0;
    for (std::uint32_t f = 0; f < CompetitionTables::kFixtures; ++f)
    {
        const FixtureEntry& source = tables.fixtures[f];
        if (source.b == -1)
            continue;
        FixtureEntry& fixture = projection->fixtures[kept++];
        fixture = source;
        const bool between = (fixture.home == ours && fixture.away == theirs) ||
                             (fixture.home == theirs && fixture.away == ours);
        if (!written && between && fixture.state == 0)
        {
            const bool homeIsCardHome = fixture.home == card.home;
            fixture.scores[0][0] = static_cast<std::uint8_t>(Regular(homeIsCardHome ? card.homeGoals : card.awayGoals));
            fixture.scores[1][0] = static_cast<std::uint8_t>(Regular(homeIsCardHome ? card.awayGoals : card.homeGoals));
            written = true;
        }
    }
    projection->criteria = *tables.criteria;
    SortProjection(*projection);
    if (projection->state == kNoRanking)
        return -1;
    const std::int32_t row = FindRow(*projection, ours);
    return row < 0 ? -1 : row + 1;
}

std::int32_t TieRule::ProjectedPosition(const ScoreCard& card, const ModeInfo* mode, Competition which,
                                        std::int32_t* sharing) const
{
    if (sharing != nullptr)
        *sharing = 0;
    if (mode == nullptr || (side != 0 && side != 1))
        return -1;
    ProjectionHolder holder;
    StandingsProjection* projection = holder.Get();
    if (projection == nullptr)
        return -1;
    const Tables tables = TablesOf(*mode, which);
    projection->rowCount = CopyRows(projection->rows, tables.standingsB);
    ApplyCard(projection->rows, projection->rowCount, card, RegularWinner(card));
    projection->criteria = *tables.criteria;
    SortProjection(*projection);
    const std::int32_t row = FindRow(*projection, card.Team(static_cast<std::uint32_t>(side)));
    if (projection->state == kNoRanking || row < 0)
        return -1;
    const std::uint8_t position = projection->rows[row].position;
    if (sharing != nullptr)
        for (std::uint32_t r = 0; r < projection->rowCount; ++r)
            if (projection->rows[r].position == position)
                ++*sharing;
    return position;
}

std::uint32_t TieRule::PointsRank(const ScoreCard& card, const ModeInfo* mode, Competition which, bool bestCase) const
{
    if (mode == nullptr || targetPosition == -1 || (side != 0 && side != 1))
        return kAllOnes;
    StandingEntry rows[CompetitionTables::kRows];
    const std::uint32_t count = CopyRows(rows, TablesOf(*mode, which).standingsB);
    ApplyCard(rows, count, card, CardWinner(card));
    const TeamRef ours = card.Team(static_cast<std::uint32_t>(side));
    std::int32_t ourPoints = 0;
    bool found = false;
    for (std::uint32_t r = 0; r < count; ++r)
        if (rows[r].team == ours)
        {
            ourPoints = rows[r].Points() + (bestCase ? 3 * rows[r].remaining : 0);
            found = true;
        }
    if (!found)
        return kAllOnes;
    std::uint32_t rank = 1;
    for (std::uint32_t r = 0; r < count; ++r)
    {
        if (rows[r].team == ours)
            continue;
        const std::int32_t points = rows[r].Points() + (bestCase ? 0 : 3 * rows[r].remaining);
        if (points >= ourPoints)
            ++rank;
    }
    return rank;
}

bool TieRule::ReachesTarget(const ScoreCard& card, const ModeInfo* mode, Competition which) const
{
    if (mode == nullptr || targetPosition == -1)
        return false;
    const std::int32_t target = which == Competition::kPrimary ? targetPosition : targetPositionB;
    if (RowBased(TablesOf(*mode, which).standingsA))
    {
        const std::int32_t row = ProjectedRow(card, mode, which);
        return row != -1 && row <= target;
    }
    std::int32_t sharing = 0;
    const std::int32_t position = ProjectedPosition(card, mode, which, &sharing);
    if (position == -1)
        return false;
    const std::int32_t worst = position + (ruleKind != 3 ? sharing - 1 : 0);
    return worst <= target;
}

bool TieRule::MissesTarget(const ScoreCard& card, const ModeInfo* mode, Competition which) const
{
    if (mode == nullptr || targetPosition == -1)
        return false;
    const std::int32_t target = which == Competition::kPrimary ? targetPosition : targetPositionB;
    const std::int32_t position = ProjectedPosition(card, mode, which);
    return position != -1 && position > target;
}

bool TieRule::SurelyReaches(const ScoreCard& card, const ModeInfo* mode, Competition which) const
{
    if (mode == nullptr || targetPosition == -1)
        return false;
    if (TablesOf(*mode, which).criteria->SeasonComplete())
        return ReachesTarget(card, mode, which);
    const std::uint32_t rank = PointsRank(card, mode, which, false);
    return rank != kAllOnes && static_cast<std::uint32_t>(targetPosition) >= rank;
}

bool TieRule::CannotReach(const ScoreCard& card, const ModeInfo* mode, Competition which) const
{
    if (mode == nullptr || targetPosition == -1)
        return false;
    if (TablesOf(*mode, which).criteria->SeasonComplete())
        return MissesTarget(card, mode, which);
    const std::uint32_t rank = PointsRank(card, mode, which, true);
    return rank != kAllOnes && static_cast<std::uint32_t>(targetPosition) < rank;
}

bool TieRule::Verdict(const ScoreCard& card, const ModeInfo* mode, bool advance) const
{
    if (mode == nullptr)
        return false;
    if (mode->CompetitionIsD(159))
        return Meets(card, mode, advance);
    if (mode->CompetitionIsB(159) || mode->CompetitionIsC(159))
    {
        const Competition primary = Competition::kPrimary;
        if (ruleKind == 0 || ruleKind == 3)
        {
            if (TablesOf(*mode, primary).criteria->SeasonComplete())
                return advance ? ReachesTarget(card, mode, primary) : MissesTarget(card, mode, primary);
            return advance ? SurelyReaches(card, mode, primary) : CannotReach(card, mode, primary);
        }
        if (ruleKind == 2)
        {
            const Competition secondary = Competition::kSecondary;
            return advance ? SurelyReaches(card, mode, primary) || SurelyReaches(card, mode, secondary)
                           : CannotReach(card, mode, primary) || CannotReach(card, mode, secondary);
        }
        return false;
    }
    return mode->InCompetitionBand() && Meets(card, mode, advance);
}

bool TieRule::QualifiesNow(const ScoreCard& card, const ModeInfo* mode) const
{
    return Verdict(card, mode, true);
}

bool TieRule::EliminatedNow(const ScoreCard& card, const ModeInfo* mode) const
{
    return Verdict(card, mode, false);
}

bool TieRule::IsQualified(const ScoreCard& card, const ModeInfo* mode) const
{
    if (fixed != 0)
        return fixedQualified != 0;
    return side != 2 && QualifiesNow(card, mode);
}

bool TieRule::IsEliminated(const ScoreCard& card, const ModeInfo* mode) const
{
    if (fixed != 0)
        return fixedEliminated != 0;
    return side != 2 && EliminatedNow(card, mode);
}

std::int32_t CriterionValue(const StandingsProjection& projection, std::int32_t criterion, const TeamRef& team)
{
    for (std::uint32_t r = 0; r < CompetitionTables::kRows; ++r)
    {
        const StandingEntry& row = projection.rows[r];
        if (!(row.team == team))
            continue;
        switch (criterion)
        {
        case 1:
            return row.Points();
        case 2:
            return row.goalsFor - row.goalsAgainst;
        case 3:
            return row.goalsFor;
        case 5:
            return row.won;
        default:
            return 0;
        }
    }
    return 0;
}

void SwapRows(StandingsProjection& projection, std::uint32_t a, std::uint32_t b)
{
    if (a >= projection.rowCount || b >= projection.rowCount)
        return;
    StandingEntry held = projection.rows[a];
    projection.rows[a] = projection.rows[b];
    projection.rows[b] = held;
}

bool IsFixtureBetween(const StandingsProjection& projection, std::uint32_t fixture, std::int32_t second,
                      const TeamRef& a, const TeamRef& b)
{
    if (fixture >= CompetitionTables::kFixtures || second == -1)
        return false;
    const FixtureEntry& f = projection.fixtures[fixture];
    if (f.b != second)
        return false;
    return (f.home == a && f.away == b) || (f.home == b && f.away == a);
}

void SortProjection(StandingsProjection& projection)
{
    const CriteriaTail& tail = projection.criteria;
    std::int32_t criteria[CriteriaTail::kCriteria];
    std::uint32_t count = 0;
    const std::uint32_t listed = tail.criteriaCount > 0 ? static_cast<std::uint32_t>(tail.criteriaCount) : 0u;
    for (std::uint32_t i = 0; i < listed && i < CriteriaTail::kCriteria; ++i)
    {
        if (tail.criteria[i] == kEndOfCriteria)
            break;
        criteria[count++] = tail.criteria[i];
    }
    if (count == 0)
    {
        projection.state = kNoRanking;
        return;
    }
    // Compares two rows by the criteria in turn: negative when row a ranks higher.
    auto compare = [&](std::uint32_t a, std::uint32_t b)
    {
        for (std::uint32_t c = 0; c < count; ++c)
        {
            const std::int32_t va = CriterionValue(projection, criteria[c], projection.rows[a].team);
            const std::int32_t vb = CriterionValue(projection, criteria[c], projection.rows[b].team);
            if (va != vb)
                return va > vb ? -1 : 1;
        }
        return 0;
    };
    // Insertion sort through the row swap keeps equal rows in their table order.
    for (std::uint32_t i = 1; i < projection.rowCount; ++i)
        for (std::uint32_t j = i; j > 0 && compare(j, j - 1) < 0; --j)
            SwapRows(projection, j, j - 1);
    for (std::uint32_t r = 0; r < projection.rowCount; ++r)
        projection.rows[r].position =
            r > 0 && compare(r, r - 1) == 0 ? projection.rows[r - 1].position : static_cast<std::uint8_t>(r + 1);
    projection.state = criteria[0];
}
} // namespace registry
} // namespace match
