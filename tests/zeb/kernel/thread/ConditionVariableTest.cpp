#include "zeb/kernel/thread/ConditionVariable.h"
#include "zeb/kernel/thread/ScopedLock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <deque>
#include <thread>
#include <vector>

namespace
{
// Waits (bounded) until `cv` counts `n` waiters.
bool AwaitWaiters(zeb::ConditionVariable& cv, std::uint32_t n)
{
    for (int i = 0; i < 2000000; ++i)
    {
        if (cv.GetWaiterCount() == n)
            return true;
        std::this_thread::yield();
    }
    return false;
}

TEST(ConditionVariable, WithoutImplementationEveryOperationSaysSo)
{
    zeb::ConditionVariable cv{zeb::ConditionVariable::NoImplementation{}};
    EXPECT_FALSE(cv.HasImplementation());
    zeb::ErrorCode r = zeb::kSuccess;
    EXPECT_EQ(cv.Lock(r), zeb::kNoImplementation);
    EXPECT_EQ(r, zeb::kNoImplementation);
    EXPECT_EQ(cv.Unlock(r), zeb::kNoImplementation);
    EXPECT_EQ(cv.Wait(r), zeb::kNoImplementation);
    EXPECT_EQ(cv.NotifyOne(r), zeb::kNoImplementation);
    zeb::ScopedLock hold(cv);
    EXPECT_FALSE(hold.IsLocked());
}

TEST(ConditionVariable, NotifyWithoutWaiterIsNotKept)
{
    zeb::ConditionVariable cv;
    EXPECT_EQ(cv.NotifyOne(), zeb::kSuccess);
    EXPECT_EQ(cv.NotifyOne(), zeb::kSuccess);
    EXPECT_EQ(cv.GetPendingNotifications(), 0u);

    std::atomic<bool> woke{false};
    std::thread waiter(
        [&]
        {
            cv.Lock();
            cv.Wait();
            woke = true;
            cv.Unlock();
        });
    ASSERT_TRUE(AwaitWaiters(cv, 1));
    EXPECT_FALSE(woke.load()); // the earlier notifications did not release it
    EXPECT_EQ(cv.NotifyOne(), zeb::kSuccess);
    EXPECT_EQ(cv.NotifyOne(), zeb::kSuccess); // one waiter: the second has nobody left to wake
    waiter.join();
    EXPECT_TRUE(woke.load());
    EXPECT_EQ(cv.GetWaiterCount(), 0u);
    EXPECT_EQ(cv.GetPendingNotifications(), 0u);
}

TEST(ConditionVariable, EachNotificationWakesOneWaiter)
{
    zeb::ConditionVariable cv;
    std::atomic<int> woke{0};
    std::vector<std::thread> waiters;
    for (int i = 0; i < 3; ++i)
    {
        waiters.emplace_back(
            [&]
            {
                zeb::ScopedLock hold(cv);
                cv.Wait();
                ++woke;
            });
    }
    ASSERT_TRUE(AwaitWaiters(cv, 3));
    cv.NotifyOne();
    cv.NotifyOne(); // before the first waiter has run again: must not be spent twice on it
    ASSERT_TRUE(AwaitWaiters(cv, 1));
    for (int i = 0; i < 2000 && woke.load() < 2; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(woke.load(), 2);
    cv.NotifyOne();
    for (std::thread& t : waiters)
        t.join();
    EXPECT_EQ(woke.load(), 3);
    EXPECT_EQ(cv.GetPendingNotifications(), 0u);
}

TEST(ConditionVariable, WaitReleasesOneLevelOfARecursiveHold)
{
    zeb::ConditionVariable cv;
    std::atomic<bool> stage{false};
    std::thread waiter(
        [&]
        {
            cv.Lock();
            cv.Lock();
            cv.Wait(); // still holds one level: nobody else can lock meanwhile
            stage = true;
            cv.Unlock();
            cv.Unlock();
        });
    ASSERT_TRUE(AwaitWaiters(cv, 1));
    cv.NotifyOne();
    waiter.join();
    EXPECT_TRUE(stage.load());
    EXPECT_EQ(cv.Lock(), zeb::kSuccess);
    EXPECT_EQ(cv.Unlock(), zeb::kSuccess);
}

TEST(ConditionVariable, WaitWithoutTheLockIsRefused)
{
    zeb::ConditionVariable cv;
    EXPECT_EQ(cv.Wait(), zeb::kWaitFailed);
    EXPECT_EQ(cv.GetWaiterCount(), 0u);
    EXPECT_EQ(cv.Unlock(), zeb::kWaitFailed);
}

TEST(ConditionVariable, ProducerConsumerHandsOverEveryItem)
{
    zeb::ConditionVariable cv;
    std::deque<int> items;
    bool done = false;
    constexpr int kItems = 2000;
    std::atomic<long> sum{0};
    std::atomic<int> taken{0};
    std::vector<std::thread> consumers;
    for (int c = 0; c < 4; ++c)
    {
        consumers.emplace_back(
            [&]
            {
                for (;;)
                {
                    zeb::ScopedLock hold(cv);
                    while (items.empty() && !done)
                        cv.Wait();
                    if (items.empty())
                    {
                        cv.NotifyOne(); // pass the end on to the next consumer
                        return;
                    }
                    sum += items.front();
                    items.pop_front();
                    ++taken;
                }
            });
    }
    for (int i = 1; i <= kItems; ++i)
    {
        zeb::ScopedLock hold(cv);
        items.push_back(i);
        cv.NotifyOne();
    }
    {
        zeb::ScopedLock hold(cv);
        done = true;
        cv.NotifyOne();
    }
    for (std::thread& t : consumers)
        t.join();
    EXPECT_EQ(taken.load(), kItems);
    EXPECT_EQ(sum.load(), static_cast<long>(kItems) * (kItems + 1) / 2);
}
} // namespace
