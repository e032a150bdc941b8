#include "Game/match/registry/MatchClock.h"
#include "Game/match/registry/PlayData.h"
#include "Game/match/registry/ReplayQueries.h"
#include "Game/match/registry/SystemSettings.h"
#include "Game/match/support/MatchState.h"

#include <gtest/gtest.h>

#include <memory>

namespace match_test
{
namespace
{
TEST(ReplayBlock, ANewBlockReadsItsResetValues)
{
    auto replay = std::make_unique<mr::ReplayInfo>();
    EXPECT_EQ(replay->header[1], 3);
    for (const mr::ReplayScene& scene : replay->scenes)
    {
        EXPECT_EQ(scene.sceneKind, 5);
        EXPECT_EQ(scene.foulKind, 26);
        EXPECT_FALSE(scene.players[21].IsValid());
        EXPECT_EQ(scene.playerBytes[0], 10);
        EXPECT_EQ(scene.packedB, 1024);
        EXPECT_EQ(scene.first.word, 0x04FF0000u);
        EXPECT_EQ(scene.second.tail[1], 255);
        EXPECT_EQ(scene.tailValue, 6);
        EXPECT_EQ(scene.tailLast, 255);
    }
    EXPECT_EQ(replay->trailerValue, 1.0f);
    EXPECT_EQ(replay->trailerRecords[4].half, 10);
    EXPECT_EQ(replay->trailerStart, 1);
    EXPECT_EQ(replay->trailerLast, -1);

    const mr::ReplayScenes scenes(*replay);
    EXPECT_FALSE(scenes.IsReplaying());
    EXPECT_EQ(scenes.Scene(-1), mr::ReplayScenes::kNone);
    EXPECT_EQ(scenes.SceneFoulClass(0), 4u);
    EXPECT_EQ(scenes.SceneSide(0), 2u) << "no foul class";
    EXPECT_EQ(mr::ReplayScenes::SceneFoulKind(replay->scenes[0]), 23u);
}

TEST(ReplayBlock, SceneQueries)
{
    auto replay = std::make_unique<mr::ReplayInfo>();
    const mr::ReplayScenes scenes(*replay);
    replay->header[0] = 3;
    replay->header[7] = 12;
    EXPECT_TRUE(scenes.IsReplayState3());
    EXPECT_EQ(scenes.Scene(-1), mr::ReplayScenes::kNone);
    EXPECT_EQ(scenes.SceneKind(-1), 5u);
    replay->header[7] = 4;
    mr::ReplayScene& scene = replay->scenes[4];
    scene.sceneKind = 2;
    scene.sideA = 0;
    scene.sideB = 1;
    scene.scoreB = 3;
    scene.byte4 = 9;
    struct Case
    {
        std::uint8_t foul;
        std::uint32_t foulClass, side;
    };
    for (const Case& c : {Case{0, 0, 0}, Case{7, 1, 0}, Case{16, 2, 1}, Case{22, 3, 1}, Case{23, 4, 2}, Case{26, 4, 2}})
    {
        scene.foulKind = c.foul;
        EXPECT_EQ(scenes.SceneFoulClass(-1), c.foulClass) << int(c.foul);
        EXPECT_EQ(scenes.SceneSide(4), c.side) << int(c.foul);
    }
    scene.sideA = 7;
    scene.foulKind = 0;
    EXPECT_EQ(scenes.SceneSide(-1), 2u) << "sides above 2 read as 2";
    EXPECT_EQ(scenes.SceneKind(-1), 2u);
    EXPECT_EQ(scenes.SceneScore(1, -1), 3u);
    EXPECT_EQ(scenes.SceneScore(2, -1), 0u);
    EXPECT_EQ(scenes.SceneByte4(4), 9u);
    EXPECT_EQ(scenes.SceneByte4(12), 0u);
    replay->header[0] = 2;
    EXPECT_EQ(scenes.Scene(-1), 0u);
    replay->header[0] = 9;
    EXPECT_EQ(scenes.ReplayState(), 0u);
    EXPECT_FALSE(scenes.IsReplaying());
    replay->header[5] = 1;
    EXPECT_TRUE(scenes.ReplayFlag());

    mr::ReplayRequest request;
    request.Request3(true);
    request.requestFlag = 1;
    EXPECT_EQ(request.request, 3);
    request.Request1(false);
    EXPECT_EQ(request.request, 0);
    EXPECT_EQ(request.requestFlag, 0);
}

TEST(SystemSettingsBlock, GameSpeedAndTickRate)
{
    match::SetLogicFrameRate(48);
    mr::SystemSettings settings;
    EXPECT_EQ(settings.values[0], 0) << "no game services: no selection";
    const std::uint32_t rates[5] = {42, 45, 48, 51, 54};
    for (std::uint8_t s = 0; s < 5; ++s)
    {
        settings.SetGameSpeed(s);
        EXPECT_EQ(settings.TickRateForSpeed(), rates[s]);
    }
    settings.SetGameSpeed(5);
    EXPECT_EQ(settings.gameSpeed, 4) << "5 changes nothing";
    settings.gameSpeed = 7; // filled from outside
    EXPECT_EQ(settings.TickRateForSpeed(), 60u);
    match::ResetLogicFrameRate();

    auto play = std::make_unique<mr::PlayData>();
    play->SetPlayWord(913, 5);
    play->SetPlayWord(914, 5);
    EXPECT_EQ(play->words[913], 5u);
    play->ResetPlayData();
    EXPECT_EQ(play->words[913], 0u);
}

class PositionHistoryTest : public MatchStateFixture
{
};

TEST_F(PositionHistoryTest, FillThenPush)
{
    auto history = std::make_unique<mr::PositionHistory>();
    Ball().position = {1.0f, 0.1f, 2.0f};
    Publish();
    history->FillPositions();
    EXPECT_EQ(history->frameCount, 0);
    EXPECT_EQ(history->frames[17][22].x, 1.0f);
    EXPECT_EQ(history->frames[17][0].x, kPlaces[0][0]);
    PlacePlayer(3, 9.0f, 9.0f);
    Publish();
    history->PushPositions();
    EXPECT_EQ(history->frameCount, 1);
    EXPECT_EQ(history->frames[0][3].x, 9.0f);
    EXPECT_EQ(history->frames[1][3].x, kPlaces[3][0]);
    for (int i = 0; i < 30; ++i)
        history->PushPositions();
    EXPECT_EQ(history->frameCount, 17);
}

TEST_F(PositionHistoryTest, PointerSnapshotTakesOnlyFlaggedKinds)
{
    Tick();
    mr::PointerRefSet blocks;
    blocks.need.Set(mr::kBlockRecord);
    blocks.need.Set(mr::kBlockBallForce);
    blocks.Acquire();
    mr::BlockPointerSnapshot snapshot;
    snapshot.SnapshotBlockPointers(blocks);
    EXPECT_NE(snapshot.record, nullptr);
    EXPECT_NE(snapshot.ballForce[21], nullptr);
    EXPECT_EQ(snapshot.analyze, nullptr);
    EXPECT_EQ(snapshot.padInput, nullptr);
    blocks.Release();
}
} // namespace
} // namespace match_test
