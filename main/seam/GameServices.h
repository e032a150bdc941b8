#pragma once
// What the spine needs of the game services, and no more: the online access level and the
// services' steps below; the data root and file requests are the game library's part of this seam
// (Game/seam/GameServices.h). This moves to the game services, under the same names, when they are
// written.
#include "Game/seam/GameServices.h"

#include <cstdint>
#include <string>
#include <vector>

namespace sys
{
void SetOnlineAccessLevel(std::int32_t level);
std::int32_t GetOnlineAccessLevel();

// ---- What the spine needs of the game services ----------------------------------------------
// The services themselves are not built: their start says so once in the log; the data binder
// has no archives to bind and is always idle; the version information is ready at once; the file
// threads and the save-data manager are never busy; the spine's listeners do not exist (null).
void StartServices();
void EndServices();
// The file threads' bookkeeping, then the event, system, user and save-data managers' updates.
void FrameStep();
void SetDownloadFolder(const char* path);
// Data binder: the language archive survey with the base archive, the second binding step, the
// game's remaining archives, and whether it has finished what it was asked.
void BinderBindBase();
void BinderSecondStep();
void BinderBindRemaining();
bool IsBinderIdle();
bool UpdateVersionInfo();
bool StepRegistration();
void StartSaveData();
bool IsSaveDataBusy();
void EndSaveData();
// The game's language from the user's locale, then the two language setters (without forcing).
void SetLocaleLanguage(std::int32_t language);
std::int32_t GetLocaleLanguage();
// Asks both file threads to stop; with `wait`, until neither is busy.
void FileThreadsStop(bool wait);
// Milliseconds the main frame sleeps before presenting; 0 for none.
void SetFrameSleep(std::int32_t milliseconds);
std::int32_t GetFrameSleep();
void SetMovieManagerEnabled(bool enabled);
} // namespace sys

namespace vorta::game
{
class Listener;
}

namespace sys
{
// The game services' task manager ("system_task") and reset listener ("basic"), or null.
vorta::game::Listener* CreateTaskManager();
vorta::game::Listener* CreateResetListener();
} // namespace sys
