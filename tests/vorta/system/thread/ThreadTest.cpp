#include "platform/Thread.h"
#include "platform/Sync.h"
#include "vorta/system/Result.h"
#include "vorta/system/heap/Heap.h"
#include "vorta/system/thread/Event.h"
#include "vorta/system/thread/Thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <stdexcept>
#include <thread>
#include <vector>

namespace
{
using namespace vorta::result;
using vorta::thread::StartParameters;

class ValueThread : public vorta::thread::Thread
{
public:
    explicit ValueThread(std::uint64_t value) : m_value(value) {}
    std::uint64_t Run() override
    {
        ranOn = platform::CurrentThreadId();
        return m_value;
    }
    std::atomic<std::uint32_t> ranOn{0};

private:
    std::uint64_t m_value;
};

// Runs until released, so its state can be looked at while it runs.
class GatedThread : public vorta::thread::Thread
{
public:
    std::uint64_t Run() override
    {
        running.Signal();
        release.Wait();
        return 11;
    }
    vorta::Event running;
    vorta::Event release;
};

class ThrowingThread : public vorta::thread::Thread
{
public:
    std::uint64_t Run() override { throw std::runtime_error("escapes Run"); }
};

struct CallbackLog
{
    std::atomic<std::uint32_t> started{0};
    std::atomic<std::uint32_t> ended{0};
    std::atomic<int> deleted{0};
};

class RecordingCallback : public vorta::thread::Callback
{
public:
    explicit RecordingCallback(CallbackLog* log) : m_log(log) {}
    ~RecordingCallback() override { ++m_log->deleted; }
    void OnStart(std::uint32_t threadId) override { m_log->started = threadId; }
    void OnEnd(std::uint32_t threadId) override { m_log->ended = threadId; }

private:
    CallbackLog* m_log;
};

TEST(FrameworkThread, PriorityMapFollowsTheSystemLevels)
{
    const std::int32_t expected[] = {-15, -2, -1, 0, 1, 2, 15};
    for (std::int32_t p = 0; p <= 6; ++p)
        EXPECT_EQ(vorta::thread::MapPriority(p), expected[p]) << p;
    EXPECT_EQ(vorta::thread::MapPriority(9), 0);
    EXPECT_EQ(vorta::thread::MapPriority(-1), 0);
}

TEST(FrameworkThread, StackSizesBelowTheMinimumAreRaised)
{
    EXPECT_EQ(vorta::thread::EffectiveStackSize(0), 4096u);
    EXPECT_EQ(vorta::thread::EffectiveStackSize(100), 4096u);
    EXPECT_EQ(vorta::thread::EffectiveStackSize(4096), 4096u);
    EXPECT_EQ(vorta::thread::EffectiveStackSize(65536), 65536u);
}

TEST(FrameworkThread, JoinReportsTheFull64BitResult)
{
    ValueThread thread(0x123456789ABCDEF0ull);
    StartParameters parameters;
    parameters.stackSize = 100; // raised to the minimum; the thread still runs
    ASSERT_EQ(thread.Start(parameters), kOk);
    EXPECT_TRUE(thread.IsStarted());
    std::uint64_t result = 0;
    EXPECT_EQ(thread.Join(&result), kOk);
    EXPECT_EQ(result, 0x123456789ABCDEF0ull);
    EXPECT_NE(thread.ranOn.load(), 0u);
    EXPECT_NE(thread.ranOn.load(), platform::CurrentThreadId());
    EXPECT_FALSE(thread.IsStarted());
    EXPECT_EQ(thread.RefCount(), 0); // the running thread gave its reference back
}

TEST(FrameworkThread, JoinWithoutAThreadIsRefused)
{
    ValueThread neverStarted(1);
    EXPECT_EQ(neverStarted.Join(), kInvalidState);

    ValueThread thread(2);
    ASSERT_EQ(thread.Start(StartParameters{}), kOk);
    EXPECT_EQ(thread.Join(nullptr), kOk);
    std::uint64_t result = 77;
    EXPECT_EQ(thread.Join(&result), kInvalidState);
    EXPECT_EQ(result, 77u);
}

TEST(FrameworkThread, NameAffinityAndPriorityReachTheSystemThread)
{
    GatedThread thread;
    StartParameters parameters;
    parameters.name = "JobGraph::worker";
    parameters.priority = 2;
    const std::uint64_t process = platform::ProcessAffinityMask();
    const std::uint64_t lowest = process & (~process + 1);
    parameters.affinityMask = lowest;
    ASSERT_EQ(thread.Start(parameters), kOk);
    ASSERT_EQ(thread.running.Wait(10000u), kOk);

    platform::Thread* system = thread.GetPlatformThread();
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(system->Id(), thread.GetThreadId());
    char name[32] = {};
    ASSERT_TRUE(system->GetName(name, sizeof(name)));
    EXPECT_STREQ(name, "JobGraph::worke"); // the system keeps 15 characters
    EXPECT_EQ(system->Affinity(), lowest);
    EXPECT_EQ(system->Priority(), -1);

    thread.release.Signal();
    std::uint64_t result = 0;
    EXPECT_EQ(thread.Join(&result), kOk);
    EXPECT_EQ(result, 11u);
}

TEST(FrameworkThread, DefaultsKeepProcessAffinityAndNormalPriority)
{
    const std::uint64_t process = platform::ProcessAffinityMask();
    struct Case
    {
        std::int32_t priority;
        std::uint64_t mask;
        int expectedPriority;
    };
    // Priority 9 is outside the map and runs normal; a mask naming no processor of the
    // process is ignored, as is mask 0.
    const Case cases[] = {{3, 0, 0}, {9, 0, 0}, {6, ~process, 15}, {0, 0, -15}};
    for (const Case& c : cases)
    {
        GatedThread thread;
        StartParameters parameters;
        parameters.priority = c.priority;
        parameters.affinityMask = c.mask;
        ASSERT_EQ(thread.Start(parameters), kOk);
        ASSERT_EQ(thread.running.Wait(10000u), kOk);
        EXPECT_EQ(thread.GetPlatformThread()->Affinity(), process) << c.priority;
        EXPECT_EQ(thread.GetPlatformThread()->Priority(), c.expectedPriority) << c.priority;
        thread.release.Signal();
        EXPECT_EQ(thread.Join(), kOk);
    }
}

TEST(FrameworkThread, CallbackSeesStartAndEndOnTheThreadAndIsDeleted)
{
    CallbackLog log;
    ValueThread thread(5);
    StartParameters parameters;
    parameters.callback = new RecordingCallback(&log);
    ASSERT_EQ(thread.Start(parameters), kOk);
    EXPECT_EQ(thread.Join(), kOk);
    EXPECT_EQ(log.started.load(), thread.ranOn.load());
    EXPECT_EQ(log.ended.load(), thread.ranOn.load());
    EXPECT_EQ(log.deleted.load(), 1);
}

TEST(FrameworkThread, SecondStartIsRefusedAndItsCallbackDeleted)
{
    CallbackLog log;
    GatedThread thread;
    ASSERT_EQ(thread.Start(StartParameters{}), kOk);
    StartParameters again;
    again.callback = new RecordingCallback(&log);
    EXPECT_EQ(thread.Start(again), kInvalidState);
    EXPECT_EQ(log.deleted.load(), 1);
    EXPECT_EQ(log.started.load(), 0u);
    thread.release.Signal();
    EXPECT_EQ(thread.Join(), kOk);
}

TEST(FrameworkThread, AnExceptionEscapingRunEndsTheThreadWithZero)
{
    CallbackLog log;
    ThrowingThread thread;
    StartParameters parameters;
    parameters.callback = new RecordingCallback(&log);
    ASSERT_EQ(thread.Start(parameters), kOk);
    std::uint64_t result = 99;
    EXPECT_EQ(thread.Join(&result), kOk);
    EXPECT_EQ(result, 0u);
    EXPECT_NE(log.ended.load(), 0u);
    EXPECT_EQ(log.deleted.load(), 1);
}

TEST(FrameworkThread, JoinFromTheThreadItselfIsRefused)
{
    class SelfJoin : public vorta::thread::Thread
    {
    public:
        std::uint64_t Run() override
        {
            go.Wait();
            return Join();
        }
        vorta::Event go;
    };
    SelfJoin thread;
    ASSERT_EQ(thread.Start(StartParameters{}), kOk);
    thread.go.Signal();
    std::uint64_t result = 0;
    EXPECT_EQ(thread.Join(&result), kOk);
    EXPECT_EQ(result, kInvalidState);
}

// The owner drops its reference while the thread runs: the thread keeps the object alive and
// deletes it when it ends.
TEST(FrameworkThread, ARunningThreadOutlivesItsOwnersReference)
{
    static std::atomic<int> destroyed{0};
    class Detached : public GatedThread
    {
    public:
        ~Detached() override { ++destroyed; }
    };
    destroyed = 0;
    auto* thread = new Detached();
    ASSERT_EQ(thread->Start(StartParameters{}), kOk);
    ASSERT_EQ(thread->running.Wait(10000u), kOk);
    vorta::Event* release = &thread->release;
    // The owner's reference goes; the running thread still holds one.
    EXPECT_EQ(thread->RefCount(), 1);
    EXPECT_FALSE(thread->Release());
    EXPECT_EQ(destroyed.load(), 0);
    release->Signal();
    for (int i = 0; i < 10000 && destroyed.load() == 0; ++i)
        platform::Sleep(1);
    EXPECT_EQ(destroyed.load(), 1);
}

TEST(FrameworkThread, RunningCountFollowsTheThreads)
{
    const std::int32_t before = vorta::thread::impl::GetRunningCount();
    std::vector<GatedThread*> threads;
    for (int i = 0; i < 4; ++i)
    {
        threads.push_back(new GatedThread());
        ASSERT_EQ(threads.back()->Start(StartParameters{}), kOk);
    }
    for (GatedThread* thread : threads)
        ASSERT_EQ(thread->running.Wait(10000u), kOk);
    EXPECT_EQ(vorta::thread::impl::GetRunningCount(), before + 4);
    for (GatedThread* thread : threads)
    {
        thread->release.Signal();
        EXPECT_EQ(thread->Join(), kOk);
        delete thread;
    }
    EXPECT_EQ(vorta::thread::impl::GetRunningCount(), before);
}

TEST(FrameworkThreadLibrary, StartsAndEndsAreCounted)
{
    const std::int32_t before = vorta::thread::impl::GetLibraryStartCount();
    {
        ValueThread holder(0); // every thread object holds the library
        EXPECT_EQ(vorta::thread::impl::GetLibraryStartCount(), before + 1);
        EXPECT_EQ(vorta::thread::Initialize(), kAlreadyStarted);
        EXPECT_EQ(vorta::thread::Finalize(), kOk);
    }
    EXPECT_EQ(vorta::thread::impl::GetLibraryStartCount(), before);
    if (before == 0)
    {
        EXPECT_EQ(vorta::thread::Finalize(), kNotStarted);
        EXPECT_EQ(vorta::thread::Initialize(), kOk);
        EXPECT_EQ(vorta::thread::Finalize(), kOk);
    }
}

std::atomic<bool> g_slowFinished{false};

// A thread whose owner let it run on deletes its own object at the end; that object held the
// last library reference, so the library ends on the thread itself and must not wait for it.
TEST(FrameworkThreadLibrary, LastEndOnTheEndingThreadDoesNotWaitForItself)
{
    ASSERT_EQ(vorta::thread::impl::GetLibraryStartCount(), 0);
    class Slow : public vorta::thread::Thread
    {
    public:
        std::uint64_t Run() override
        {
            platform::Sleep(20);
            return 0;
        }
        ~Slow() override { g_slowFinished = true; }
    };
    g_slowFinished = false;
    auto* thread = new Slow();
    EXPECT_EQ(vorta::thread::impl::GetLibraryStartCount(), 1);
    ASSERT_EQ(thread->Start(StartParameters{}), kOk);
    thread->Release();
    for (int i = 0; i < 10000 && vorta::thread::impl::GetRunningCount() != 0; ++i)
        platform::Sleep(1);
    EXPECT_EQ(vorta::thread::impl::GetRunningCount(), 0);
    EXPECT_TRUE(g_slowFinished.load());
    EXPECT_EQ(vorta::thread::impl::GetLibraryStartCount(), 0);
}

struct ChangeRecord
{
    std::uint8_t flags = 0;
    void* link = nullptr;
};

TEST(ChangeList, ARecordIsLinkedOnce)
{
    void* head = nullptr;
    ChangeRecord a;
    ChangeRecord b;
    EXPECT_TRUE(vorta::thread::PushChange(&a.flags, &a.link, &head, &a));
    EXPECT_FALSE(vorta::thread::PushChange(&a.flags, &a.link, &head, &a));
    EXPECT_TRUE(vorta::thread::PushChange(&b.flags, &b.link, &head, &b));
    EXPECT_EQ(head, &b);
    EXPECT_EQ(b.link, &a);
    EXPECT_EQ(a.link, nullptr);
    EXPECT_EQ(a.flags & vorta::thread::kChangeQueued, vorta::thread::kChangeQueued);
}

TEST(ChangeList, ConcurrentPushesLoseNothingAndDuplicateNothing)
{
    constexpr int kRecords = 2000;
    std::vector<ChangeRecord> records(kRecords);
    void* head = nullptr;
    std::atomic<int> pushed{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
    {
        threads.emplace_back(
            [&]
            {
                // Every thread tries every record; only one push of each may win.
                for (ChangeRecord& record : records)
                {
                    if (vorta::thread::PushChange(&record.flags, &record.link, &head, &record))
                        ++pushed;
                }
            });
    }
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(pushed.load(), kRecords);
    int linked = 0;
    for (void* node = head; node != nullptr && linked <= kRecords;
         node = static_cast<ChangeRecord*>(node)->link)
        ++linked;
    EXPECT_EQ(linked, kRecords);
}
} // namespace

namespace
{
// Heap 1 refuses everything for the length of a scope; only the thread's own allocations name it.
class HeapOneRefuses
{
public:
    HeapOneRefuses() : m_saved(vorta::heap::GetHeapSlot(vorta::heap::kDefaultHeap))
    {
        vorta::heap::SetHeap(vorta::heap::kDefaultHeap, vorta::heap::GetNullAllocator());
    }
    ~HeapOneRefuses() { vorta::heap::SetHeap(vorta::heap::kDefaultHeap, m_saved); }

private:
    vorta::heap::Allocator* m_saved;
};

TEST(FrameworkThread, OutOfMemoryAtStartMakesNoThreadAndDeletesTheCallback)
{
    CallbackLog log;
    ValueThread thread(1);
    const std::int32_t running = vorta::thread::impl::GetRunningCount();
    StartParameters parameters;
    parameters.callback = new RecordingCallback(&log);
    {
        HeapOneRefuses refuse;
        EXPECT_EQ(thread.Start(parameters), kOutOfMemory);
    }
    EXPECT_EQ(log.deleted.load(), 1);
    EXPECT_EQ(log.started.load(), 0u);
    EXPECT_FALSE(thread.IsStarted());
    EXPECT_EQ(thread.RefCount(), 0);
    EXPECT_EQ(vorta::thread::impl::GetRunningCount(), running);
    // The object is still usable once memory is back.
    ASSERT_EQ(thread.Start(StartParameters{}), kOk);
    EXPECT_EQ(thread.Join(), kOk);
}
} // namespace
