#pragma once
// What the boot listeners, the system jobs and the pad watch need of neighbours that have no seam
// of their own for it yet: the menu system's start-up and end steps and layout files, the screen
// flow's state factories and menu hooks, the online system, live data, the render command layer's
// tick steps, the match drawing's rig and light end step, the team database holder, and pad
// vibration. None of these is built: each group says once in the log that it is not,
// steps that wait for a subsystem report done at once (there is nothing to wait for), creations
// make nothing. The database holder is the exception: it reads the files it is
// asked for from the data root and hands them to their readers. These move to their subsystems
// when those are written. The game input manager's tick and pad queries are real (InputTick.h).
#include "main/input/InputTick.h"
#include "vorta/game/dispatcher/Context.h"

#include <cstdint>
#include <vector>

namespace sys
{
class TaskUnit;
}
namespace tmpdb
{
class Holder;
}

namespace menusystem
{
void Start(const vorta::game::Context& context, std::uint32_t bits);
void End();
bool BootStep();
bool IsGroupLoaded(std::int32_t group);
bool SecondBootStep();
void FinishSecondBootStep();
bool SoundBanksStep();
void FinishSoundBanksStep();
bool FinalStep();
// Starts loading a menu file on the first call; true once it is in.
bool LoadLayout(const char* path);
void DropLayout(const char* path);
// The flow engine's two menu hooks.
bool QueryScreen(const char* name);
void SwitchPlate(std::int32_t plate);
} // namespace menusystem

namespace flow
{
// A flow state factory: the new state's unit under the parent from a name or path and a flag.
using StateFactory = sys::TaskUnit* (*)(sys::TaskUnit* parent, const char* text, std::int32_t flag);
void RegisterStateFactory(const char* type, StateFactory factory);
// Removing an unknown name does nothing.
void UnregisterStateFactory(const char* type);
bool HasStateFactory(const char* type);
void SetScreenQuery(bool (*query)(const char*));
void SetPlateSwitch(void (*plateSwitch)(std::int32_t));
} // namespace flow

namespace onlinesystem
{
bool CreateParameter();
void EndParameter();
void BindWindow(std::uint32_t window);
// Created on heap 29; the task unit to attach under task root 0, or null.
sys::TaskUnit* CreateManager();
bool HasManager();
void StopManager();
bool CreatePtwManager();
void EndServices();
} // namespace onlinesystem

namespace livedata
{
bool CreateLiveDataManager();
void EndLiveDataManager();
} // namespace livedata

namespace renderer
{
// The render command layer's start-of-tick and end-of-tick steps (game thread).
void StartTick();
void EndTick();
} // namespace renderer

namespace draw
{
void CreateSharedRig();
void LightEndStep();
} // namespace draw

namespace tmpdb
{
using FileReader = void (*)(Holder* holder, const void* data, std::uint64_t size);
using TableCallback = void (*)(Holder* holder);
// Creates the holder and its (empty) database once.
void CreateHolder();
Holder* GetHolder();
// Adds a function the holder calls with itself after each database build. No build runs here (the
// database core is not there), so the functions are kept and never called. Ignored without a holder.
void SetTableCallback(TableCallback callback);
// The functions kept, in the order given.
std::vector<TableCallback> GetTableCallbacks();
// Reads the whole file from the data root and hands it to the reader; false when it cannot be
// read (the reader is then not called). Without a holder nothing is read.
bool LoadFile(const char* path, std::uint32_t heapId, FileReader reader);
void InitStringTable();
// True once the holder exists (the database core that would build more is not there).
bool IsHolderReady();
void EndHolder();

namespace query
{
// The two database passes run after each build: the set-piece role of every team, then every
// team's automatic line-up. The database queries are not built: with no squads there is nothing to
// choose, and the first call says so once.
void AssignSecondRoleForAllTeams(Holder* holder);
void AutoSelectAllTeams(Holder* holder);
} // namespace query
} // namespace tmpdb

namespace input
{
// Stores strength and duration for the pad's next vibration.
void SetPadVibration(std::uint32_t pad, float strength, float seconds);
} // namespace input
