#pragma once
// A recording table of neighbours, and a started game loop with the game's category table whose
// ticks the tests drive themselves.
#include "main/boot/Neighbours.h"
#include "main/boot/OtherListeners.h"
#include "main/boot/OtherStage.h"
#include "main/seam/BootNeighbours.h"
#include "main/seam/GameServiceTasks.h"
#include "main/spine/Rows.h"
#include "vorta/game/dispatcher/GameCategories.h"
#include "vorta/game/util/Game.h"
#include "vorta/system/heap/GroupAllocator.h"
#include "vorta/system/heap/Heap.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace boot_test
{
namespace vg = vorta::game;

// Records every call by name (with its argument). A query answers false for as many calls as
// `refusals` holds under its recorded text, true after.
class Recorder : public main::boot::Neighbours
{
public:
    std::vector<std::string> Calls()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_calls;
    }
    void Clear()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_calls.clear();
    }
    void Refuse(const std::string& call, int times)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_refusals[call] = times;
    }

    bool pendingTaskWork = false;
    bool onlineManager = true;
    bool padExists[4] = {};
    bool padConnected[4] = {};
    struct Vibration
    {
        std::uint32_t pad;
        float strength;
        float seconds;
    };
    std::vector<Vibration> vibrations;

    void HidTick() override { Record("HidTick"); }
    void RenderStartTick() override { Record("RenderStartTick"); }
    void EntityEndTick() override { Record("EntityEndTick"); }
    void RenderEndTick() override { Record("RenderEndTick"); }
    bool CreateMovieManager() override { return Query("CreateMovieManager"); }
    void MuteMovieManager() override { Record("MuteMovieManager"); }
    void UpdateMovieManager() override { Record("UpdateMovieManager"); }
    void DestroyMovieManager() override { Record("DestroyMovieManager"); }

    void RegisterStateFactory(const char* type) override
    {
        Record(std::string("RegisterStateFactory ") + type);
    }
    void UnregisterStateFactory(const char* type) override
    {
        Record(std::string("UnregisterStateFactory ") + type);
    }
    void SetMenuHooks() override { Record("SetMenuHooks"); }
    // The task roots are real: the quit sequence ends them.
    void SetLayerRoot(std::int32_t index, sys::TaskUnit* unit) override
    {
        Record("SetLayerRoot " + std::to_string(index) + " " + (unit != nullptr ? unit->GetName() : "-"));
        Neighbours::SetLayerRoot(index, unit);
    }
    bool HasPendingTaskWork() override { return pendingTaskWork; }
    void StartMenuSystem(const vg::Context&) override { Record("StartMenuSystem"); }
    bool MenuBootStep() override { return Query("MenuBootStep"); }
    bool LoadLayout(const char* path) override { return Query(std::string("LoadLayout ") + path); }
    void DropLayout(const char* path) override { Record(std::string("DropLayout ") + path); }
    void StartTitleLicenseManager() override { Record("StartTitleLicenseManager"); }
    bool IsMenuGroupLoaded(std::int32_t group) override
    {
        return Query("IsMenuGroupLoaded " + std::to_string(group));
    }
    bool MenuSecondBootStep() override { return Query("MenuSecondBootStep"); }
    void FinishMenuSecondBootStep() override { Record("FinishMenuSecondBootStep"); }
    bool MenuSoundBanksStep() override { return Query("MenuSoundBanksStep"); }
    void FinishMenuSoundBanksStep() override { Record("FinishMenuSoundBanksStep"); }
    void EndMenuSystem() override { Record("EndMenuSystem"); }
    bool MenuFinalStep() override { return Query("MenuFinalStep"); }

    void CreateOnlineSystemParameter() override { Record("CreateOnlineSystemParameter"); }
    void CreateOnlineModeParameter() override { Record("CreateOnlineModeParameter"); }
    void CreateProcessManager() override { Record("CreateProcessManager"); }
    void CreateSaveSystemBaseManager() override { Record("CreateSaveSystemBaseManager"); }
    void EndOnlineModeParameter() override { Record("EndOnlineModeParameter"); }
    void EndOnlineSystemParameter() override { Record("EndOnlineSystemParameter"); }
    void EndProcessManager() override { Record("EndProcessManager"); }
    void EndSaveSystemBaseManager() override { Record("EndSaveSystemBaseManager"); }

    void CreateDatabaseHolder() override { Record("CreateDatabaseHolder"); }
    void SetDatabaseTableCallback(TableCallback callback) override
    {
        Record(callback == tmpdb::query::AssignSecondRoleForAllTeams ? "SetDatabaseTableCallback roles"
               : callback == tmpdb::query::AutoSelectAllTeams        ? "SetDatabaseTableCallback line-ups"
                                                                      : "SetDatabaseTableCallback other");
    }
    void LoadDatabaseFile(const char* path, std::uint32_t heapId, FileReader reader) override
    {
        Record(std::string("LoadDatabaseFile ") + path + " " + std::to_string(heapId) +
               (reader != nullptr ? "" : " no reader"));
    }
    void InitDatabaseStrings() override { Record("InitDatabaseStrings"); }
    bool IsDatabaseBuilt() override { return Query("IsDatabaseBuilt"); }
    void EndDatabaseHolder() override { Record("EndDatabaseHolder"); }

    void CreateLiveDataManager() override { Record("CreateLiveDataManager"); }
    void EndLiveDataManager() override { Record("EndLiveDataManager"); }
    void BindOnlineWindow() override { Record("BindOnlineWindow"); }
    void CreateOnlineSystemManager() override { Record("CreateOnlineSystemManager"); }
    bool HasOnlineSystemManager() override { return onlineManager; }
    void StopOnlineSystemManager() override { Record("StopOnlineSystemManager"); }
    void CreateAvatarDownloadTask() override { Record("CreateAvatarDownloadTask"); }
    void CreateAchievementManager() override { Record("CreateAchievementManager"); }
    void CreatePtwManager() override { Record("CreatePtwManager"); }
    void CreateSharedRig() override { Record("CreateSharedRig"); }
    void EndOnlineServices() override { Record("EndOnlineServices"); }
    void DrawLightEndStep() override { Record("DrawLightEndStep"); }
    void GameQuitStep() override { Record("GameQuitStep"); }

    bool PadExists(std::uint32_t pad) override { return pad < 4 && padExists[pad]; }
    bool IsPadConnected(std::uint32_t pad) override { return pad < 4 && padConnected[pad]; }
    void SetPadVibration(std::uint32_t pad, float strength, float seconds) override
    {
        vibrations.push_back({pad, strength, seconds});
    }

