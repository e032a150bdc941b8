#include "Game/match/registry/AnalyzeInfo.h"
#include "Game/match/registry/RecordEventData.h"
#include "Game/match/support/MatchState.h"

#include <cmath>
#include <cstring>

namespace match_test
{
namespace
{
namespace rec = match::record;
using match::BallTouchRecord;

class RecordEventDataTest : public MatchStateFixture
{
protected:
    BallTouchRecord Touch(std::int32_t kind, std::uint32_t player, std::int32_t tick)
    {
        BallTouchRecord touch;
        touch.touchKind = kind;
        const match::TeamMemberId id = mr::MemberOfPlayerIndex(player);
        touch.side = static_cast<std::int32_t>(id.side);
        touch.member = static_cast<std::int32_t>(id.member);
        touch.word4 = tick;
        return touch;
    }
    // Oldest first.
    void AddTouches(std::initializer_list<BallTouchRecord> touches)
    {
        for (const BallTouchRecord& touch : touches)
        {
            mr::RecordEvent entry = mr::RecordEvent::Fresh();
            entry.kind = 6;
            entry.SetTouch(touch);
            Record().AddEvent(entry);
        }
    }
    match::TeamMemberId Id(std::uint32_t player) { return mr::MemberOfPlayerIndex(player); }
    mr::AnalyzeInfo& Analysis() { return *table->analyze.Get(); }
};

TEST(RecordEventData, PeriodIndexAndPositions)
{
    const std::pair<std::int32_t, std::uint32_t> cases[] = {{1, 0}, {2, 5}, {3, 1}, {5, 2}, {6, 3}, {8, 4}, {10, 5}, {0, 5}};
    for (const auto& [period, index] : cases)
    {
        mr::RecordEvent entry = mr::RecordEvent::Fresh();
        entry.period = period;
        EXPECT_EQ(rec::PeriodIndexOfPhase(entry), index) << period;
    }
    const std::uint32_t word = rec::PackPosition({-3.5f, 9.0f, 2047.0f});
    EXPECT_EQ(word & 0xFFFFu, 0xFFC8u) << "-56 sixteenths";
    const math::Vector3 back = rec::UnpackPosition(word);
    EXPECT_FLOAT_EQ(back.x, -3.5f);
    EXPECT_FLOAT_EQ(back.z, 2047.0f);
    EXPECT_EQ(rec::UnpackPosition(rec::PackPosition({5000.0f, 0.0f, -5000.0f})).x, 2047.9375f) << "saturates";
    mr::RecordEvent entry = mr::RecordEvent::Fresh();
    rec::SetAreaWord(entry, 21, 7);
    rec::SetAreaWord(entry, 77, 9);
    EXPECT_EQ(entry.tail[0], 7u);
    EXPECT_EQ(rec::AreaWord(entry, 21), 7u);
    EXPECT_EQ(rec::AreaWord(entry, 77), 0u);
}

TEST_F(RecordEventDataTest, RestartForfeitFoulAndOutOfPlayLayouts)
{
    mr::MatchInfo& info = Info();
    info.kindRecord.side = 1;
    info.kindRecord.kind = 2;
    info.kindRecord.firstPoint = {10.0f, 0.0f, -34.0f};
    info.kindRecord.subKind = 4;
    info.kindRecord.index = 15;
    info.kindRecord.value = 77;
    info.sideRecord[0] = 3;
    info.sideRecord[1] = 1;
    info.sideRecord[2] = 0x12345678;
    Publish();

    mr::RecordEvent entry = mr::RecordEvent::Fresh();
    rec::FillRestartData(entry, info, {5, 6, 7});
    const std::uint32_t restart[] = {1, 2, rec::PackPosition({10, 0, -34}), 6, 7, 5};
    for (std::uint32_t n = 0; n < 6; ++n)
        EXPECT_EQ(entry.data[n], restart[n]) << n;

    rec::FillForfeitData(entry, info);
    EXPECT_EQ(entry.data[0], 1u);
    EXPECT_EQ(entry.data[1], 3u);
    EXPECT_EQ(entry.data[2], 0x5678u);

    Ball().position = {1.0f, 0.1f, 2.0f};
    Publish();
    rec::ObserverBlocks blocks{table->ball.Get(), &Record(), nullptr};
    rec::FillOutOfPlayData(entry, blocks, info);
    const match::TeamMemberId out = Id(15);
    const std::uint32_t outOfPlay[] = {1, 2, rec::PackPosition({10, 0, -34}), rec::PackPosition({1, 0, 2}), 4,
                                       out.side, out.member, 77};
    for (std::uint32_t n = 0; n < 8; ++n)
        EXPECT_EQ(entry.data[n], outOfPlay[n]) << n;

    // A foul of kind 2 takes the spot of the fouled player's entry, flagged by its state 14.
    mr::MatchInfo::IndexRecord& foul = info.indexRecord;
    foul.words[1] = 2;
    foul.words[2] = 9;
    foul.indices[0] = 14;
    foul.indices[1] = 3;
    foul.characters[0] = 14;
    foul.characters[1] = 3;
    foul.word = 11;
    foul.flags[1] = 1;
    foul.tail[1] = 1;
    info.characters.points[3] = {-20.0f, 0.0f, 4.0f};
    info.characters.kinds[3] = 14;
    rec::FillFoulData(entry, blocks, info);
    const match::TeamMemberId by = Id(14);
    const match::TeamMemberId against = Id(3);
    const std::uint32_t fouled[] = {rec::PackPosition({-20, 0, 4}), 2, 9, by.side, by.member, against.side,
                                    against.member, 14, 3, 1, 11, 0, 1, 1};
    for (std::uint32_t n = 0; n < 14; ++n)
        EXPECT_EQ(entry.data[n], fouled[n]) << n;
    foul.tail[1] = 0;
    rec::FillFoulData(entry, blocks, info);
    EXPECT_EQ(entry.data[0], 0u) << "no set-play entry: no spot";
    EXPECT_EQ(entry.data[13], 0u);
}

TEST_F(RecordEventDataTest, GoalDataFindsTheTouchBeforeTheShot)
{
    const BallTouchRecord pass = Touch(3, 9, 100);
    BallTouchRecord shot = Touch(5, 10, 110);
    shot.SetFirstPosition({40.0f, 0.0f, 3.0f});
    AddTouches({Touch(1, 5, 90), pass, shot});
    Info().pairRecord.word = 0;
    Info().pairRecord.records[0] = shot;
    Info().pairRecord.records[1] = pass;
    Ball().position = {52.0f, 0.5f, 1.0f};
    Analysis().selector.kind = 1;
    Analysis().selector.flag = 1;
    Analysis().selector.record[0] = 42;
    Publish();
    rec::ObserverBlocks blocks{table->ball.Get(), &Record(), &Analysis()};
    mr::RecordEvent entry = mr::RecordEvent::Fresh();
    entry.kind = 31;
    rec::FillGoalData(entry, blocks, Info());

    std::uint32_t words[BallTouchRecord::kWords];
    pass.ToWords(words);
    for (std::uint32_t n = 0; n < BallTouchRecord::kWords; ++n)
        ASSERT_EQ(rec::AreaWord(entry, rec::area::kGoalTouchBefore + n), words[n]) << n;
    EXPECT_EQ(rec::AreaWord(entry, rec::area::kGoalShotPosition), rec::PackPosition({40, 0, 3}));
    float distance = 0.0f;
    const std::uint32_t bits = rec::AreaWord(entry, rec::area::kGoalDistance);
    std::memcpy(&distance, &bits, 4);
    EXPECT_NEAR(distance, std::sqrt(144.0f + 4.0f), 1e-3f);
    EXPECT_EQ(entry.tail[mr::RecordEvent::kGoalSideWord], 0u) << "the record block's goal lists read the side here";
    EXPECT_EQ(entry.tail[mr::RecordEvent::kGoalHasShotWord] & 0xFFu, 1u);
    EXPECT_EQ(rec::AreaWord(entry, rec::area::kGoalFlags) >> 8, 3u);
    EXPECT_EQ(rec::AreaWord(entry, rec::area::kGoalConcept), 42u);

    // Scored from a touch the list never held: no touch before it.
    Info().pairRecord.records[0] = Touch(5, 4, 200);
    rec::FillGoalData(entry, blocks, Info());
    BallTouchRecord reset;
    reset.ToWords(words);
    EXPECT_EQ(rec::AreaWord(entry, rec::area::kGoalTouchBefore), words[0]);
    EXPECT_EQ(rec::AreaWord(entry, rec::area::kGoalTouchBefore + 1), words[1]);
}

TEST_F(RecordEventDataTest, PassOriginIsTheTeamMatesTouchBeforeThePossession)
{
    BallTouchRecord origin;
    AddTouches({Touch(1, 12, 80), Touch(3, 9, 100), Touch(5, 10, 110), Touch(6, 10, 112)});
    EXPECT_FALSE(rec::FindPassOrigin(origin, Record(), Id(10))) << "the newest touch is not a kind 5";
    AddTouches({Touch(5, 10, 120)});
    ASSERT_TRUE(rec::FindPassOrigin(origin, Record(), Id(10)));
    EXPECT_EQ(origin.touchKind, 3);
    EXPECT_EQ(origin.word4, 100);
    EXPECT_FALSE(rec::FindPassOrigin(origin, Record(), Id(9))) << "9 never had a kind 5";
    EXPECT_EQ(origin.touchKind, 0) << "reset when not found";
    // An opponent's touch in between ends the search.
    AddTouches({Touch(2, 15, 130), Touch(5, 7, 140)});
    EXPECT_FALSE(rec::FindPassOrigin(origin, Record(), Id(7)));
}
} // namespace
} // namespace match_test
