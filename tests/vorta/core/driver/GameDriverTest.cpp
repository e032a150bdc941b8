#include "vorta/core/dispatcher/Dispatcher.h"
#include "vorta/core/driver/Driver.h"
#include "vorta/system/thread/Thread.h"

#include "platform/Thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <thread>
#include <vector>

namespace
{
namespace vc = vorta::core;
namespace result = vorta::result;
using vorta::RefPtr;

// Time that moves only when the game thread sleeps or a tick spends it: counts are microseconds.
class FakeClock final : public vc::impl::Clock
{
public:
    std::uint64_t Now() override { return now; }
    std::int64_t ToMicroseconds(std::uint64_t counts) override { return static_cast<std::int64_t>(counts); }
    std::uint64_t CountsPerSecond() override { return 1000000; }
    std::uint32_t Milliseconds() override { return static_cast<std::uint32_t>(now / 1000); }
    void Sleep(std::uint32_t milliseconds) override
    {
        sleeps.push_back(milliseconds);
        now += milliseconds == 0 ? yieldCost : milliseconds * 1000ull;
    }

    std::uint64_t now = 5000000; // well away from 0
    std::uint64_t yieldCost = 10;
    std::vector<std::uint32_t> sleeps;
};

struct TickRecord
{
    std::uint64_t startedAt;
    std::uint64_t gameTime;
};

class FakeGame final : public vc::Game
{
public:
    explicit FakeGame(FakeClock* clock = nullptr) : m_clock(clock) {}
    void Stop() override { ++stops; }
    vorta::Result Tick(const RefPtr<vc::Queue>& queue, std::uint64_t gameTimeUs) override
    {
        sawQueue = queue.Get();
        ticks.push_back(TickRecord{m_clock != nullptr ? m_clock->now : 0, gameTimeUs});
        tickCount.fetch_add(1);
        if (onTick)
            onTick(ticks.size() - 1);
        return result::kOk;
    }

    std::vector<TickRecord> ticks;
    std::atomic<int> tickCount{0};
    int stops = 0;
    vc::Queue* sawQueue = nullptr;
    std::function<void(std::size_t)> onTick; // index of the tick

private:
    FakeClock* m_clock;
};

class DriverTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(result::StartSucceeded(vc::Initialize()));
        ASSERT_EQ(vc::CreateDispatcher(&dispatcher, {0x100000, false}), result::kOk);
        game = RefPtr<FakeGame>(new FakeGame(&clock));
        server = RefPtr<vc::impl::Server>(new vc::impl::Server(game.Get(), dispatcher->GetQueue(), &clock));
    }
    void TearDown() override
    {
        server = nullptr;
        game = nullptr;
        dispatcher = nullptr;
        vc::Finalize();
    }

    // Runs passes and plays each packet back at once, as a main thread keeping up would.
    void Passes(int n)
    {
        for (int i = 0; i < n; ++i)
        {
            server->RunPass();
            dispatcher->Update(16666.0);
        }
    }
    std::vector<std::int64_t> Gaps() const
    {
        std::vector<std::int64_t> gaps;
        for (std::size_t i = 1; i < game->ticks.size(); ++i)
            gaps.push_back(
                static_cast<std::int64_t>(game->ticks[i].startedAt - game->ticks[i - 1].startedAt));
        return gaps;
    }

    FakeClock clock;
    RefPtr<vc::Dispatcher> dispatcher;
    RefPtr<FakeGame> game;
    RefPtr<vc::impl::Server> server;
};

TEST_F(DriverTest, SixtyTicksASecondOnSchedule)
{
    server->Enter();
    Passes(7);
    ASSERT_EQ(game->ticks.size(), 7u);
    const std::uint64_t expectedTimes[] = {0, 16666, 33333, 50000, 66666, 83333, 100000};
    for (std::size_t i = 0; i < 7; ++i)
    {
        EXPECT_EQ(game->ticks[i].gameTime, expectedTimes[i]) << i;
        // Each tick starts within a yield of its place on the schedule.
        const double due = 5000000.0 + 16666.666666666668 * static_cast<double>(i);
        EXPECT_GE(static_cast<double>(game->ticks[i].startedAt) + 1e-6, due) << i;
        EXPECT_LT(static_cast<double>(game->ticks[i].startedAt), due + 1 + clock.yieldCost) << i;
    }
    // It sleeps 16 ms while more than 17 ms remain, whole milliseconds above the last one, and
    // only yields in the last millisecond.
    EXPECT_EQ(clock.sleeps[0], 15u);
    EXPECT_EQ(game->sawQueue, dispatcher->GetQueue().Get());
    EXPECT_EQ(server->GetMode(), vc::kPacingCatchUp) << "the word starts at 0: mode 0 on the first pass";
}

