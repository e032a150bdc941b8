#pragma once
// The framework's own members of the game loop as the spine registers them: the system jobs of
// the "START" and "LAST" phases, the movie job, the boot-time listeners of the "other" row and the
// quit listener. Creation answers null only when heap 10 has no room.
#include "vorta/game/dispatcher/Listener.h"

namespace main
{
namespace members
{
vorta::game::Job* CreateJobSystemStart();
vorta::game::Job* CreateJobSystemEnd();
vorta::game::Job* CreateMovieJob(bool muted);

// The "other" row's stage: first-boot and pad-watch registration.
bool OtherStage();
// Asks the boot-time initial listener to stop; false when there is none.
bool RequestInitListenerStop();
// Hands over the pad-watch job for removal from "LAST" (null when there is none); forgets it.
vorta::game::Job* TakePadWatchJob();

vorta::game::Listener* CreateQuitListener();
// True once the quit listener has finished, and also when no game thread runs to finish it.
bool HasQuitListenerFinished(const vorta::game::Listener* listener);
} // namespace members
} // namespace main
