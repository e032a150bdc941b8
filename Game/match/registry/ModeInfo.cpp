#include "Game/match/registry/ModeInfo.h"

#include "Game/seam/CompetitionTables.h"

namespace match
{
namespace registry
{
namespace
{
std::uint32_t Current(const ModeInfo& mode, std::uint32_t id)
{
    return id == 159 ? mode.GetCompetitionId() : id;
}

bool LegDataPresent(const PeriodScores& scores)
{
    return scores.counts[0] == 1 || scores.counts[4] == 1;
}
} // namespace

void CompetitionTables::Reset()
{
    for (StandingEntry& e : standingsA)
        e.Reset();
    for (StandingEntry& e : standingsB)
        e.Reset();
    spareStanding.Reset();
    for (FixtureEntry& f : fixtures)
        f = FixtureEntry();
    spareFixture = FixtureEntry();
    criteria = CriteriaTail();
}

void CompetitionRecord::Reset()
{
    competitionId = 0;
    half = 0;
    word = 0;
    halfB = 0x600;
    byte = 0;
    for (StandingEntry& e : standingsA)
        e.Reset();
    for (StandingEntry& e : standingsB)
        e.Reset();
    spareStanding.Reset();
    pair[0] = 255;
    pair[1] = 0;
    for (auto& list : rankings)
        for (RankingEntry& r : list)
            r = RankingEntry();
    wordB = 0;
    for (std::uint8_t& r : rules)
        r = 0;
    team.Invalidate();
    player = ModePlayerRef();
    pairB[0] = 255;
    pairB[1] = 0;
    for (FixtureEntry& f : fixtures)
        f = FixtureEntry();
    spareFixture = FixtureEntry();
    criteria = CriteriaTail();
    secondWord = 0;
    second.Reset();
}

void SideRecord::Reset()
{
    rating = 0;
    words[0] = 0;
    words[1] = words[2] = 255;
    words[3] = 0;
    team.Invalidate();
    for (std::int32_t& w : wordsB)
        w = 0;
    wordC = 3;
    wordD = 0xFFFF;
    wordsE[0] = wordsE[1] = 0;
    halfF = 0;
    byteG = 3;
    byteH = 2;
    halfI = 1;
    byteJ = 0;
    for (std::int32_t& w : wordsK)
        w = 0;
    halfL = 0;
    for (PlayerSeasonRecord& p : players)
        p.Reset();
    sparePlayer.Reset();
    for (TieRule& rule : tieRules)
        rule.Reset();
    sideTieRule.Reset();
    results.Reset();
    summary = Summary();
}

ModeInfo::ModeInfo()
{
    Reset();
}

void ModeInfo::Reset()
{
    modeCategory = 0;
    for (std::uint8_t& w : words)
        w = 0;
    sideCount = 2;
    focusTeam.Invalidate();
    focusPlayer = ModePlayerRef();
    focusIndex = -1;
    flagA = 0;
    flagB = 0;
    competition.Reset();
    for (std::uint8_t& f : flags13)
        f = 0;
    periodCount = 4;
    firstLegScores.Reset();
    for (SideRecord& side : sides)
        side.Reset();
    tailFlag = 0;
    standingOverride[0] = standingOverride[1] = 0;
    tailFlagB = 0;
    overrideStanding[0].Reset();
    overrideStanding[1].Reset();
}

bool ModeInfo::CompetitionIsA(std::uint32_t id) const
{
    return CompetitionPredicateA(Current(*this, id));
}

bool ModeInfo::CompetitionIsB(std::uint32_t id) const
{
    return CompetitionPredicateB(Current(*this, id));
}

bool ModeInfo::CompetitionIsC(std::uint32_t id) const
{
    return CompetitionPredicateC(Current(*this, id));
}

bool ModeInfo::CompetitionIsD(std::uint32_t id) const
{
    return CompetitionPredicateD(Current(*this, id));
}

bool ModeInfo::InCompetitionBand() const
{
    const std::uint32_t id = GetCompetitionId();
    return (modeCategory == 9 || modeCategory == 10) && id >= 129 && id <= 132;
}

std::uint32_t ModeInfo::PeriodScore(const PeriodScores& scores, std::uint32_t side, std::uint32_t period)
{
    const std::uint32_t row = side == 0 ? 0 : 1;
    if (period < 5)
        return scores.goals[row][period];
    std::uint32_t total = 0;
    for (std::uint32_t p = 0; p < 4; ++p)
        if (scores.counts[p] == 1)
            total += scores.goals[row][p];
    return total;
}

std::uint32_t ModeInfo::TieWinner(const PeriodScores& scores)
{
    const std::uint32_t home = PeriodScore(scores, 0, 5);
    const std::uint32_t away = PeriodScore(scores, 1, 5);
    if (home != away)
        return home > away ? 0 : 1;
    if (scores.goals[0][4] != scores.goals[1][4])
        return scores.goals[0][4] > scores.goals[1][4] ? 0 : 1;
    return 2;
}

std::uint32_t ModeInfo::FirstLegGoals(std::uint32_t side) const
{
    // The side at home now played the first leg away.
    return PeriodScore(firstLegScores, side == 0 ? 1 : 0, 5);
}

TeamRef ModeInfo::SideTeam(std::uint32_t side) const
{
    return side < 2 ? sides[side].team : TeamRef();
}

float StarsOfRating(std::uint8_t r)
{
    if (r == 0)
        return 0.0f;
    static constexpr struct
    {
        std::uint8_t from;
        float stars;
    } kSteps[] = {{88, 5.0f}, {83, 4.5f}, {80, 4.0f}, {77, 3.5f}, {74, 3.0f}, {72, 2.5f}, {70, 2.0f}, {67, 1.5f}};
    for (const auto& step : kSteps)
        if (r >= step.from)
            return step.stars;
    return 1.0f;
}

float ModeInfo::SideStars(std::uint32_t side) const
{
    return side < 2 ? StarsOfRating(sides[side].rating) : 0.0f;
}

bool ModeInfo::IsStrongSide(std::uint32_t side) const
{
    const float stars = SideStars(side);
    return stars > 0.0f && stars >= 4.0f;
}

bool ModeInfo::IsWeakSide(std::uint32_t side) const
{
    const float stars = SideStars(side);
    return stars > 0.0f && stars <= 2.0f;
}

bool ModeInfo::IsClearlyStronger(std::uint32_t side) const
{
    const std::uint32_t other = side == 0 ? 1 : 0;
    const float s = SideStars(side);
    const float o = SideStars(other);
    if (s == 0.0f || o == 0.0f || !(s - o > 0.0f))
        return false;
    const float margin = IsStrongSide(side) && !IsStrongSide(other) ? 1.0f : 2.0f;
    return s - o >= margin;
}

bool ModeInfo::IsClearlyWeaker(std::uint32_t side) const
{
    return IsClearlyStronger(side == 0 ? 1 : 0);
}

std::uint32_t ModeInfo::FindPlayerSlot(std::uint32_t side, const ModePlayerRef& player) const
{
    if (side > 1 || !player.IsValid())
        return kNoSlot;
    for (std::uint32_t slot = 0; slot < SideRecord::kSquad; ++slot)
        if (sides[side].players[slot].player == player)
            return slot;
    return kNoSlot;
}

const PlayerSeasonRecord& ModeInfo::PlayerRecord(std::uint32_t side, const ModePlayerRef& player) const
{
    const SideRecord& record = sides[side < 2 ? side : 0];
    const std::uint32_t slot = FindPlayerSlot(side < 2 ? side : 0, player);
    return slot < SideRecord::kSquad ? record.players[slot] : record.sparePlayer;
}

std::int32_t ModeInfo::SeasonOutcome(std::uint32_t side, std::uint32_t fixture) const
{
    return side < 2 && fixture < SeasonResults::kFixtures ? sides[side].results.rows[fixture].outcome : 2;
}

std::int32_t ModeInfo::SeasonVenue(std::uint32_t side, std::uint32_t fixture) const
{
    return side < 2 && fixture < SeasonResults::kFixtures ? sides[side].results.rows[fixture].venue : 3;
}

const StandingEntry& ModeInfo::StandingOf(std::uint32_t side) const
{
    if (side < 2 && standingOverride[side] != 0)
        return overrideStanding[side];
    const TeamRef team = SideTeam(side);
    for (const StandingEntry& entry : competition.standingsA)
        if (entry.team == team)
            return entry;
    return competition.spareStanding;
}

std::uint32_t ModeInfo::LastLegSideOf(std::uint32_t side) const
{
    if (side > 1)
        return 2;
    const PeriodScores scores = sides[side].results.lastLegScores;
    const TeamRef team = SideTeam(side);
    if (!LegDataPresent(scores) || !team.IsValid())
        return 2;
    if (team == scores.teams[0])
        return 0;
    return team == scores.teams[1] ? 1u : 2u;
}

std::uint32_t ModeInfo::LastLegOutcome(std::uint32_t side) const
{
    const std::uint32_t o = LastLegSideOf(side);
    if (o > 1)
        return 3;
    const std::uint32_t w = TieWinner(sides[side].results.lastLegScores);
    if (w == 2)
        return 2;
    return w == o ? 0u : 1u;
}

std::uint32_t ModeInfo::LastLegScore(std::uint32_t side, bool opponent, std::uint32_t period) const
{
    const std::uint32_t o = LastLegSideOf(side);
    if (o > 1)
        return 0;
    return PeriodScore(sides[side].results.lastLegScores, opponent ? 1 - o : o, period);
}
} // namespace registry
} // namespace match