TEST_F(DriverTest, LongWaitsSleepSixteenMillisecondsAtATime)
{
    server->requestedRate = 20; // 50 ms ticks
    server->Enter();
    Passes(3);
    // A rate taken on entry restarts the schedule: the second tick follows the first at once.
    EXPECT_EQ(game->ticks[1].startedAt, game->ticks[0].startedAt);
    EXPECT_EQ(game->ticks[2].startedAt - game->ticks[1].startedAt, 50000u);
    const std::vector<std::uint32_t> firstWait(clock.sleeps.begin(), clock.sleeps.begin() + 4);
    EXPECT_EQ(firstWait, (std::vector<std::uint32_t>{16, 16, 16, 1}));
}

TEST_F(DriverTest, ModeTwoDropsTheBacklogAfterALateTick)
{
    server->modeRequest = vc::kPacingDropLateTight;
    game->onTick = [&](std::size_t index)
    {
        if (index == 2)
            clock.now += 16667 + 1500; // the next tick becomes due 1,500 µs late
    };
    server->Enter();
    Passes(5);
    ASSERT_EQ(server->GetMode(), vc::kPacingDropLateTight);
    EXPECT_EQ(server->GetCatchUp(), 0);
    EXPECT_EQ(server->GetTolerance(), 1000.0);
    const auto gaps = Gaps();
    // Tick 3 starts when tick 2 ends; tick 4 one full period after that, not sooner.
    EXPECT_EQ(game->ticks[3].startedAt - game->ticks[2].startedAt, 16667u + 1500u);
    EXPECT_GE(gaps[3], 16666);
    EXPECT_LE(gaps[3], 16667 + static_cast<std::int64_t>(clock.yieldCost));
}

TEST_F(DriverTest, ModeOneCatchesUpTheSameDelay)
{
    server->modeRequest = vc::kPacingDropLate;
    game->onTick = [&](std::size_t index)
    {
        if (index == 2)
            clock.now += 16667 + 1500;
    };
    server->Enter();
    Passes(5);
    EXPECT_EQ(server->GetTolerance(), 2000.0);
    // Within tolerance: the schedule holds, so tick 4 comes at its old place, sooner than a period.
    const double due4 = 5000000.0 + 16666.666666666668 * 4;
    EXPECT_GE(static_cast<double>(game->ticks[4].startedAt) + 1e-6, due4);
    EXPECT_LT(static_cast<double>(game->ticks[4].startedAt), due4 + 1 + clock.yieldCost);
    EXPECT_LT(game->ticks[4].startedAt - game->ticks[3].startedAt, 16000u);
}

TEST_F(DriverTest, ModeZeroRunsTicksBackToBackAfterAStall)
{
    server->modeRequest = vc::kPacingCatchUp;
    game->onTick = [&](std::size_t index)
    {
        if (index == 1)
            clock.now += 100000; // a 100 ms stall
    };
    server->Enter();
    Passes(12);
    const auto gaps = Gaps();
    int backToBack = 0;
    for (std::size_t i = 2; i < gaps.size(); ++i)
        if (gaps[i] == 0)
            ++backToBack;
    EXPECT_EQ(backToBack, 5) << "six ticks were due at once after the stall";
    // And then the old schedule again.
    const double due11 = 5000000.0 + 16666.666666666668 * 11;
    EXPECT_LT(std::fabs(static_cast<double>(game->ticks[11].startedAt) - due11), 1.0 + clock.yieldCost);
}

