// The match listeners on the real game loop: the parallel listener's run state, the run flag the
// command category recomputes, which object operation each message reaches, forced draws while
// held, removal by message 8, the record listener's recording flags and the begin/end caches.
#include "Game/match/control/RecordControl.h"
#include "Game/match/listener/MatchListeners.h"
#include "Game/match/main/MatchMessages.h"
#include "Game/match/registry/MatchClock.h"
#include "Game/seam/MatchRetry.h"
#include "Game/match/registry/OnlineInterface.h"
#include "Game/match/support/ListenerTestSupport.h"
#include "Game/match/support/MatchTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>

namespace match_test
{
namespace
{
namespace m = match::message;

class HoldingRetry final : public match::registry::retry::Interface
{
public:
    bool IsHolding() override { return hold; }
    bool hold = false;
};

class HoldingOnline final : public match::registry::online::Interface
{
public:
    bool IsFrameHeld(std::int32_t argument) override
    {
        lastArgument = static_cast<std::uint32_t>(argument);
        return hold;
    }
    bool IsOnlineMatch() override { return online; }
    bool CanRecord() override { return canRecord; }
    bool hold = false;
    bool online = false;
    bool canRecord = false;
    std::uint32_t lastArgument = 99;
};

TEST(ParallelListener, FollowsTheRunMessagesAndTheListenerControls)
{
    match::ParallelListener parallel(7);
    vorta::game::Context context;
    EXPECT_EQ(parallel.enabled, 1);
    EXPECT_FALSE(parallel.IsStarted());

    struct Case
    {
        std::uint32_t kind;
        bool started;
        bool active;
    };
    const Case cases[] = {
        {m::kStart, true, false},   {m::kResume, true, true},  {m::kHold, true, false},
        {m::kRelease, true, true},  {m::kSuspend, true, false}, {m::kResume, true, true},
        {m::kStop, false, false},   {m::kStart, true, true},    {0x1050099, true, true},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(parallel.HandleMessage(nullptr, context, MessageBuffer(c.kind).Get()), 0);
        EXPECT_EQ(parallel.IsStarted(), c.started) << std::hex << c.kind;
        EXPECT_EQ(parallel.IsActive(), c.active) << std::hex << c.kind;
    }

    parallel.aux = 5;
    parallel.HandleMessage(nullptr, context, MessageBuffer(m::kReset).Get());
    EXPECT_EQ(parallel.aux, 0);
    parallel.HandleMessage(nullptr, context, MessageBuffer(m::kEnable, {0}).Get());
    EXPECT_EQ(parallel.enabled, 0);
    EXPECT_FALSE(parallel.IsActive());
    parallel.HandleMessage(nullptr, context, MessageBuffer(m::kEnable, {1}).Get());
    EXPECT_TRUE(parallel.IsActive());
    EXPECT_EQ(parallel.HandleMessage(nullptr, context, MessageBuffer(m::kRemove).Get()), 1);
    EXPECT_EQ(parallel.enabled, 0);
}

TEST(ParallelListener, RunFlagNeedsAnActiveListenerAndNoHold)
{
    HoldingRetry retry;
    HoldingOnline online;
    match::registry::retry::SetInterface(&retry);
    match::registry::online::SetInterface(&online);
    vorta::game::Context context;
    match::ParallelListener parallel;
    parallel.UpdateRunFlag();
    EXPECT_FALSE(match::ParallelListener::GetRunFlag());
    parallel.HandleMessage(nullptr, context, MessageBuffer(m::kStart).Get());
    parallel.HandleMessage(nullptr, context, MessageBuffer(m::kResume).Get());
    parallel.UpdateRunFlag();
    EXPECT_TRUE(match::ParallelListener::GetRunFlag());
    EXPECT_EQ(online.lastArgument, 1u);
    EXPECT_TRUE(parallel.IsRunning());

    retry.hold = true;
    parallel.UpdateRunFlag();
    EXPECT_FALSE(match::ParallelListener::GetRunFlag());
    retry.hold = false;
    online.hold = true;
    parallel.UpdateRunFlag();
    EXPECT_FALSE(match::ParallelListener::GetRunFlag());
    online.hold = false;
    parallel.UpdateRunFlag();
    EXPECT_TRUE(match::ParallelListener::GetRunFlag());

    match::registry::retry::SetInterface(nullptr);
    match::registry::online::SetInterface(nullptr);
    match::ParallelListener::SetRunFlag(false);
}

class ListenerLoop : public GameFixture
{
protected:
    void SetUp() override
    {
        GameFixture::SetUp();
        match::ParallelListener::SetRunFlag(false);
        match::ResetLogicFrameRate();
        runFlag = new RunFlagListener();
        poster = new PosterListener();
        Add(runFlag, "command", 0);
        Add(poster, "basic", 0);
    }
    void TearDown() override
    {
        GameFixture::TearDown();
        match::ParallelListener::SetRunFlag(false);
    }
    void Add(vorta::game::Listener* listener, const char* category, std::uint32_t bits)
    {
        game->GetDispatcher()->AddListener(listener, vorta::game::TextRef(category), bits);
    }
    // Runs until the poster has counted `tick` ticks.
    void TickTo(std::uint32_t tick)
    {
        while (poster->tick < tick)
            Tick();
    }

