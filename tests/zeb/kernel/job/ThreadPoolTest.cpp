#include "zeb/kernel/job/ThreadPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace
{
struct WorkItem
{
    std::atomic<int>* counter;
    void Run() { counter->fetch_add(1); }
};
} // namespace

TEST(ThreadPool, WorkersRunEveryPushedItem)
{
    std::atomic<int> counter{0};
    std::vector<WorkItem> items(500, WorkItem{&counter});
    {
        std::vector<zeb::ThreadSettings> settings(3);
        zeb::ThreadPool<WorkItem*> pool(settings);
        EXPECT_EQ(pool.GetWorkerCount(), 3u);
        EXPECT_FALSE(pool.GetWakeOnPush());
        pool.SetWakeOnPush(true);
        for (WorkItem& item : items)
            pool.Push(&item);
        pool.WaitIdle();
        EXPECT_EQ(counter.load(), 500);
        EXPECT_EQ(pool.GetWorkCount(), 0u);
        EXPECT_EQ(pool.GetActiveWorkers(), 0);
    }
    EXPECT_EQ(counter.load(), 500);
}

TEST(ThreadPool, ItemsWaitUntilWorkersAreWoken)
{
    std::atomic<int> counter{0};
    std::vector<WorkItem> items(20, WorkItem{&counter});
    std::vector<zeb::ThreadSettings> settings(2);
    zeb::ThreadPool<WorkItem*> pool(settings);
    EXPECT_EQ(pool.Pop(), nullptr);
    for (WorkItem& item : items)
        pool.Push(&item);
    pool.WakeIdleWorkers();
    pool.WaitIdle();
    EXPECT_EQ(counter.load(), 20);
}

std::atomic<int> g_started{0};
std::atomic<int> g_ended{0};
void CountStart(zeb::Thread*)
{
    g_started.fetch_add(1);
}
void CountEnd(zeb::Thread*)
{
    g_ended.fetch_add(1);
}

std::vector<zeb::ThreadSettings> CountedSettings(std::size_t count)
{
    std::vector<zeb::ThreadSettings> settings(count);
    for (zeb::ThreadSettings& s : settings)
    {
        s.startHook = CountStart;
        s.endHook = CountEnd;
    }
    return settings;
}

// Holds its worker until the gate opens.
struct GatedItem
{
    std::atomic<bool>* gate;
    std::atomic<int>* entered;
    std::atomic<int>* finished;
    void Run()
    {
        entered->fetch_add(1);
        while (!gate->load())
            std::this_thread::yield();
        finished->fetch_add(1);
    }
};

TEST(ThreadPool, DestroyingAnIdlePoolJoinsItsWorkers)
{
    g_started = 0;
    g_ended = 0;
    for (int i = 0; i < 20; ++i)
    {
        zeb::ThreadPool<WorkItem*> pool(CountedSettings(4));
    }
    // Every worker ran its body to the end and was joined before the destructor returned.
    EXPECT_EQ(g_started.load(), 80);
    EXPECT_EQ(g_ended.load(), 80);
}

TEST(ThreadPool, DestroyingAPoolWhileItsWorkersAreBusyLetsThemFinishTheirItems)
{
    g_started = 0;
    g_ended = 0;
    std::atomic<bool> gate{false};
    std::atomic<int> entered{0};
    std::atomic<int> finished{0};
    std::vector<GatedItem> items(10, GatedItem{&gate, &entered, &finished});
    std::thread opener;
    {
        zeb::ThreadPool<GatedItem*> pool(CountedSettings(3));
        pool.SetWakeOnPush(true);
        for (GatedItem& item : items)
            pool.Push(&item);
        while (entered.load() < 3)
            std::this_thread::yield();
        // The gate opens once the destructor has begun stopping the workers (it clears the
        // wake-on-push flag first), so the destructor meets three busy workers.
        opener = std::thread(
            [&]
            {
                while (pool.GetWakeOnPush())
                    std::this_thread::yield();
                gate.store(true);
            });
    }
    opener.join();
    EXPECT_EQ(g_started.load(), 3);
    EXPECT_EQ(g_ended.load(), 3);
    // Every item a worker took was run to its end; none is touched after the pool is gone.
    EXPECT_GE(finished.load(), 3);
    EXPECT_EQ(finished.load(), entered.load());
}

TEST(ThreadPool, EveryConcurrentIdleWaiterReturns)
{
    std::atomic<bool> gate{false};
    std::atomic<int> entered{0};
    std::atomic<int> finished{0};
    std::vector<GatedItem> items(4, GatedItem{&gate, &entered, &finished});
    zeb::ThreadPool<GatedItem*> pool(CountedSettings(1));
    pool.SetWakeOnPush(true);
    for (GatedItem& item : items)
        pool.Push(&item);
    std::atomic<int> returned{0};
    std::vector<std::thread> waiters;
    for (int i = 0; i < 3; ++i)
        waiters.emplace_back(
            [&]
            {
                pool.WaitIdle();
                returned.fetch_add(1);
            });
    while (pool.GetIdleWaiterCount() < 3)
        std::this_thread::yield();
    gate.store(true);
    for (std::thread& waiter : waiters)
        waiter.join();
    EXPECT_EQ(returned.load(), 3);
    EXPECT_EQ(finished.load(), 4);
}
