#include "zeb/kernel/thread/Thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <vector>

namespace
{
TEST(ThreadPriority, NumbersMapToSystemPrioritiesAtEveryBoundary)
{
    struct Case
    {
        std::uint32_t number;
        int priority;
    };
    const Case cases[] = {{0, 15},    {49, 15},   {50, 2},    {299, 2},    {300, 1},
                          {749, 1},   {750, 0},   {1000, 0},  {1249, 0},   {1250, -1},
                          {1749, -1}, {1750, -2}, {2499, -2}, {2500, -15}, {0xFFFFFFFFu, -15}};
    for (const Case& c : cases)
        EXPECT_EQ(zeb::impl::MapThreadPriority(c.number), c.priority) << c.number;
}

TEST(ThreadAffinity, MaskComesFromProcessorUnlessGiven)
{
    EXPECT_EQ(zeb::impl::EffectiveAffinityMask(3, 0xFFFFFFFFu), 8u);
    EXPECT_EQ(zeb::impl::EffectiveAffinityMask(35, 0xFFFFFFFFu), 8u);
    EXPECT_EQ(zeb::impl::EffectiveAffinityMask(-1, 0xFFFFFFFFu), 0u);
    EXPECT_EQ(zeb::impl::EffectiveAffinityMask(3, 0u), 0u);
    EXPECT_EQ(zeb::impl::EffectiveAffinityMask(-1, 6u), 6u);
}

TEST(ThreadSleep, MicrosecondsRoundDownToWholeMillisecondsAtLeastOne)
{
    EXPECT_EQ(zeb::impl::MicrosecondsToSleepMilliseconds(0), 1u);
    EXPECT_EQ(zeb::impl::MicrosecondsToSleepMilliseconds(999), 1u);
    EXPECT_EQ(zeb::impl::MicrosecondsToSleepMilliseconds(2500), 2u);
    zeb::ErrorCode r = zeb::kWaitFailed;
    EXPECT_EQ(zeb::Thread::SleepMicro(r, 999), zeb::kSuccess);
    EXPECT_EQ(r, zeb::kSuccess);
    EXPECT_EQ(zeb::Thread::Sleep(r, 0), zeb::kSuccess);
    EXPECT_EQ(zeb::Thread::Yield(r), zeb::kSuccess);
}

TEST(ThreadSettings, DefaultsAndPriorityStackConstructor)
{
    zeb::ThreadSettings d;
    EXPECT_EQ(d.priority, 1000u);
    EXPECT_EQ(d.flags, 0u);
    EXPECT_EQ(d.stackSize, 0x10000u);
    EXPECT_EQ(d.processor, -1);
    EXPECT_EQ(d.affinity, 0xFFFFFFFFu);
    EXPECT_EQ(d.name, "zeb::DefaultThreadName");
    EXPECT_EQ(d.startHook, nullptr);
    zeb::ThreadSettings s(300, 0x20000);
    EXPECT_EQ(s.priority, 300u);
    EXPECT_EQ(s.stackSize, 0x20000u);
    EXPECT_EQ(s.name, "zeb::DefaultThreadName");
}

struct EntryRecord
{
    std::atomic<int> calls{0};
    std::atomic<void*> seen{nullptr};
    std::atomic<std::uint32_t> threadId{0};
};

EntryRecord* g_record = nullptr;

void RecordEntry(void* argument)
{
    g_record->seen = argument;
    g_record->threadId = zeb::Thread::GetCurrentThreadId();
    ++g_record->calls;
}

TEST(Thread, EntryFunctionGetsStoredArgumentOrTheOneGivenToStart)
{
    EntryRecord record;
    g_record = &record;
    int constructed = 0;
    int started = 0;
    {
        zeb::Thread thread(RecordEntry, &constructed);
        zeb::ErrorCode r;
        ASSERT_EQ(thread.Start(r), zeb::kSuccess);
        ASSERT_EQ(thread.Join(r), zeb::kSuccess);
        EXPECT_EQ(record.seen.load(), &constructed);
        EXPECT_EQ(record.threadId.load(), thread.GetThreadId());
        EXPECT_NE(record.threadId.load(), zeb::Thread::GetCurrentThreadId());
    }
    {
        zeb::Thread thread(RecordEntry, &constructed);
        zeb::ErrorCode r;
        ASSERT_EQ(thread.Start(r, &started), zeb::kSuccess);
        ASSERT_EQ(thread.Join(r), zeb::kSuccess);
        EXPECT_EQ(record.seen.load(), &started);
    }
    EXPECT_EQ(record.calls.load(), 2);
    g_record = nullptr;
}

std::vector<int>* g_order = nullptr;
void StartHook(zeb::Thread*)
{
    g_order->push_back(1);
}
void EndHook(zeb::Thread*)
{
    g_order->push_back(3);
}

class BodyThread : public zeb::Thread
{
public:
    using zeb::Thread::Thread;
    void Run() override
    {
        g_order->push_back(2);
        SetResults(7, 9);
    }
};

TEST(Thread, HooksRunAroundTheBodyAndResultsReachJoin)
{
    std::vector<int> order;
    g_order = &order;
    zeb::ThreadSettings settings;
    settings.startHook = StartHook;
    settings.endHook = EndHook;
    settings.name = "body";
    BodyThread thread(settings);
    EXPECT_EQ(thread.GetSettings().name, "body");
    zeb::ErrorCode r;
    ASSERT_EQ(thread.Start(r), zeb::kSuccess);
    std::uint32_t results[2] = {0, 0};
    ASSERT_EQ(thread.Join(r, results), zeb::kSuccess);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(results[0], 7u);
    EXPECT_EQ(results[1], 9u);
    g_order = nullptr;
}

TEST(Thread, BaseRunStartsCallsHooksAndEndsAtOnce)
{
    std::vector<int> order;
    g_order = &order;
    zeb::ThreadSettings settings;
    settings.startHook = StartHook;
    settings.endHook = EndHook;
    zeb::Thread thread(settings);
    zeb::ErrorCode r;
    ASSERT_EQ(thread.Start(r), zeb::kSuccess);
    ASSERT_EQ(thread.Join(r), zeb::kSuccess);
    EXPECT_EQ(order, (std::vector<int>{1, 3}));
    g_order = nullptr;
}

TEST(Thread, JoinFailsWhenNeverStartedOrAlreadyJoined)
{
    zeb::Thread thread;
    zeb::ErrorCode r = zeb::kSuccess;
    EXPECT_EQ(thread.Join(r), zeb::kThreadOperationFailed);
    EXPECT_EQ(r, zeb::kThreadOperationFailed);
    ASSERT_EQ(thread.Start(r), zeb::kSuccess);
    EXPECT_EQ(thread.Join(r), zeb::kSuccess);
    EXPECT_EQ(thread.Join(r), zeb::kThreadOperationFailed);
    EXPECT_FALSE(thread.IsRunning());
}

class GatedThread : public zeb::Thread
{
public:
    std::atomic<bool> open{false};
    void Run() override
    {
        while (!open.load())
            sched_yield();
    }
};

TEST(Thread, JoinTimesOutWhileTheBodyRunsAndStartTwiceIsRefused)
{
    GatedThread thread;
    zeb::ErrorCode r;
    ASSERT_EQ(thread.Start(r), zeb::kSuccess);
    EXPECT_EQ(thread.Start(r), zeb::kThreadOperationFailed);
    EXPECT_EQ(thread.Join(r, nullptr, 10), zeb::kThreadWaitTimedOut);
    EXPECT_TRUE(thread.IsRunning());
    thread.open = true;
    EXPECT_EQ(thread.Join(r), zeb::kSuccess);
}

TEST(Thread, RestartsAfterJoin)
{
    EntryRecord record;
    g_record = &record;
    zeb::Thread thread(RecordEntry, nullptr);
    zeb::ErrorCode r;
    for (int i = 0; i < 3; ++i)
    {
        ASSERT_EQ(thread.Start(r), zeb::kSuccess);
        ASSERT_EQ(thread.Join(r), zeb::kSuccess);
    }
    EXPECT_EQ(record.calls.load(), 3);
    g_record = nullptr;
}

TEST(Thread, ProcessWideListHoldsEveryLiveThread)
{
    const std::uint32_t before = zeb::impl::ThreadListSize();
    const zeb::Thread* gone = nullptr;
    {
        zeb::Thread a;
        zeb::Thread b;
        gone = &a;
        EXPECT_EQ(zeb::impl::ThreadListSize(), before + 2);
        EXPECT_TRUE(zeb::impl::ThreadListContains(&a));
        EXPECT_TRUE(zeb::impl::ThreadListContains(&b));
    }
    EXPECT_EQ(zeb::impl::ThreadListSize(), before);
    EXPECT_FALSE(zeb::impl::ThreadListContains(gone));
}

class AffinityThread : public zeb::Thread
{
public:
    using zeb::Thread::Thread;
    cpu_set_t set{};
    void Run() override { pthread_getaffinity_np(pthread_self(), sizeof(set), &set); }
};

TEST(Thread, ProcessorPinsTheThreadWhenTheProcessIsAllowedOnIt)
{
    cpu_set_t process;
    ASSERT_EQ(sched_getaffinity(0, sizeof(process), &process), 0);
    int processor = -1;
    for (int i = 0; i < 32 && processor < 0; ++i)
    {
        if (CPU_ISSET(i, &process))
            processor = i;
    }
    ASSERT_GE(processor, 0);
    zeb::ThreadSettings settings;
    settings.processor = processor + 32; // numbered modulo 32
    AffinityThread thread(settings);
    zeb::ErrorCode r;
    ASSERT_EQ(thread.Start(r), zeb::kSuccess);
    ASSERT_EQ(thread.Join(r), zeb::kSuccess);
    EXPECT_EQ(CPU_COUNT(&thread.set), 1);
    EXPECT_TRUE(CPU_ISSET(processor, &thread.set));
}

class NiceThread : public zeb::Thread
{
public:
    using zeb::Thread::Thread;
    std::atomic<int> nice{0};
    void Run() override { nice = getpriority(PRIO_PROCESS, zeb::Thread::GetCurrentThreadId()); }
};

TEST(Thread, LowPriorityLowersSchedulingAndHighPriorityIsOnlyRecorded)
{
    const int own = getpriority(PRIO_PROCESS, zeb::Thread::GetCurrentThreadId());
    NiceThread idle(zeb::ThreadSettings(2500, 0x10000));
    NiceThread critical(zeb::ThreadSettings(10, 0x10000));
    zeb::ErrorCode r;
    ASSERT_EQ(idle.Start(r), zeb::kSuccess);
    ASSERT_EQ(critical.Start(r), zeb::kSuccess);
    ASSERT_EQ(idle.Join(r), zeb::kSuccess);
    ASSERT_EQ(critical.Join(r), zeb::kSuccess);
    EXPECT_EQ(idle.nice.load(), 19);
    EXPECT_EQ(critical.nice.load(), own);
}
} // namespace
