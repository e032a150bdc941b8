#include "BootTestSupport.h"

#include "main/appearance/AppearanceRecords.h"
#include "main/boot/SystemJobs.h"
#include "main/spine/Boot.h"
#include "main/spine/Rows.h"
#include "vorta/core/dispatcher/Dispatcher.h"
#include "vorta/core/driver/GameDriver.h"
#include "main/spine/Members.h"
#include "vorta/game/dispatcher/Allocation.h"

#include <algorithm>
#include <thread>

namespace boot_test
{
namespace
{
using Calls = std::vector<std::string>;

const Calls kRegisterFlowFactories = {
    "RegisterStateFactory command",
    "RegisterStateFactory menu",
    "RegisterStateFactory process",
    "RegisterStateFactory disconnect",
    "SetMenuHooks",
    "SetLayerRoot 0 OnlineRootTask",
    "SetLayerRoot 1 FlowRootTask",
    "SetLayerRoot 2 OtherRootTask",
    "SetLayerRoot 3 OtherRootTrash",
    "StartMenuSystem",
};

Calls FirstBootCalls()
{
    Calls calls = kRegisterFlowFactories;
    const Calls rest = {
        "MenuBootStep",
        std::string("LoadLayout ") + main::kFirstBindPath,
        std::string("LoadLayout ") + main::kCommonTexturePath,
        std::string("LoadLayout ") + main::kPartsCompositePath,
        "StartTitleLicenseManager",
        "CreateOnlineSystemParameter",
        "CreateOnlineModeParameter",
        "CreateProcessManager",
        "CreateSaveSystemBaseManager",
        "CreateDatabaseHolder",
        "SetDatabaseTableCallback roles",
        "SetDatabaseTableCallback line-ups",
        std::string("LoadDatabaseFile ") + main::kUniColorPath + " 10",
        std::string("LoadDatabaseFile ") + main::kTeamColorPath + " 10",
        std::string("LoadDatabaseFile ") + main::kPlayerAppearancePath + " 10",
        std::string("LoadDatabaseFile ") + main::kStadiumEditParamPath + " 10",
        "InitDatabaseStrings",
        "CreateLiveDataManager",
        "BindOnlineWindow",
        "CreateOnlineSystemManager",
        "CreateAvatarDownloadTask",
        "CreateAchievementManager",
        "CreatePtwManager",
        "CreateSharedRig",
        "IsMenuGroupLoaded 12",
        "MenuSecondBootStep",
        "FinishMenuSecondBootStep",
        "MenuSoundBanksStep",
        "FinishMenuSoundBanksStep",
        "IsDatabaseBuilt",
    };
    calls.insert(calls.end(), rest.begin(), rest.end());
    return calls;
}

// The stage of the "other" row run once per frame with one tick between frames, as the running
// game does; the number of frames until it finishes.
int RunOtherStage(BootFixture& fixture, int limit, std::function<void()> tick)
{
    for (int frame = 1; frame <= limit; ++frame)
    {
        if (main::OtherStage())
            return frame;
        tick();
    }
    (void)fixture;
    return -1;
}

class FirstBoot : public BootFixture
{
};

TEST_F(FirstBoot, StageRunsTheSequenceInOrderAndRemovesTheListener)
{
    const int frames = RunOtherStage(*this, 200, [this] { Tick(); });
    ASSERT_GT(frames, 0);
    const Calls calls = recorder.Calls();
    const Calls expected = FirstBootCalls();
    ASSERT_GE(calls.size(), expected.size());
    EXPECT_EQ(Calls(calls.begin(), calls.begin() + static_cast<std::ptrdiff_t>(expected.size())), expected);
    // Between done and its removal the listener may only go round steps 14 and 15 again.
    for (std::size_t i = expected.size(); i < calls.size(); ++i)
        EXPECT_TRUE(calls[i].find("MenuSecondBootStep") != std::string::npos ||
                    calls[i].find("MenuSoundBanksStep") != std::string::npos ||
                    calls[i].find("IsDatabaseBuilt") != std::string::npos)
            << calls[i];
    EXPECT_TRUE(main::IsMenuBooted());
    EXPECT_EQ(main::GetInitListener(), nullptr);

    // Removed: further ticks reach no step of it.
    recorder.Clear();
    Tick(3);
    EXPECT_TRUE(recorder.Calls().empty());
    // The root tasks are installed under their names.
    sys::TaskManager& tasks = sys::TaskManager::GetInstance();
    ASSERT_NE(tasks.GetLayerRoot(1), nullptr);
    EXPECT_EQ(tasks.GetLayerRoot(1)->GetName(), "FlowRootTask");
    EXPECT_EQ(tasks.GetLayerRoot(3)->GetName(), "OtherRootTrash");
}

// The listener driven directly: which step follows each tick, and how waits hold it.
TEST_F(FirstBoot, OneStepPerTickAndEachWaitHoldsItsStep)
{
    recorder.Refuse(std::string("LoadLayout ") + main::kCommonTexturePath, 2);
    recorder.Refuse("IsMenuGroupLoaded 12", 1);
    recorder.Refuse("IsDatabaseBuilt", 1);
    main::other::ListenerInit listener;
    EXPECT_STREQ(listener.GetName(), "MainOtherListenerInit");
    const vg::Context context;
    const vg::MessageRecord tick = TickMessage();
    // Step after each call: 1 -> 2, four file steps (one held twice), 3, 4, 5, 7 (held once), 14, 15,
    // 17 (held once), 18, then back to 14.
    const std::int32_t expected[] = {2, 2, 2, 2, 2, 2, 3, 4, 5, 7, 7, 14, 15, 17, 17, 18, 14};
    for (std::int32_t step : expected)
    {
        EXPECT_EQ(listener.Execute(context, tick), 0);
        EXPECT_EQ(listener.GetStep(), step);
    }
    EXPECT_TRUE(listener.IsDone());
    const Calls calls = recorder.Calls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), std::string("LoadLayout ") + main::kCommonTexturePath),
              3);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), std::string("LoadLayout ") + main::kFirstBindPath), 1);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "StartTitleLicenseManager"), 1);
}

