#include "tools/lib/TeamFiles.h"

#include "tools/lib/TextSources.h"

#include <cstring>
#include <sstream>

namespace svtools
{
namespace
{
bool CopyName(const std::string& name, char* out, std::size_t size)
{
    if (name.empty() || name.size() >= size)
        return false;
    std::memset(out, 0, size);
    std::memcpy(out, name.data(), name.size());
    return true;
}

bool ParsePlayer(const SourceWords& w, match::TeamPlayer& player)
{
    if (w.size() < 11 || w[3] != "height" || w[5] != "build" || w[7] != "skill" || w[9] != "plays")
        return false;
    std::uint8_t skill = 0;
    if (!ParseNumberAs(w[1], 0x7FFF, player.id) || !CopyName(w[2], player.name, sizeof player.name) ||
        !ParseReal(w[4], player.height) || player.height < 100.0f || player.height > 250.0f ||
        !ParseReal(w[6], player.build) || !ParseNumberAs(w[8], 99, skill))
        return false;
    std::istringstream codes(w[10]);
    std::string code;
    std::uint8_t level = 2;
    while (std::getline(codes, code, ','))
    {
        std::uint8_t position = 0;
        if (!ParseNumberAs(code, match::PlayerParams::kPositions - 1, position))
            return false;
        player.aptitude[position] = level;
        level = 1;
    }
    if (level == 2)
        return false;
    std::memset(player.abilities, skill, sizeof player.abilities);
    for (std::size_t at = 11; at < w.size();)
    {
        if (w[at] == "styles" && at + 1 < w.size() && ParseNumberAs(w[at + 1], 0xFFFFFFFFu, player.playStyles))
            at += 2;
        else if (w[at] == "model" && at + 2 < w.size() && ParseNumberAs(w[at + 1], 0x7FFF, player.modelKeyShort) &&
                 ParseNumberAs(w[at + 2], 0x7FFFFFFF, player.modelKeyWord))
            at += 3;
        else
            return false;
    }
    return true;
}

bool CheckTeam(const match::TeamRecord& team, std::string& error)
{
    const std::size_t players = team.players.size();
    if (players < 11)
        return (error = "a team needs at least 11 players"), false;
    for (std::uint8_t member : team.lineUp)
        if (member != 255 && member >= players)
            return (error = "line-up member " + std::to_string(member) + " has no player line"), false;
    if (team.lineUp[10] == 255)
        return (error = "the line-up needs 11 members"), false;
    if (static_cast<std::size_t>(team.parameter.captain) >= players)
        return (error = "the captain has no player line"), false;
    return true;
}
} // namespace

bool ParseTeamSource(const std::string& text, std::vector<match::TeamRecord>& out, std::string& error)
{
    std::vector<match::TeamRecord> teams;
    int teamLine = 0;
    const auto closeTeam = [&]() -> bool
    {
        std::string fault;
        if (!teams.empty() && !CheckTeam(teams.back(), fault))
            return Fail(error, teamLine, fault);
        return true;
    };
    for (const auto& [line, w] : SplitSourceLines(text))
    {
        const std::string& key = w[0];
        if (key == "team")
        {
            if (!closeTeam())
                return false;
            match::TeamRecord team;
            std::memset(team.lineUp, 255, sizeof team.lineUp);
            std::string name;
            for (std::size_t i = 2; i < w.size(); ++i)
                name += (i > 2 ? " " : "") + w[i];
            if (w.size() < 3 || !ParseNumberAs(w[1], 0xFFFFFFFFu, team.id) ||
                !CopyName(name, team.name, sizeof team.name))
                return Fail(error, line, "expected \"team <id> <name>\" (names up to 31 characters)");
            if (teams.size() == match::kMaxTeamRecords)
                return Fail(error, line, "too many teams");
            teams.push_back(std::move(team));
            teamLine = line;
            continue;
        }
        if (teams.empty())
            return Fail(error, line, "\"" + key + "\" before any \"team\" line");
        match::TeamRecord& team = teams.back();
        match::input::TeamParameter& parameter = team.parameter;
        if (key == "formation")
        {
            bool ok = w.size() == 5;
            for (std::size_t i = 0; ok && i < 4; ++i)
                ok = ParseNumberAs(w[i + 1], 10, parameter.formationNumbers[i]);
            if (!ok)
                return Fail(error, line, "expected \"formation <n1> <n2> <n3> <n4>\"");
        }
        else if (key == "corners")
        {
            if (w.size() != 3 || !ParseNumberAs(w[1], 10, parameter.cornerSettings[0]) ||
                !ParseNumberAs(w[2], 10, parameter.cornerSettings[1]))
                return Fail(error, line, "expected \"corners <n1> <n2>\"");
        }
        else if (key == "captain")
        {
            if (w.size() != 2 || !ParseNumberAs(w[1], match::TeamRecord::kMaxPlayers - 1, parameter.captain))
                return Fail(error, line, "expected \"captain <member>\"");
        }
        else if (key == "slot")
        {
            std::uint32_t slot = 0;
            std::int32_t role = 0;
            std::int32_t values[2] = {};
            if (w.size() != 7 || w[2] != "role" || w[4] != "at" ||
                !ParseNumberAs(w[1], match::input::TeamParameter::kSlots - 1, slot) ||
                !ParseNumberAs(w[3], match::PlayerParams::kPositions - 1, role) ||
                !ParseNumberAs(w[5], 0xFFFF, values[0]) || !ParseNumberAs(w[6], 0xFFFF, values[1]))
                return Fail(error, line, "expected \"slot <0..10> role <0..12> at <v1> <v2>\"");
            // Every formation set starts as the team's one formation.
            for (auto& set : parameter.formation)
            {
                set[slot][0] = role;
                set[slot][1] = values[0];
                set[slot][2] = values[1];
            }
        }
        else if (key == "lineup")
        {
            if (w.size() < 12 || w.size() > 33)
                return Fail(error, line, "expected \"lineup\" and 11 to 32 members");
            for (std::size_t i = 1; i < w.size(); ++i)
                if (!ParseNumberAs(w[i], match::TeamRecord::kMaxPlayers - 1, team.lineUp[i - 1]))
                    return Fail(error, line, "line-up members are 0 to 31");
        }
        else if (key == "setting")
        {
            if (w.size() != 1 + match::TeamRecord::kSettingBytes)
                return Fail(error, line, "expected \"setting\" and 10 values");
            for (std::size_t i = 1; i < w.size(); ++i)
                if (!ParseNumberAs(w[i], 255, team.setting[i - 1]))
                    return Fail(error, line, "setting values are 0 to 255");
        }
        else if (key == "player")
        {
            match::TeamPlayer player;
            if (team.players.size() == match::TeamRecord::kMaxPlayers)
                return Fail(error, line, "a team has at most 32 players");
            if (!ParsePlayer(w, player))
                return Fail(error, line,
                            "expected \"player <id> <name> height <cm> build <b> skill <0..99> plays <codes> "
                            "[styles <bits>] [model <short> <word>]\"");
            team.players.push_back(player);
        }
        else
            return Fail(error, line, "unknown line \"" + key + "\"");
    }
    if (!closeTeam())
        return false;
    out = std::move(teams);
    return true;
}
} // namespace svtools