private:
    void Record(const std::string& call)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_calls.push_back(call);
    }
    bool Query(const std::string& call)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_calls.push_back(call);
        int& refusals = m_refusals[call];
        if (refusals > 0)
        {
            --refusals;
            return false;
        }
        return true;
    }

    std::mutex m_lock;
    std::vector<std::string> m_calls;
    std::map<std::string, int> m_refusals;
};

// The boot listeners' heap and state, the recorder installed, and a game object with the game's
// categories.
class BootFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (vorta::heap::GetHeapSlot(vorta::heap::HeapId{10}) == nullptr)
            vorta::heap::SetHeap(vorta::heap::HeapId{10},
                                 vorta::heap::GetGroupAllocator(vorta::heap::kDefaultHeap));
        main::ResetBootListenerState();
        main::ResetOtherStage();
        main::boot::SetNeighbours(&recorder);
        ASSERT_EQ(vg::Initialize(), vorta::result::kOk);
        vg::util::CreateRecord record;
        record.settings.workerCount = 2;
        record.settings.flags = vg::DispatcherSettings::kWorkerCountGiven;
        game = vg::util::CreateGame(record);
        ASSERT_NE(game, nullptr);
        ASSERT_EQ(game->SetupCategories(vorta::game::BuildGameCategoryRows()), vorta::result::kOk);
        dispatcher = game->GetDispatcher();
        ASSERT_NE(dispatcher, nullptr);
    }
    void TearDown() override
    {
        vg::util::DestroyGame();
        EXPECT_EQ(vg::Finalize(), vorta::result::kOk);
        for (std::int32_t root = 0; root < sys::TaskManager::kLayerCount; ++root)
            sys::TaskManager::GetInstance().SetLayerRoot(root, nullptr);
        main::boot::SetNeighbours(nullptr);
        main::ResetBootListenerState();
        main::ResetOtherStage();
    }
    void Tick(int count = 1)
    {
        for (int i = 0; i < count; ++i)
            game->Tick(nullptr, 0);
    }

    Recorder recorder;
    vg::util::Game* game = nullptr;
    vg::Dispatcher* dispatcher = nullptr;
};

// A listener that keeps the kinds of the messages it receives (the per-tick update aside).
class Probe final : public vg::Listener
{
public:
    explicit Probe(std::vector<std::uint32_t>* kinds) : m_kinds(kinds) {}
    std::int32_t Execute(const vg::Context&, const vg::MessageRecord& message) override
    {
        if (message.kind != vg::kMessageTick)
            m_kinds->push_back(message.kind);
        return 0;
    }

private:
    std::vector<std::uint32_t>* m_kinds;
};

inline vg::MessageRecord TickMessage()
{
    return vg::MessageRecord{vg::kMessageTick, 16, 0, 0};
}
} // namespace boot_test
