#pragma once
// Where players are relative to a point, a heading or the ball, for team concepts, action
// selectors, the player AI, off-ball movement and the animation: counts in cones, rings and boxes,
// nearest players in a sector, where the ball reaches a distance, whether its path crosses the
// goal mouth. Everything is on the ground plane; a sector test compares the absolute difference
// of two headings, folded into [0, 180], with half the sector width. Predicted positions after f
// frames are position + move vector x f, the move vector read with the shared minimum move length.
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
struct MatchInfo;
struct PitchDimensions;
struct PlayerInfo;
struct PlayerMove;
struct TeamAIInfo;
} // namespace registry

float HeadingToPoint(std::uint32_t player, const math::Vector3& point);
float DistanceToPoint(std::uint32_t player, const math::Vector3& point);
// inner^2 < d^2 < outer^2 and within half the width of the heading.
bool IsInSector(const math::Vector3& point, const math::Vector3& origin, float heading, float width, float outer,
                float inner);
bool IsPlayerInSector(std::uint32_t player, const math::Vector3& origin, float heading, float width, float outer,
                      float inner);
bool IsPlayerInSectorBy(std::uint32_t player, const math::Vector3& origin, const float& heading, const float& width,
                        float outer, float inner);
// (body height / 180) times the reach of the kind (0.3 .. 2.36; 0.33 for unknown kinds).
float ReachHeight(const registry::PlayerInfo& info, std::int32_t kind);

std::uint32_t CountSideInBox(const math::Vector3& point, float heading, float length, float halfWidth,
                             std::uint32_t side);
std::uint32_t CountOpponentsNearPredicted(std::uint32_t player, float radius, float frames);
std::uint32_t CountSideNearPredicted(const math::Vector3& point, std::uint32_t side, float radius, float frames);
// Side 0, 1 or 2 for both; keepers (slot role 0) are skipped unless included.
std::uint32_t CountInSector(std::uint32_t side, const math::Vector3& point, float heading, float width, float outer,
                            float inner, bool includeKeepers);
std::uint32_t CountInSectorWrapped(std::uint32_t side, const math::Vector3& point, float heading, float width,
                                   float outer, float inner, bool includeKeepers);
std::uint32_t CountMatesInSectorPredicted(std::uint32_t player, float heading, float width, float radius, float frames,
                                          bool includeKeepers);
std::uint32_t CountMatesInSectorPredictedWrapped(std::uint32_t player, float heading, float width, float radius,
                                                 float frames, bool includeKeepers);
std::uint32_t CountOpponentsInRing(std::uint32_t player, float heading, float width, float outer, float frames,
                                   bool includeKeepers, float inner);
std::uint32_t CountOpponentsInRingWrapped(std::uint32_t player, float heading, float width, float outer, float frames,
                                          bool includeKeepers, float inner);
// The nearest of the side in the sector; 255 when none.
std::uint32_t FindNearestInSector(std::uint32_t side, const math::Vector3& point, float heading, float width,
                                  float inner, float outer);
std::uint32_t FindNearestInSectorFrom0(std::uint32_t side, const math::Vector3& point, float heading, float width,
                                       float outer);
std::uint32_t FindNearestInSectorWrapped(std::uint32_t side, const math::Vector3& point, float heading, float width,
                                         float inner, float outer);
std::uint32_t FindNearestInSectorWrapped2(std::uint32_t side, const math::Vector3& point, float heading, float width,
                                          float outer);
std::uint32_t CountSideInRect(float x1, float z1, float x2, float z2, std::uint32_t side, std::uint32_t excluded);
std::uint32_t CountSideInCenteredRect(const math::Vector3& point, float sizeX, float sizeZ, std::uint32_t side);
// The rank-th nearest of the side (absent players 10000 away); side > 1 or rank > 10 read the
// first entry of the lists.
std::uint32_t NthNearestOfSide(std::uint32_t side, float x, float z, std::uint32_t rank);
std::uint32_t NthNearestOfSideTo(std::uint32_t side, const math::Vector3& point, std::uint32_t rank);
// The distance along the heading to the edge of the pitch; -1 when there is none.
float DistanceToPitchEdge(const math::Vector3& point, float heading);
// Whether the path from the near point to the far point crosses the goal line inside the frame.
bool CrossesGoalMouth(const math::Vector3& far, const math::Vector3& near, const registry::PitchDimensions& frame);
bool HasPlayerInReverseCone(const ai::Context& context, std::uint32_t player, float angle, bool keepHolder,
                            float heightLimit, bool skipDodging);
std::uint32_t HolderKeepsBall(const ai::Context& context, std::uint32_t player);
std::uint32_t FindKickingPlayer(const ai::Context& context, std::uint32_t player);
bool CanAnyoneReachBall(const ai::Context& context, std::uint32_t player, std::int32_t step, bool keepHolder);
// 1 when the point is in the side's own half or covered by the opposing defence; 0 when it is
// behind that defence or there is none.
std::uint32_t IsPointCoveredByDefence(float x, float z, std::uint32_t side);
std::uint32_t IsPointCoveredByDefenceIn(const registry::PitchDimensions& dimensions,
                                        const registry::TeamAIInfo* const (&teams)[2],
                                        const registry::PlayerMove* const (&moves)[22], const registry::MatchInfo& info,
                                        float x, float z, std::uint32_t side);
} // namespace match