TEST_F(DriverTest, RequestsThatChangeNothing)
{
    server->modeRequest = vc::kPacingDropLateTight;
    server->Enter();
    Passes(1);
    ASSERT_EQ(server->GetMode(), vc::kPacingDropLateTight);

    vc::impl::Driver* driver = new vc::impl::Driver(RefPtr<vc::impl::Server>(server).Detach());
    RefPtr<vc::GameDriver> holder(driver);
    driver->SetTickRate(0);
    EXPECT_EQ(server->requestedRate.load(), 60);
    driver->SetPacingMode(vc::kPacingNoChange);
    Passes(1);
    EXPECT_EQ(server->GetMode(), vc::kPacingDropLateTight);
    EXPECT_EQ(server->modeRequest.load(), vc::kPacingNoChange);
    driver->SetPacingMode(vc::kPacingDropLateTight);
    Passes(1);
    EXPECT_EQ(server->GetTolerance(), 1000.0);
    EXPECT_EQ(driver->SetFramePeriod(16666.0), result::kOk);
    server->stopRequest = 1; // lets the holder's destructor find nothing to join
}

TEST_F(DriverTest, RateChangeAndResyncRunTheNextTickAtOnce)
{
    server->Enter();
    Passes(2);
    server->requestedRate = 30; // read at the end of the next pass, after its wait
    Passes(4);
    ASSERT_EQ(server->GetRate(), 30u);
    EXPECT_DOUBLE_EQ(server->GetPeriod(), 1000000.0 / 30);
    auto gaps = Gaps();
    // Ticks keep to the schedule's grid, so single gaps vary by up to a yield.
    EXPECT_NEAR(static_cast<double>(gaps[2]), 16667.0, 2.0 * clock.yieldCost)
        << "the old period up to the change";
    EXPECT_EQ(gaps[3], 0) << "the two ticks around the change run back to back";
    EXPECT_NEAR(static_cast<double>(gaps[4]), 33333.0, 2.0 * clock.yieldCost);

    server->resyncRequest = 1;
    Passes(2);
    gaps = Gaps();
    EXPECT_EQ(gaps[6], 0) << "a resync skips the wait of its pass";
    EXPECT_EQ(server->resyncRequest.load(), 0);
}

TEST_F(DriverTest, BackedUpQueueSkipsTheTickUntilPacketsAreConsumed)
{
    server->Enter();
    for (int i = 0; i < 31; ++i)
        server->RunPass(); // nobody plays them back
    ASSERT_EQ(game->ticks.size(), 31u);
    const double gameTime = server->GetGameTime();
    const std::size_t sleepsBefore = clock.sleeps.size();
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(server->RunPass());
    EXPECT_EQ(game->ticks.size(), 31u) << "more than 30 waiting packets: no tick";
    EXPECT_EQ(server->GetGameTime(), gameTime);
    EXPECT_EQ(clock.sleeps.size(), sleepsBefore + 5);
    EXPECT_EQ(clock.sleeps.back(), 0u);

    ASSERT_TRUE(dispatcher->Update(16666.0));
    server->RunPass();
    EXPECT_EQ(game->ticks.size(), 32u);
    EXPECT_EQ(game->ticks.back().gameTime, static_cast<std::uint64_t>(gameTime));
}

TEST_F(DriverTest, StopRunsOneLastTickAndNotifiesTheGameOnce)
{
    server->Enter();
    Passes(2);
    server->stopRequest = 1;
    server->RunPass();
    EXPECT_EQ(game->ticks.size(), 3u) << "the pass that sees the request still ticks";
    EXPECT_EQ(game->stops, 1);
}

TEST_F(DriverTest, StopWhileTheQueueIsFullEndsWithoutATick)
{
    server->Enter();
    for (int i = 0; i < 31; ++i)
        server->RunPass();
    server->stopRequest = 1;
    EXPECT_TRUE(server->RunPass());
    EXPECT_EQ(game->ticks.size(), 31u);
    EXPECT_EQ(game->stops, 1);
}

// ---- the driver object and its thread ----

