// Team sources: the compiled teams carry what the source says and read back through the match's
// reader; faulty lines and incomplete teams are refused with their line.
#include "tools/lib/TeamFiles.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
std::string Players(int count, int firstId)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += "player " + std::to_string(firstId + i) + " P" + std::to_string(i) +
                " height 180 build 0 skill 60 plays " + (i == 0 ? "0" : "5,4") + "\n";
    return text;
}

const std::string kLineUp = "lineup 0 1 2 3 4 5 6 7 8 9 10\n";

TEST(TeamSource, BuildsTeamsThatReadBack)
{
    const std::string source = "team 7 Upper Vale Rovers\nformation 3 5 2 0\ncorners 4 2\ncaptain 3\n"
                               "slot 0 role 0 at 50 4\nslot 10 role 12 at 50 84\n" +
                               kLineUp + "setting 1 2 3 4 5 6 7 8 9 10\n" + Players(10, 500) +
                               "player 900 Last height 195.5 build -0.5 skill 99 plays 12,11,9 styles 0x5 model 3 77\n"
                               "team 8 Second\ncaptain 0\n" +
                               kLineUp + Players(11, 600);
    std::vector<match::TeamRecord> teams;
    std::string error;
    ASSERT_TRUE(svtools::ParseTeamSource(source, teams, error)) << error;
    ASSERT_EQ(teams.size(), 2u);
    const match::TeamRecord& team = teams[0];
    EXPECT_STREQ(team.name, "Upper Vale Rovers");
    EXPECT_EQ(team.parameter.formationNumbers[1], 5);
    EXPECT_EQ(team.parameter.cornerSettings[0], 4);
    EXPECT_EQ(team.parameter.captain, 3);
    for (std::uint32_t set = 0; set < match::input::TeamParameter::kSets; ++set)
    {
        EXPECT_EQ(team.parameter.GetFormationValue(set, 10, 0), 12);
        EXPECT_EQ(team.parameter.GetFormationValue(set, 10, 2), 84);
    }
    EXPECT_EQ(team.lineUp[10], 10);
    EXPECT_EQ(team.lineUp[11], 255);
    EXPECT_EQ(team.setting[9], 10);
    const match::TeamPlayer& last = team.players[10];
    EXPECT_EQ(last.id, 900);
    EXPECT_FLOAT_EQ(last.height, 195.5f);
    EXPECT_EQ(last.aptitude[12], 2);
    EXPECT_EQ(last.aptitude[11], 1);
    EXPECT_EQ(last.aptitude[9], 1);
    EXPECT_EQ(last.aptitude[0], 0);
    EXPECT_EQ(last.abilities[54], 99);
    EXPECT_EQ(last.playStyles, 5u);
    EXPECT_EQ(last.modelKeyWord, 77);

    std::vector<std::uint8_t> bytes;
    match::WriteTeamData(teams, bytes);
    std::vector<match::TeamRecord> read;
    ASSERT_EQ(match::ReadTeamData(bytes.data(), bytes.size(), read), vorta::result::kOk);
    ASSERT_EQ(read.size(), 2u);
    EXPECT_STREQ(read[1].name, "Second");
    EXPECT_EQ(read[0].players[10].abilities[0], 99);
}

TEST(TeamSource, FaultyLinesAndTeamsAreRefusedWithTheirLine)
{
    const std::string good = kLineUp + Players(11, 1);
    const std::string faults[] = {
        "captain 1\n",                                                  // before any team
        "team 1\n" + good,                                              // no name
        "team 1 A name far longer than thirty-one characters\n" + good, // name too long
        "team 1 A\n" + Players(10, 1) + kLineUp,                        // ten players
        "team 1 A\nlineup 0 1 2 3 4 5 6 7 8 9\n" + Players(11, 1),      // ten in the line-up
        "team 1 A\nlineup 0 1 2 3 4 5 6 7 8 9 11\n" + Players(11, 1),   // member without a player
        "team 1 A\ncaptain 12\n" + good,                                // captain without a player
        "team 1 A\nslot 11 role 0 at 0 0\n" + good,
        "team 1 A\nslot 0 role 13 at 0 0\n" + good,
        "team 1 A\nformation 4 4 2\n" + good,
        "team 1 A\nsetting 1 2 3\n" + good,
        "team 1 A\n" + good + "player 99 X height 90 build 0 skill 50 plays 1\n",
        "team 1 A\n" + good + "player 99 X height 180 build 0 skill 100 plays 1\n",
        "team 1 A\n" + good + "player 99 X height 180 build 0 skill 50 plays 13\n",
        "team 1 A\n" + good + "player 99 X height 180 build 0 skill 50 plays 1 shirt 9\n",
        "team 1 A\n" + good + "weather rain\n",
    };
    for (const std::string& fault : faults)
    {
        std::vector<match::TeamRecord> teams;
        std::string error;
        EXPECT_FALSE(svtools::ParseTeamSource(fault, teams, error)) << fault;
        EXPECT_NE(error.find("line"), std::string::npos) << error;
        EXPECT_TRUE(teams.empty());
    }
}
} // namespace
