#pragma once
// What the match core needs of the sound system and the commentary, and no more: the match sound
// manager's readiness, its start, the listener's camera, the sound system's match listener and cue
// playback. Sound is not built: the manager is ready at once, there is no listener to register
// (null), and cues and camera positions go nowhere (said once in the log). This moves to the sound
// system, under the same names, when it is written.
#include "Game/match/math/MatchMath.h"
#include "vorta/game/dispatcher/Listener.h"

#include <cstdint>

namespace sound
{
void PlayCue(const char* cue, const void* target, float a, float b, float c, std::uint32_t d);

namespace app
{
class MatchManager
{
public:
    static MatchManager& Instance();
    // Advances the readiness machine (prepare, commentary ready, ready); true when ready.
    bool Prepare();
    bool IsReady() const { return true; }
    void StartMatchSound();
};

void SetListenerCamera(const math::Vector3& position, const math::Vector3& target);
// The sound system's listener of category "anime_end", or null.
vorta::game::Listener* CreateExecListener();
} // namespace app
} // namespace sound
