#pragma once
// Team data files from their readable sources. A source is lines of words ('#' starts a comment):
//   team <id> <name ...>               opens a team; the lines below belong to it
//   formation <n1> <n2> <n3> <n4>      the formation's four numbers (defenders first)
//   corners <n1> <n2>                  the two corner settings
//   captain <member>
//   slot <0..10> role <0..12> at <v1> <v2>   a line-up slot's role and its two board values
//   lineup <member ...>                11 to 32 member numbers in slot order
//   setting <10 values 0..255>
//   player <id> <name> height <cm> build <b> skill <0..99> plays <code>[,<code> ...]
//          [styles <bits>] [model <short> <word>]
// Members are numbered by their player lines, from 0. A player's first position code gets
// aptitude 2, the others 1; every ability takes the skill.
#include "Game/match/input/TeamData.h"

#include <string>
#include <vector>

namespace svtools
{
bool ParseTeamSource(const std::string& text, std::vector<match::TeamRecord>& out, std::string& error);
} // namespace svtools