TEST_F(DriverTest, CreationChecksItsArguments)
{
    RefPtr<vc::GameDriver> holder;
    EXPECT_EQ(vc::CreateGameDriver(nullptr, game.Get(), dispatcher->GetQueue()), result::kCoreNullHolder);
    EXPECT_EQ(vc::CreateGameDriver(&holder, nullptr, dispatcher->GetQueue()), result::kCoreNullHolder);
    EXPECT_EQ(vc::CreateGameDriver(&holder, game.Get(), nullptr), result::kCoreNullHolder);
    EXPECT_FALSE(holder);

    vorta::thread::StartParameters parameters;
    parameters.name = "game";
    parameters.priority = vorta::thread::kPriorityHighest;
    parameters.stackSize = 4096;
    ASSERT_EQ(vc::CreateGameDriver(&holder, game.Get(), dispatcher->GetQueue(), &parameters), result::kOk);
    auto* driver = static_cast<vc::impl::Driver*>(holder.Get());
    EXPECT_EQ(driver->GetStartParameters().stackSize, 65536u);
    EXPECT_EQ(driver->GetStartParameters().name, "game");
    EXPECT_EQ(game->RefCount(), 2) << "test, fixture's server and the driver's server";
    EXPECT_EQ(driver->GetServer()->GetTolerance(), 2000.0);

    RefPtr<vc::GameDriver> defaults;
    ASSERT_EQ(vc::CreateGameDriver(&defaults, game.Get(), dispatcher->GetQueue()), result::kOk);
    EXPECT_EQ(static_cast<vc::impl::Driver*>(defaults.Get())->GetStartParameters().stackSize, 65536u);
    EXPECT_EQ(static_cast<vc::impl::Driver*>(defaults.Get())->GetStartParameters().priority, 3);
    defaults->WaitForEnd(); // never started: returns at once
    EXPECT_FALSE(defaults->HasEnded());
    defaults = nullptr;
    holder = nullptr;
    EXPECT_EQ(game->RefCount(), 1);
}

TEST(GameDriverThread, RunsTheGameThreadUntilStopped)
{
    ASSERT_TRUE(result::StartSucceeded(vc::Initialize()));
    {
        RefPtr<vc::Dispatcher> dispatcher;
        ASSERT_EQ(vc::CreateDispatcher(&dispatcher, {0x100000, false}), result::kOk);
        RefPtr<FakeGame> game(new FakeGame);
        vorta::thread::StartParameters parameters;
        parameters.name = "game";
        parameters.priority = vorta::thread::kPriorityHighest;
        parameters.stackSize = 0x10000;
        RefPtr<vc::GameDriver> driver;
        ASSERT_EQ(vc::CreateGameDriver(&driver, game.Get(), dispatcher->GetQueue(), &parameters),
                  result::kOk);
        driver->SetPacingMode(vc::kPacingDropLateTight);
        driver->SetTickRate(500);
        ASSERT_EQ(driver->Start(), result::kOk);
        EXPECT_EQ(driver->Start(), result::kCoreDriverStartedTwice);

        platform::Thread* thread =
            static_cast<vc::impl::Driver*>(driver.Get())->GetServer()->GetPlatformThread();
        ASSERT_NE(thread, nullptr);
        char name[16] = {};
        ASSERT_TRUE(thread->GetName(name, sizeof name));
        EXPECT_STREQ(name, "game");
        EXPECT_EQ(thread->Priority(), vorta::thread::MapPriority(vorta::thread::kPriorityHighest))
            << "recorded even where it cannot be raised";

        // The main thread plays packets back while the game thread ticks.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (game->tickCount.load() < 10 && std::chrono::steady_clock::now() < deadline)
        {
            dispatcher->Update(2000.0);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_GE(game->tickCount.load(), 10);
        EXPECT_FALSE(driver->HasEnded());
        driver->RequestStop();
        while (!driver->HasEnded() && std::chrono::steady_clock::now() < deadline)
            dispatcher->Update(2000.0);
        driver->WaitForEnd();
        EXPECT_TRUE(driver->HasEnded());
        EXPECT_EQ(game->stops, 1);
        driver = nullptr;
        EXPECT_EQ(game->RefCount(), 0) << "the driver gave its reference back";
    }
    vc::Finalize();
}
} // namespace
