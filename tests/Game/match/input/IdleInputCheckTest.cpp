#include "FakePad.h"
#include "Game/match/input/IdleInputCheck.h"
#include "Game/match/registry/CameraSettings.h"
#include "Game/match/registry/GeneralSettings.h"
#include "Game/match/registry/MatchClock.h"
#include "Game/match/registry/Screen2dInfo.h"
#include "Game/match/support/MatchState.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace match_test
{
namespace
{
TEST(MatchSettings, BoundedSettersKeepTheirRanges)
{
    match::GeneralSettingsRecord general;
    const std::uint8_t defaults[14] = {2, 10, 1, 5, 5, 0, 0, 3, 1, 1, 0, 0, 0, 0};
    EXPECT_EQ(std::memcmp(general.bytes, defaults, 14), 0);
    EXPECT_FALSE(general.SetByte(7, 7));
    EXPECT_EQ(general.bytes[7], 3) << "out of range leaves the byte";
    EXPECT_TRUE(general.SetByte(7, 6));
    EXPECT_EQ(general.bytes[7], 6);
    EXPECT_FALSE(general.SetByte(1, 3)) << "byte 1 has no setter";
    EXPECT_FALSE(general.SetByte(13, 2));
    EXPECT_TRUE(general.SetByte(13, 1));
    EXPECT_FALSE(general.SetByte(14, 0));
    for (const auto& [option, stored] : {std::pair{4, 4}, std::pair{2, 2}, std::pair{9, 2}, std::pair{0, 0}, std::pair{-1, 2}})
    {
        general.SetByte0FromOption(option);
        EXPECT_EQ(general.bytes[0], stored) << option;
    }
    general.Init();
    EXPECT_EQ(std::memcmp(general.bytes, defaults, 14), 0);

    match::CameraSettingsRecord camera;
    EXPECT_TRUE(camera.SetByte(5, 10));
    EXPECT_FALSE(camera.SetByte(5, 11));
    EXPECT_FALSE(camera.SetByte(2, 1));
    EXPECT_FALSE(camera.SetByte(8, 1));
    EXPECT_EQ(camera.bytes[5], 10);
    camera.Clear();
    EXPECT_EQ(camera.bytes[5], 0);

    match::CameraResetRecord cameraRecord;
    cameraRecord.second = 9;
    cameraRecord.Reset();
    EXPECT_EQ(cameraRecord.second, 2);
    EXPECT_EQ(cameraRecord.pair[1], 32);
    EXPECT_EQ(match::ReplayResetRecord().value, 1);
}

TEST(MatchSettings, OverlayResetKeepsTheBuiltSubRecords)
{
    auto screen = std::make_unique<mr::Screen2dInfo>();
    EXPECT_EQ(screen->wordsA[1], 255);
    EXPECT_EQ(screen->halfC, 8192);
    EXPECT_EQ(screen->byteF, 32);
    EXPECT_EQ(screen->wordP, -1);
    EXPECT_EQ(std::memcmp(screen->text, "--\0\0", 4), 0);
    EXPECT_EQ(screen->halfF, 256);
    EXPECT_EQ(screen->players[21].cursor, 24);
    EXPECT_EQ(screen->sideFlags[1].one, 1);
    screen->seats[3].triples[4].values[2] = 7.0f;
    screen->seats[3].target = 3;
    screen->floatD = 0.0f;
    screen->Reset();
    EXPECT_EQ(screen->seats[3].triples[4].values[2], 7.0f);
    EXPECT_EQ(screen->seats[3].target, 255);
    EXPECT_EQ(screen->floatD, 1.0f);
    screen->Construct();
    EXPECT_EQ(screen->seats[3].triples[4].values[2], 0.0f);
}

class IdleCheck : public MatchStateFixture
{
protected:
    static FakePad* s_pad;
    static const vorta::game::Pad* PadOf(std::uint32_t, const mr::CursorInfo::Cursor&) { return s_pad; }

    void SetUp() override
    {
        MatchStateFixture::SetUp();
        match::SetLogicFrameRate(10); // 100 ms a tick
        s_pad = &pad;
        context.padOf = &PadOf;
        mr::CursorInfo::Cursor& seat = Cursors().cursors[0];
        seat.sideCode = 0;
        seat.userIndex = 0;
        seat.SetPlayer(7);
        Info().phase = 1;
        Info().situation = 1;
        Info().progressWords[0] = 5;
        check.thresholdMilliseconds = 1000;
        Publish();
    }
    void TearDown() override
    {
        match::ResetLogicFrameRate();
        s_pad = nullptr;
        MatchStateFixture::TearDown();
    }
    void Ticks(std::uint32_t n)
    {
        for (std::uint32_t i = 0; i < n; ++i)
            check.Update(context, 0);
    }

    FakePad pad;
    match::IdleInputContext context;
    match::IdleInputCheck check;
};
FakePad* IdleCheck::s_pad = nullptr;

TEST_F(IdleCheck, IdleTimeGrowsOnlyWhileArmedAndWithoutInput)
{
    pad.connected = false;
    Ticks(10);
    EXPECT_EQ(check.idleTicks, 10u);
    EXPECT_EQ(check.idleMilliseconds, 1000u);
    EXPECT_EQ(check.idle, 0) << "not above the threshold yet";
    Ticks(1);
    EXPECT_EQ(check.idle, 1);
    EXPECT_EQ(check.noInput, 1);
    EXPECT_EQ(check.tickCount, 11u);

    // A button resets it; a stick held at 0.3 keeps it at zero.
    pad.connected = true;
    pad.held = {4};
    Ticks(1);
    EXPECT_EQ(check.idleTicks, 0u);
    EXPECT_EQ(check.idle, 0);
    pad.held.clear();
    pad.axes[2] = 0.3f;
    Ticks(30);
    EXPECT_EQ(check.idleTicks, 0u);
    pad.axes[2] = 0.0f;
    Ticks(1);
    EXPECT_EQ(check.idleTicks, 0u) << "the axis moved by 0.3 since the last tick";
    Ticks(1);
    EXPECT_EQ(check.idleTicks, 1u);

    // A seat in the fixed switch mode whose player is off the pitch counts as giving input.
    Cursors().cursors[0].settings.rules[0] = 3;
    Info().SetPlayerActive(7, false);
    Publish();
    Ticks(1);
    EXPECT_EQ(check.idleTicks, 0u);

    // Without a seat on the side nothing arms the count outside play.
    Cursors().cursors[0].sideCode = 2;
    Info().situation = 2;
    Publish();
    pad.connected = false;
    Ticks(3);
    EXPECT_EQ(check.idleTicks, 0u);
    Info().situation = 1;
    Publish();
    Ticks(3);
    EXPECT_EQ(check.idleTicks, 3u);
}

TEST_F(IdleCheck, TheFreePlayerIsIdleOnlyAfterARecentOpponentTouch)
{
    pad.connected = false;
    Cursors().cursors[0].SetPlayer(0);
    Team(0).cursorSelectable[0] = 0; // the side's goalkeeper for the cursors
    Ball().position.x = 20.0f;       // in the other half in the first half
    Publish();
    Ticks(5);
    EXPECT_EQ(check.idleTicks, 0u) << "counting disarmed while the ball is far away";
    Ball().position.x = -20.0f;
    mr::RecordEvent touch = mr::RecordEvent::Fresh();
    touch.kind = 6;
    match::BallTouchRecord data;
    data.touchKind = 5;
    data.side = 1;
    touch.SetTouch(data);
    Record().AddEvent(touch);
    Publish();
    Ticks(1);
    EXPECT_EQ(check.opponentTouchTick, 6u);
    Record().ClearRecentEvents();
    Publish();
    Ticks(15);
    EXPECT_EQ(check.idleTicks, 16u);
    EXPECT_EQ(check.millisecondsSinceTouch, 1500u);
    EXPECT_EQ(check.idle, 0) << "the touch is under 2 seconds old";
    Ticks(10);
    EXPECT_EQ(check.idle, 1);
    Ticks(600 - 25 + 10);
    EXPECT_EQ(check.millisecondsSinceTouch, 61000u);
    EXPECT_EQ(check.idle, 0) << "61 seconds after the touch";
}

TEST_F(IdleCheck, NothingHappensWithoutTheBlocks)
{
    mr::RefTable::DestroyAll(Registry());
    table = nullptr;
    Ticks(3);
    EXPECT_EQ(check.tickCount, 0u);
    EXPECT_EQ(check.idleTicks, 0u);
}
} // namespace
} // namespace match_test