TEST_F(FirstBoot, OtherMessagesAndAStopRequestLeaveTheStepAlone)
{
    main::other::ListenerInit listener;
    const vg::Context context;
    EXPECT_EQ(listener.Execute(context, vg::MessageRecord{0x1030001, 16, 0, 0}), 0);
    EXPECT_EQ(listener.GetStep(), 1);
    EXPECT_TRUE(recorder.Calls().empty());

    listener.Execute(context, TickMessage());
    listener.Execute(context, TickMessage());
    ASSERT_EQ(listener.GetStep(), 2);
    listener.RequestStop();
    recorder.Clear();
    for (int i = 0; i < 20; ++i)
        listener.Execute(context, TickMessage());
    EXPECT_EQ(listener.GetStep(), 2);
    EXPECT_FALSE(listener.IsDone());
    EXPECT_TRUE(recorder.Calls().empty());
}

TEST_F(FirstBoot, StoppedListenerNeverFinishesTheStageAndShutdownTakesOver)
{
    ASSERT_FALSE(main::OtherStage());
    Tick(2);
    EXPECT_TRUE(main::RequestInitListenerStop());
    for (int frame = 0; frame < 40; ++frame)
    {
        EXPECT_FALSE(main::OtherStage());
        Tick();
    }
    EXPECT_EQ(main::GetOtherStageCounter(), 1);
    // The shutdown takes the pad watch out of "LAST" and installs the quit listener.
    vg::Job* padWatch = main::TakePadWatchJob();
    ASSERT_NE(padWatch, nullptr);
    EXPECT_STREQ(padWatch->GetName(), "MainOtherListenerMain");
    EXPECT_EQ(main::TakePadWatchJob(), nullptr);
    dispatcher->RemoveJobFrom(padWatch, vg::TextRef("LAST"));
    vg::Listener* quit = main::members::CreateQuitListener();
    ASSERT_NE(quit, nullptr);
    dispatcher->AddListener(quit, vg::TextRef("match_begin"), vg::kFrameworkMessageBits);
    int ticks = 0;
    while (!static_cast<main::other::ListenerQuit*>(quit)->IsDone() && ticks < 100)
    {
        Tick();
        ++ticks;
    }
    EXPECT_EQ(ticks, 13);
}

