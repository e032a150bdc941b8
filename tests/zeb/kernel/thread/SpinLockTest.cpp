#include "zeb/kernel/thread/SpinLock.h"
#include "zeb/kernel/thread/Thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace
{
// Runs `body(index)` on `count` threads at once and waits for all of them.
template <typename Body> void RunOnThreads(int count, Body body)
{
    std::vector<std::thread> threads;
    std::atomic<int> ready{0};
    for (int i = 0; i < count; ++i)
    {
        threads.emplace_back(
            [&, i]
            {
                ++ready;
                while (ready.load() < count)
                    std::this_thread::yield();
                body(i);
            });
    }
    for (std::thread& t : threads)
        t.join();
}

TEST(SpinLock, TryLockFailsWhileHeldAndUnlockFrees)
{
    zeb::SpinLock lock;
    zeb::ErrorCode r;
    EXPECT_EQ(lock.TryLock(r), zeb::kSuccess);
    EXPECT_EQ(lock.TryLock(r), zeb::kWaitFailed);
    EXPECT_EQ(r, zeb::kWaitFailed);
    lock.Unlock();
    EXPECT_FALSE(lock.IsLocked());
    EXPECT_EQ(lock.Lock(r), zeb::kSuccess);
    lock.Unlock();
}

TEST(SpinLock, ExcludesConcurrentWritersWithAndWithoutRetry)
{
    for (std::uint32_t retry : {0u, 1u})
    {
        zeb::SpinLock lock(retry);
        std::uint64_t counter = 0; // deliberately not atomic: only the lock protects it
        int inside = 0;
        std::atomic<bool> overlapped{false};
        RunOnThreads(8,
                     [&](int)
                     {
                         for (int i = 0; i < 20000; ++i)
                         {
                             zeb::ScopedSpinLock hold(lock);
                             if (++inside != 1)
                                 overlapped = true;
                             ++counter;
                             --inside;
                         }
                     });
        EXPECT_EQ(counter, 8u * 20000u) << "retry " << retry;
        EXPECT_FALSE(overlapped.load());
    }
}

TEST(RecursiveSpinLock, OwnerReentersAndReleasesAfterAsManyUnlocks)
{
    zeb::RecursiveSpinLock lock;
    std::int32_t r = 0;
    EXPECT_EQ(lock.Lock(r), 1);
    EXPECT_EQ(lock.TryLock(r), 2);
    EXPECT_EQ(lock.Owner(), zeb::Thread::GetCurrentThreadId());

    std::int32_t other = 0;
    std::thread([&] { lock.TryLock(other); }).join();
    EXPECT_EQ(other, zeb::kRecursiveLockBusy);
    EXPECT_LT(other, 0);

    // A thread that does not hold it cannot count it down.
    std::int32_t stranger = 0;
    std::thread([&] { lock.Unlock(stranger); }).join();
    EXPECT_EQ(stranger, zeb::kRecursiveLockBusy);
    EXPECT_EQ(lock.RecursionCount(), 2);

    EXPECT_EQ(lock.Unlock(r), 1);
    std::thread([&] { lock.TryLock(other); }).join();
    EXPECT_EQ(other, zeb::kRecursiveLockBusy);
    EXPECT_EQ(lock.Unlock(r), 0);
    EXPECT_EQ(lock.Owner(), 0u);

    std::thread(
        [&]
        {
            lock.TryLock(other);
            std::int32_t u;
            lock.Unlock(u);
        })
        .join();
    EXPECT_EQ(other, 1);
}

TEST(RecursiveSpinLock, ExcludesOtherThreadsWhileNested)
{
    zeb::RecursiveSpinLock lock;
    std::uint64_t counter = 0;
    RunOnThreads(8,
                 [&](int)
                 {
                     std::int32_t r;
                     for (int i = 0; i < 10000; ++i)
                     {
                         lock.Lock(r);
                         lock.Lock(r);
                         ++counter;
                         lock.Unlock(r);
                         ++counter;
                         lock.Unlock(r);
                     }
                 });
    EXPECT_EQ(counter, 8u * 2u * 10000u);
}

TEST(RWSpinLock, ReadersShareWritersExclude)
{
    zeb::RWSpinLock lock;
    zeb::ErrorCode r;
    EXPECT_EQ(lock.TryAcquireRead(r), zeb::kSuccess);
    EXPECT_EQ(lock.TryAcquireRead(r), zeb::kSuccess);
    EXPECT_EQ(lock.CountWord(), 2u);
    EXPECT_EQ(lock.TryAcquireWrite(r), zeb::kWaitFailed);
    EXPECT_NE(lock.FlagsWord() & zeb::RWSpinLock::kWriterWaiting, 0u);
    // A writer waits but readers are inside: a new reader still gets in.
    EXPECT_EQ(lock.TryAcquireRead(r), zeb::kSuccess);
    lock.Release();
    lock.Release();
    lock.Release();
    EXPECT_EQ(lock.CountWord(), 0u);
    // A writer waits and nobody is inside: new readers are held back.
    EXPECT_EQ(lock.TryAcquireRead(r), zeb::kWaitFailed);
    EXPECT_EQ(lock.CountWord(), 0u);

    EXPECT_EQ(lock.TryAcquireWrite(r), zeb::kSuccess);
    EXPECT_EQ(lock.CountWord(), zeb::RWSpinLock::kWriter);
    EXPECT_EQ(lock.TryAcquireRead(r), zeb::kWaitFailed);
    EXPECT_EQ(lock.TryAcquireWrite(r), zeb::kWaitFailed);
    lock.Release();
    EXPECT_EQ(lock.CountWord(), 0u);
    EXPECT_EQ(lock.FlagsWord(), 0u); // the writer's release clears the waiting mark
    EXPECT_EQ(lock.TryAcquireRead(r), zeb::kSuccess);
    lock.Release();
}

TEST(RWSpinLock, RetrySettingSurvivesWriterRelease)
{
    zeb::RWSpinLock lock(3);
    zeb::ErrorCode r;
    lock.AcquireWrite();
    EXPECT_EQ(lock.TryAcquireWrite(r), zeb::kWaitFailed);
    lock.Release();
    EXPECT_EQ(lock.FlagsWord(), 3u);
}

TEST(RWSpinLock, WritersExcludeEveryoneUnderContention)
{
    zeb::RWSpinLock lock(1);
    std::uint64_t a = 0;
    std::uint64_t b = 0; // writers keep a == b; readers must never see them differ
    std::atomic<bool> torn{false};
    std::atomic<int> readersInside{0};
    std::atomic<bool> writerSawReader{false};
    RunOnThreads(8,
                 [&](int index)
                 {
                     for (int i = 0; i < 5000; ++i)
                     {
                         if (index % 2 == 0)
                         {
                             zeb::ScopedRWSpinLock hold(lock, true);
                             if (readersInside.load() != 0)
                                 writerSawReader = true;
                             ++a;
                             ++b;
                         }
                         else
                         {
                             zeb::ScopedRWSpinLock hold(lock, false);
                             ++readersInside;
                             if (a != b)
                                 torn = true;
                             --readersInside;
                         }
                     }
                 });
    EXPECT_EQ(a, 4u * 5000u);
    EXPECT_EQ(b, 4u * 5000u);
    EXPECT_FALSE(torn.load());
    EXPECT_FALSE(writerSawReader.load());
    EXPECT_EQ(lock.CountWord(), 0u);
}

TEST(TaggedSpinLock, UncontendedHoldIsOneAndContentionLeavesAnOddTag)
{
    zeb::TaggedSpinLock lock;
    lock.Acquire();
    EXPECT_EQ(lock.Word(), 1u);
    std::atomic<bool> acquired{false};
    std::thread waiter(
        [&]
        {
            lock.Acquire();
            acquired = true;
            lock.Release();
        });
    // Wait until the waiter has tagged the word (bounded: it does so after its first spin).
    for (int i = 0; i < 200000 && lock.Word() == 1u; ++i)
        std::this_thread::yield();
    const std::uint32_t word = lock.Word();
    EXPECT_EQ(word & 1u, 1u);
    EXPECT_NE(word, 1u);
    EXPECT_FALSE(acquired.load());
    lock.Release();
    waiter.join();
    EXPECT_TRUE(acquired.load());
    EXPECT_EQ(lock.Word(), 0u);
}

TEST(TaggedSpinLock, ExcludesConcurrentHolders)
{
    zeb::TaggedSpinLock lock;
    std::uint64_t counter = 0;
    RunOnThreads(4,
                 [&](int)
                 {
                     for (int i = 0; i < 500; ++i)
                     {
                         lock.Acquire();
                         ++counter;
                         lock.Release();
                     }
                 });
    EXPECT_EQ(counter, 4u * 500u);
}
} // namespace
