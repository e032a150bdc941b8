#pragma once
// Every call the boot listeners, system jobs and pad watch make outside themselves, behind one
// table, so the sequences can be checked step by step. The default answers through the
// neighbouring subsystems; a test installs its own.
#include "vorta/game/dispatcher/Context.h"

#include <cstdint>

namespace sys
{
class TaskUnit;
}
namespace tmpdb
{
class Holder;
}

namespace main
{
namespace boot
{
class Neighbours
{
public:
    virtual ~Neighbours() = default;

    // System jobs and the movie job.
    virtual void HidTick();
    virtual void RenderStartTick();
    virtual void EntityEndTick();
    virtual void RenderEndTick();
    virtual bool CreateMovieManager();
    virtual void MuteMovieManager();
    virtual void UpdateMovieManager();
    virtual void DestroyMovieManager();

    // Flow factories, menu hooks, task roots and the menu system.
    virtual void RegisterStateFactory(const char* type);
    virtual void UnregisterStateFactory(const char* type);
    virtual void SetMenuHooks();
    virtual void SetLayerRoot(std::int32_t index, sys::TaskUnit* unit);
    virtual sys::TaskUnit* GetLayerRoot(std::int32_t index);
    virtual bool HasPendingTaskWork();
    virtual void StartMenuSystem(const vorta::game::Context& context);
    virtual bool MenuBootStep();
    virtual bool LoadLayout(const char* path);
    virtual void DropLayout(const char* path);
    virtual void StartTitleLicenseManager();
    virtual bool IsMenuGroupLoaded(std::int32_t group);
    virtual bool MenuSecondBootStep();
    virtual void FinishMenuSecondBootStep();
    virtual bool MenuSoundBanksStep();
    virtual void FinishMenuSoundBanksStep();
    virtual void EndMenuSystem();
    virtual bool MenuFinalStep();

    // Parameter records and managers.
    virtual void CreateOnlineSystemParameter();
    virtual void CreateOnlineModeParameter();
    virtual void CreateProcessManager();
    virtual void CreateSaveSystemBaseManager();
    virtual void EndOnlineModeParameter();
    virtual void EndOnlineSystemParameter();
    virtual void EndProcessManager();
    virtual void EndSaveSystemBaseManager();

    // The team database holder and its files.
    virtual void CreateDatabaseHolder();
    // The functions the holder calls with itself after each database build.
    using TableCallback = void (*)(tmpdb::Holder* holder);
    virtual void SetDatabaseTableCallback(TableCallback callback);
    using FileReader = void (*)(tmpdb::Holder* holder, const void* data, std::uint64_t size);
    virtual void LoadDatabaseFile(const char* path, std::uint32_t heapId, FileReader reader);
    virtual void InitDatabaseStrings();
    virtual bool IsDatabaseBuilt();
    virtual void EndDatabaseHolder();

    // Service tasks.
    virtual void CreateLiveDataManager();
    virtual void EndLiveDataManager();
    virtual void BindOnlineWindow();
    virtual void CreateOnlineSystemManager();
    virtual bool HasOnlineSystemManager();
    virtual void StopOnlineSystemManager();
    virtual void CreateAvatarDownloadTask();
    virtual void CreateAchievementManager();
    virtual void CreatePtwManager();
    virtual void CreateSharedRig();
    virtual void EndOnlineServices();
    virtual void DrawLightEndStep();
    virtual void GameQuitStep();

    // Pads of the game input manager.
    virtual bool PadExists(std::uint32_t pad);
    virtual bool IsPadConnected(std::uint32_t pad);
    virtual void SetPadVibration(std::uint32_t pad, float strength, float seconds);
};

// The table in use.
Neighbours& GetNeighbours();
// Installs a table (null: the default again). The caller keeps it alive while it is installed.
void SetNeighbours(Neighbours* neighbours);
} // namespace boot
} // namespace main
