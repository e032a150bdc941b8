#include "main/boot/OtherListeners.h"

#include "main/appearance/AppearanceReaders.h"
#include "main/appearance/AppearanceRecords.h"
#include "main/boot/Neighbours.h"
#include "main/seam/BootNeighbours.h"
#include "main/seam/GameServiceTasks.h"
#include "vorta/game/dispatcher/Allocation.h"
#include "vorta/game/dispatcher/Queue.h"

namespace main
{
namespace
{
constexpr std::int32_t kFileStepCount = 4;
constexpr std::int32_t kTaskRootCount = 4;

std::atomic<std::uint8_t> g_menuBooted{0};
std::atomic<std::uint8_t> g_fileStepDone[kFileStepCount] = {};
std::atomic<std::int32_t> g_quitStep{0};

bool IsStep(const vorta::game::MessageRecord& message)
{
    return message.kind == vorta::game::kMessageTick;
}

void DatabaseStep(boot::Neighbours& neighbours)
{
    neighbours.CreateDatabaseHolder();
    // Set-piece roles first, then the line-ups that use them.
    neighbours.SetDatabaseTableCallback(tmpdb::query::AssignSecondRoleForAllTeams);
    neighbours.SetDatabaseTableCallback(tmpdb::query::AutoSelectAllTeams);
    neighbours.LoadDatabaseFile(kUniColorPath, kBootHeap.id, ReadUniColor);
    neighbours.LoadDatabaseFile(kTeamColorPath, kBootHeap.id, ReadTeamColor);
    neighbours.LoadDatabaseFile(kPlayerAppearancePath, kBootHeap.id, ReadPlayerAppearance);
    neighbours.LoadDatabaseFile(kStadiumEditParamPath, kBootHeap.id, ReadStadiumEditParam);
    neighbours.InitDatabaseStrings();
}

void ServiceTasksStep(boot::Neighbours& neighbours)
{
    neighbours.CreateLiveDataManager();
    neighbours.BindOnlineWindow();
    neighbours.CreateOnlineSystemManager();
    neighbours.CreateAvatarDownloadTask();
    neighbours.CreateAchievementManager();
    neighbours.CreatePtwManager();
    neighbours.CreateSharedRig();
}
} // namespace

namespace other
{
ListenerInit::ListenerInit()
{
    SetName("MainOtherListenerInit");
}

std::int32_t ListenerInit::Execute(const vorta::game::Context& context,
                                   const vorta::game::MessageRecord& message)
{
    if (IsStep(message) && m_stop.load(std::memory_order_acquire) == 0)
        Step(context);
    return 0;
}

// One of the menu system's start-up step and the three menu files per tick, each until it is in.
bool ListenerInit::FileStep()
{
    boot::Neighbours& neighbours = boot::GetNeighbours();
    static const char* const kFiles[] = {kFirstBindPath, kCommonTexturePath, kPartsCompositePath};
    for (std::int32_t i = 0; i < kFileStepCount; ++i)
    {
        if (g_fileStepDone[i].load(std::memory_order_relaxed) != 0)
            continue;
        const bool in = i == 0 ? neighbours.MenuBootStep() : neighbours.LoadLayout(kFiles[i - 1]);
        if (in)
            g_fileStepDone[i].store(1, std::memory_order_relaxed);
        return in && i == kFileStepCount - 1;
    }
    return true;
}

void ListenerInit::Step(const vorta::game::Context& context)
{
    boot::Neighbours& neighbours = boot::GetNeighbours();
    const std::int32_t step = m_step.load(std::memory_order_relaxed);
    std::int32_t next = step;
    switch (step)
    {
    case 1:
        menu::RegisterFlowFactories(context);
        next = 2;
        break;
    case 2:
        if (FileStep())
        {
            neighbours.StartTitleLicenseManager();
            for (auto& flag : g_fileStepDone)
                flag.store(0, std::memory_order_relaxed);
            next = 3;
        }
        break;
    case 3:
        neighbours.CreateOnlineSystemParameter();
        neighbours.CreateOnlineModeParameter();
        neighbours.CreateProcessManager();
        neighbours.CreateSaveSystemBaseManager();
        next = 4;
        break;
    case 4:
        DatabaseStep(neighbours);
        next = 5;
        break;
    case 5:
        ServiceTasksStep(neighbours);
        next = 7;
        break;
    case 6:
        next = 7;
        break;
    case 7:
    case 8:
    case 9:
    case 10:
    case 11:
    case 12:
        if (neighbours.IsMenuGroupLoaded(12))
            next = 14;
        break;
    case 14:
        if (neighbours.MenuSecondBootStep())
        {
            neighbours.FinishMenuSecondBootStep();
            next = 15;
        }
        break;
    case 15:
        if (neighbours.MenuSoundBanksStep())
        {
            neighbours.FinishMenuSoundBanksStep();
            next = 17;
        }
        break;
    case 17:
        if (neighbours.IsDatabaseBuilt())
            next = 18;
        break;
    case 18:
        m_done.store(1, std::memory_order_release);
        next = 14;
        break;
    default: // 13 and 16
        break;
    }
    m_step.store(next, std::memory_order_release);
}

ListenerMain::ListenerMain()
{
    SetName("MainOtherListenerMain");
}

void ListenerMain::Execute(const vorta::game::Context&)
{
    boot::Neighbours& neighbours = boot::GetNeighbours();
    for (std::uint32_t pad = 0; pad < kPadCount; ++pad)
    {
        const std::uint32_t bit = 1u << pad;
        if (neighbours.PadExists(pad) && neighbours.IsPadConnected(pad))
        {
            if ((m_seen & bit) == 0)
            {
                m_seen |= bit;
                neighbours.SetPadVibration(pad, kStrength, kSeconds);
            }
        }
        else
        {
            m_seen &= ~bit;
        }
    }
}

ListenerQuit::ListenerQuit()
{
    SetName("MainOtherListenerQuit");
}

std::int32_t ListenerQuit::Execute(const vorta::game::Context& context,
                                   const vorta::game::MessageRecord& message)
{
    if (!IsStep(message) || IsDone())
        return 0;
    if (QuitStep(context))
    {
        MenuSideEnd();
        boot::GetNeighbours().GameQuitStep();
        m_done.store(1, std::memory_order_release);
    }
    return 0;
}
} // namespace other

bool QuitStep(const vorta::game::Context& context)
{
    if (g_menuBooted.load(std::memory_order_acquire) == 0)
        return true;
    boot::Neighbours& neighbours = boot::GetNeighbours();
    const std::int32_t step = g_quitStep.load(std::memory_order_relaxed);
    using vorta::game::impl::Queue;
    switch (step)
    {
    case 0:
        (void)Queue::PostMessage(context.output, kQuitMatchMessage, 0, 0, nullptr, 0);
        (void)Queue::PostMessage(context.output, kQuitFlowMessage, 0, 0, nullptr, 0);
        break;
    case 1:
        (void)Queue::PostMessage(context.output, kQuitTaskMessage, kQuitTaskValue, kQuitTaskMask, nullptr, 0);
        break;
    case 10:
        neighbours.EndOnlineModeParameter();
        if (neighbours.HasOnlineSystemManager())
            neighbours.StopOnlineSystemManager();
        for (std::int32_t root = 0; root < 3; ++root)
            neighbours.SetLayerRoot(root, nullptr);
        break;
    case 11:
    {
        if (neighbours.HasPendingTaskWork())
            return false;
        sys::TaskUnit* trash = neighbours.GetLayerRoot(3);
        if (trash != nullptr && trash->GetChildCount() != 0)
            return false;
        neighbours.SetLayerRoot(3, nullptr);
        break;
    }
    case 12:
        return !neighbours.HasPendingTaskWork();
    default: // 2 to 9: eight ticks for the flow to hear the messages
        break;
    }
    g_quitStep.store(step + 1, std::memory_order_relaxed);
    return false;
}

void MenuSideEnd()
{
    if (g_menuBooted.load(std::memory_order_acquire) == 0)
        return;
    boot::Neighbours& neighbours = boot::GetNeighbours();
    neighbours.DrawLightEndStep();
    neighbours.DropLayout(kFirstBindPath);
    neighbours.DropLayout(kCommonTexturePath);
    neighbours.EndMenuSystem();
    neighbours.EndDatabaseHolder();
    neighbours.EndOnlineModeParameter();
    neighbours.EndOnlineSystemParameter();
    neighbours.EndProcessManager();
    neighbours.EndSaveSystemBaseManager();
    neighbours.EndLiveDataManager();
    neighbours.EndOnlineServices();
    (void)neighbours.MenuFinalStep();
    for (const char* type : {"command", "menu", "process", "disconnect", "debug", "userTest"})
        neighbours.UnregisterStateFactory(type);
}

bool IsMenuBooted()
{
    return g_menuBooted.load(std::memory_order_acquire) != 0;
}

std::int32_t GetQuitStepCounter()
{
    return g_quitStep.load(std::memory_order_acquire);
}

void ResetBootListenerState()
{
    g_menuBooted.store(0, std::memory_order_release);
    for (auto& flag : g_fileStepDone)
        flag.store(0, std::memory_order_relaxed);
    g_quitStep.store(0, std::memory_order_release);
}
} // namespace main

namespace menu
{
void RegisterFlowFactories(const vorta::game::Context& context)
{
    main::g_menuBooted.store(1, std::memory_order_release);
    main::boot::Neighbours& neighbours = main::boot::GetNeighbours();
    for (const char* type : {"command", "menu", "process", "disconnect"})
        neighbours.RegisterStateFactory(type);
    neighbours.SetMenuHooks();
    static const char* const kRoots[main::kTaskRootCount] = {"OnlineRootTask", "FlowRootTask",
                                                             "OtherRootTask", "OtherRootTrash"};
    for (std::int32_t root = 0; root < main::kTaskRootCount; ++root)
        neighbours.SetLayerRoot(root,
                                vorta::game::impl::NewOnHeap<sys::TaskUnit>(main::kBootHeap, kRoots[root]));
    neighbours.StartMenuSystem(context);
}
} // namespace menu
