#include "platform/Thread.h"
#include "platform/Interlocked.h"
#include "platform/Sync.h"
#include "platform/Tls.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

namespace
{
using platform::Thread;
using platform::WaitResult;

struct Shared
{
    std::atomic<int> calls{0};
    platform::Event* go = nullptr;
    std::uint32_t exitCode = 0;
    std::atomic<std::uint32_t> seenId{0};
};

std::uint32_t CountAndReturn(void* argument)
{
    auto* shared = static_cast<Shared*>(argument);
    shared->seenId = platform::CurrentThreadId();
    ++shared->calls;
    return shared->exitCode;
}

std::uint32_t WaitForGo(void* argument)
{
    auto* shared = static_cast<Shared*>(argument);
    ++shared->calls;
    return shared->go->Wait(10000) == WaitResult::Signalled ? 7u : 1u;
}

TEST(PlatformThread, RunsOnlyAfterResumeAndReportsItsExitCode)
{
    Shared shared;
    shared.exitCode = 0xDEADBEEFu;
    Thread* thread = Thread::CreateSuspended(&CountAndReturn, &shared, 0);
    ASSERT_NE(thread, nullptr);
    EXPECT_NE(thread->Id(), 0u);
    EXPECT_NE(thread->Id(), platform::CurrentThreadId());
    platform::Sleep(20);
    EXPECT_EQ(shared.calls.load(), 0);
    EXPECT_FALSE(thread->HasEnded());

    EXPECT_TRUE(thread->Resume());
    EXPECT_FALSE(thread->Resume());
    std::uint32_t code = 0;
    EXPECT_EQ(thread->Join(platform::kInfinite, &code), WaitResult::Signalled);
    EXPECT_EQ(code, 0xDEADBEEFu);
    EXPECT_EQ(shared.calls.load(), 1);
    EXPECT_EQ(shared.seenId.load(), thread->Id());
    EXPECT_TRUE(thread->HasEnded());
    // Joining again still answers, with the same code.
    code = 0;
    EXPECT_EQ(thread->Join(0, &code), WaitResult::Signalled);
    EXPECT_EQ(code, 0xDEADBEEFu);
    Thread::Close(thread);
}

TEST(PlatformThread, JoinTimesOutWhileTheThreadRunsAndManyCanWait)
{
    Shared shared;
    shared.go = platform::Event::Create(platform::ResetKind::Manual, false);
    ASSERT_NE(shared.go, nullptr);
    Thread* thread = Thread::CreateSuspended(&WaitForGo, &shared, 64 * 1024);
    ASSERT_NE(thread, nullptr);
    thread->Resume();
    EXPECT_EQ(thread->Join(0), WaitResult::Timeout);
    EXPECT_EQ(thread->Join(30), WaitResult::Timeout);

    std::vector<std::thread> waiters;
    std::atomic<int> sawSeven{0};
    for (int i = 0; i < 3; ++i)
    {
        waiters.emplace_back(
            [&]
            {
                std::uint32_t code = 0;
                if (thread->Join(10000, &code) == WaitResult::Signalled && code == 7)
                    ++sawSeven;
            });
    }
    shared.go->Set();
    for (auto& waiter : waiters)
        waiter.join();
    EXPECT_EQ(sawSeven.load(), 3);
    Thread::Close(thread);
    platform::Event::Destroy(shared.go);
}

TEST(PlatformThread, ClosingANeverResumedThreadNeverRunsIt)
{
    Shared shared;
    Thread* thread = Thread::CreateSuspended(&CountAndReturn, &shared, 0);
    ASSERT_NE(thread, nullptr);
    Thread::Close(thread);
    platform::Sleep(20);
    EXPECT_EQ(shared.calls.load(), 0);
}

TEST(PlatformThread, ClosingARunningThreadLetsItFinish)
{
    // Plain atomics only: after its last store the detached thread touches nothing of the test's.
    struct Flags
    {
        std::atomic<bool> go{false};
        std::atomic<int> finished{0};
    };
    static Flags flags;
    flags.go = false;
    flags.finished = 0;
    auto entry = [](void*) -> std::uint32_t
    {
        for (int i = 0; i < 10000 && !flags.go.load(); ++i)
            platform::Sleep(1);
        flags.finished.fetch_add(1);
        return 0;
    };
    Thread* thread = Thread::CreateSuspended(entry, nullptr, 0);
    ASSERT_NE(thread, nullptr);
    thread->Resume();
    Thread::Close(thread);
    flags.go = true;
    for (int i = 0; i < 10000 && flags.finished.load() == 0; ++i)
        platform::Sleep(1);
    EXPECT_EQ(flags.finished.load(), 1);
}

TEST(PlatformThread, NamesAreCutToFifteenCharacters)
{
    Shared shared;
    shared.go = platform::Event::Create(platform::ResetKind::Manual, false);
    Thread* thread = Thread::CreateSuspended(&WaitForGo, &shared, 0);
    ASSERT_NE(thread, nullptr);
    char name[32] = {};
    EXPECT_TRUE(thread->SetName("game"));
    ASSERT_TRUE(thread->GetName(name, sizeof(name)));
    EXPECT_STREQ(name, "game");
    EXPECT_TRUE(thread->SetName("vorta::compression::job"));
    ASSERT_TRUE(thread->GetName(name, sizeof(name)));
    EXPECT_STREQ(name, "vorta::compress");
    EXPECT_FALSE(thread->SetName(nullptr));
    thread->Resume();
    shared.go->Set();
    EXPECT_EQ(thread->Join(10000), WaitResult::Signalled);
    Thread::Close(thread);
    platform::Event::Destroy(shared.go);
}

TEST(PlatformThread, AffinityStaysInsideTheProcessMask)
{
    const std::uint64_t process = platform::ProcessAffinityMask();
    ASSERT_NE(process, 0u);
    EXPECT_EQ(static_cast<std::uint32_t>(__builtin_popcountll(process)), platform::ProcessorCount());
    const std::uint64_t lowest = process & (~process + 1);

    Shared shared;
    Thread* thread = Thread::CreateSuspended(&CountAndReturn, &shared, 0);
    ASSERT_NE(thread, nullptr);
    EXPECT_EQ(thread->Affinity(), process);
    EXPECT_TRUE(thread->SetAffinity(lowest));
    EXPECT_EQ(thread->Affinity(), lowest);
    // Processors outside the process's set are dropped; a mask of none of them is refused.
    EXPECT_TRUE(thread->SetAffinity(lowest | ~process));
    EXPECT_EQ(thread->Affinity(), lowest);
    if (~process != 0)
    {
        EXPECT_FALSE(thread->SetAffinity(~process));
    }
    EXPECT_FALSE(thread->SetAffinity(0));
    EXPECT_EQ(thread->Affinity(), lowest);
    thread->Resume();
    EXPECT_EQ(thread->Join(10000), WaitResult::Signalled);
    Thread::Close(thread);
}

TEST(PlatformThread, PriorityIsRecordedAndOnlyLoweringIsApplied)
{
    Shared shared;
    Thread* thread = Thread::CreateSuspended(&CountAndReturn, &shared, 0);
    ASSERT_NE(thread, nullptr);
    const int base = thread->NiceValue();
    EXPECT_EQ(thread->Priority(), platform::kThreadPriorityNormal);

    thread->SetPriority(platform::kThreadPriorityTimeCritical);
    EXPECT_EQ(thread->Priority(), platform::kThreadPriorityTimeCritical);
    EXPECT_EQ(thread->NiceValue(), base); // never raised

    thread->SetPriority(platform::kThreadPriorityBelowNormal);
    EXPECT_EQ(thread->Priority(), platform::kThreadPriorityBelowNormal);
    EXPECT_EQ(thread->NiceValue(), std::min(19, base + 1));

    thread->SetPriority(platform::kThreadPriorityIdle);
    EXPECT_EQ(thread->NiceValue(), 19);

    thread->Resume();
    EXPECT_EQ(thread->Join(10000), WaitResult::Signalled);
    Thread::Close(thread);
}

TEST(PlatformThread, NullEntryMakesNoThread)
{
    EXPECT_EQ(Thread::CreateSuspended(nullptr, nullptr, 0), nullptr);
    Thread::Close(nullptr);
}

TEST(PlatformTls, SlotsHoldOneValuePerThread)
{
    const platform::TlsIndex index = platform::TlsAlloc();
    ASSERT_NE(index, platform::kTlsOutOfIndexes);
    int mine = 1;
    int theirs = 2;
    EXPECT_EQ(platform::TlsGetValue(index), nullptr);
    EXPECT_TRUE(platform::TlsSetValue(index, &mine));
    void* seenBefore = &mine;
    void* seenAfter = nullptr;
    std::thread(
        [&]
        {
            seenBefore = platform::TlsGetValue(index);
            platform::TlsSetValue(index, &theirs);
            seenAfter = platform::TlsGetValue(index);
        })
        .join();
    EXPECT_EQ(seenBefore, nullptr);
    EXPECT_EQ(seenAfter, &theirs);
    EXPECT_EQ(platform::TlsGetValue(index), &mine);
    EXPECT_TRUE(platform::TlsFree(index));
    EXPECT_FALSE(platform::TlsSetValue(platform::kTlsOutOfIndexes, &mine));
    EXPECT_EQ(platform::TlsGetValue(platform::kTlsOutOfIndexes), nullptr);
}

TEST(PlatformSleep, WaitsAtLeastTheRequestAndZeroOnlyYields)
{
    const auto start = std::chrono::steady_clock::now();
    platform::Sleep(0);
    platform::Sleep(15);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(15));
}
} // namespace