    RunFlagListener* runFlag = nullptr;
    PosterListener* poster = nullptr;
};

TEST_F(ListenerLoop, ExecListenerRunsObjectsOnlyWhileStartedAndResumed)
{
    auto* exec = new match::ExecListener();
    ASSERT_TRUE(exec->CreateParallelListener(0x40));
    auto* object = new CountingObject();
    exec->AddObject(object);
    Add(exec, "exec", 0x40);

    poster->At(2, m::kStart);
    poster->At(2, m::kResume);
    poster->At(4, m::kSuspend);
    poster->At(5, m::kReplayStopBegin);
    poster->At(5, m::kKind4);
    poster->At(5, m::kRecordEvents);
    poster->At(5, 0x1050777);
    TickTo(6);

    // Ticks 1 to 3 before the messages arrive, the suspend from tick 5 on.
    EXPECT_EQ(object->start, 1);
    EXPECT_EQ(object->exec, 2) << "ticks 3 and 4";
    EXPECT_EQ(object->serial, 4);
    EXPECT_FLOAT_EQ(object->lastDt, 1.0f / 48.0f);
    EXPECT_EQ(object->replayBegin, 1);
    EXPECT_EQ(object->four, 1);
    EXPECT_EQ(object->records, 1);
    ASSERT_EQ(object->other.size(), 3u) << "the resume, the suspend and the unknown code";
    EXPECT_EQ(object->other.back(), 0x1050777u);
    EXPECT_TRUE(exec->GetParallelListener()->IsStarted());
    EXPECT_FALSE(exec->GetParallelListener()->IsActive());
}

TEST_F(ListenerLoop, ForcedDrawDrawsOnceWhileHeldAndTheCameraFollowsForSixTicks)
{
    auto* drawListener = new match::ExecDrawListener();
    ASSERT_TRUE(drawListener->CreateParallelListener(0x41));
    auto* object = new CountingObject();
    drawListener->AddObject(object);
    Add(drawListener, "draw", 0x41);
    auto* camera = new match::CameraListener(0x42);
    Add(camera, "record_replay", 0x42);

    poster->At(1, m::kForcedDraw);
    TickTo(2);
    EXPECT_EQ(object->draw, 1);
    EXPECT_EQ(camera->GetCountdown(), 5u) << "set to 6, one update used on the tick itself";
    TickTo(8);
    EXPECT_EQ(camera->GetCountdown(), 0u);
    EXPECT_EQ(object->draw, 1) << "no draws while the match does not run";
}

TEST_F(ListenerLoop, MessageEightRemovesTheListenerBetweenTicks)
{
    std::atomic<int> removed{0};
    struct Watched final : public match::ExecListener
    {
        explicit Watched(std::atomic<int>& flag) : count(flag) {}
        ~Watched() override { count.fetch_add(1); }
        std::atomic<int>& count;
    };
    auto* exec = new Watched(removed);
    ASSERT_TRUE(exec->CreateParallelListener(0x50));
    auto* object = new CountingObject();
    object->AddRef();
    exec->AddObject(object);
    Add(exec, "exec", 0x50);
    poster->At(2, m::kRemove);
    TickTo(2);
    EXPECT_EQ(removed.load(), 0) << "the message arrives on the next tick";
    TickTo(3);
    EXPECT_EQ(removed.load(), 1) << "removed once the tick that delivered it is over";
    EXPECT_EQ(object->GetRefCount(), 1) << "the listener let go of its object";
    object->Release();
}

class CountingRecordControl final : public match::RecordControl
{
public:
    void Run(const vorta::game::Context&) override { log += "R"; }
    void RecordFull(const vorta::game::Context&) override { log += "F"; }
    void RecordPartial(const vorta::game::Context&) override { log += "P"; }
    void Notify105000d() override { log += "d"; }
    void Notify105000e() override { log += "e"; }
    void EndTick() override { log += "."; }
    std::string log;
};

TEST_F(ListenerLoop, RecordListenerRecordsWhileHeldByItsFlags)
{
    auto* control = new CountingRecordControl();
    control->AddRef();
    auto* record = new match::RecordListener(0x60);
    record->TakeRecordControl(control);
    record->TakeRecordControl(nullptr);
    Add(record, "analyze", 0x60);

    poster->At(1, m::kReplayStopFlushed); // recording on
    poster->At(2, m::kRecordAllOn);
    poster->At(3, m::kRecordAllOff);
    poster->At(4, m::kReplayStopEnd); // recording off
    poster->At(5, m::kStart);
    poster->At(5, m::kResume);
    TickTo(7);
    // Tick 1 nothing; 2 partial (after d); 3 full; 4 partial; 5 nothing (after e); 6 and 7 run.
    EXPECT_EQ(control->log, ".dP.F.P.e.R.R.");
    control->Release();
}

TEST_F(ListenerLoop, BeginAndEndListenersCacheAndDropTheTablesReadRecords)
{
    ASSERT_EQ(match::registry::RefTable::Create(game->GetRegistryHolder(), {}, {}), vorta::result::kOk);
    std::vector<int> seen;
    auto* begin = new match::BeginListener(0x70);
    auto* end = new match::EndListener(0x71);
    Add(begin, "match_begin", 0x70);
    Add(end, "match_end", 0x71);
    struct Probe final : public vorta::game::Listener
    {
        explicit Probe(std::vector<int>& out) : seen(out) {}
        std::int32_t Execute(const vorta::game::Context&, const vorta::game::MessageRecord& message) override
        {
            if (message.kind == match::message::kTick)
            {
                auto* table = match::registry::RefTable::GetInstance();
                seen.push_back(table != nullptr && table->AreCachesValid() ? 1 : 0);
            }
            return 0;
        }
        std::vector<int>& seen;
    };
    Add(new Probe(seen), "exec", 0);
    poster->At(1, m::kStart);
    poster->At(1, m::kResume);
    TickTo(3);
    Tick();
    EXPECT_EQ(seen, (std::vector<int>{1, 1, 1, 1}));
    EXPECT_FALSE(match::registry::RefTable::GetInstance()->AreCachesValid()) << "dropped at match_end";
    EXPECT_FLOAT_EQ(end->GetAccumulatedTime(), 3.0f / 48.0f) << "ticks 2 to 4 run";
    match::registry::RefTable::Destroy(Registry());
}
} // namespace
} // namespace match_test
