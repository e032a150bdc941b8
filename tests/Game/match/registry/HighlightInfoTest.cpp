#include "Game/match/registry/HighlightInfo.h"
#include "Game/match/registry/MatchClock.h"

#include <gtest/gtest.h>

namespace
{
class Highlights : public ::testing::Test
{
protected:
    void SetUp() override { match::SetLogicFrameRate(48); }
    void TearDown() override { match::ResetLogicFrameRate(); }
    match::HighlightInfo info;
};

TEST_F(Highlights, PrioritiesDecideWhichRequestStays)
{
    EXPECT_EQ(info.duration, -1);
    EXPECT_EQ(info.kind, 8);
    EXPECT_EQ(match::DefaultHighlightLength(), 191);
    EXPECT_EQ(match::TicksFor5Seconds(), 240u);

    info.RequestP90(3);
    EXPECT_EQ(info.duration, 96);
    EXPECT_EQ(info.kind, 2);
    EXPECT_EQ(info.GetLength(), 191);
    info.RequestP90(4);
    EXPECT_EQ(info.argument, 4) << "equal priority: the later one wins";
    info.RequestP95(5);
    info.RequestP90(6);
    EXPECT_EQ(info.argument, 5) << "a pending P95 survives a P90";
    EXPECT_EQ(info.priority, 95);
    info.SetPriority(200);
    info.RequestP96(7);
    EXPECT_EQ(info.argument, 7) << "P96 replaces anything";
    EXPECT_EQ(info.duration, 144);
    EXPECT_EQ(info.kind, 7);

    info.ResetRequest();
    info.RequestGeneric(2, 17, 50, -1, 9);
    EXPECT_EQ(info.priority, 37);
    EXPECT_EQ(info.GetValueA(), 9);
    EXPECT_EQ(info.GetLength(), 191);
    EXPECT_EQ(info.kind, 1);
    info.RequestGeneric(2, 5, 50, 20, 9);
    EXPECT_EQ(info.priority, 37) << "priority 35 is below the pending 37";
    info.RequestGeneric(2, 9, 50, 20, 9);
    EXPECT_EQ(info.GetLength(), 20);
    info.RequestP50(1);
    EXPECT_EQ(info.GetValueA(), 0) << "the fixed setters clear the values";
    EXPECT_EQ(info.duration, 48);

    info.listener[0] = 0x1234;
    info.SetSecondByte(0xAB);
    EXPECT_EQ(info.listener[0], 0xAB34);
}
} // namespace
