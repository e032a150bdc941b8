#include "zeb/kernel/frame/FrameThread.h"

#include "platform/Time.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace
{
class FrameThreadTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { zeb::TimeCounter::Initialize(); }
};

class CountingFrameThread : public zeb::FrameThread
{
public:
    using zeb::FrameThread::FrameThread;
    ~CountingFrameThread() override { Stop(); }
    void Update() override { frames.fetch_add(1, std::memory_order_relaxed); }
    void OnStart() override { started = true; }
    void OnEnd() override { ended = true; }

    std::atomic<std::uint64_t> frames{0};
    std::atomic<bool> started{false};
    std::atomic<bool> ended{false};
};

template <class Predicate> bool WaitFor(Predicate p)
{
    for (int i = 0; i < 3000 && !p(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return p();
}
} // namespace

TEST_F(FrameThreadTest, ProcessAsksForMillisecondTimerPeriod)
{
    EXPECT_EQ(platform::time::CurrentTimerPeriod(), 1u);
}

TEST_F(FrameThreadTest, RatesDefaultAsDocumented)
{
    ASSERT_TRUE(zeb::FrameThreadInfo::Register("rate-zero", 0.0f));
    zeb::FrameThreadInfo* info = zeb::FrameThreadInfo::Find("rate-zero");
    ASSERT_NE(info, nullptr);
    EXPECT_FLOAT_EQ(info->GetRate(), 59.94006f);
    EXPECT_EQ(info->GetPeriod(), zeb::TimeCounter::FromSeconds(1.0 / 59.94006f));
    EXPECT_EQ(info->GetDeadline(), info->GetLastTime() + info->GetPeriod());
    EXPECT_FLOAT_EQ(info->GetLastDelta(), 1.0f / 59.94006f);
    EXPECT_EQ(info->GetOwner(), nullptr);
    info->SetRate(-5.0f); // not a usable rate either
    EXPECT_FLOAT_EQ(info->GetRate(), 59.94006f);
    zeb::FrameThreadInfo::Unregister("rate-zero");
    EXPECT_EQ(zeb::FrameThreadInfo::Find("rate-zero"), nullptr);

    CountingFrameThread thread("rate-zero-thread", 0.0f, 1000);
    ASSERT_NE(thread.GetInfo(), nullptr);
    EXPECT_FLOAT_EQ(thread.GetInfo()->GetRate(), 120.0f);
    EXPECT_EQ(thread.GetInfo()->GetOwner(), &thread);
    EXPECT_EQ(thread.GetThread().GetSettings().name, "rate-zero-thread");
    EXPECT_EQ(thread.GetThread().GetSettings().priority, 1000u);
}

TEST_F(FrameThreadTest, NamesAreUniqueAndNullNamesDoNothing)
{
    CountingFrameThread first("unique-name", 100.0f, 900);
    CountingFrameThread second("unique-name", 100.0f, 900);
    EXPECT_NE(first.GetInfo(), nullptr);
    EXPECT_EQ(second.GetInfo(), nullptr);
    std::int32_t result = 0;
    EXPECT_EQ(second.Start(result), -1);
    EXPECT_EQ(result, -1);
    EXPECT_FALSE(zeb::FrameThreadInfo::Register("unique-name", 30.0f));
    EXPECT_EQ(zeb::FrameThreadInfo::Find("unique-name"), first.GetInfo());
    EXPECT_EQ(first.GetThread().GetSettings().priority, 900u);

    EXPECT_FALSE(zeb::FrameThreadInfo::Register(nullptr, 30.0f));
    EXPECT_EQ(zeb::FrameThreadInfo::Create(nullptr, 30.0f, nullptr), nullptr);
    EXPECT_EQ(zeb::FrameThreadInfo::Find(nullptr), nullptr);
    zeb::FrameThreadInfo::Unregister(nullptr);
    zeb::FrameThreadInfo::SetCallback("not-registered", nullptr, nullptr);
}

TEST_F(FrameThreadTest, SleepStopsHalfAMillisecondShort)
{
    struct Case
    {
        std::int64_t remaining;
        std::int64_t sleepMs;
    };
    const Case cases[] = {{1400, 0}, {2600, 2}, {1500, 1}, {300, 0}, {0, 0}, {16683, 16}};
    for (const Case& c : cases)
        EXPECT_EQ(zeb::PacingSleepMilliseconds(c.remaining), c.sleepMs) << c.remaining;
}

TEST_F(FrameThreadTest, FrameNumberWrapsIntoWrapCount)
{
    ASSERT_TRUE(zeb::FrameThreadInfo::Register("wrap", 60.0f));
    zeb::FrameThreadInfo* info = zeb::FrameThreadInfo::Find("wrap");
    info->SetFrameNumber(0xfffffffeu);
    info->CountFrame();
    EXPECT_EQ(info->GetFrameNumber(), 0xffffffffu);
    EXPECT_EQ(info->GetWrapCount(), 0u);
    info->CountFrame();
    EXPECT_EQ(info->GetFrameNumber(), 0u);
    EXPECT_EQ(info->GetWrapCount(), 1u);
    zeb::FrameThreadInfo::Unregister("wrap");
}

TEST_F(FrameThreadTest, EarlyFrameWaitsForItsDeadline)
{
    ASSERT_TRUE(zeb::FrameThreadInfo::Register("early", 100.0f)); // 10 ms frames
    zeb::FrameThreadInfo* info = zeb::FrameThreadInfo::Find("early");
    const zeb::Tick deadline = info->GetDeadline();
    info->Pace();
    EXPECT_GE(zeb::TimeCounter::Now(), deadline);
    EXPECT_EQ(info->GetLastTime(), deadline);
    EXPECT_EQ(info->GetDeadline(), deadline + info->GetPeriod());
    EXPECT_FLOAT_EQ(info->GetLastDelta(), 0.01f);
    EXPECT_FLOAT_EQ(info->GetMeasuredRate(), 100.0f);
    zeb::FrameThreadInfo::Unregister("early");
}

TEST_F(FrameThreadTest, LateFrameRestartsScheduleFromNow)
{
    ASSERT_TRUE(zeb::FrameThreadInfo::Register("late", 1000.0f)); // 1 ms frames
    zeb::FrameThreadInfo* info = zeb::FrameThreadInfo::Find("late");
    const zeb::Tick before = info->GetLastTime();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    info->Pace();
    const zeb::Tick after = zeb::TimeCounter::Now();
    EXPECT_GE(info->GetLastDelta(), 0.004f);
    EXPECT_GT(info->GetLastTime(), before);
    EXPECT_LE(info->GetLastTime(), after);
    EXPECT_EQ(info->GetDeadline(), info->GetLastTime() + info->GetPeriod());
    zeb::FrameThreadInfo::Unregister("late");
}

namespace
{
std::atomic<int> g_customCalls{0};
void CustomPacing(zeb::FrameRecord* record)
{
    g_customCalls.fetch_add(1);
    EXPECT_EQ(record->userValue, &g_customCalls);
    EXPECT_EQ(record->delta, 0.0f);
    record->delta = 0.25f;
}
} // namespace

TEST_F(FrameThreadTest, CallbackCanBeReplacedAndRestored)
{
    ASSERT_TRUE(zeb::FrameThreadInfo::Register("__game_main_test", 60.0f));
    zeb::FrameThreadInfo* info = zeb::FrameThreadInfo::Find("__game_main_test");
    zeb::FrameThreadInfo::SetCallback("__game_main_test", CustomPacing, &g_customCalls);
    info->CountFrame();
    info->Pace();
    EXPECT_EQ(g_customCalls.load(), 1);
    EXPECT_FLOAT_EQ(info->GetLastDelta(), 0.25f);
    EXPECT_FLOAT_EQ(info->GetMeasuredRate(), 4.0f);

    zeb::FrameThreadInfo::SetCallback("__game_main_test", nullptr, &g_customCalls);
    EXPECT_EQ(info->GetCallback(), &zeb::FrameThreadInfo::DefaultPacing);
    EXPECT_EQ(info->GetUserValue(), info);
    zeb::FrameThreadInfo::Unregister("__game_main_test");
}

TEST_F(FrameThreadTest, ThreadHoldsItsRate)
{
    CountingFrameThread thread("rate-200", 200.0f, 1000);
    std::int32_t result = -1;
    ASSERT_EQ(thread.Start(result), 0);
    ASSERT_TRUE(WaitFor([&] { return thread.frames.load() > 0; }));
    const auto t0 = std::chrono::steady_clock::now();
    const std::uint64_t f0 = thread.frames.load();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const std::uint64_t f1 = thread.frames.load();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    thread.Stop();
    EXPECT_TRUE(thread.started.load());
    EXPECT_TRUE(thread.ended.load());
    const double expected = 200.0 * seconds;
    EXPECT_GT(static_cast<double>(f1 - f0), expected * 0.5);
    EXPECT_LT(static_cast<double>(f1 - f0), expected * 1.5);
    EXPECT_GT(thread.GetInfo()->GetFrameNumber(), 0u);
}

TEST_F(FrameThreadTest, StopAllJoinsThreadsAndFreesRecords)
{
    CountingFrameThread a("stop-all-a", 500.0f, 1000);
    CountingFrameThread b("stop-all-b", 250.0f, 1000);
    ASSERT_TRUE(zeb::FrameThreadInfo::Register("stop-all-plain", 30.0f));
    std::int32_t result = -1;
    ASSERT_EQ(a.Start(result), 0);
    ASSERT_EQ(b.Start(result), 0);
    ASSERT_TRUE(WaitFor([&] { return a.frames.load() > 2 && b.frames.load() > 2; }));

    zeb::FrameThreadInfo::StopAll();
    EXPECT_TRUE(a.ended.load());
    EXPECT_TRUE(b.ended.load());
    EXPECT_EQ(a.GetInfo(), nullptr);
    EXPECT_EQ(zeb::FrameThreadInfo::Find("stop-all-a"), nullptr);
    EXPECT_EQ(zeb::FrameThreadInfo::Find("stop-all-plain"), nullptr);
    EXPECT_FALSE(zeb::FrameThreadInfo::IsStopRequested());
    EXPECT_EQ(a.Start(result), -1); // the record is gone

    // The name is free again and new loops run.
    zeb::FrameThreadInfo::ClearStop();
    CountingFrameThread again("stop-all-a", 500.0f, 1000);
    ASSERT_EQ(again.Start(result), 0);
    EXPECT_TRUE(WaitFor([&] { return again.frames.load() > 2; }));
}

TEST_F(FrameThreadTest, DestroyingARunningThreadStopsItAndFreesItsName)
{
    {
        CountingFrameThread thread("destroyed-running", 1000.0f, 1000);
        std::int32_t result = -1;
        ASSERT_EQ(thread.Start(result), 0);
        ASSERT_TRUE(WaitFor([&] { return thread.frames.load() > 2; }));
    }
    EXPECT_EQ(zeb::FrameThreadInfo::Find("destroyed-running"), nullptr);
    EXPECT_TRUE(zeb::FrameThreadInfo::Register("destroyed-running", 10.0f));
    zeb::FrameThreadInfo::Unregister("destroyed-running");
}
