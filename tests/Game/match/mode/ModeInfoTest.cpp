#include "Game/match/registry/ModeBlockFiller.h"
#include "Game/match/registry/ModeInfo.h"
#include "Game/match/support/MatchTestSupport.h"
#include "Game/seam/CompetitionTables.h"

#include <gtest/gtest.h>

#include <memory>

namespace match_test
{
namespace
{
namespace mr = match::registry;

TEST(ModeInfo, ANewBlockReadsItsResets)
{
    auto mode = std::make_unique<mr::ModeInfo>();
    EXPECT_EQ(mode->sideCount, 2);
    EXPECT_EQ(mode->periodCount, 4);
    EXPECT_FALSE(mode->focusTeam.IsValid());
    EXPECT_EQ(mode->competition.halfB, 0x600);
    EXPECT_EQ(mode->competition.fixtures[575].slot, 55);
    EXPECT_EQ(mode->competition.second.fixtures[0].outcome, 3);
    EXPECT_EQ(mode->competition.criteria.eight, 8);
    EXPECT_EQ(mode->sides[1].wordD, 0xFFFF);
    EXPECT_EQ(mode->sides[1].players[31].groups[3].level, 10);
    EXPECT_EQ(mode->sides[0].tieRules[7].kind, 8);
    EXPECT_EQ(mode->sides[0].results.rows[45].venue, 3);
    EXPECT_EQ(mode->sides[0].results.words[3], 255);
    EXPECT_EQ(mode->sides[0].summary.side, 2);
    EXPECT_EQ(mr::SideRecord(200).team.Group(), 200u);
    EXPECT_EQ(mr::SideRecord(200).team.Number(), 0x3FFFu);
    mode->competition.competitionId = 159;
    EXPECT_EQ(mode->GetCompetitionId(), 0u);
}

TEST(ModeInfo, StarsAndStrength)
{
    struct Case
    {
        std::uint8_t rating;
        float stars;
    };
    for (const Case& c : {Case{88, 5.0f}, Case{87, 4.5f}, Case{72, 2.5f}, Case{73, 2.5f}, Case{66, 1.0f},
                          Case{1, 1.0f}, Case{0, 0.0f}, Case{255, 5.0f}})
        EXPECT_EQ(mr::StarsOfRating(c.rating), c.stars) << int(c.rating);

    auto mode = std::make_unique<mr::ModeInfo>();
    struct Pair
    {
        std::uint8_t home, away;
        bool stronger, strong, weak;
    };
    for (const Pair& p : {Pair{84, 81, false, true, false}, Pair{84, 75, true, true, false},
                          Pair{0, 60, false, false, false}, Pair{85, 60, true, true, false},
                          Pair{70, 88, false, false, true}})
    {
        mode->sides[0].rating = p.home;
        mode->sides[1].rating = p.away;
        EXPECT_EQ(mode->IsClearlyStronger(0), p.stronger) << int(p.home) << "-" << int(p.away);
        EXPECT_EQ(mode->IsClearlyWeaker(1), p.stronger);
        EXPECT_EQ(mode->IsStrongSide(0), p.strong);
        EXPECT_EQ(mode->IsWeakSide(0), p.weak);
    }
    EXPECT_EQ(mode->SideStars(2), 0.0f);
    EXPECT_EQ(mode->SideRating(5), 0);
}

TEST(ModeInfo, PeriodScoresTiesAndLookUps)
{
    mr::PeriodScores s;
    s.goals[0][0] = 1;
    s.goals[0][1] = 1;
    s.goals[1][0] = 2;
    s.goals[0][2] = 5; // extra time that does not count
    s.goals[0][4] = 4;
    s.goals[1][4] = 3;
    s.counts[0] = s.counts[1] = 1;
    s.counts[4] = 1;
    EXPECT_EQ(mr::ModeInfo::PeriodScore(s, 0, 5), 2u) << "only counted periods, never the shoot-out";
    EXPECT_EQ(mr::ModeInfo::PeriodScore(s, 0, 2), 5u);
    EXPECT_EQ(mr::ModeInfo::TieWinner(s), 0u) << "2-2, shoot-out 4-3";
    s.goals[1][4] = 4;
    EXPECT_EQ(mr::ModeInfo::TieWinner(s), 2u);

    auto mode = std::make_unique<mr::ModeInfo>();
    mode->firstLegScores.counts[0] = 1;
    mode->firstLegScores.goals[0][0] = 3; // home in the first leg
    mode->firstLegScores.goals[1][0] = 1;
    EXPECT_EQ(mode->FirstLegGoals(0), 1u) << "home now: away in the first leg";
    EXPECT_EQ(mode->FirstLegGoals(1), 3u);

    mr::ModePlayerRef player{7, 70};
    mode->sides[1].players[4].player = player;
    mode->sides[1].players[9].player = mr::ModePlayerRef();
    EXPECT_EQ(mode->FindPlayerSlot(1, player), 4u);
    EXPECT_EQ(mode->FindPlayerSlot(1, mr::ModePlayerRef()), 32u) << "the invalid reference is never found";
    EXPECT_EQ(mode->FindPlayerSlot(2, player), 32u);
    EXPECT_EQ(&mode->PlayerRecord(1, player), &mode->sides[1].players[4]);
    EXPECT_EQ(&mode->PlayerRecord(0, player), &mode->sides[0].sparePlayer);
    EXPECT_EQ(mode->SeasonOutcome(0, 46), 2);
    EXPECT_EQ(mode->SeasonVenue(3, 0), 3);

    const mr::TeamRef home = mr::TeamRef::Make(5, 1);
    const mr::TeamRef away = mr::TeamRef::Make(6, 1);
    mode->sides[0].team = home;
    mode->sides[1].team = away;
    mode->competition.standingsA[3].team = away;
    mode->competition.standingsA[3].won = 9;
    EXPECT_EQ(mode->StandingOf(1).won, 9);
    EXPECT_EQ(&mode->StandingOf(0), &mode->competition.spareStanding);
    mode->standingOverride[1] = 1;
    EXPECT_EQ(&mode->StandingOf(1), &mode->overrideStanding[1]);

    mr::PeriodScores& last = mode->sides[0].results.lastLegScores;
    EXPECT_EQ(mode->LastLegOutcome(0), 3u) << "no leg data";
    last.counts[0] = 1;
    last.teams[0] = away;
    last.teams[1] = home;
    last.goals[0][0] = 0;
    last.goals[1][0] = 2;
    EXPECT_EQ(mode->LastLegSideOf(0), 1u);
    EXPECT_EQ(mode->LastLegOutcome(0), 0u);
    EXPECT_EQ(mode->LastLegScore(0, false, 0), 2u);
    EXPECT_EQ(mode->LastLegScore(0, true, 0), 0u);
}

TEST(ModeInfo, CompetitionPredicatesReadTheCurrentCompetition)
{
    auto mode = std::make_unique<mr::ModeInfo>();
    EXPECT_FALSE(mode->CompetitionIsB(159)) << "no tables: false";
    static const match::CompetitionPredicates tables{nullptr, [](std::uint32_t id) { return id == 40; }};
    match::InstallCompetitionPredicates(&tables);
    mode->competition.competitionId = 40;
    EXPECT_TRUE(mode->CompetitionIsB(159));
    EXPECT_FALSE(mode->CompetitionIsB(41));
    EXPECT_FALSE(mode->CompetitionIsA(159));
    match::InstallCompetitionPredicates(nullptr);
    mode->modeCategory = 9;
    mode->competition.competitionId = 130;
    EXPECT_TRUE(mode->InCompetitionBand());
    mode->modeCategory = 8;
    EXPECT_FALSE(mode->InCompetitionBand());
}

class ModeFilling : public GameFixture
{
};

TEST_F(ModeFilling, TheFirstSetUpTakesEveryStepAndALaterOneOneCall)
{
    static std::uint32_t sideCalls = 0;
    static std::uint32_t finished = 0;
    sideCalls = finished = 0;
    match::registry::ModeFillSteps steps;
    steps.fillPart = [](mr::ModeInfo& mode, std::uint32_t step) { mode.words[step] = 1; };
    steps.fillSide = [](mr::ModeInfo& mode, std::uint32_t side)
    {
        mode.sides[side].rating = 80;
        return ++sideCalls % 2 == 0; // each side takes two calls
    };
    steps.finish = [](mr::ModeInfo&) { ++finished; };
    auto filler = std::make_unique<mr::ModeBlockFiller>(steps);
    std::uint32_t calls = 1;
    while (!filler->Step())
        ++calls;
    EXPECT_EQ(calls, 7u);
    EXPECT_TRUE(filler->HasPreparedCopy());
    EXPECT_EQ(finished, 0u);

    Tick(); // the registry lists the block the filler made
    mr::ModeInfoRef mode;
    ASSERT_NE(mode.Get(), nullptr);
    EXPECT_EQ(mode.Get()->sides[1].rating, 80);
    mode.Get()->Reset();
    EXPECT_TRUE(filler->Step()) << "with the prepared copy: one call";
    EXPECT_EQ(mode.Get()->sides[1].rating, 80);
    EXPECT_EQ(finished, 1u);
}
} // namespace
} // namespace match_test
