#pragma once
// Animation kinds and what they are: every character plays one kind at a time (the first byte of
// his ANIMEINFO record), and match code asks of it through a 32-bit trait word per kind, one test
// per trait bit or mask. Beside it the constant tables that go with kinds: the action kind a
// player's decision chose to the kind that performs it, the restart kicks, the speed-level ratios
// and the movement parameters. Everything here is read-only and shared by all threads.
#include "Game/match/registry/AnimeInfo.h"

#include <cstdint>

namespace match
{
namespace anime
{
enum AnimeKind : std::int32_t
{
    ANIME_NOTHING = 0,
    ANIME_IDLE_RESET = 1,
    ANIME_MOVE = 2,
    ANIME_STEP_MOVE = 3,
    ANIME_DRIBBLE = 4,
    ANIME_DRIBBLE_SIDE_BACK = 5,
    ANIME_TRAP = 6,
    ANIME_LONG_PASS = 7,
    ANIME_SHORT_PASS = 8,
    ANIME_SHOOT = 9,
    ANIME_SLIDING = 10,
    ANIME_SLIDING_KEEP = 11,
    ANIME_TACKLE = 12,
    ANIME_BLOCK = 13,
    ANIME_DIVE = 14,
    ANIME_STAGGER = 15,
    ANIME_FALL_DOWN = 16,
    ANIME_FEINT = 17,
    ANIME_BALL_LOST = 18,
    ANIME_OVER_TAKEN = 19,
    ANIME_DODGE = 20,
    ANIME_KICKOFF_KICKER_LOOP = 21,
    ANIME_KICKOFF_RECEIVER_LOOP = 22,
    ANIME_KICKOFF_OTHER_LOOP = 23,
    ANIME_KICKOFF = 24,
    ANIME_THROWIN_LOOP = 25,
    ANIME_THROWIN = 26,
    ANIME_THROWIN_LONG = 27,
    ANIME_SEAMLESS_THROWIN = 28,
    ANIME_FREEKICK_KICKER_LOOP = 29,
    ANIME_FREEKICK_SHORTPASS = 30,
    ANIME_FREEKICK_LONGPASS = 31,
    ANIME_FREEKICK_SHOOT = 32,
    ANIME_FREEKICK2ND_KICKER_LOOP = 33,
    ANIME_FREEKICK2ND_CEDE = 34,
    ANIME_FREEKICK2ND_PASS_TO_KICKER = 35,
    ANIME_FREEKICK2ND_SHORTPASS = 36,
    ANIME_FREEKICK2ND_LONGPASS = 37,
    ANIME_FREEKICK2ND_SHOOT = 38,
    ANIME_QUICK_RESTART_READY = 39,
    ANIME_QUICK_RESTART_SHORT_PASS = 40,
    ANIME_QUICK_RESTART_LONGPASS = 41,
    ANIME_QUICK_RESTART_SHOOT = 42,
    ANIME_WALL_LOOP = 43,
    ANIME_WALL_JUMP = 44,
    ANIME_WALL_NOT_JUMP = 45,
    ANIME_WALL_RUN_OUT = 46,
    ANIME_WALL_NOT_RUN_OUT = 47,
    ANIME_CORNERKICK_KICKER_LOOP = 48,
    ANIME_CORNERKICK = 49,
    ANIME_CORNERKICK_SHORT = 50,
    ANIME_POSTMAN_LOOP = 51,
    ANIME_PENALTYKICK_KICKER_LOOP = 52,
    ANIME_PENALTYKICK = 53,
    ANIME_KP_MOVE = 54,
    ANIME_KP_CATCH = 55,
    ANIME_KP_PUNCH = 56,
    ANIME_KP_DEFLECT = 57,
    ANIME_KP_SCOOP_OUT = 58,
    ANIME_KP_BLOCK = 59,
    ANIME_KP_GOALKICK_KICKER_LOOP = 60,
    ANIME_KP_GOALKICK = 61,
    ANIME_KP_GOALKICK_SHORT = 62,
    ANIME_KP_PUNTKICK = 63,
    ANIME_KP_THROWPASS = 64,
    ANIME_KP_SEE_OFF = 65,
    ANIME_KP_DROP_BALL = 66,
    ANIME_KP_PICKUP_BALL = 67,
    ANIME_KP_BODY_FEINT = 68,
    ANIME_KP_PRE_JUMP = 69,
    ANIME_JOSTLE_IDLE_FRONT = 70,
    ANIME_JOSTLE_IDLE_BACK = 71,
    ANIME_JOSTLE_MOVE_FRONT = 72,
    ANIME_JOSTLE_MOVE_BACK = 73,
    ANIME_JOSTLE_HIGHBALL_FRONT = 74,
    ANIME_JOSTLE_HIGHBALL_BACK = 75,
    ANIME_JOSTLE_HIGHBALL_SIDE_EARLY = 76,
    ANIME_JOSTLE_HIGHBALL_SIDE_LATE = 77,
    ANIME_DEMO_GOAL_MOVE = 78,
    ANIME_DEMO_MOVE = 79,
    ANIME_FREE_TRAINING_BREAK = 80,
    ANIME_PK_MATCH_NEXT_KEEPER = 81,
    ANIME_DEMO_OUTOFPLAY = 82,
    ANIME_DEMO_INJURY = 83,
    ANIME_DEMO_COMEBACK = 84,
    ANIME_DEMO_PKDEMO = 85,
    ANIME_LINESMAN = 86,
    ANIME_LINESMAN_MOVE = 87,
    ANIME_JUDGE = 88,
};
constexpr std::int32_t kAnimeKindCount = 89;

// The trait word of a kind; 0 outside 0..88.
std::uint32_t KindTraits(std::int32_t kind);

// A bit test is true when that bit of the kind's trait word is set, a mask test when any bit of
// the mask is; a kind outside 0..88 fails every test.
bool KindTraitBit0(std::int32_t kind);  // plain locomotion
bool KindTraitBit2(std::int32_t kind);  // step movement
bool KindTraitBit3(std::int32_t kind);  // dribble
bool KindTraitBit4(std::int32_t kind);  // feint
bool KindTraitBit5(std::int32_t kind);  // trap
bool KindTraitBit6(std::int32_t kind);  // tackle
bool KindTraitBit7(std::int32_t kind);  // sliding
bool KindTraitBit8(std::int32_t kind);  // block
bool KindTraitBit9(std::int32_t kind);  // keeper save or pick-up
bool KindTraitBit10(std::int32_t kind); // keeper punt kick
bool KindTraitBit11(std::int32_t kind); // keeper throw pass
bool KindTraitBit12(std::int32_t kind); // stagger or fall
bool KindTraitBit16(std::int32_t kind); // jostle, moving
bool KindTraitBit18(std::int32_t kind); // jostle for a high ball
bool KindTraitBit19(std::int32_t kind); // kick in open play
bool KindTraitBit23(std::int32_t kind); // wall
bool KindTraitBit28(std::int32_t kind); // set-piece waiting loop
bool KindTraitBit29(std::int32_t kind); // demonstration with movement
bool KindTraitBit30(std::int32_t kind); // demonstration
bool KindTraitMaskA(std::int32_t kind); // 0x3085803b: free to act
bool KindTraitMaskB(std::int32_t kind); // 0x00058000: any jostle
bool KindTraitMaskC(std::int32_t kind); // 0x00184000: any ball action
bool KindTraitMaskD(std::int32_t kind); // 0x000002c0: tackle, sliding, keeper save
bool KindTraitMaskE(std::int32_t kind); // 0x00180000: any kick
bool KindTraitMaskF(std::int32_t kind); // 0x60000000: any demonstration
bool KindTraitMaskG(std::int32_t kind); // 0x0fe00400: punt kick or set piece
bool KindTraitMaskH(std::int32_t kind); // 0x8fe00600

struct AnimeState
{
    // Loss of balance (dive, stagger, fall): true for a forced state whatever its kind byte holds.
    static bool KindTraitBit13(const registry::AnimeInfo& record);
};

// The motion code sets P {1280, 1281}, Q {1280..1289 without 1283} and R (18 codes from 2373).
bool IsMotionCodeP(const registry::AnimeInfo& record);
bool IsMotionCodeQ(const registry::AnimeInfo& record);
bool IsMotionCodeR(const registry::AnimeInfo& record);

// The animation kind that performs an action kind (the action-kind list, 0..117); 0
// (ANIME_NOTHING) for any other value.
std::int32_t AnimeKindOfActionKind(std::int32_t actionKind);

// Kick columns of the restart tables.
enum KickColumn : std::uint32_t
{
    kKickLongPass = 0,
    kKickShortPass = 1,
    kKickShot = 2,
};
// The kick of a restart kind (0 none .. 6 penalty kick) for a column; 2 (ANIME_MOVE) outside.
std::int32_t RestartKick(std::uint32_t restartKind, std::uint32_t column);
// The second free-kick kicker's kicks: 37, 36, 38; 2 outside.
std::int32_t SecondKickerKick(std::uint32_t column);

// Speed levels 0..11: each level's limit is its ratio of the top speed.
constexpr std::int32_t kSpeedLevels = 12;
float SpeedLevelRatio(std::int32_t level); // 0 outside 0..11
float SpeedLevelLimit(std::int32_t level, float topSpeed);
// The first level whose limit is at least the speed; 12 when the speed exceeds every limit.
std::int32_t SpeedLevelOf(float speed, float topSpeed);
// (speed - 0.10868593) / (top speed x 2.585 - 0.10868593), clamped to 0..1.
float TopSpeedShare(float speed, float topSpeed);

// Movement parameters by group 0..2 and move speed 0 walk, 1 jog, 2 run, 3 dash; 0 out of range.
float MoveParamFirst(std::uint32_t group, std::uint32_t moveSpeed);
float MoveParamSecond(std::uint32_t group, std::uint32_t moveSpeed);
float MoveParamThird(std::uint32_t group, std::uint32_t moveSpeed);
} // namespace anime
} // namespace match
