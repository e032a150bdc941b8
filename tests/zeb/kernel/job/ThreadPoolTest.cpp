#include "zeb/kernel/job/ThreadPool.h"

#include <gtest/gtest.h>

#include <atomic>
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

TEST(ThreadPool, DestroyingAnIdlePoolJoinsItsWorkers)
{
    for (int i = 0; i < 20; ++i)
    {
        std::vector<zeb::ThreadSettings> settings(4);
        zeb::ThreadPool<WorkItem*> pool(settings);
    }
    SUCCEED();
}