vorta::core::Dispatcher* g_core = nullptr;

void NoFileThreads() {}

// One shutdown pass of this test: the main thread plays back what the game thread sent.
void PlayBack()
{
    g_core->Update(4000.0);
    std::this_thread::yield();
}

TEST_F(FirstBoot, ShutdownWaitsThroughTheQuitSequenceForTheGameFlowToEnd)
{
    main::ResetGameFlowEndWait();
    ASSERT_FALSE(main::OtherStage());
    Tick(2); // the menus boot, so the quit sequence has its whole length to run
    ASSERT_NE(main::GetInitListener(), nullptr);

    // From here the game thread ticks the loop, as in the running program.
    vorta::RefPtr<vorta::core::Dispatcher> core;
    ASSERT_EQ(vorta::core::CreateDispatcher(&core, {0x100000, true}), vorta::result::kOk);
    g_core = core.Get();
    vorta::RefPtr<vorta::core::GameDriver>& driver = main::GetGameDriverHolder();
    ASSERT_EQ(vorta::core::CreateGameDriver(&driver, game, core->GetQueue()), vorta::result::kOk);
    driver->SetTickRate(1000);
    ASSERT_EQ(driver->Start(), vorta::result::kOk);
    recorder.Clear();

    // The shutdown's pass loop: stop the initial listener, take the pad watch out, add the quit
    // listener, wait for it to finish its sequence, remove it.
    const std::int32_t passes = main::RunShutdownPasses(main::WaitGameFlowEnd, NoFileThreads, PlayBack);
    EXPECT_GE(passes, 2);
    EXPECT_EQ(main::TakePadWatchJob(), nullptr);
    EXPECT_EQ(main::GetQuitStepCounter(), 12); // the whole sequence ran, not a shortcut
    const Calls calls = recorder.Calls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "GameQuitStep"), 1);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "StopOnlineSystemManager"), 1);
    EXPECT_NE(std::find(calls.begin(), calls.end(), "UnregisterStateFactory disconnect"), calls.end());
    EXPECT_TRUE(main::WaitGameFlowEnd()); // done stays done

    driver->RequestStop();
    while (!driver->HasEnded())
        PlayBack();
    driver = nullptr;
    core->RequestStop();
    core->Drain();
    g_core = nullptr;
    main::ResetGameFlowEndWait();
}

TEST(DatabaseHolder, KeepsItsTableCallbacksInOrderUntilItEnds)
{
    main::boot::Neighbours neighbours; // the real neighbours, over the holder of this program
    neighbours.SetDatabaseTableCallback(tmpdb::query::AutoSelectAllTeams); // no holder yet: ignored
    neighbours.CreateDatabaseHolder();
    neighbours.SetDatabaseTableCallback(tmpdb::query::AssignSecondRoleForAllTeams);
    neighbours.SetDatabaseTableCallback(tmpdb::query::AutoSelectAllTeams);
    EXPECT_EQ(tmpdb::GetTableCallbacks(),
              (std::vector<tmpdb::TableCallback>{tmpdb::query::AssignSecondRoleForAllTeams,
                                                 tmpdb::query::AutoSelectAllTeams}));
    neighbours.EndDatabaseHolder();
    EXPECT_TRUE(tmpdb::GetTableCallbacks().empty());
}

