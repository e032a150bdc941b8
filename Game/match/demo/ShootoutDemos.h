#pragma once
// The short demos around each kick of a penalty shoot-out and at its end: which demo codes the
// director's current step plays, who takes part in the queued parts, and which humans are in the
// scene. The shoot-out state comes from the PKMATCH block; the line-ups, the seats and the
// kicker's information block from the reference table.
#include "Game/match/registry/PkMatch.h"
#include "Game/seam/MatchAnalysis.h"

#include <cstdint>

namespace match
{
// Shoot-out demo codes.
constexpr std::uint32_t kShootoutNoDemo = 0x80032;
constexpr std::uint32_t kShootoutDecidedDemo = 0x5000E;
// Queued parts 0x1500 to 0x1507 carry a participant: 0x1500 the keeper, 0x1501 the kicker, the rest
// members waiting in the centre circle.
constexpr std::uint32_t kShootoutKeeperPart = 0x1500;
constexpr std::uint32_t kShootoutKickerPart = 0x1501;
constexpr std::uint32_t kShootoutLastPart = 0x1507;

struct ShootoutDemoList
{
    std::uint32_t codes[2] = {};
    std::uint32_t count = 0;
};

// Whether the director's current demo code is one of the shoot-out's kick or end demos.
bool IsShootoutDemoCode(const DemoDirector& director);
// 3 for the first three rounds, 2 after the fifth, else how tight the first five rounds were.
std::uint32_t ShootoutTension(const registry::PkMatch& pk);
// The demo codes of the director's step character ('#', '(', '/' or any other).
ShootoutDemoList ChooseShootoutDemos(DemoDirector& director, const registry::PkMatch& pk, char step);
// Chooses, keeps the first code as the current one and, unless it is the no-demo code, queues the
// codes and hands the queue on.
void QueueShootoutDemos(DemoDirector& director, const registry::PkMatch& pk, char step);
// Side and slot of every queued participant part.
void FillShootoutParticipants(DemoDirector& director, const registry::PkMatch& pk);
// marks[h] is 0 for the 25 humans in the scene's parts and the referees, 1 for the rest; the
// director flags the participants in its own list.
void MarkShootoutParticipants(DemoDirector& director, std::uint8_t (&marks)[DemoDirector::kHumans]);
} // namespace match
