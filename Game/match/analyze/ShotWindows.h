#pragma once
// Where the ball holder could shoot and to whom he could pass: the parts of the goal mouth no
// defender covers (shot windows), the team-mates in his field of view with no opponent on the line
// (pass lanes), the contest value of two players for a loose ball, and the tests of a player against
// the penalty and goal areas and against facing the goal. Goals lie at x = +-L, posts at z = +-G; a
// side sign s of +1 or -1 picks the goal attacked. They read the analysis's distance tables and the
// context's players and keep no state but the shot-window record they fill.
#include "Game/match/analyze/Context.h"
#include "Game/match/analyze/DistanceTables.h"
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
struct PitchDimensions;
struct PlayerMove;
} // namespace registry

namespace analyze
{
// Up to two windows, the newest first: heading span from the shooter and the two points where the
// span meets the goal line.
struct ShotWindows
{
    // Count 0, every float 0.
    void Reset() { *this = ShotWindows(); }
    // A valid window becomes the new one, the new one the previous; the count rises to at most 2.
    bool Add(float x, float y, float z, float start, float end, const math::Vector3& first,
             const math::Vector3& second);
    // At least 2.5 degrees wide, and the shooter's z strictly between the points' z or the middle
    // heading less than 75 degrees from the goal direction (90, or 270 past 180).
    static bool IsValid(float x, float y, float z, float start, float end, const math::Vector3& first,
                        const math::Vector3& second);
    static float MiddleHeading(float start, float end);
    // One window spanning the two posts of the goal s attacks.
    bool IsWholeGoal(float s, const registry::PitchDimensions& d) const;

    std::uint8_t count = 0;
    float startHeading[2] = {};
    float endHeading[2] = {};
    math::Vector3 shooter;
    math::Vector3 startPoint[2];
    math::Vector3 endPoint[2];
};

// The shot analysis area of the analysis block.
struct ShotAnalysis
{
    struct SideRecord
    {
        std::int32_t kind = 6;
        std::uint32_t player = 255;
        std::int32_t values[6] = {};
    };
    struct PositionRecord
    {
        float values[20] = {};
    };
    struct PlayerValue
    {
        std::uint32_t player = 255;
        std::int32_t value = 0;
    };
    struct ModuleRecord
    {
        std::int32_t words[8] = {};
    };

    void Reset() { *this = ShotAnalysis(); }

    SideLists lists;
    std::uint16_t value = 0;
    SideRecord sides[2];
    PositionRecord positions[3];
    ShotWindows windows[2];
    ShotWindows extraWindows;
    PlayerValue pairs[2];
    ModuleRecord records[2];
};

// The first present player of the other side, by distance to the ball (lists), whose heading from
// the shooter lies within [from, to] (no wrap-around); 255 when none or for a side of 2 or more.
std::uint32_t FindBlockerInSector(float x, float z, const SideLists& lists, std::uint32_t side, float from, float to,
                                  const Context& context);
// The first player of the other side, by distance to the ball, whose x lies between the shooter's
// and point 1's (inclusive) and whose 1 m circle the line to point 1 or to point 2 meets; 255 none.
std::uint32_t FindBlockerOnLines(const math::Vector3& shooter, std::uint32_t side, const math::Vector3& point1,
                                 const math::Vector3& point2, const SideLists& lists, const Context& context);
// Where the heading from the shooter crosses the goal line x = s L; the shooter's own position when
// it does not, or without dimensions.
math::Vector3& GoalLinePoint(math::Vector3& out, const math::Vector3& shooter, float s, float heading,
                             const registry::PitchDimensions* d);
// Fills out with the windows the shooter of the side has on the goal s attacks.
void ComputeShotWindows(ShotWindows& out, const math::Vector3& shooter, std::uint32_t side, float s,
                        const Context& context, const registry::PitchDimensions* d, const SideLists& lists);
// The opponents (the side given) on the line from the passer to the receiver; 0 for a bad index,
// the same player twice or receivers closer than 1 m.
std::uint32_t PassLaneBlockers(std::uint32_t passer, const math::Vector3& passerPosition, std::uint32_t receiver,
                               std::uint32_t side, const Context& context, const DistanceTables* tables);
struct OpenReceivers
{
    std::uint32_t passer = 255;
    // Bit j for slot j of the side.
    std::uint32_t mask = 0;
};
// The passer's team-mates in his field of view (within 120 degrees of his heading), with an ability
// 0 of at least 50 and no player of either side on the lane.
OpenReceivers OpenPassReceivers(std::uint32_t passer, const math::Vector3& passerPosition, std::uint32_t side,
                                const Context& context, const DistanceTables* tables);
// The contest value of two players for a ball; who wins is the players' own decision.
float ContestValue(const Context& context, std::uint32_t a, std::uint32_t b);
// Bit j for each candidate slot j of the player's side whose position lies in the zone (the
// detailed zone of the pitch for the side's attack direction); 0 for a missing argument.
std::uint32_t PlayersInZone(std::uint32_t player, std::int32_t zone, std::uint32_t candidates,
                            const registry::PitchDimensions* d, const Context& context, const ai::Context* side);

bool InPenaltyDepth(const registry::PlayerMove& player, float s, const registry::PitchDimensions& d);
bool InPenaltyWidth(const registry::PlayerMove& player, const registry::PitchDimensions& d);
bool InGoalAreaDepth(const registry::PlayerMove& player, float s, const registry::PitchDimensions& d);
bool InGoalAreaWidth(const registry::PlayerMove& player, const registry::PitchDimensions& d);
// Heading less than 60 degrees from the goal direction (90, or 270 for s = -1).
bool FacesGoal(const registry::PlayerMove& player, float s);
// More than 120 degrees from it.
bool FacesAway(const registry::PlayerMove& player, float s);

// (a - b) as a byte; signed b < a; signed a < b.
std::uint8_t ByteDifference(std::uint8_t a, std::uint8_t b);
bool ByteGreater(std::uint8_t a, std::uint8_t b);
bool ByteLess(std::uint8_t a, std::uint8_t b);
} // namespace analyze
} // namespace match