TEST(FirstBootWithoutGameLoop, StageFinishesAtOnceRatherThanWaitForEver)
{
    main::ResetOtherStage();
    ASSERT_EQ(vg::util::GetGame(), nullptr);
    EXPECT_TRUE(main::OtherStage());
    EXPECT_EQ(main::GetInitListener(), nullptr);
    EXPECT_EQ(main::TakePadWatchJob(), nullptr);
    EXPECT_FALSE(main::RequestInitListenerStop());
    main::ResetOtherStage();
}

TEST(PadWatch, VibratesOncePerConnection)
{
    Recorder recorder;
    main::boot::SetNeighbours(&recorder);
    main::other::ListenerMain watch;
    EXPECT_STREQ(watch.GetName(), "MainOtherListenerMain");
    const vg::Context context;
    struct Frame
    {
        bool exists[4];
        bool connected[4];
        std::vector<std::uint32_t> vibrated;
    };
    // Pad 0 stays connected, is unplugged and comes back; pad 1 exists but is not connected; pad 2
    // reports connected without existing; pad 3 disappears while connected and returns.
    const Frame frames[] = {
        {{true, true, false, true}, {true, false, true, true}, {0, 3}},
        {{true, true, false, true}, {true, false, true, true}, {}},
        {{true, true, false, false}, {true, false, true, true}, {}},
        {{true, true, false, true}, {false, false, true, true}, {3}},
        {{true, true, false, true}, {true, false, true, true}, {0}},
        {{true, true, false, true}, {true, false, true, true}, {}},
    };
    for (const Frame& frame : frames)
    {
        std::copy(std::begin(frame.exists), std::end(frame.exists), recorder.padExists);
        std::copy(std::begin(frame.connected), std::end(frame.connected), recorder.padConnected);
        recorder.vibrations.clear();
        watch.Execute(context);
        std::vector<std::uint32_t> pads;
        for (const auto& vibration : recorder.vibrations)
        {
            pads.push_back(vibration.pad);
            EXPECT_EQ(vibration.strength, 0.33333334f);
            EXPECT_EQ(vibration.seconds, 0.06666667f);
        }
        EXPECT_EQ(pads, frame.vibrated);
    }
    EXPECT_TRUE(watch.HasSeen(0));
    EXPECT_FALSE(watch.HasSeen(1));
    EXPECT_FALSE(watch.HasSeen(2));
    main::boot::SetNeighbours(nullptr);
}

class SystemJobs : public BootFixture
{
};

TEST_F(SystemJobs, OpenAndCloseEveryTickAroundTheCategories)
{
    vg::Job* start = main::members::CreateJobSystemStart();
    vg::Job* end = main::members::CreateJobSystemEnd();
    ASSERT_NE(start, nullptr);
    ASSERT_NE(end, nullptr);
    EXPECT_STREQ(start->GetName(), "MainJobSystemStart");
    EXPECT_STREQ(end->GetName(), "MainJobSystemEnd");
    // Offered in the reverse order: the phases, not the order of adding, place them.
    dispatcher->AddJob(end, vg::TextRef("LAST"));
    dispatcher->AddJob(start, vg::TextRef("START"));
    std::vector<std::uint32_t> kinds;
    struct Marker final : vg::Listener
    {
        Recorder* recorder;
        explicit Marker(Recorder* r) : recorder(r) {}
        std::int32_t Execute(const vg::Context&, const vg::MessageRecord& message) override
        {
            if (message.kind == vg::kMessageTick)
                recorder->RegisterStateFactory("tick"); // a mark in the same record
            return 0;
        }
    };
    dispatcher->AddListener(new Marker(&recorder), vg::TextRef("match_end"), 0x1000000);
    Tick(2);
    const Calls once = {"HidTick", "RenderStartTick", "RegisterStateFactory tick", "EntityEndTick",
                        "RenderEndTick"};
    Calls expected = once;
    expected.insert(expected.end(), once.begin(), once.end());
    EXPECT_EQ(recorder.Calls(), expected);
}

