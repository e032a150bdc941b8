// Situation snapshots posted through the loophole reach the SITUATION block at the start of the
// next tick, and players also their side's TEAMAI block at that tick's commit: the setting's clock,
// restart slots, entry indices and play state; the ball; players by name and side, mirrored for a
// side attacking the other way; names without a slot change nothing.
#include "Game/match/registry/RefTable.h"
#include "Game/match/registry/SituationInfo.h"
#include "Game/match/registry/TeamAIInfo.h"
#include "Game/match/situation/SituationCallbacks.h"
#include "Game/match/support/MatchTestSupport.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace match_test
{
namespace
{
namespace mr = match::registry;
namespace gu = vorta::game::util;

class SituationCallbacks : public GameFixture
{
protected:
    void SetUp() override
    {
        GameFixture::SetUp();
        ASSERT_EQ(mr::RefTable::Create(nullptr, "", ""), vorta::result::kOk);
        Tick();
    }
    void TearDown() override
    {
        mr::RefTable::DestroyAll(Registry());
        Tick();
        GameFixture::TearDown();
    }
    // One batch, run at the start of the next tick.
    void Post(std::initializer_list<gu::LoopholeCallback*> callbacks)
    {
        gu::BeginLoophole();
        for (gu::LoopholeCallback* callback : callbacks)
            ASSERT_TRUE(gu::AddLoopholeCallback(callback));
        gu::EndLoophole();
        Tick();
    }
    const mr::SituationInfo& Block() { return *mr::RefTable::GetInstance()->situation.Get(); }
    const mr::TeamAIInfo& Team(std::uint32_t side)
    {
        auto* block = mr::RefTable::GetInstance()->teamAI[side].GetBlock();
        return *static_cast<const mr::TeamAIInfo*>(block->GetRead());
    }
};

TEST_F(SituationCallbacks, TheSettingWritesClockRestartAndEntries)
{
    match::SituationDataCallback::Payload p;
    p.mode = 4;
    p.halfKind = 3;
    p.playKind = 4;
    p.restartSide = 1;
    p.position = {52.5f, 7.0f, -34.0f};
    p.min = 45;
    p.lossTime = 3;
    p.homeScore = 2;
    p.awayScore = 1;
    for (std::uint8_t& e : p.entry)
        e = 1;
    p.entry[1] = 0;
    p.entry[4] = 0;
    Post({new match::SituationDataCallback(p)});

    const mr::SituationInfo& s = Block();
    EXPECT_EQ(s.settingCount, 1);
    EXPECT_FLOAT_EQ(s.matchTime, 162000.0f);
    EXPECT_FLOAT_EQ(s.lossTime, 10800.0f);
    EXPECT_EQ(s.mode, 4);
    EXPECT_EQ(s.homeScore, 2);
    EXPECT_EQ(s.awayScore, 1);
    EXPECT_EQ(s.halfKind, 3);
    EXPECT_EQ(s.playState, 2);
    EXPECT_EQ(s.restartKind, 4);
    EXPECT_EQ(s.restartSlot[0], 21);
    EXPECT_EQ(s.restartSlot[1], 20);
    EXPECT_FLOAT_EQ(s.restartPosition.x, 52.5f);
    EXPECT_FLOAT_EQ(s.restartPosition.y, 0.0f) << "the height is always 0";
    EXPECT_FLOAT_EQ(s.restartPosition.z, -34.0f);
    const std::uint8_t expected[] = {0, 255, 1, 2, 255, 3};
    for (std::uint32_t i = 0; i < 6; ++i)
        EXPECT_EQ(s.entryIndex[i], expected[i]) << "slot " << i;
    EXPECT_EQ(s.entryIndex[21], 19);

    p.playKind = 0;
    Post({new match::SituationDataCallback(p)});
    EXPECT_EQ(Block().playState, 1) << "in play";
    EXPECT_EQ(Block().settingCount, 2);
}

TEST_F(SituationCallbacks, TheBallAndTheObject)
{
    const float objectPosition[4] = {1, 2, 3, 1};
    Post({new match::SituationBallDataCallback({11.0f, 0.11f, 0.0f}, {20.0f, 3.0f, 0.0f}),
          new match::SituationObjectDataCallback(objectPosition)});
    const mr::SituationInfo& s = Block();
    EXPECT_EQ(s.ballCount, 1);
    EXPECT_FLOAT_EQ(s.ballPosition.x, 11.0f);
    EXPECT_FLOAT_EQ(s.ballVelocity.y, 3.0f);
    EXPECT_EQ(s.settingCount, 0) << "the object writes nothing";
}

TEST_F(SituationCallbacks, PlayersTakeTheirSlotFromNameAndRestartSide)
{
    match::SituationDataCallback::Payload home;
    home.restartSide = 0;
    // The setting first, so the players of the same batch see its side.
    Post({new match::SituationDataCallback(home),
          new match::SituationPlayerDataCallback({-10.0f, 0.0f, 5.0f}, "A11", 2, 90.0f),
          new match::SituationPlayerDataCallback({3.0f, 0.0f, -4.0f}, "B11", 0, 270.0f),
          new match::SituationPlayerDataCallback({1.0f, 0.0f, 1.0f}, "B03", 1, 0.0f),
          new match::SituationPlayerDataCallback({1.0f, 0.0f, 1.0f}, "B03", 1, 0.0f)});
    Tick(); // the TEAMAI writes are committed

    const mr::SituationInfo& s = Block();
    EXPECT_EQ(s.players[10].updateCount, 1);
    EXPECT_FLOAT_EQ(s.players[10].position.x, -10.0f);
    EXPECT_FLOAT_EQ(s.players[10].facing, 90.0f);
    EXPECT_EQ(s.players[10].animeKind, 2);
    EXPECT_EQ(s.players[21].updateCount, 1);
    EXPECT_EQ(s.players[13].updateCount, 2) << "published twice";

    EXPECT_EQ(Team(0).analysis.snapshotFlags[10], 1);
    EXPECT_FLOAT_EQ(Team(0).analysis.snapshotPoints[10].x, -10.0f);
    EXPECT_EQ(Team(1).analysis.snapshotFlags[10], 1);
    EXPECT_EQ(Team(1).analysis.snapshotFlags[2], 1);
    EXPECT_EQ(Team(0).analysis.snapshotFlags[2], 0);

    // With the away side restarting, "A" names are away players.
    match::SituationDataCallback::Payload away;
    away.restartSide = 1;
    Post({new match::SituationDataCallback(away),
          new match::SituationPlayerDataCallback({2.0f, 0.0f, 2.0f}, "A01", 0, 0.0f)});
    EXPECT_EQ(Block().players[11].updateCount, 1);
    EXPECT_EQ(Block().players[0].updateCount, 0);
}

TEST_F(SituationCallbacks, ASideAttackingTheOtherWayIsMirroredInItsTeamBlock)
{
    mr::TeamAIInfoRef& team = mr::RefTable::GetInstance()->teamAI[1];
    team.GetWrite()->SetAttackDirection(-1);
    team.RequestCommit();
    team.ClearWrite();
    Tick();
    Post({new match::SituationPlayerDataCallback({10.0f, 0.5f, -3.0f}, "B05", 0, 0.0f)});
    Tick();
    EXPECT_FLOAT_EQ(Team(1).analysis.snapshotPoints[4].x, -10.0f);
    EXPECT_FLOAT_EQ(Team(1).analysis.snapshotPoints[4].z, 3.0f);
    EXPECT_FLOAT_EQ(Block().players[15].position.x, 10.0f) << "SITUATION keeps the published position";
}

TEST_F(SituationCallbacks, NamesWithoutASlotChangeNothing)
{
    Post({new match::SituationPlayerDataCallback({1, 0, 1}, "A00", 0, 0.0f),
          new match::SituationPlayerDataCallback({1, 0, 1}, "A12", 0, 0.0f),
          new match::SituationPlayerDataCallback({1, 0, 1}, "A7", 0, 0.0f),
          new match::SituationPlayerDataCallback({1, 0, 1}, "Axx", 0, 0.0f)});
    for (const auto& player : Block().players)
        EXPECT_EQ(player.updateCount, 0);
}
} // namespace
} // namespace match_test
