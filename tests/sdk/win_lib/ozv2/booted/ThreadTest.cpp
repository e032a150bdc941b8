// Library threads, mutexes, condition states and the synchronisation pools on a booted library.
#include "sdk/win_lib/ozv2/ozv-desc.h"
#include "sdk/win_lib/ozv2/ozv-thread.h"
#include "sdk/win_lib/ozv2/thread-internal.h"

#include "sdk/win_lib/ozv2/OzvTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>
#include <vector>

namespace
{

using ozvtest::LogCapture;

int32_t ReturnArgument(void* arg)
{
    return static_cast<int32_t>(reinterpret_cast<intptr_t>(arg));
}

TEST(Threads, CreateJoinAndExitValue)
{
    int32_t tid = ozv_thread_create(ReturnArgument, reinterpret_cast<void*>(42), 8192, 2);
    ASSERT_GT(tid, 0);
    EXPECT_EQ(OZV_DESC_TYPE(tid), static_cast<uint32_t>(OZV_DTYPE_THREAD));
    int32_t exit_value = 0;
    EXPECT_EQ(ozv_thread_join(tid, &exit_value), 0);
    EXPECT_EQ(exit_value, 42);
    // Joining an ended thread returns at once.
    EXPECT_EQ(ozv_thread_join(tid, &exit_value), 0);
    ozv_thread_destroy(tid);
    EXPECT_EQ(ozv_thread_join(tid, nullptr), static_cast<int32_t>(0x80010009));
}

TEST(Threads, RejectedArguments)
{
    LogCapture::Get().Clear();
    EXPECT_EQ(ozv_thread_create(nullptr, nullptr, 8192, 2), static_cast<int32_t>(0x80010016));
    EXPECT_EQ(ozv_thread_create(ReturnArgument, nullptr, 6000, 2), static_cast<int32_t>(0x80010016));
    EXPECT_EQ(ozv_thread_create(ReturnArgument, nullptr, 8192, 5), static_cast<int32_t>(0x80010016));
    EXPECT_TRUE(LogCapture::Get().Contains("W:thread: create: proc==NULL"));
    EXPECT_TRUE(LogCapture::Get().Contains("W:thread: create: bad sz_stack 6000"));
    EXPECT_TRUE(LogCapture::Get().Contains("W:thread: create: bad priority 5"));
    EXPECT_EQ(ozv_thread_attr(9), static_cast<int32_t>(0x80010016));
    EXPECT_TRUE(LogCapture::Get().Contains("attr: unknown optname 9"));
}

TEST(Threads, SelfIdAndAttributes)
{
    int32_t self = ozv_thread_selfid();
    EXPECT_GT(self, 0);
    EXPECT_EQ(ozv_thread_attr(OZV_THREAD_ATTR_GET_PRIORITY, self), 2);
    EXPECT_GT(ozv_thread_attr(OZV_THREAD_ATTR_NR_PROCESSOR), 0);
    EXPECT_GE(ozv_thread_attr(OZV_THREAD_ATTR_SELF_PROCESSOR), 0);
    // A thread the library did not start has no id.
    int32_t foreign = 0;
    std::thread([&] { foreign = ozv_thread_selfid(); }).join();
    EXPECT_EQ(foreign, static_cast<int32_t>(0x80010001));
}

std::atomic<int> g_finalized{0};
std::atomic<int> g_other_finalizer{0};

void CountFinalizer(int32_t tid)
{
    if (tid > 0)
        ++g_finalized;
}
void OtherFinalizer(int32_t) { ++g_other_finalizer; }
void F3(int32_t) {}
void F4(int32_t) {}
void F5(int32_t) {}

TEST(Threads, FinalizersRunWhenAThreadEnds)
{
    g_finalized = 0;
    ASSERT_EQ(ozv_thread_attr(OZV_THREAD_ATTR_ADD_EXIT, CountFinalizer), 0);
    ASSERT_EQ(ozv_thread_attr(OZV_THREAD_ATTR_ADD_EXIT, CountFinalizer), 0);
    int32_t tid = ozv_thread_create(ReturnArgument, nullptr, 8192, 2);
    ozv_thread_join(tid, nullptr);
    ozv_thread_destroy(tid);
    EXPECT_EQ(g_finalized.load(), 1);
    ASSERT_EQ(ozv_thread_attr(OZV_THREAD_ATTR_ADD_EXIT, OtherFinalizer), 0);
    ASSERT_EQ(ozv_thread_attr(OZV_THREAD_ATTR_ADD_EXIT, F3), 0);
    ASSERT_EQ(ozv_thread_attr(OZV_THREAD_ATTR_ADD_EXIT, F4), 0);
    EXPECT_EQ(ozv_thread_attr(OZV_THREAD_ATTR_ADD_EXIT, F5), static_cast<int32_t>(0x8001000C));
    for (auto fn : {CountFinalizer, OtherFinalizer, F3, F4})
        EXPECT_EQ(ozv_thread_attr(OZV_THREAD_ATTR_REMOVE_EXIT, fn), 0);
    EXPECT_EQ(ozv_thread_attr(OZV_THREAD_ATTR_REMOVE_EXIT, F5), static_cast<int32_t>(0x8001000C));
}

int32_t ThreadIndex(void*)
{
    return ozv_thread_index();
}

TEST(Threads, PoolThreadsAreReused)
{
    std::set<int32_t> indexes;
    for (int i = 0; i < 20; ++i)
    {
        int32_t tid = ozv_thread_create(ThreadIndex, nullptr, 8192, 2);
        int32_t index = -1;
        ozv_thread_join(tid, &index);
        ozv_thread_destroy(tid);
        indexes.insert(index);
    }
    // One after another, the threads run on a handful of idle workers rather than 20 new ones.
    EXPECT_LE(indexes.size(), 5u);
    EXPECT_GE(*indexes.begin(), 2);
}

TEST(Mutex, RecursiveLockingHoldsOtherThreadsOut)
{
    int32_t mid = ozv_mutex_create();
    ASSERT_GT(mid, 0);
    ozv_mutex_lock(mid);
    ozv_mutex_lock(mid);
    ozv_mutex_lock(mid);
    struct Shared
    {
        int32_t mid;
        std::atomic<int> stage{0};
    } shared{mid};
    int32_t tid = ozv_thread_create(
        [](void* arg) -> int32_t {
            auto* s = static_cast<Shared*>(arg);
            s->stage = 1;
            ozv_mutex_lock(s->mid);
            int32_t seen = s->stage.load();
            ozv_mutex_unlock(s->mid);
            return seen;
        },
        &shared, 8192, 2);
    while (shared.stage.load() == 0)
        std::this_thread::yield();
    ozv_mutex_unlock(mid);
    ozv_mutex_unlock(mid);
    shared.stage = 2;
    ozv_mutex_unlock(mid);
    int32_t seen = 0;
    ozv_thread_join(tid, &seen);
    ozv_thread_destroy(tid);
    EXPECT_EQ(seen, 2);
    EXPECT_EQ(ozv_mutex_destroy(mid), 1);
}

TEST(Mutex, BadIdsAreRefused)
{
    LogCapture::Get().Clear();
    int32_t self = ozv_thread_selfid();
    EXPECT_EQ(ozv_mutex_lock(self), 0);
    EXPECT_TRUE(LogCapture::Get().Contains("W:mutex: lock: mid "));
    EXPECT_TRUE(LogCapture::Get().Contains(" != OZV_DTYPE_MUTEX"));
    int32_t mid = ozv_mutex_create();
    ozv_mutex_destroy(mid);
    EXPECT_EQ(ozv_mutex_unlock(mid), 0);
    EXPECT_TRUE(LogCapture::Get().Contains("unlock: invalid mid"));
}

struct Contention
{
    int32_t mid;
    int32_t csid;
    int64_t counter;
    std::atomic<int> pool_failures{0};
};

int32_t Contend(void* arg)
{
    auto* c = static_cast<Contention*>(arg);
    for (int i = 0; i < 20000; ++i)
    {
        ozv_mutex_lock(c->mid);
        c->counter += 1;
        ozv_mutex_unlock(c->mid);
        if (i % 50 == 0)
        {
            // Objects come and go from the shared pools under their locks.
            int32_t cs = ozv_cond_state_create();
            int32_t m = ozv_mutex_create();
            if (cs <= 0 || m <= 0)
                ++c->pool_failures;
            ozv_cond_state_destroy(cs);
            ozv_mutex_destroy(m);
        }
    }
    return 0;
}

TEST(Pools, EightThreadsContendingLoseNothing)
{
    ozv_pool_stat mutex_before, cs_before;
    mutex_pool_stat(&mutex_before);
    Contention c{ozv_mutex_create(), 0, 0};
    std::vector<int32_t> tids;
    for (int i = 0; i < 8; ++i)
        tids.push_back(ozv_thread_create(Contend, &c, 8192, 2));
    for (int32_t tid : tids)
    {
        ASSERT_GT(tid, 0);
        ozv_thread_join(tid, nullptr);
        ozv_thread_destroy(tid);
    }
    EXPECT_EQ(c.counter, 8 * 20000);
    EXPECT_EQ(c.pool_failures.load(), 0);
    ozv_mutex_destroy(c.mid);
    ozv_pool_stat mutex_after;
    mutex_pool_stat(&mutex_after);
    EXPECT_EQ(mutex_after.nr_used, mutex_before.nr_used);
    (void)cs_before;
}

struct Waiter
{
    int32_t csid;
    std::atomic<int> queued{0};
};

int32_t WaitOnce(void* arg)
{
    auto* w = static_cast<Waiter*>(arg);
    ozv_cond_state_lock(w->csid);
    ++w->queued;
    int32_t value = ozv_cond_state_wait(w->csid, 0);
    ozv_cond_state_unlock(w->csid);
    return value;
}

TEST(CondState, SignalWakesTheFirstWaiterWithTheSignallersId)
{
    Waiter w{ozv_cond_state_create()};
    ASSERT_GT(w.csid, 0);
    int32_t first = ozv_thread_create(WaitOnce, &w, 8192, 2);
    // The second waiter is started only once the first is queued, so the queue order is known.
    while (w.queued.load() < 1)
        std::this_thread::yield();
    ozv_cond_state_lock(w.csid);
    ozv_cond_state_unlock(w.csid);
    int32_t second = ozv_thread_create(WaitOnce, &w, 8192, 2);
    while (w.queued.load() < 2)
        std::this_thread::yield();
    ozv_cond_state_lock(w.csid);
    EXPECT_EQ(ozv_cond_state_signal(w.csid), 1);
    ozv_cond_state_unlock(w.csid);
    int32_t value = 0;
    ozv_thread_join(first, &value);
    EXPECT_EQ(value, ozv_thread_selfid());
    ozv_cond_state_lock(w.csid);
    EXPECT_EQ(ozv_cond_state_broadcast(w.csid), 1);
    EXPECT_EQ(ozv_cond_state_signal(w.csid), 0);
    ozv_cond_state_unlock(w.csid);
    ozv_thread_join(second, &value);
    EXPECT_EQ(value, ozv_thread_selfid());
    ozv_thread_destroy(first);
    ozv_thread_destroy(second);
    ozv_cond_state_destroy(w.csid);
}

TEST(CondState, TimeOutAndBadUse)
{
    int32_t cs = ozv_cond_state_create();
    ozv_cond_state_lock(cs);
    EXPECT_EQ(ozv_cond_state_signal(cs), 0);
    EXPECT_EQ(ozv_cond_state_wait(cs, 1), 0);
    ozv_cond_state_unlock(cs);
    ozv_cond_state_destroy(cs);
    LogCapture::Get().Clear();
    EXPECT_EQ(ozv_cond_state_wait(cs, 1), static_cast<int32_t>(0x80050009));
    EXPECT_TRUE(LogCapture::Get().Contains("wait: invalid csid"));
    int32_t result = 0;
    std::thread([&] { result = ozv_cond_state_wait(cs, 1); }).join();
    EXPECT_EQ(result, static_cast<int32_t>(0x80050001));
}

TEST(ThreadStatistics, ReportListsPoolsAndThreads)
{
    LogCapture::Get().Clear();
    ozv_thread_print_stat();
    std::string text = LogCapture::Get().Text();
    for (const char* name : {"thread", "mutex", "cond", "event", "semaphore", "cond_state", "alarm"})
        EXPECT_NE(text.find(std::string("nr_") + name + "="), std::string::npos) << name;
    EXPECT_NE(text.find(" [ desc ] [apri ] [sys-id] [spri] [cpu] [entry ] [ arg  ]"), std::string::npos);
    EXPECT_NE(text.find("*"), std::string::npos);
}

TEST(ThreadPool, ExpiryCountsAndRestarts)
{
    // A pool of its own: two workers, none started, expiry 3.
    std::vector<uint8_t> memory(thread_pool_size(2) + 64);
    thread_pool_settings s{};
    s.processor_mask = 1;
    s.nr_worker = 2;
    s.nr_start = 0;
    s.expire_count = 3;
    s.default_stack = 65536;
    s.default_priority = 2;
    thread_pool* pool = thread_pool_create(memory.data(), memory.size(), &s);
    ASSERT_NE(pool, nullptr);
    std::vector<thread_worker*> seen;
    thread_task task;
    for (int round = 0; round < 4; ++round)
    {
        thread_worker* w = thread_pool_get_worker(pool, 65536, 2, pool->expire_count);
        ASSERT_NE(w, nullptr);
        ASSERT_EQ(thread_task_init(&task), 0);
        thread_task_setup(&task, 1, ReturnArgument, reinterpret_cast<void*>(round), nullptr);
        thread_worker_assign(w, &task);
        EXPECT_EQ(thread_task_join(&task), round);
        thread_task_close(&task);
        seen.push_back(w);
        // Wait until the worker is back on the idle list or on the ended list.
        for (;;)
        {
            sysdep_cs_enter(&pool->lock);
            bool settled = pool->idle == w || pool->ended == w;
            sysdep_cs_leave(&pool->lock);
            if (settled)
                break;
            std::this_thread::yield();
        }
    }
    // The first worker ran three tasks and ended; the fourth request reuses its record.
    EXPECT_EQ(seen[0], seen[1]);
    EXPECT_EQ(seen[1], seen[2]);
    EXPECT_EQ(seen[3], seen[0]);
    thread_pool_shutdown(pool);

    std::vector<uint8_t> tiny(sizeof(thread_pool));
    EXPECT_EQ(thread_pool_create(tiny.data(), tiny.size(), &s), nullptr);
}

TEST(ThreadPool, WithoutADefaultStackEveryWorkerEndsAfterOneTask)
{
    std::vector<uint8_t> memory(thread_pool_size(1) + 64);
    thread_pool_settings s{};
    s.processor_mask = 1;
    s.nr_worker = 1;
    s.expire_count = 50;
    s.default_stack = 0;
    thread_pool* pool = thread_pool_create(memory.data(), memory.size(), &s);
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(pool->expire_count, 1u);
    thread_pool_shutdown(pool);
}

} // namespace