TEST_F(SystemJobs, MovieJobOwnsTheMovieManager)
{
    {
        vg::Job* movie = main::members::CreateMovieJob(true);
        ASSERT_NE(movie, nullptr);
        EXPECT_STREQ(movie->GetName(), "MovieMain");
        EXPECT_EQ(recorder.Calls(), (Calls{"CreateMovieManager", "MuteMovieManager"}));
        dispatcher->AddJob(movie, vg::TextRef("START"));
        Tick(2);
    }
    const Calls calls = recorder.Calls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), std::string("UpdateMovieManager")), 2);
    recorder.Clear();
    vg::util::DestroyGame(); // the dispatcher deletes its members
    EXPECT_EQ(recorder.Calls(), (Calls{"DestroyMovieManager"}));

    // Not muted, or without a manager, nothing is muted.
    recorder.Clear();
    recorder.Refuse("CreateMovieManager", 1);
    vg::Delete(main::members::CreateMovieJob(true));
    vg::Delete(main::members::CreateMovieJob(false));
    EXPECT_EQ(recorder.Calls(), (Calls{"CreateMovieManager", "DestroyMovieManager", "CreateMovieManager",
                                       "DestroyMovieManager"}));
}

class QuitSequence : public BootFixture
{
};

TEST_F(QuitSequence, EndsTheFlowOnlineLayerAndMenusInThirteenTicks)
{
    menu::RegisterFlowFactories(vg::Context{});
    sys::TaskManager::GetInstance().GetLayerRoot(0)->AttachChild(
        vg::impl::NewOnHeap<sys::TaskUnit>(vorta::heap::HeapId{10}, "OnlineChild"));
    recorder.Clear();
    // Two readers of what the quit listener posts: one with the framework's bits, one in the
    // 0x4000000 group that the task message aims at.
    std::vector<std::uint32_t> framework;
    std::vector<std::uint32_t> group;
    dispatcher->AddListener(new Probe(&framework), vg::TextRef("command"), 0x1000000);
    dispatcher->AddListener(new Probe(&group), vg::TextRef("command"), 0x4000123);
    vg::Listener* quit = main::members::CreateQuitListener();
    ASSERT_NE(quit, nullptr);
    EXPECT_STREQ(quit->GetName(), "MainOtherListenerQuit");
    dispatcher->AddListener(quit, vg::TextRef("match_begin"), vg::kFrameworkMessageBits);
    auto* listener = static_cast<main::other::ListenerQuit*>(quit);

    // What one tick posts, the readers of "comand_queue" see in the next.
    Tick();
    EXPECT_TRUE(framework.empty());
    Tick();
    EXPECT_EQ(framework, (std::vector<std::uint32_t>{main::kQuitMatchMessage, main::kQuitFlowMessage}));
    EXPECT_EQ(group, framework);
    Tick();
    EXPECT_EQ(framework.size(), 2u);
    EXPECT_EQ(group, (std::vector<std::uint32_t>{main::kQuitMatchMessage, main::kQuitFlowMessage,
                                                 main::kQuitTaskMessage}));
    Tick(7);
    EXPECT_TRUE(recorder.Calls().empty());
    Tick(2);
    EXPECT_FALSE(listener->IsDone());
    EXPECT_EQ(sys::TaskManager::GetInstance().GetLayerRoot(0), nullptr);
    Tick();
    EXPECT_TRUE(listener->IsDone());

    const Calls expected = {
        "EndOnlineModeParameter",
        "StopOnlineSystemManager",
        "SetLayerRoot 0 -",
        "SetLayerRoot 1 -",
        "SetLayerRoot 2 -",
        "SetLayerRoot 3 -",
        "DrawLightEndStep",
        std::string("DropLayout ") + main::kFirstBindPath,
        std::string("DropLayout ") + main::kCommonTexturePath,
        "EndMenuSystem",
        "EndDatabaseHolder",
        "EndOnlineModeParameter",
        "EndOnlineSystemParameter",
        "EndProcessManager",
        "EndSaveSystemBaseManager",
        "EndLiveDataManager",
        "EndOnlineServices",
        "MenuFinalStep",
        "UnregisterStateFactory command",
        "UnregisterStateFactory menu",
        "UnregisterStateFactory process",
        "UnregisterStateFactory disconnect",
        "UnregisterStateFactory debug",
        "UnregisterStateFactory userTest",
        "GameQuitStep",
    };
    EXPECT_EQ(recorder.Calls(), expected);
    for (std::int32_t root = 0; root < sys::TaskManager::kLayerCount; ++root)
        EXPECT_EQ(sys::TaskManager::GetInstance().GetLayerRoot(root), nullptr);

    // Done: later ticks change nothing.
    recorder.Clear();
    Tick(3);
    EXPECT_TRUE(recorder.Calls().empty());
}

