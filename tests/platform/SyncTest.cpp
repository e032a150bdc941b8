#include "platform/Sync.h"
#include "platform/Interlocked.h"
#include "platform/Thread.h"

#include <gtest/gtest.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <thread>
#include <vector>

namespace
{
using platform::ResetKind;
using platform::WaitResult;

TEST(PlatformCriticalSection, IsRecursiveAndOnlyTheOwnerLeaves)
{
    platform::CriticalSection section(100);
    section.Enter();
    section.Enter();
    EXPECT_TRUE(section.IsOwnedByCurrentThread());
    EXPECT_EQ(section.RecursionCount(), 2u);

    bool otherEntered = true;
    bool otherLeft = true;
    std::thread other(
        [&]
        {
            otherEntered = section.TryEnter();
            otherLeft = section.Leave();
        });
    other.join();
    EXPECT_FALSE(otherEntered);
    EXPECT_FALSE(otherLeft);

    EXPECT_TRUE(section.Leave());
    EXPECT_TRUE(section.IsOwnedByCurrentThread());
    EXPECT_TRUE(section.Leave());
    EXPECT_FALSE(section.IsOwnedByCurrentThread());
    EXPECT_FALSE(section.Leave());
}

TEST(PlatformCriticalSection, KeepsCountersExactUnderContention)
{
    // Spin counts 0 and large take the sleeping and the spinning paths.
    for (std::uint32_t spin : {0u, 4000u})
    {
        platform::CriticalSection section(spin);
        std::uint64_t counter = 0;
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t)
        {
            threads.emplace_back(
                [&]
                {
                    for (int i = 0; i < 20000; ++i)
                    {
                        section.Enter();
                        ++counter;
                        section.Leave();
                    }
                });
        }
        for (auto& thread : threads)
            thread.join();
        EXPECT_EQ(counter, 80000u) << "spin " << spin;
    }
}

TEST(PlatformEvent, AutoResetReleasesOneWaitAndManualStaysSet)
{
    platform::Event* autoEvent = platform::Event::Create(ResetKind::Auto, false);
    platform::Event* manualEvent = platform::Event::Create(ResetKind::Manual, true);
    ASSERT_NE(autoEvent, nullptr);
    ASSERT_NE(manualEvent, nullptr);

    EXPECT_EQ(autoEvent->Wait(0), WaitResult::Timeout);
    EXPECT_EQ(autoEvent->Wait(20), WaitResult::Timeout);
    autoEvent->Set();
    autoEvent->Set(); // setting twice is still one signal
    EXPECT_EQ(autoEvent->Wait(0), WaitResult::Signalled);
    EXPECT_EQ(autoEvent->Wait(0), WaitResult::Timeout);

    EXPECT_EQ(manualEvent->Wait(0), WaitResult::Signalled);
    EXPECT_EQ(manualEvent->Wait(platform::kInfinite), WaitResult::Signalled);
    manualEvent->Reset();
    EXPECT_EQ(manualEvent->Wait(10), WaitResult::Timeout);

    platform::Event::Destroy(autoEvent);
    platform::Event::Destroy(manualEvent);
}

TEST(PlatformEvent, ManualSetWakesEveryWaiterAndAutoSetWakesOne)
{
    for (ResetKind kind : {ResetKind::Manual, ResetKind::Auto})
    {
        platform::Event* event = platform::Event::Create(kind, false);
        ASSERT_NE(event, nullptr);
        std::atomic<int> woken{0};
        std::vector<std::thread> waiters;
        for (int i = 0; i < 3; ++i)
        {
            waiters.emplace_back(
                [&]
                {
                    if (event->Wait(5000) == WaitResult::Signalled)
                        ++woken;
                });
        }
        event->Set();
        if (kind == ResetKind::Auto)
        {
            // One wake per Set: give the other two their own signals, then count.
            while (woken.load() < 1)
                platform::Sleep(1);
            EXPECT_EQ(woken.load(), 1);
            event->Set();
            while (woken.load() < 2)
                platform::Sleep(1);
            event->Set();
        }
        for (auto& waiter : waiters)
            waiter.join();
        EXPECT_EQ(woken.load(), 3);
        platform::Event::Destroy(event);
    }
}

TEST(PlatformSemaphore, CountsAndRefusesToPassItsMaximum)
{
    EXPECT_EQ(platform::Semaphore::Create(0, 0), nullptr);
    EXPECT_EQ(platform::Semaphore::Create(3, 2), nullptr);
    EXPECT_EQ(platform::Semaphore::Create(0, 0x80000000u), nullptr);

    platform::Semaphore* semaphore = platform::Semaphore::Create(1, 3);
    ASSERT_NE(semaphore, nullptr);
    EXPECT_EQ(semaphore->Wait(0), WaitResult::Signalled);
    EXPECT_EQ(semaphore->Wait(10), WaitResult::Timeout);
    std::uint32_t previous = 99;
    EXPECT_TRUE(semaphore->Release(3, &previous));
    EXPECT_EQ(previous, 0u);
    EXPECT_FALSE(semaphore->Release(1, &previous));
    EXPECT_EQ(previous, 3u);
    EXPECT_EQ(semaphore->Count(), 3u);
    EXPECT_FALSE(semaphore->Release(0));
    platform::Semaphore::Destroy(semaphore);
}

