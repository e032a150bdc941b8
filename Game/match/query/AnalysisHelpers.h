#pragma once
// Small helpers with which the team AI and the player AI read the analysis together with the
// blocks: pair headings and distances, the headings and distances towards the goals, a player's
// nearest team line, how long since the ball was touched, how a player has to turn, and the pressure
// of both sides around a player. Also the per-side match settings record.
#include "Game/match/math/MatchMath.h"

#include <cstdint>

namespace match
{
namespace ai
{
struct Context;
} // namespace ai

namespace registry
{
struct AnalyzeInfo;
struct MatchInfo;
struct RecordInfo;
} // namespace registry

// The analysis block of this tick, or null.
const registry::AnalyzeInfo* ReadAnalysis();

// The analysis's reverse heading of the player; 0 above 21 or without the block.
float ReverseHeadingOf(std::uint32_t player);
// The heading from a to b; 0 when either is above 21.
float PlayerPairValue(std::uint32_t a, std::uint32_t b);
// The distance from a to b; 0 when either is above 21.
float PlayerPairDistance(std::uint32_t a, std::uint32_t b);
// The player's heading and distance in the goal table of the side's attack direction (heading + 180,
// wrapped); 0 above 21.
float DirectionalHeadingOf(std::uint32_t side, std::uint32_t player);
float DirectionalDistanceOf(std::uint32_t side, std::uint32_t player);
// 2 when the player is nearest his side's line 3, 1 when nearer line 2 than line 1, else 0.
std::uint32_t NearestLineOfPlayer(const ai::Context& context, std::uint32_t player);
// -1 when the ball's z is below the point's, else +1.
std::int32_t SideOfBallZ(const math::Vector3& point);
// The current ball keep's length when the holder is a player or the touch kind is 6 or 7; else the
// ticks since the current touch started.
std::int32_t TicksSinceBallContact(const registry::MatchInfo& info, const registry::RecordInfo& record,
                                   std::uint32_t holder);
// The same with the holder taken from the newest ball keep; 0 without the blocks.
std::int32_t TicksSinceContactOfHolder(const ai::Context& context);
// The ball block's status byte while the ball keeper is his side's goalkeeper on the pitch and the
// player is he (or none, above 21); otherwise 0.
std::uint8_t IsKeeperHolderFlag(const registry::RecordInfo& record, std::uint32_t player);
// Touch counts: every touch adds to both totals, kinds 1 to 3 to their counter, a flagged kind 3
// to the flagged counter.
struct TouchKindCounts
{
    std::uint32_t total = 0;
    std::uint32_t secondTotal = 0;
    std::uint32_t kinds[3] = {};
    std::uint32_t flagged = 0;
};
void CountTouchKinds(TouchKindCounts& counts, std::int32_t kind, bool flag);
// 11, 12, 13 turning one way by under 15, under 60 or more degrees; 8, 9, 10 the other way.
std::uint32_t TurnClassOf(std::uint32_t player, float heading);
// The player's side count in the high four bits, the other side's in the low four.
std::uint32_t PressureCounts(std::uint32_t player, std::uint32_t kind, float n);
// Own over opposing count; own x 100 when nobody opposes.
std::uint32_t PressureRatio(std::uint32_t player, std::uint32_t kind, float n);
// At most the maximum, at least the second count, and different from it unless equality is allowed.
bool IsLineCountBalanced(std::uint32_t ahead, std::uint32_t behind, std::uint32_t maximum, bool allowEqual);
void CopyPair(std::int32_t (&destination)[2], const std::int32_t (&source)[2]);

// The per-side settings match control keeps.
struct MatchSettings
{
    MatchSettings() { Reset(); }
    // The whole record zero, then the defaults.
    void Reset();
    // 0, 1 or 2; anything else stores 1.
    void SetSettingA(std::int32_t value) { settingA = value >= 0 && value <= 2 ? value : 1; }
    void SetSettingB(std::int32_t value) { settingB = value >= 0 && value <= 2 ? value : 1; }

    std::uint32_t firstWord = 0;
    std::int32_t fifty = 0;
    float twentyFour = 0.0f;
    float fiftyF = 0.0f;
    std::uint16_t shortA = 0;
    std::uint16_t shortB = 0;
    std::uint32_t wordC = 0;
    std::uint16_t shortD = 0;
    std::uint8_t byteE = 0;
    std::int32_t zerosA[2] = {};
    std::int32_t ones[5] = {};
    std::int32_t one = 0;
    float floatsA[2] = {};
    std::int32_t zerosB[2] = {};
    float floatsB[3] = {};
    std::int32_t zeroC = 0;
    std::uint32_t wordF = 0;
    std::int32_t zerosD[2] = {};
    std::uint16_t shortG = 0;
    std::int32_t settingA = 1;
    std::int32_t settingB = 1;

private:
    struct ZeroTag
    {
    };
    explicit MatchSettings(ZeroTag) {}
};
} // namespace match
