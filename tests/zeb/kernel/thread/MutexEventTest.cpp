#include "zeb/kernel/thread/Event.h"
#include "zeb/kernel/thread/Mutex.h"
#include "zeb/kernel/thread/ScopedLock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace
{
TEST(Mutex, RecursiveForItsOwnerAndRefusedToOthers)
{
    zeb::Mutex mutex;
    zeb::ErrorCode r;
    EXPECT_EQ(mutex.Lock(r), zeb::kSuccess);
    EXPECT_EQ(mutex.TryLock(r), zeb::kSuccess);
    zeb::ErrorCode other = zeb::kSuccess;
    std::thread([&] { mutex.TryLock(other); }).join();
    EXPECT_EQ(other, zeb::kThreadOperationFailed);
    EXPECT_EQ(mutex.Unlock(r), zeb::kSuccess);
    std::thread([&] { mutex.TryLock(other); }).join();
    EXPECT_EQ(other, zeb::kThreadOperationFailed);
    EXPECT_EQ(mutex.Unlock(r), zeb::kSuccess);
    std::thread(
        [&]
        {
            mutex.TryLock(other);
            mutex.Unlock();
        })
        .join();
    EXPECT_EQ(other, zeb::kSuccess);
}

TEST(Mutex, UnlockByANonHolderFailsAndChangesNothing)
{
    zeb::Mutex mutex;
    zeb::ErrorCode r;
    EXPECT_EQ(mutex.Unlock(r), zeb::kThreadOperationFailed);
    mutex.Lock();
    zeb::ErrorCode stranger = zeb::kSuccess;
    std::thread([&] { mutex.Unlock(stranger); }).join();
    EXPECT_EQ(stranger, zeb::kThreadOperationFailed);
    zeb::ErrorCode other = zeb::kSuccess;
    std::thread([&] { mutex.TryLock(other); }).join();
    EXPECT_EQ(other, zeb::kThreadOperationFailed);
    EXPECT_EQ(mutex.Unlock(), zeb::kSuccess);
}

TEST(Mutex, ScopedLockExcludesConcurrentWriters)
{
    zeb::Mutex mutex;
    std::uint64_t counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
    {
        threads.emplace_back(
            [&]
            {
                for (int i = 0; i < 5000; ++i)
                {
                    zeb::ScopedLock hold(mutex);
                    ++counter;
                }
            });
    }
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(counter, 8u * 5000u);
    EXPECT_EQ(mutex.TryLock(), zeb::kSuccess);
    mutex.Unlock();
}

TEST(Event, WaitZeroOnUnsignalledTimesOutAtOnce)
{
    zeb::Event event(false, false);
    EXPECT_EQ(event.Wait(0), zeb::kWaitTimedOut);
    EXPECT_EQ(event.TryWait(), zeb::kWaitTimedOut);
    EXPECT_EQ(event.Wait(5), zeb::kWaitTimedOut);
}

TEST(Event, AutoResetReleasesOneWaitOnly)
{
    zeb::Event event(true); // the one-argument form is always auto-reset
    EXPECT_EQ(event.Wait(0), zeb::kSuccess);
    EXPECT_EQ(event.Wait(0), zeb::kWaitTimedOut);
    EXPECT_EQ(event.Signal(), zeb::kSuccess);
    EXPECT_EQ(event.TryWait(), zeb::kSuccess);
    EXPECT_EQ(event.TryWait(), zeb::kWaitTimedOut);
}

TEST(Event, ManualResetStaysSignalledUntilReset)
{
    zeb::Event event(true, true);
    EXPECT_EQ(event.Wait(0), zeb::kSuccess);
    EXPECT_EQ(event.Wait(0), zeb::kSuccess);
    EXPECT_EQ(event.Reset(), zeb::kSuccess);
    EXPECT_EQ(event.Wait(0), zeb::kWaitTimedOut);
}

TEST(Event, SignalWakesAWaiterOnAnotherThread)
{
    zeb::Event event(false, false);
    std::atomic<zeb::ErrorCode> woke{zeb::kWaitFailed};
    std::thread waiter([&] { woke = event.Wait(); });
    EXPECT_EQ(event.Signal(), zeb::kSuccess);
    waiter.join();
    EXPECT_EQ(woke.load(), zeb::kSuccess);
}

TEST(Event, ManualEventReleasesEveryWaiter)
{
    zeb::Event event(false, true);
    std::atomic<int> woke{0};
    std::vector<std::thread> waiters;
    for (int i = 0; i < 4; ++i)
        waiters.emplace_back(
            [&]
            {
                if (event.Wait(10000) == zeb::kSuccess)
                    ++woke;
            });
    event.Signal();
    for (std::thread& t : waiters)
        t.join();
    EXPECT_EQ(woke.load(), 4);
}

TEST(Event, OperationsAfterCloseFail)
{
    zeb::Event event(true, true);
    event.Close();
    EXPECT_FALSE(event.IsOpen());
    EXPECT_EQ(event.Wait(0), zeb::kWaitFailed);
    EXPECT_EQ(event.Signal(), zeb::kWaitFailed);
    EXPECT_EQ(event.Reset(), zeb::kWaitFailed);
    event.Close(); // harmless
}
} // namespace
