#include "Game/match/analyze/AnalysisAccessors.h"
#include "Game/match/analyze/Context.h"
#include "Game/match/support/MatchState.h"

namespace match_test
{
namespace
{
namespace ma = match::analyze;

TEST(AnalysisAccessors, DepthLinesAndLineClasses)
{
    EXPECT_EQ(ma::NearestDepthLine(10.0f, {0.0f, 0.0f, 9.0f}), 0u) << "v above x - 2";
    EXPECT_EQ(ma::NearestDepthLine(10.0f, {0.0f, 0.0f, 3.1f}), 2u) << "nearest to x - 6";
    EXPECT_EQ(ma::NearestDepthLine(10.0f, {0.0f, 0.0f, -500.0f}), 32u) << "at most 32";
    EXPECT_EQ(ma::DepthLinePosition(10.0f, 3), 2.0f);

    struct Case
    {
        std::int8_t s;
        float value, line;
        ma::LineClass expected;
    };
    const Case cases[] = {
        {1, 10.0f, 10.0f, ma::kLineClassBehindAt}, // exactly on the line
        {1, 10.5f, 10.0f, ma::kLineClassAt},       {1, 12.0f, 10.0f, ma::kLineClassNear},
        {1, 14.5f, 10.0f, ma::kLineClassFar},      {1, 9.5f, 10.0f, ma::kLineClassBehindAt},
        {1, 5.0f, 10.0f, ma::kLineClassBehind},    {-1, 5.0f, 10.0f, ma::kLineClassFar},
        {-1, 12.0f, 10.0f, ma::kLineClassBehind},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ma::ClassifyAgainstLine(c.s, c.value, c.line), c.expected) << c.s << " " << c.value;
}

TEST(AnalysisAccessors, BoundedRecords)
{
    ma::TickCounter counter;
    counter.AddA(119);
    counter.AddA(1);
    EXPECT_EQ(counter.a, 0) << "120 starts again";
    counter.AddB(50);
    EXPECT_EQ(counter.b, 50);

    ma::PlayerFlags flags;
    flags.Set(22);
    flags.Set(3);
    flags.Set(40);
    EXPECT_FALSE(flags.Test(22)) << "set, but not a player";
    EXPECT_TRUE(flags.Test(3));
    flags.Clear(3);
    EXPECT_FALSE(flags.Test(3));
    EXPECT_EQ(flags.word, 1u << 22);

    std::int32_t slots[3] = {};
    ma::SetSlot3(slots, 3, 9);
    ma::SetSlot3(slots, 2, 9);
    EXPECT_EQ(slots[2], 9);

    math::Vector3 points[2][11];
    ma::SetMemberPoint(points, 1, 4, 1.0f, 2.0f, 3.0f);
    ma::SetMemberPoint(points, 2, 4, 9.0f, 9.0f, 9.0f);
    points[0][0] = {7.0f, 0.0f, 0.0f};
    EXPECT_EQ(ma::GetMemberPoint(points, 1, 4).z, 3.0f);
    EXPECT_EQ(ma::GetMemberPoint(points, 1, 11).x, points[1][0].x) << "member 0 above 10";
    EXPECT_EQ(ma::GetMemberPointB(points, 5, 0).x, 7.0f) << "side 0 above 1";
    EXPECT_EQ(ma::GetMemberPointOrZero(points, 5, 0).x, 0.0f);

    ma::CategoryCounter categories;
    categories.Add(0, 3);
    categories.Add(4, -1);
    categories.Add(5, 100);
    EXPECT_EQ(categories.Get(4), -1);
    EXPECT_EQ(categories.Get(9), 2) << "the sum of all five";
    EXPECT_EQ(categories.Get(0, 4), 2);

    ma::FlaggedRecord to{1, 2, 3, 0}, from{7, 8, 9, 0};
    ma::CopyIfSet(to, from);
    EXPECT_EQ(to.first, 1);
    EXPECT_EQ(to.second, 8);
    from.flag = 1;
    ma::CopyIfSet(to, from);
    EXPECT_EQ(to.third, 9);

    ma::DualFlags dual;
    dual.Set(3, true, true);
    dual.Set(4, true, false);
    EXPECT_TRUE(dual.Test(3, true));
    EXPECT_FALSE(dual.Test(4, true));
    dual.Set(3, false, false);
    EXPECT_FALSE(dual.Test(3, false));
    EXPECT_TRUE(dual.Test(3, true));

    std::int32_t records[3][8] = {{1}, {2}, {3}};
    EXPECT_EQ(ma::GetSlotRecord(records, 7)[0], 3) << "record 2 above";
    const std::int32_t record[8] = {5, 6, 7, 8, 9, 10, 11, 12};
    ma::CopySlotRecord(records, record);
    EXPECT_EQ(records[0][7], 12);
    EXPECT_EQ(records[1][0], 0);
    EXPECT_EQ(records[2][0], 0);

    std::uint8_t table[2][33] = {};
    table[1][32] = 44;
    EXPECT_EQ(ma::GetByteCell(table, 1, 40), 44) << "column 32 above";
    std::uint8_t byte = 0;
    ma::SetByteBit(byte, 7, true);
    ma::SetByteBit(byte, 8, true);
    EXPECT_EQ(byte, 0x80);
    std::uint32_t word = 5;
    ma::SetWordBit(word, 0, false);
    EXPECT_EQ(word, 4u);
    ma::ClearWord(word);
    EXPECT_EQ(word, 0u);
    std::int32_t entries[11] = {4};
    EXPECT_EQ(ma::GetMemberEntry(entries, 11), 4);
    EXPECT_EQ(ma::GetMemberEntryOrNull(entries, 11), nullptr);
    ma::PushValue<std::int32_t> pushed;
    pushed.Push(1);
    pushed.Push(2);
    EXPECT_EQ(pushed.previous, 1);
    EXPECT_EQ(ma::HalfSecondTicks(), 24u);
}

class AccessorsOnState : public MatchStateFixture
{
};

TEST_F(AccessorsOnState, PlayersAgainstTheOtherSidesLine)
{
    // The last player touch is home member 9 (slot 9): home attacks +x against the away line.
    match::BallTouchRecord touch;
    touch.touchKind = 1;
    touch.side = 0;
    touch.member = Order(0).GetMemberAtSlot(9);
    Record().lastPlayerTouch = touch;
    Publish();
    ma::FieldRecord field;
    field.lines[1] = -13.0f;
    field.points[1] = {1.0f, 2.0f, 3.0f};
    ma::LineClassRecord out;
    ma::ClassifyPlayersAgainstLine(out, field, ma::Context::FromTable());
    EXPECT_EQ(out.lines[0], -13.0f);
    // Slots 5 and 8 (x -12) are 1 m beyond it, 10 (-4) far beyond; 6 and 7 (-15) are behind it.
    EXPECT_EQ(out.masks[0][ma::kLineClassNear], (1u << 5) | (1u << 8));
    EXPECT_EQ(out.masks[0][ma::kLineClassFar], 1u << 10) << "the actor (9) is left out";
    EXPECT_EQ(out.masks[0][ma::kLineClassAt], 0u);
    EXPECT_EQ(out.masks[0][ma::kLineClassBehindAt], 0u);
    EXPECT_EQ(out.points[0][10].x, -4.0f);
    EXPECT_EQ(out.masks[1][ma::kLineClassAt], 0u);

    ma::PlayerSnapshot snapshot;
    Team(1).currentAction[3] = 61;
    Info().SetPlayerActive(14, false);
    Publish();
    ma::FillPlayerSnapshot(snapshot, field, ma::Context::FromTable());
    EXPECT_EQ(snapshot.players[12].member, Order(1).GetMemberAtSlot(1));
    EXPECT_EQ(snapshot.players[14].member, 255u) << "absent";
    EXPECT_EQ(snapshot.players[5].position.x, -12.0f);
    EXPECT_EQ(snapshot.players[5].role, 5);
    EXPECT_EQ(snapshot.sideFlags[1], 0) << "the player with action 61 is absent";
    Team(1).currentAction[4] = 61;
    Publish();
    ma::FillPlayerSnapshot(snapshot, field, ma::Context::FromTable());
    EXPECT_EQ(snapshot.sideFlags[1], 1);
    EXPECT_EQ(snapshot.points[1].y, 2.0f);
}

TEST_F(AccessorsOnState, TouchPairs)
{
    ma::TouchPair pair;
    EXPECT_FALSE(pair.IsClose()) << "an unused pair";
    pair.sideA = 0, pair.memberA = 3, pair.sideB = 1, pair.memberB = 7, pair.tick = 100;
    pair.pointA = {0.0f, 0.0f, 0.0f};
    pair.pointB = {1.0f, 0.0f, 1.0f};
    pair.headingA = 350.0f;
    pair.headingB = 30.0f;
    EXPECT_TRUE(pair.IsClose());
    EXPECT_TRUE(pair.IsSameHeading());
    EXPECT_FALSE(pair.IsSideways());
    pair.headingB = 80.0f;
    EXPECT_TRUE(pair.IsSideways());
    pair.memberB = 32;
    EXPECT_FALSE(pair.IsSideways());
    pair.memberB = 7;

    match::BallTouchRecord touch;
    touch.touchKind = 2;
    touch.side = 1;
    touch.member = 7;
    touch.word4 = 100 - 30; // 30 ticks before the pair: more than half a second at 48
    Record().currentTouch = touch;
    EXPECT_TRUE(pair.IsRecentTouchByB(Record()));
    touch.word4 = 100 - 24;
    Record().currentTouch = touch;
    EXPECT_FALSE(pair.IsRecentTouchByB(Record())) << "exactly half a second";
    touch.word4 = 100 - 241;
    Record().currentTouch = touch;
    EXPECT_FALSE(pair.IsRecentTouchByB(Record())) << "more than five seconds";
    touch.word4 = 70;
    touch.touchKind = 6;
    Record().currentTouch = touch;
    EXPECT_FALSE(pair.IsRecentTouchByB(Record()));
}
} // namespace
} // namespace match_test