TEST(PlatformSemaphore, HandsEachCountToExactlyOneWaiter)
{
    platform::Semaphore* semaphore = platform::Semaphore::Create(0, 1000);
    ASSERT_NE(semaphore, nullptr);
    std::atomic<int> taken{0};
    std::vector<std::thread> workers;
    for (int t = 0; t < 4; ++t)
    {
        workers.emplace_back(
            [&]
            {
                while (semaphore->Wait(200) == WaitResult::Signalled)
                    ++taken;
            });
    }
    for (int i = 0; i < 100; ++i)
        ASSERT_TRUE(semaphore->Release(5));
    for (auto& worker : workers)
        worker.join();
    EXPECT_EQ(taken.load(), 500);
    EXPECT_EQ(semaphore->Count(), 0u);
    platform::Semaphore::Destroy(semaphore);
}

TEST(PlatformRwLock, ReadersShareAndWritersExclude)
{
    platform::RwLock lock;
    lock.LockShared();
    EXPECT_TRUE(lock.TryLockShared());
    EXPECT_FALSE(lock.TryLockExclusive());
    lock.UnlockShared();
    lock.UnlockShared();
    ASSERT_TRUE(lock.TryLockExclusive());
    EXPECT_FALSE(lock.TryLockShared());
    lock.UnlockExclusive();

    // Writers keep two words equal; readers must never see them differ.
    std::uint64_t a = 0;
    std::uint64_t b = 0;
    std::atomic<int> torn{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 2; ++t)
    {
        threads.emplace_back(
            [&]
            {
                for (int i = 0; i < 5000; ++i)
                {
                    lock.LockExclusive();
                    ++a;
                    ++b;
                    lock.UnlockExclusive();
                }
            });
        threads.emplace_back(
            [&]
            {
                for (int i = 0; i < 5000; ++i)
                {
                    lock.LockShared();
                    if (a != b)
                        ++torn;
                    lock.UnlockShared();
                }
            });
    }
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(torn.load(), 0);
    EXPECT_EQ(a, 10000u);
}
} // namespace

namespace
{
TEST(PlatformInterlocked, ResultsFollowTheWindowsConventions)
{
    volatile std::int32_t word = 5;
    EXPECT_EQ(platform::InterlockedIncrement(&word), 6);
    EXPECT_EQ(platform::InterlockedDecrement(&word), 5);
    EXPECT_EQ(platform::InterlockedAdd(&word, 10), 15);
    EXPECT_EQ(platform::InterlockedExchangeAdd(&word, -15), 15);
    EXPECT_EQ(word, 0);
    EXPECT_EQ(platform::InterlockedExchange(&word, 42), 0);
    EXPECT_EQ(platform::InterlockedCompareExchange(&word, 7, 41), 42); // no match: unchanged
    EXPECT_EQ(word, 42);
    EXPECT_EQ(platform::InterlockedCompareExchange(&word, 7, 42), 42);
    EXPECT_EQ(word, 7);
    EXPECT_EQ(platform::InterlockedOr(&word, 0x10), 7);
    EXPECT_EQ(platform::InterlockedAnd(&word, 0x10), 0x17);
    EXPECT_EQ(platform::InterlockedLoad(&word), 0x10);

    volatile std::int64_t wide = 0x100000000LL;
    EXPECT_EQ(platform::InterlockedIncrement64(&wide), 0x100000001LL);
    EXPECT_EQ(platform::InterlockedExchangeAdd64(&wide, -1), 0x100000001LL);
    EXPECT_EQ(platform::InterlockedCompareExchange64(&wide, 3, 0x100000000LL), 0x100000000LL);
    EXPECT_EQ(wide, 3);

    int a = 0;
    int b = 0;
    int* volatile pointer = &a;
    EXPECT_EQ(platform::InterlockedCompareExchangePointer(&pointer, &b, static_cast<int*>(nullptr)), &a);
    EXPECT_EQ(pointer, &a);
    EXPECT_EQ(platform::InterlockedExchangePointer(&pointer, &b), &a);
    EXPECT_EQ(pointer, &b);
}

TEST(PlatformInterlocked, ConcurrentIncrementsAreNotLost)
{
    volatile std::int32_t word = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
    {
        threads.emplace_back(
            [&]
            {
                for (int i = 0; i < 50000; ++i)
                    platform::InterlockedIncrement(&word);
            });
    }
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(word, 200000);
}
} // namespace

namespace
{
TEST(PlatformThreadId, AForkedChildSeesItsOwnId)
{
    const std::uint32_t parent = platform::CurrentThreadId();
    ASSERT_EQ(parent, static_cast<std::uint32_t>(syscall(SYS_gettid)));
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
        _exit(platform::CurrentThreadId() == static_cast<std::uint32_t>(getpid()) ? 0 : 1);
    int status = -1;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(platform::CurrentThreadId(), parent);
}
} // namespace
