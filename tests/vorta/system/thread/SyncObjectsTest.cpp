#include "vorta/system/Result.h"
#include "vorta/system/thread/CriticalSection.h"
#include "vorta/system/thread/Event.h"
#include "vorta/system/thread/ReadWriteLock.h"
#include "vorta/system/thread/Semaphore.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace
{
using namespace vorta::result;

// Constant-initialised: usable by any static initialiser, whatever the order of units.
constinit vorta::CriticalSection g_staticSection;

TEST(CriticalSection, LocksRecursivelyAndRefusesAfterFinalize)
{
    vorta::CriticalSection section;
    EXPECT_TRUE(section.IsInitialized());
    EXPECT_EQ(section.Lock(), kOk);
    EXPECT_EQ(section.Lock(), kOk);
    EXPECT_EQ(section.Unlock(), kOk);
    EXPECT_EQ(section.Unlock(), kOk);
    // A thread that holds nothing cannot unlock.
    EXPECT_EQ(section.Unlock(), kSyncWaitFailed);

    section.Finalize();
    EXPECT_EQ(section.Lock(), kSyncNeverCreated);
    EXPECT_EQ(section.Unlock(), kSyncNeverCreated);
    EXPECT_EQ(section.TryLock(), kSyncNeverCreated);

    EXPECT_EQ(section.Initialize(), kOk);
    EXPECT_EQ(section.Lock(), kOk);
    EXPECT_EQ(section.Unlock(), kOk);
}

TEST(CriticalSection, SecondInitializeKeepsAHeldLockHeld)
{
    vorta::CriticalSection section;
    ASSERT_EQ(section.Lock(), kOk);
    EXPECT_EQ(section.Initialize(), kOk);
    vorta::Result other = kOk;
    std::thread([&] { other = section.TryLock(); }).join();
    EXPECT_EQ(other, kSyncNotSignalled);
    EXPECT_EQ(section.Unlock(), kOk);
}

TEST(CriticalSection, ScopedLockSerialisesThreads)
{
    std::uint64_t counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
    {
        threads.emplace_back(
            [&]
            {
                for (int i = 0; i < 10000; ++i)
                {
                    vorta::ScopedLock lock(g_staticSection);
                    ++counter;
                }
            });
    }
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(counter, 40000u);
    // The scope released it.
    EXPECT_EQ(g_staticSection.TryLock(), kOk);
    EXPECT_EQ(g_staticSection.Unlock(), kOk);
}

TEST(CriticalSection, ScopedLockOnAFinalisedSectionDoesNothing)
{
    vorta::CriticalSection section;
    section.Finalize();
    {
        vorta::ScopedLock lock(section);
        vorta::ScopedLock none(nullptr);
    }
    EXPECT_EQ(section.Initialize(), kOk);
    EXPECT_EQ(section.TryLock(), kOk);
    EXPECT_EQ(section.Unlock(), kOk);
}

TEST(Event, AutoResetSignalIsConsumedByOneWait)
{
    vorta::Event event;
    ASSERT_TRUE(event.IsCreated());
    EXPECT_EQ(event.TryWait(), kSyncNotSignalled);
    EXPECT_EQ(event.Signal(), kOk);
    EXPECT_EQ(event.TryWait(), kOk);
    EXPECT_EQ(event.TryWait(), kSyncNotSignalled);
    EXPECT_EQ(event.Wait(20u), kSyncNotSignalled);
    EXPECT_EQ(event.Signal(), kOk);
    EXPECT_EQ(event.Wait(), kOk);
}

TEST(Event, WaitWakesWhenAnotherThreadSignals)
{
    vorta::Event ready;
    vorta::Event reply;
    std::thread other(
        [&]
        {
            EXPECT_EQ(ready.Wait(), kOk);
            EXPECT_EQ(reply.Signal(), kOk);
        });
    EXPECT_EQ(ready.Signal(), kOk);
    EXPECT_EQ(reply.Wait(10000u), kOk);
    other.join();
}

TEST(Semaphore, CountsFollowTheLimitsOfConstruction)
{
    struct Case
    {
        std::uint32_t initial;
        std::uint32_t maximum;
        std::uint32_t expectedCount; // counts TryAcquire can take, checked up to 4
    };
    const Case cases[] = {
        {5, 2, 2}, {0, 3, 0}, {3, 3, 3}, {1, 0xFFFFFFFFu, 1}, {0xFFFFFFFFu, 0x80000000u, 4}};
    for (const Case& c : cases)
    {
        vorta::Semaphore semaphore(c.initial, c.maximum);
        ASSERT_TRUE(semaphore.IsCreated());
        std::uint32_t taken = 0;
        while (taken < 4 && semaphore.TryAcquire() == kOk)
            ++taken;
        EXPECT_EQ(taken, c.expectedCount) << c.initial << "/" << c.maximum;
    }
}

TEST(Semaphore, MaximumZeroMakesNothing)
{
    vorta::Semaphore semaphore(1, 0);
    EXPECT_FALSE(semaphore.IsCreated());
    EXPECT_EQ(semaphore.TryAcquire(), kSyncNeverCreated);
    EXPECT_EQ(semaphore.Acquire(), kSyncNeverCreated);
    EXPECT_EQ(semaphore.Acquire(10u), kSyncNeverCreated);
    EXPECT_EQ(semaphore.Release(0), kSyncNeverCreated);
    EXPECT_EQ(semaphore.Release(1), kSyncNeverCreated);
}

TEST(Semaphore, ReleaseRespectsTheMaximumAndZeroDoesNothing)
{
    vorta::Semaphore semaphore(0, 2);
    EXPECT_EQ(semaphore.Release(0), kOk);
    EXPECT_EQ(semaphore.TryAcquire(), kSyncNotSignalled);
    EXPECT_EQ(semaphore.Release(3), kSyncWaitFailed);
    EXPECT_EQ(semaphore.TryAcquire(), kSyncNotSignalled); // the refused release added nothing
    EXPECT_EQ(semaphore.Release(2), kOk);
    EXPECT_EQ(semaphore.Release(1), kSyncWaitFailed);
    EXPECT_EQ(semaphore.TryAcquire(), kOk);
    EXPECT_EQ(semaphore.Acquire(), kOk);
    EXPECT_EQ(semaphore.Acquire(10u), kSyncNotSignalled);
}

TEST(Semaphore, BlockedAcquireWakesOnRelease)
{
    vorta::Semaphore semaphore(0, 10);
    std::atomic<int> acquired{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < 3; ++i)
    {
        threads.emplace_back(
            [&]
            {
                if (semaphore.Acquire() == kOk)
                    ++acquired;
            });
    }
    EXPECT_EQ(semaphore.Release(3), kOk);
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(acquired.load(), 3);
    EXPECT_EQ(semaphore.TryAcquire(), kSyncNotSignalled);
}

TEST(ReadWriteLock, SharedAndExclusiveExcludeEachOther)
{
    vorta::ReadWriteLock lock;
    EXPECT_EQ(lock.Initialize(), kOk);
    EXPECT_EQ(lock.LockShared(), kOk);
    EXPECT_EQ(lock.TryLockShared(), kOk);
    EXPECT_EQ(lock.TryLockExclusive(), kSyncNotSignalled);
    EXPECT_EQ(lock.UnlockShared(), kOk);
    EXPECT_EQ(lock.UnlockShared(), kOk);
    EXPECT_EQ(lock.LockExclusive(), kOk);
    vorta::Result fromOther = kOk;
    std::thread([&] { fromOther = lock.TryLockShared(); }).join();
    EXPECT_EQ(fromOther, kSyncNotSignalled);
    EXPECT_EQ(lock.UnlockExclusive(), kOk);

    lock.Finalize();
    EXPECT_EQ(lock.LockShared(), kSyncNeverCreated);
    EXPECT_EQ(lock.UnlockShared(), kSyncNeverCreated);
    EXPECT_EQ(lock.LockExclusive(), kSyncNeverCreated);
    EXPECT_EQ(lock.UnlockExclusive(), kSyncNeverCreated);
    EXPECT_EQ(lock.Initialize(), kOk);
    EXPECT_EQ(lock.LockExclusive(), kOk);
    EXPECT_EQ(lock.UnlockExclusive(), kOk);
}

TEST(ReadWriteLock, WritersNeverOverlapReaders)
{
    vorta::ReadWriteLock lock;
    std::atomic<int> readers{0};
    std::atomic<int> writers{0};
    std::atomic<int> overlaps{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 3; ++t)
    {
        threads.emplace_back(
            [&]
            {
                for (int i = 0; i < 3000; ++i)
                {
                    vorta::ScopedSharedLock shared(lock);
                    ++readers;
                    if (writers.load() != 0)
                        ++overlaps;
                    --readers;
                }
            });
    }
    threads.emplace_back(
        [&]
        {
            for (int i = 0; i < 3000; ++i)
            {
                vorta::ScopedExclusiveLock exclusive(lock);
                if (++writers != 1 || readers.load() != 0)
                    ++overlaps;
                --writers;
            }
        });
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(overlaps.load(), 0);
}
} // namespace
