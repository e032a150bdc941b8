#pragma once
// Situation position files from their readable sources. A source is lines of words ('#' starts a
// comment); every line but "player" may appear once:
//   mode <0..7>                       the situation's mode (0 normal, 1 kick-off, .. 6 penalty kick)
//   score <home> <away>
//   clock <minutes> <added minutes>    stored in sixtieths of a second
//   half <0..9>                        the match phase of the situation
//   play-state <n>
//   restart <kind 0..7> side <0|1> takers <slot> <slot> at <x> <y> <z>
//   ball at <x> <y> <z> velocity <vx> <vy> <vz>   (sets the ball flag)
//   entry <22 values 0 or 1>            default: the slots of the player lines
//   player <slot 0..21> at <x> <y> <z> facing <degrees> [route <x> <z> ...]
// A player line marks its entry present; its route runs through the given ground points in order
// (the last one is where the route ends). Positions are metres with the set-piece side attacking
// towards +x; the match mirrors them by the side's attack direction.
#include "Game/match/situation/SituationRecord.h"

#include <string>

namespace svtools
{
bool ParseSituationSource(const std::string& text, match::situation::Record& out, std::string& error);
} // namespace svtools
