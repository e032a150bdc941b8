#pragma once
// The "other" row's stage: registers the initial listener and the pad watch with the game loop and
// waits for the first-boot sequence to finish.
#include "vorta/game/dispatcher/Listener.h"

#include <cstdint>

namespace main
{
namespace other
{
class ListenerInit;
}

// Main thread, once per frame until true. Without a game loop to take the initial listener there
// is nothing to wait for: the stage then says so in the log and finishes.
bool OtherStage();
// The registered initial listener (null before the stage adds it and after it removes it).
other::ListenerInit* GetInitListener();
// Asks the initial listener to stop; false when there is none.
bool RequestInitListenerStop();
// Hands over the pad-watch job for removal (null when there is none) and forgets it.
vorta::game::Job* TakePadWatchJob();
std::int32_t GetOtherStageCounter();
// Forgets the stage's counter and members (they belong to the dispatcher).
void ResetOtherStage();
} // namespace main
