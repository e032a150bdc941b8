#pragma once
// What a match is given of its two teams: the match set-up record the match-mode listener hands
// the match (each side's line-up, team parameter and team setting, and the squads' player data),
// and the team data file the headless driver and the tests build it from. The team data file is
// ours (docs/MatchCore.md): little-endian, "SVTM", version 1, a count of teams, then per team its
// parameters and up to 32 players.
#include "Game/match/input/InputParameters.h"
#include "Game/seam/Players.h"
#include "vorta/system/Result.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace match
{
// The team data file's results (module 0x05, group 0x02).
constexpr vorta::Result kTeamDataShort = 0x5020001;
constexpr vorta::Result kTeamDataBadMagic = 0x5020002;
constexpr vorta::Result kTeamDataBadVersion = 0x5020003;
constexpr vorta::Result kTeamDataOutOfRange = 0x5020004;
constexpr vorta::Result kTeamDataTrailing = 0x5020005;

// The most teams one file holds.
constexpr std::uint32_t kMaxTeamRecords = 64;

struct TeamPlayer
{
    std::int16_t id = -1;
    char name[16] = {};
    float height = 180.0f; // centimetres
    float build = 0.0f;
    std::int16_t modelKeyShort = -1;
    std::int32_t modelKeyWord = 0;
    std::uint8_t memberSetting = 0;
    std::uint8_t aptitude[PlayerParams::kPositions] = {};
    std::uint8_t abilities[PlayerParams::kAbilities] = {};
    std::uint32_t playStyles = 0;
};

struct TeamRecord
{
    static constexpr std::uint32_t kMaxPlayers = 32;
    static constexpr std::uint32_t kSettingBytes = 10;

    std::uint32_t id = 0;
    char name[32] = {};
    input::TeamParameter parameter;
    std::uint8_t setting[kSettingBytes] = {};
    // Member numbers of line-up slots 0..31 (0..10 the starting eleven), 255 empty.
    std::uint8_t lineUp[32] = {};
    std::vector<TeamPlayer> players;
};

// The set-up of one match: per side the line-up, the team parameter and the 10-byte team setting,
// and the squad's player data.
struct MatchSetup
{
    struct Side
    {
        std::uint32_t lineUp[32] = {};
        input::TeamParameter parameter;
        std::uint8_t setting[TeamRecord::kSettingBytes] = {};
        PlayerData squad[32];
    };
    Side sides[2];

    // The set-up of a match between two teams of a file.
    static MatchSetup FromTeams(const TeamRecord& home, const TeamRecord& away);
};

// Reads a team data file; anything but a whole valid file leaves `out` untouched.
vorta::Result ReadTeamData(const void* data, std::size_t size, std::vector<TeamRecord>& out);
void WriteTeamData(const std::vector<TeamRecord>& teams, std::vector<std::uint8_t>& out);
} // namespace match
