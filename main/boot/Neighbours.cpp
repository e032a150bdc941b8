#include "main/boot/Neighbours.h"

#include "main/boot/HidTick.h"
#include "main/seam/BootNeighbours.h"
#include "zeb/core/CoreModule.h"
#include "main/seam/FlowProcesses.h"
#include "main/seam/GameServiceTasks.h"
#include "main/seam/OnlineParameters.h"
#include "main/seam/ServerCommands.h"
#include "main/seam/TitleMenus.h"
#include "main/spine/Rows.h"
#include "main/window/MainWindow.h"

#include <atomic>
#include <cstring>

namespace main
{
namespace boot
{
namespace
{
// Task root of the online layer's units and of the menus' managers.
constexpr std::int32_t kOnlineRoot = 0;
constexpr std::int32_t kOtherRoot = 2;

Neighbours g_default;
std::atomic<Neighbours*> g_current{nullptr};

sys::TaskUnit* CommandFactory(sys::TaskUnit* parent, const char* text, std::int32_t)
{
    return command::CreateCommandObject(parent, text);
}
sys::TaskUnit* MenuFactory(sys::TaskUnit* parent, const char* text, std::int32_t flag)
{
    return menu::CreateScreen(parent, text, flag);
}
sys::TaskUnit* ProcessFactory(sys::TaskUnit* parent, const char* text, std::int32_t)
{
    return process::CreateProcess(parent, text, nullptr);
}
sys::TaskUnit* DisconnectFactory(sys::TaskUnit*, const char*, std::int32_t flag)
{
    return process::Disconnect(flag != 0);
}

void AttachUnder(std::int32_t root, sys::TaskUnit* unit)
{
    if (unit == nullptr)
        return;
    if (sys::TaskUnit* parent = sys::TaskManager::GetInstance().GetLayerRoot(root))
        parent->AttachChild(unit);
    else
        sys::EndTaskUnit(unit); // nowhere to live
}
} // namespace

Neighbours& GetNeighbours()
{
    Neighbours* current = g_current.load(std::memory_order_acquire);
    return current != nullptr ? *current : g_default;
}

void SetNeighbours(Neighbours* neighbours)
{
    g_current.store(neighbours, std::memory_order_release);
}

void Neighbours::HidTick()
{
    main::HidTick();
}
void Neighbours::RenderStartTick()
{
    renderer::StartTick();
}
void Neighbours::EntityEndTick()
{
    zeb::RunEngineFrame();
}
void Neighbours::RenderEndTick()
{
    renderer::EndTick();
}
bool Neighbours::CreateMovieManager()
{
    return sys::CreateMovieManager();
}
void Neighbours::MuteMovieManager()
{
    sys::MuteMovieManager();
}
void Neighbours::UpdateMovieManager()
{
    sys::UpdateMovieManager();
}
void Neighbours::DestroyMovieManager()
{
    sys::DestroyMovieManager();
}

void Neighbours::RegisterStateFactory(const char* type)
{
    static const struct
    {
        const char* type;
        flow::StateFactory factory;
    } kFactories[] = {
        {"command", CommandFactory},
        {"menu", MenuFactory},
        {"process", ProcessFactory},
        {"disconnect", DisconnectFactory},
    };
    for (const auto& entry : kFactories)
    {
        if (std::strcmp(entry.type, type) == 0)
            flow::RegisterStateFactory(entry.type, entry.factory);
    }
}
void Neighbours::UnregisterStateFactory(const char* type)
{
    flow::UnregisterStateFactory(type);
}
void Neighbours::SetMenuHooks()
{
    flow::SetScreenQuery(menusystem::QueryScreen);
    flow::SetPlateSwitch(menusystem::SwitchPlate);
}
void Neighbours::SetLayerRoot(std::int32_t index, sys::TaskUnit* unit)
{
    sys::TaskManager::GetInstance().SetLayerRoot(index, unit);
}
sys::TaskUnit* Neighbours::GetLayerRoot(std::int32_t index)
{
    return sys::TaskManager::GetInstance().GetLayerRoot(index);
}
bool Neighbours::HasPendingTaskWork()
{
    return sys::TaskManager::GetInstance().HasPendingWork();
}
void Neighbours::StartMenuSystem(const vorta::game::Context& context)
{
    menusystem::Start(context, 0x1000000);
}
bool Neighbours::MenuBootStep()
{
    return menusystem::BootStep();
}
bool Neighbours::LoadLayout(const char* path)
{
    return menusystem::LoadLayout(path);
}
void Neighbours::DropLayout(const char* path)
{
    menusystem::DropLayout(path);
}
void Neighbours::StartTitleLicenseManager()
{
    (void)menu::StartTitleLicenseManager(GetLayerRoot(kOtherRoot));
}
bool Neighbours::IsMenuGroupLoaded(std::int32_t group)
{
    return menusystem::IsGroupLoaded(group);
}
bool Neighbours::MenuSecondBootStep()
{
    return menusystem::SecondBootStep();
}
void Neighbours::FinishMenuSecondBootStep()
{
    menusystem::FinishSecondBootStep();
}
bool Neighbours::MenuSoundBanksStep()
{
    return menusystem::SoundBanksStep();
}
void Neighbours::FinishMenuSoundBanksStep()
{
    menusystem::FinishSoundBanksStep();
}
void Neighbours::EndMenuSystem()
{
    menusystem::End();
}
bool Neighbours::MenuFinalStep()
{
    return menusystem::FinalStep();
}

void Neighbours::CreateOnlineSystemParameter()
{
    (void)onlinesystem::CreateParameter();
}
void Neighbours::CreateOnlineModeParameter()
{
    (void)onlinemode::CreateParameter();
}
void Neighbours::CreateProcessManager()
{
    (void)process::CreateProcessManager();
}
void Neighbours::CreateSaveSystemBaseManager()
{
    (void)savesystembase::CreateManager(GetLayerRoot(kOtherRoot));
}
void Neighbours::EndOnlineModeParameter()
{
    onlinemode::EndParameter();
}
void Neighbours::EndOnlineSystemParameter()
{
    onlinesystem::EndParameter();
}
void Neighbours::EndProcessManager()
{
    process::EndProcessManager();
}
void Neighbours::EndSaveSystemBaseManager()
{
    savesystembase::EndManager();
}

void Neighbours::CreateDatabaseHolder()
{
    tmpdb::CreateHolder();
}
void Neighbours::SetDatabaseTableCallback(TableCallback callback)
{
    tmpdb::SetTableCallback(callback);
}
void Neighbours::LoadDatabaseFile(const char* path, std::uint32_t heapId, FileReader reader)
{
    (void)tmpdb::LoadFile(path, heapId, reader);
}
void Neighbours::InitDatabaseStrings()
{
    tmpdb::InitStringTable();
}
bool Neighbours::IsDatabaseBuilt()
{
    return tmpdb::IsHolderReady();
}
void Neighbours::EndDatabaseHolder()
{
    tmpdb::EndHolder();
}

void Neighbours::CreateLiveDataManager()
{
    (void)livedata::CreateLiveDataManager();
}
void Neighbours::EndLiveDataManager()
{
    livedata::EndLiveDataManager();
}
void Neighbours::BindOnlineWindow()
{
    onlinesystem::BindWindow(GetMainWindow());
}
void Neighbours::CreateOnlineSystemManager()
{
    AttachUnder(kOnlineRoot, onlinesystem::CreateManager());
}
bool Neighbours::HasOnlineSystemManager()
{
    return onlinesystem::HasManager();
}
void Neighbours::StopOnlineSystemManager()
{
    onlinesystem::StopManager();
}
void Neighbours::CreateAvatarDownloadTask()
{
    AttachUnder(kOnlineRoot, onlinemode::CreateAvatarDownloadTask());
}
void Neighbours::CreateAchievementManager()
{
    AttachUnder(kOnlineRoot, onlinemode::CreateAchievementManager());
}
void Neighbours::CreatePtwManager()
{
    (void)onlinesystem::CreatePtwManager();
}
void Neighbours::CreateSharedRig()
{
    draw::CreateSharedRig();
}
void Neighbours::EndOnlineServices()
{
    onlinesystem::EndServices();
}
void Neighbours::DrawLightEndStep()
{
    draw::LightEndStep();
}
void Neighbours::GameQuitStep()
{
    rows::GameQuitStep();
}

bool Neighbours::PadExists(std::uint32_t pad)
{
    return input::PadExists(pad);
}
bool Neighbours::IsPadConnected(std::uint32_t pad)
{
    return input::IsPadConnected(pad);
}
void Neighbours::SetPadVibration(std::uint32_t pad, float strength, float seconds)
{
    input::SetPadVibration(pad, strength, seconds);
}
} // namespace boot
} // namespace main
