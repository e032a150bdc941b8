// Team data files: the compiled sample teams read as authored and give a match set-up; a table of
// faulty files is refused with its reason and leaves the caller's teams as they were.
#include "Game/match/input/TeamData.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <vector>

namespace
{
std::vector<std::uint8_t> ReadSample()
{
    std::ifstream in("./Data/cpk_dat/common/match/team/sample_teams.bin", std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Byte offsets in a file's first team.
constexpr std::size_t kCaptain = 448;
constexpr std::size_t kPacked = 524;
constexpr std::size_t kLineUp = 536;
constexpr std::size_t kPlayerCount = 568;
constexpr std::size_t kFirstHeight = 590;

void PutU32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

TEST(TeamData, SampleTeamsReadAsAuthoredAndGiveAMatchSetUp)
{
    const std::vector<std::uint8_t> bytes = ReadSample();
    std::vector<match::TeamRecord> teams;
    ASSERT_EQ(match::ReadTeamData(bytes.data(), bytes.size(), teams), vorta::result::kOk);
    ASSERT_EQ(teams.size(), 2u);
    EXPECT_STREQ(teams[0].name, "Harbour Town");
    EXPECT_STREQ(teams[1].name, "Millbrook Athletic");
    for (const match::TeamRecord& team : teams)
    {
        ASSERT_EQ(team.players.size(), 23u);
        EXPECT_EQ(team.parameter.GetPositionRole(0), 0);
        EXPECT_EQ(team.parameter.formationNumbers[0], 4);
        EXPECT_NE(team.players[0].aptitude[0], 0) << "member 0 keeps goal";
    }

    std::vector<std::uint8_t> again;
    match::WriteTeamData(teams, again);
    EXPECT_EQ(again, bytes);

    const match::MatchSetup setup = match::MatchSetup::FromTeams(teams[0], teams[1]);
    for (std::uint32_t side = 0; side < 2; ++side)
    {
        const match::MatchSetup::Side& s = setup.sides[side];
        EXPECT_EQ(s.lineUp[0], 0u);
        EXPECT_EQ(s.lineUp[22], 22u);
        EXPECT_EQ(s.lineUp[23], 255u);
        EXPECT_EQ(s.squad[4].ref.id, teams[side].players[4].id);
        EXPECT_EQ(s.squad[4].params.abilities[10], teams[side].players[4].abilities[10]);
        EXPECT_FLOAT_EQ(s.squad[4].appearance.height, teams[side].players[4].height);
        EXPECT_STREQ(s.squad[4].appearance.modelName, teams[side].players[4].name);
        EXPECT_EQ(s.squad[30].ref.id, -1) << "members past the squad stay empty";
        EXPECT_EQ(s.setting[0], teams[side].setting[0]);
    }
}

TEST(TeamData, FaultyFilesAreRefusedAndChangeNothing)
{
    const std::vector<std::uint8_t> sample = ReadSample();
    ASSERT_GT(sample.size(), kFirstHeight + 4);
    struct Case
    {
        const char* what;
        std::vector<std::uint8_t> bytes;
        vorta::Result expected;
    };
    std::vector<Case> cases;
    cases.push_back({"empty", {}, match::kTeamDataShort});
    cases.push_back({"cut in a player", {sample.begin(), sample.begin() + 3000}, match::kTeamDataShort});
    cases.push_back({"cut in the header", {sample.begin(), sample.begin() + 10}, match::kTeamDataShort});
    {
        auto bytes = sample;
        bytes[3] = 'X';
        cases.push_back({"magic", bytes, match::kTeamDataBadMagic});
    }
    {
        auto bytes = sample;
        PutU32(bytes, 4, 2);
        cases.push_back({"version", bytes, match::kTeamDataBadVersion});
    }
    {
        auto bytes = sample;
        PutU32(bytes, 8, match::kMaxTeamRecords + 1);
        cases.push_back({"team count", bytes, match::kTeamDataOutOfRange});
    }
    {
        auto bytes = sample;
        PutU32(bytes, 8, 3);
        cases.push_back({"a team more than the file holds", bytes, match::kTeamDataShort});
    }
    {
        auto bytes = sample;
        PutU32(bytes, kCaptain, 32);
        cases.push_back({"captain", bytes, match::kTeamDataOutOfRange});
    }
    {
        auto bytes = sample;
        bytes[kPacked + 1] |= 0x80;
        cases.push_back({"bits above the 14-bit field", bytes, match::kTeamDataOutOfRange});
    }
    {
        auto bytes = sample;
        bytes[kLineUp + 3] = 23;
        cases.push_back({"line-up member without a player", bytes, match::kTeamDataOutOfRange});
    }
    {
        auto bytes = sample;
        PutU32(bytes, kPlayerCount, 33);
        cases.push_back({"player count", bytes, match::kTeamDataOutOfRange});
    }
    {
        auto bytes = sample;
        const float nan = std::numeric_limits<float>::quiet_NaN();
        std::memcpy(&bytes[kFirstHeight], &nan, 4);
        cases.push_back({"height", bytes, match::kTeamDataOutOfRange});
    }
    {
        auto bytes = sample;
        bytes.push_back(0);
        cases.push_back({"trailing byte", bytes, match::kTeamDataTrailing});
    }
    for (const Case& c : cases)
    {
        std::vector<match::TeamRecord> teams(1);
        std::strcpy(teams[0].name, "kept");
        EXPECT_EQ(match::ReadTeamData(c.bytes.data(), c.bytes.size(), teams), c.expected) << c.what;
        ASSERT_EQ(teams.size(), 1u) << c.what;
        EXPECT_STREQ(teams[0].name, "kept") << c.what;
    }
}
} // namespace
