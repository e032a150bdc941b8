// Situation sources: the compiled record carries what the source says, entries follow the player
// lines, and faulty lines are refused with their line number.
#include "tools/lib/SituationFiles.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
TEST(SituationSource, BuildsTheRecordWithEntriesRoutesAndClock)
{
    const char* source = "mode 4\nscore 2 1\nclock 45 3\nhalf 3\nplay-state 2\n"
                         "restart 4 side 1 takers 7 8 at 52.5 0 34\nball at 1 2 3 velocity 4 5 6\n"
                         "player 3 at 1 0 2 facing 90\nplayer 14 at -5 0 7 facing 270 route -5 7 0 0 5 -7\n";
    auto record = std::make_unique<match::situation::Record>();
    std::string error;
    ASSERT_TRUE(svtools::ParseSituationSource(source, *record, error)) << error;
    EXPECT_EQ(record->mode, 4);
    EXPECT_EQ(record->homeScore, 2);
    EXPECT_FLOAT_EQ(record->matchTime, 162000.0f);
    EXPECT_FLOAT_EQ(record->lossTime, 10800.0f);
    EXPECT_EQ(record->halfKind, 3);
    EXPECT_EQ(record->restartSide, 1);
    EXPECT_EQ(record->ballFlag, 1);
    EXPECT_EQ(record->entry[3], 1);
    EXPECT_EQ(record->entry[4], 0);
    EXPECT_EQ(record->entryIndex[3], 0);
    EXPECT_EQ(record->entryIndex[14], 1);
    EXPECT_EQ(record->entryIndex[0], 255);
    EXPECT_EQ(record->players[14].route.curve.count, 3);
    EXPECT_FLOAT_EQ(record->players[14].route.curve.points[2].heading, 0.0f);
    EXPECT_FLOAT_EQ(record->players[14].route.curve.points[0].heading, -1.0f);
    EXPECT_FLOAT_EQ(record->players[14].route.points[0].y, 0.0f);
}

TEST(SituationSource, FaultyLinesAreRefusedWithTheirLine)
{
    const char* const faults[] = {
        "mode 8\n",
        "mode 1\nmode 1\n",
        "player 22 at 0 0 0 facing 0\n",
        "player 1 at 0 0 0 facing 360\n",
        "player 1 at 0 0 0 facing 0\nplayer 1 at 0 0 0 facing 0\n",
        "player 1 at 0 0 0 facing 0 route 1 2 3\n",
        "player 1 at 0 0 0 facing 0 route 1 2\n",
        "player 1 at 0 0 0 facing 0 path 1 2 3 4\n",
        "restart 4 side 2 takers 7 8 at 0 0 0\n",
        "entry 1 1\n",
        "ball at 1 2 velocity 4 5 6\n",
        "clock -1 0\n",
        "weather rain\n",
    };
    for (const char* fault : faults)
    {
        auto record = std::make_unique<match::situation::Record>();
        std::string error;
        EXPECT_FALSE(svtools::ParseSituationSource(fault, *record, error)) << fault;
        EXPECT_NE(error.find("line"), std::string::npos) << error;
    }
    std::string twentyOne = "player 1 at 0 0 0 facing 0 route";
    for (int i = 0; i < 21; ++i)
        twentyOne += " " + std::to_string(i) + " 0";
    auto record = std::make_unique<match::situation::Record>();
    std::string error;
    EXPECT_FALSE(svtools::ParseSituationSource(twentyOne + "\n", *record, error));
}
} // namespace
