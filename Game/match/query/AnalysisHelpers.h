#pragma once
// Small helpers with which the team AI and the player AI read the analysis together with the
// blocks: pair headings and distances, the headings and distances towards the goals, a player's
// nearest team line, how long since the ball was touched, how a player has to turn, and the pressure
// of both sides around a player. Also the per-side match settings record.
#include "Game/match/math/MatchMath.h"

#include <cstdint>

namespace constant
{
struct SelectorVisionBase;
struct SetplayGuideCommonBase;
struct SetplayGuideKickBase;
} // namespace constant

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

// The current touch kind; a loose ball (5) that has slowed down, or rolls towards the attacked
// goal too slowly to arrive in time, counts as 13.
std::int32_t ClassifyCurrentTouch(const ai::Context& context);
// The analysis's pair-table value of the player for (side, slot): the player's first entry for a
// side above 1 or a slot above 10, player 0's table above 21.
std::uint32_t PairTableValue(const ai::Context& context, std::uint32_t side, std::uint32_t player, std::uint32_t slot);
// The distance from the player to his paired player of the side: 0 when the player is above 21,
// -1 when the paired player is.
float DistanceToPairedPlayer(const ai::Context& context, std::uint32_t side, std::uint32_t player);
// An active predicted event not withdrawn (flag 0x10) and, for a non-zero kind, of that kind.
bool IsAnalysisEventActive(const ai::Context& context, std::uint32_t kind);
// The seconds until the predicted event; false without one or once its tick is past.
bool SecondsUntilAnalysisEvent(const ai::Context& context, float& seconds);
// The ground distance from the predicted event's point to the ball; false without an event.
bool BallDistanceToAnalysisEvent(const ai::Context& context, float& distance);
// The analysis's two in-play flags; false whenever the ball is not in play.
bool AnalysisFlagInPlay(const ai::Context& context);
bool AnalysisFlag2InPlay(const ai::Context& context);

// How many of the side may do the action at once. Kinds 26 and 38: whether the side's group 1 counts
// more than one; the run kinds 27 to 31 and 49: the limit record's row for the kind at the column of
// the group's count (one more with the flag while it is below 3); any other kind 1. Without a limit
// record the run kinds allow nobody.
std::uint32_t ActionLimit(const ::constant::SelectorVisionBase* limits, std::uint32_t side, std::uint32_t kind, bool flag);
// Whether the side's active players doing the action already reach its limit (the selector-vision
// constants; the flag is the holder's play style 6 for his group).
bool EnoughDoingAction(const ai::Context& context, std::uint32_t side, std::uint32_t kind);

// The side in possession (side 1 unless side 0 has it) counted against the analysis's line: ahead,
// its holder and the players beyond the line less 5 m or beyond the first ordered player short
// of the line less 1.5 m; behind, the players with a position group not beyond the line plus
// 1.5 m. Each counted slot sets its bit in the mask.
void CountAheadOfLine(const ai::Context& context, std::uint32_t& count, std::uint32_t& mask);
void CountBehindLine(const ai::Context& context, std::uint32_t& count, std::uint32_t& mask);
// The slot's current action is 32, or it is 0 or 1 with one of its analysis markers set.
bool HasOrderMarker(const ai::Context& context, std::uint32_t player);
// The constant set of the current restart's set-play guide: 11 a corner, 12 to 14 a free kick far,
// middling or near the attacked goal (by the common set's limits), 15 a goal kick when the common
// set selects it, 13 otherwise.
std::int32_t SetPieceParameterSet(const ::constant::SetplayGuideCommonBase* common);
// Loads the current restart's set-play guide constants (corner, free kick by distance, goal kick)
// into the record; false, the record left zero, while they are not loaded.
bool LoadSetPieceParameters(::constant::SetplayGuideKickBase& out);
// Each slot's target: the order's point for an ordered move, else its base point drawn towards
// its reference point by the blend rate.
void BlendSlotTargets(ai::Context& context, std::uint32_t side);

// The passing lessons' own target record: a leading list of eight {target, value} entries framed
// by words, and a second list of ten targets (-1 none).
struct PassTargets
{
    struct Entry
    {
        std::int32_t target = -1;
        std::int32_t value = 0;
    };
    std::int32_t first = 0;
    std::int32_t current = -1;
    std::int32_t third = 0;
    Entry entries[8];
    std::int32_t last = -1;
    std::int32_t second[10] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
};
// The first list: 0, -1, 0, eight {-1, 0}, -1.
void ResetPassTargetsA(PassTargets& record);
// The second list: ten -1.
void ResetPassTargetsB(PassTargets& record);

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
