#include "Game/match/registry/RefTable.h"
#include "Game/match/support/MatchState.h"
#include "Game/match/tutorial/TutorialMarkers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace match_test
{
namespace
{
TEST(TutorialMarkers, CreateHiddenMarkersOnceAndOnlyFromTheTables)
{
    InstallMatchHeaps();
    draw::Object* sign = nullptr;
    ASSERT_TRUE(match::CreateSignpostMarker(sign, 40, true));
    ASSERT_NE(sign, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(sign) % 16, 0u);
    EXPECT_FALSE(sign->IsShown()) << "hidden until the lesson shows it";
    EXPECT_EQ(sign->GetFirstId(), 40u);
    EXPECT_EQ(sign->GetSecondId(), 41u);
    EXPECT_EQ(sign->GetModelPath(), "model/game2d/t_signpost/t_signpost_dash.xml");

    draw::Object* first = sign;
    EXPECT_FALSE(match::CreateSignpostMarker(sign, 50, false)) << "the slot is taken";
    EXPECT_EQ(sign, first);
    EXPECT_EQ(sign->GetFirstId(), 40u);

    draw::Object* line = nullptr;
    ASSERT_TRUE(match::CreateLineMarker(line, 7, 19));
    EXPECT_EQ(line->GetSecondId(), 1u);
    EXPECT_EQ(line->GetModelPath(), "model/game2d/t_line/t_line_tocross_42.xml");
    draw::Object* area = nullptr;
    ASSERT_TRUE(match::CreateAreaMarker(area, 8, 4));
    EXPECT_EQ(area->GetSecondId(), 0u);
    EXPECT_EQ(area->GetModelPath(), "model/game2d/t_line/t_area_penalty_kicks.xml");

    draw::Object* none = nullptr;
    EXPECT_FALSE(match::CreateLineMarker(none, 1, 20));
    EXPECT_FALSE(match::CreateAreaMarker(none, 1, 5));
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(match::TutorialLineModel(2), std::string("model/game2d/t_line/t_line_staywithin.xml"));

    for (draw::Object** slot : {&sign, &line, &area})
    {
        match::DestroyMarker(*slot);
        EXPECT_EQ(*slot, nullptr);
    }
}

TEST(TutorialMarkers, PassCheckWithoutARecordBlockIsFalse)
{
    mr::PointerRefSet blocks;
    EXPECT_FALSE(match::IsTutorialPassTouch(blocks));
}

class TutorialPass : public MatchStateFixture
{
};

TEST_F(TutorialPass, PassCheckReadsTheTouchUnderWay)
{
    Tick(); // the registry lists the blocks made this tick only after it
    mr::PointerRefSet blocks;
    blocks.need.Set(mr::kBlockAnalyze);
    struct Case
    {
        std::int32_t kind;
        std::int32_t word;
        bool pass;
    };
    for (const Case& c : {Case{14, 1, true}, Case{14, 2, true}, Case{14, 0, false}, Case{14, 3, false},
                          Case{13, 1, false}})
    {
        Record().currentTouch.touchKind = c.kind;
        Record().currentTouch.secondSide = c.word;
        EXPECT_EQ(match::IsTutorialPassTouch(blocks), c.pass) << c.kind << " " << c.word;
    }
    EXPECT_FALSE(blocks.IsAcquired()) << "the caller's handles are left alone";
    EXPECT_FALSE(blocks.recordInfo.IsAttached());
}
} // namespace
} // namespace match_test