TEST_F(QuitSequence, WithoutBootedMenusFinishesAtTheFirstTick)
{
    vg::Listener* quit = main::members::CreateQuitListener();
    dispatcher->AddListener(quit, vg::TextRef("match_begin"), vg::kFrameworkMessageBits);
    Tick();
    EXPECT_TRUE(static_cast<main::other::ListenerQuit*>(quit)->IsDone());
    EXPECT_EQ(recorder.Calls(), (Calls{"GameQuitStep"}));
    EXPECT_EQ(main::GetQuitStepCounter(), 0);
}

TEST_F(QuitSequence, PendingTaskWorkAndTrashChildrenHoldTheLastSteps)
{
    menu::RegisterFlowFactories(vg::Context{});
    sys::TaskManager::GetInstance().GetLayerRoot(3)->AttachChild(
        vg::impl::NewOnHeap<sys::TaskUnit>(vorta::heap::HeapId{10}, "Dying"));
    const vg::Context context; // no output cursor: the posts fail quietly
    for (int call = 0; call < 11; ++call)
        EXPECT_FALSE(main::QuitStep(context));
    ASSERT_EQ(main::GetQuitStepCounter(), 11);
    // Root 3 still has a child.
    for (int call = 0; call < 5; ++call)
        EXPECT_FALSE(main::QuitStep(context));
    EXPECT_EQ(main::GetQuitStepCounter(), 11);
    ASSERT_NE(sys::TaskManager::GetInstance().GetLayerRoot(3), nullptr);
    // The task manager ends the child; pending work then holds steps 11 and 12.
    sys::TaskManager::GetInstance().SetLayerRoot(
        3, vg::impl::NewOnHeap<sys::TaskUnit>(vorta::heap::HeapId{10}, "OtherRootTrash"));
    recorder.pendingTaskWork = true;
    EXPECT_FALSE(main::QuitStep(context));
    EXPECT_EQ(main::GetQuitStepCounter(), 11);
    recorder.pendingTaskWork = false;
    EXPECT_FALSE(main::QuitStep(context));
    EXPECT_EQ(main::GetQuitStepCounter(), 12);
    EXPECT_EQ(sys::TaskManager::GetInstance().GetLayerRoot(3), nullptr);
    recorder.pendingTaskWork = true;
    EXPECT_FALSE(main::QuitStep(context));
    recorder.pendingTaskWork = false;
    EXPECT_TRUE(main::QuitStep(context));
}

// The default neighbours: the factories reach the flow's table and the menu-side end takes them
// out again.
TEST_F(QuitSequence, DefaultNeighboursRegisterAndUnregisterTheFlowFactories)
{
    main::boot::SetNeighbours(nullptr);
    menu::RegisterFlowFactories(vg::Context{});
    for (const char* type : {"command", "menu", "process", "disconnect"})
        EXPECT_TRUE(flow::HasStateFactory(type)) << type;
    EXPECT_EQ(sys::TaskManager::GetInstance().GetLayerRoot(0)->GetName(), "OnlineRootTask");
    main::MenuSideEnd();
    for (const char* type : {"command", "menu", "process", "disconnect"})
        EXPECT_FALSE(flow::HasStateFactory(type)) << type;
}
} // namespace
} // namespace boot_test
