#include "main/spine/Frame.h"
#include "main/spine/Rows.h"
#include "vorta/game/dispatcher/GameCategories.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{
TEST(FrameRules, FramePeriodFollowsVideoModeAndFrameSkip)
{
    struct Case
    {
        std::int32_t videoMode, frameSkip;
        double period;
    };
    static constexpr Case kCases[] = {
        {0, 0, 16666.666666666668},  {4, 0, 20000.0},
        {0, 1, 33333.333333333336},  {0, 2, 50000.0},
        {0, 3, 66666.666666666672},  {4, 3, 80000.0},
        {0, 4, 16666.666666666668},  {0, 5, 16666.666666666668},
        {0, -1, 16666.666666666668}, {3, 0, 16666.666666666668},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(::testing::Message() << c.videoMode << " / " << c.frameSkip);
        EXPECT_DOUBLE_EQ(main::FramePeriod(c.videoMode, c.frameSkip), c.period);
    }
}

TEST(FrameRules, FrameIntervalAndSleepWords)
{
    for (std::int32_t skip = 0; skip <= 5; ++skip)
        EXPECT_EQ(main::FrameIntervalForSkip(skip), skip);
    EXPECT_EQ(main::FrameIntervalForSkip(6), 0);
    EXPECT_EQ(main::FrameIntervalForSkip(-1), 0);
    EXPECT_EQ(main::FrameSleepMilliseconds(0), 0u);
    EXPECT_EQ(main::FrameSleepMilliseconds(16), 16u);
    EXPECT_EQ(main::FrameSleepMilliseconds(-1), 0xFFFFFFFEu);
}

TEST(RowRules, ProcessorCountsForPhysicsAndTheGameLoop)
{
    EXPECT_EQ(main::PhysicsThreadCount(8), 4);
    EXPECT_EQ(main::GameWorkerCount(8), 8u);
    EXPECT_EQ(main::PhysicsThreadCount(1), 1);
    EXPECT_EQ(main::GameWorkerCount(1), 0u);
    EXPECT_EQ(main::PhysicsThreadCount(0), 1);
    EXPECT_EQ(main::GameWorkerCount(0), 0u);
    EXPECT_EQ(main::PhysicsThreadCount(3), 3);
}

TEST(RowRules, GraphicsQualityChoosesDriverLevelAndShaderPack)
{
    EXPECT_EQ(main::RenderDriverLevel(0), 2);
    EXPECT_STREQ(main::ShaderPackPath(0), "cpk_dat/common/render/shader_bin/spack_low.bin");
    EXPECT_EQ(main::RenderDriverLevel(1), 1);
    EXPECT_STREQ(main::ShaderPackPath(1), "cpk_dat/common/render/shader_bin/spack.bin");
    EXPECT_EQ(main::RenderDriverLevel(2), 0);
    EXPECT_STREQ(main::ShaderPackPath(2), "cpk_dat/common/render/shader_bin/spack.bin");
}

TEST(RowRules, PhysicsHeapsByKind)
{
    EXPECT_EQ(main::PhysicsHeapForKind(0), 11u);
    EXPECT_EQ(main::PhysicsHeapForKind(1), 12u);
    EXPECT_EQ(main::PhysicsHeapForKind(7), 18u);
    EXPECT_EQ(main::PhysicsHeapForKind(8), 11u);
    EXPECT_EQ(main::PhysicsHeapForKind(-3), 11u);
}

TEST(RowRules, LanguageAndRegionFromTheLocale)
{
    struct Case
    {
        const char* language;
        const char* country;
        std::int32_t game;
    };
    static constexpr Case kCases[] = {
        {"en", "GB", 0},  {"en", "IE", 0}, {"en", "US", 8},  {"pt", "BR", 16},
        {"pt", "PT", 10}, {"es", "ES", 4}, {"es", "MX", 11}, {"es", "AR", 20},
        {"es", "CL", 21}, {"zh", "TW", 7}, {"zh", "CN", 18}, {"de", "DE", 2},
        {"fr", "FR", 1},  {"ja", "JP", 5}, {"cs", "CZ", 22}, {"", "", 22},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(::testing::Message() << c.language << "_" << c.country);
        EXPECT_EQ(main::GameLanguageFromLocale(c.language, c.country), c.game);
    }
    EXPECT_EQ(main::OnlineAccessFromCountry("MX"), 1);
    EXPECT_EQ(main::OnlineAccessFromCountry("US"), 1);
    EXPECT_EQ(main::OnlineAccessFromCountry("GB"), 0);
    EXPECT_EQ(main::OnlineAccessFromCountry(""), 0);
}

TEST(RowRules, RevisionFile)
{
    const auto parse = [](const std::string& text, main::Revision& revision)
    { return main::ParseRevision(text.data(), text.size(), revision); };

    main::Revision revision;
    ASSERT_TRUE(parse("2015/08/21(14:02:33)[r1234][x]", revision));
    EXPECT_EQ(revision.date, "2015/08/21(14:02:33)");
    EXPECT_EQ(revision.label, "r1234");
    EXPECT_EQ(revision.secondLabel, "x");

    // Wrong separators, a missing, unterminated or overlong first field: nothing changes.
    for (const std::string& bad :
         {std::string("2015-08-21(14:02:33)[r1][x]"), std::string("2015/08/21(14:02:33)"),
          std::string("2015/08/21(14:02:33)[r1"), std::string("2015/08/21(14:02:33)r1]"),
          "2015/08/21(14:02:33)[" + std::string(128, 'a') + "]", std::string("short")})
    {
        SCOPED_TRACE(bad);
        main::Revision untouched;
        EXPECT_FALSE(parse(bad, untouched));
        EXPECT_EQ(untouched.label, "unknown");
        EXPECT_EQ(untouched.date, "----/--/--(--:--:--)");
    }

    main::Revision oneField;
    ASSERT_TRUE(parse("2015/08/21(14:02:33)[" + std::string(127, 'b') + "]", oneField));
    EXPECT_EQ(oneField.label.size(), 127u);
    EXPECT_EQ(oneField.secondLabel, "unknown");
}

TEST(RowRules, GameCategoryTable)
{
    const vorta::game::CategoryRows rows = vorta::game::BuildGameCategoryRows();
    ASSERT_EQ(rows.size(), 19u);
    EXPECT_EQ(rows[0].name, "basic");
    EXPECT_EQ(rows[1].writeQueue, "comand_queue");
    EXPECT_EQ(rows[16].name, "match_end");
    for (std::size_t i = 0; i < 17; ++i)
        EXPECT_EQ(rows[i].flags, 0u);
    EXPECT_EQ(rows[17].flags, vorta::game::kCategoryPair);
    EXPECT_EQ(rows[17].readQueue, "draw");
    EXPECT_EQ(rows[17].writeQueue, "analyze");
    EXPECT_EQ(rows[18].readQueue, "collision");
    EXPECT_EQ(rows[18].writeQueue, "draw_2d");
}
} // namespace
