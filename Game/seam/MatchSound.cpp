#include "Game/seam/MatchSound.h"

#include "Game/seam/SeamNotice.h"

#include <atomic>

namespace sound
{
namespace
{
std::atomic<bool> g_noticed{false};
void Notice()
{
    game_seam::NoticeOnce(g_noticed, "sound", "match sound is not built; the match plays silently");
}
} // namespace

void PlayCue(const char*, const void*, float, float, float, std::uint32_t)
{
    Notice();
}

namespace app
{
MatchManager& MatchManager::Instance()
{
    static MatchManager manager;
    return manager;
}

bool MatchManager::Prepare()
{
    Notice();
    return true;
}

void MatchManager::StartMatchSound()
{
    Notice();
}

void SetListenerCamera(const math::Vector3&, const math::Vector3&) {}

vorta::game::Listener* CreateExecListener()
{
    Notice();
    return nullptr;
}
} // namespace app
} // namespace sound
