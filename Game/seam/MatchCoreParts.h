#pragma once
// What this part of the match core needs of the match core's other parts that are not built yet,
// and no more: the cursor manager, the team-emotion model and the goal-net pair. The cursor
// manager assigns no cursor (the cursors stay as the match set them up), the team emotion does not
// change its four values, and a goal net is never touched by the ball. This moves to those parts,
// under the same names, when they are written.
#include "Game/match/math/MatchMath.h"
#include "Game/match/registry/RefTable.h"

#include <cstdint>

namespace match
{
class CursorManager
{
public:
    CursorManager();
    void Tick(registry::PointerRefSet& blocks, registry::TeamAIInfo* home, registry::TeamAIInfo* away,
              registry::CursorInfo* cursors);
};

class TeamEmotion
{
public:
    // The model's configuration and whether it reads its binary data (else its XML).
    TeamEmotion(std::uint32_t configuration, bool binaryData);
    // The four team-emotion values in and out.
    void Update(std::int32_t (&values)[4], registry::PointerRefSet& blocks);
};

// One goal's net pair (inner and outer sheets), sized from the goal.
class GoalNet
{
public:
    // Null when out of memory.
    static GoalNet* Create(std::uint32_t side, const registry::FieldInfo* field);
    static void Destroy(GoalNet* net);
    // True when the ball touches the net; the position and velocity are then corrected.
    bool TestBall(math::Vector3& position, math::Vector3& velocity, std::uint32_t goalState);
    void Push(const math::Vector3& point, float radius, std::uint32_t contactKind);
    void Relax();
    std::uint32_t GetSide() const { return m_side; }

private:
    std::uint32_t m_side = 0;
};
} // namespace match
