#include "Game/seam/MatchCoreParts.h"

#include "Game/seam/SeamNotice.h"

#include <atomic>
#include <new>

namespace match
{
namespace
{
std::atomic<bool> g_cursorNoticed{false};
std::atomic<bool> g_emotionNoticed{false};
std::atomic<bool> g_netNoticed{false};
} // namespace

CursorManager::CursorManager()
{
    game_seam::NoticeOnce(g_cursorNoticed, "match", "the cursor manager is not built; cursors keep their set-up players");
}

void CursorManager::Tick(registry::PointerRefSet&, registry::TeamAIInfo*, registry::TeamAIInfo*, registry::CursorInfo*)
{
}

TeamEmotion::TeamEmotion(std::uint32_t, bool)
{
    game_seam::NoticeOnce(g_emotionNoticed, "match", "the team-emotion model is not built; the emotion values stay as set");
}

void TeamEmotion::Update(std::int32_t (&)[4], registry::PointerRefSet&) {}

GoalNet* GoalNet::Create(std::uint32_t side, const registry::FieldInfo*)
{
    game_seam::NoticeOnce(g_netNoticed, "match", "the goal-net film is not built; the nets do not move");
    GoalNet* net = new (std::nothrow) GoalNet();
    if (net != nullptr)
        net->m_side = side;
    return net;
}

void GoalNet::Destroy(GoalNet* net)
{
    delete net;
}

bool GoalNet::TestBall(math::Vector3&, math::Vector3&, std::uint32_t)
{
    return false;
}

void GoalNet::Push(const math::Vector3&, float, std::uint32_t) {}
void GoalNet::Relax() {}
} // namespace match
