#include "vorta/jobgraph/jobqueue/JobQueue.h"
#include "vorta/jobgraph/jobqueue/ConditionVariable.h"

#include "platform/Thread.h"

#include <gtest/gtest.h>

#include <pthread.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace
{
namespace jq = vorta::jobgraph::jobqueue;
using vorta::RefPtr;

class FnJob final : public jq::Job
{
public:
    explicit FnJob(std::function<void(jq::RunRecord*)> fn) : m_fn(std::move(fn)) {}
    void Execute(jq::RunRecord* record) override { m_fn(record); }

private:
    std::function<void(jq::RunRecord*)> m_fn;
};

// Holds workers back until opened; bounded so a fault fails the test instead of hanging it.
class Gate
{
public:
    void Open() { m_open.store(true); }
    void WaitOpen()
    {
        for (int i = 0; i < 10000 && !m_open.load(); ++i)
            platform::Sleep(1);
    }

private:
    std::atomic<bool> m_open{false};
};

RefPtr<jq::JobQueue> MakeQueue(std::uint32_t workers, std::uint32_t queues = 1)
{
    jq::JobQueueCreateInfo info;
    info.workerCount = workers;
    info.queueCount = queues;
    RefPtr<jq::JobQueue> queue;
    EXPECT_EQ(jq::CreateJobQueue(&queue, info), vorta::result::kOk);
    return queue;
}

class JobQueueTest : public ::testing::Test
{
protected:
    void TearDown() override { jq::impl::SetAllocationFailureCountdown(-1); }
};

TEST_F(JobQueueTest, WithoutWorkersJobsRunOnThePushingThread)
{
    RefPtr<jq::JobQueue> queue = MakeQueue(0, 0);
    std::thread::id ranOn;
    jq::JobQueue* seenQueue = nullptr;
    jq::JobArgument seenArgument = 0;
    FnJob job(
        [&](jq::RunRecord* record)
        {
            ranOn = std::this_thread::get_id();
            seenQueue = record->queue;
            seenArgument = record->argument;
        });
    EXPECT_EQ(queue->Push(0, &job, 77), vorta::result::kOk);
    EXPECT_EQ(ranOn, std::this_thread::get_id());
    EXPECT_EQ(seenQueue, queue.Get());
    EXPECT_EQ(seenArgument, 77u);
    EXPECT_FALSE(queue->IsBusy());
    queue->WaitAll();
}

TEST_F(JobQueueTest, BadArgumentsAreRefused)
{
    EXPECT_EQ(jq::CreateJobQueue(nullptr, jq::JobQueueCreateInfo{}), vorta::result::kJobQueueBadArgument);
    RefPtr<jq::JobQueue> queue = MakeQueue(1, 0); // queue count 0 means one queue
    FnJob job([](jq::RunRecord*) {});
    EXPECT_EQ(queue->Push(1, &job, 0), vorta::result::kJobQueueBadArgument);
    EXPECT_EQ(queue->Push(0, nullptr, 0), vorta::result::kJobQueueBadArgument);
    EXPECT_EQ(queue->PushManaged(0, RefPtr<jq::SharedJob>(), 0), vorta::result::kJobQueueBadArgument);
    EXPECT_FALSE(queue->IsBusy());
}

TEST_F(JobQueueTest, OneWorkerRunsEachQueueFirstInFirstOut)
{
    RefPtr<jq::JobQueue> queue = MakeQueue(1);
    std::vector<int> order;
    FnJob job([&](jq::RunRecord* record) { order.push_back(static_cast<int>(record->argument)); });
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ(queue->Push(0, &job, i), vorta::result::kOk);
    queue->WaitAll();
    EXPECT_FALSE(queue->IsBusy());
    ASSERT_EQ(order.size(), 1000u);
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ(order[i], i);
}

TEST_F(JobQueueTest, HigherPriorityQueueIsServedFirst)
{
    RefPtr<jq::JobQueue> queue = MakeQueue(1, 2);
    Gate gate;
    std::atomic<bool> blocking{false};
    FnJob blocker(
        [&](jq::RunRecord*)
        {
            blocking = true;
            gate.WaitOpen();
        });
    std::vector<std::string> order;
    FnJob low([&](jq::RunRecord* r) { order.push_back("low" + std::to_string(r->argument)); });
    FnJob high([&](jq::RunRecord* r) { order.push_back("high" + std::to_string(r->argument)); });
    queue->Push(0, &blocker, 0);
    for (int i = 0; i < 200 && !blocking.load(); ++i)
        platform::Sleep(1);
    ASSERT_TRUE(blocking.load());
    // Pushed to queue 1 first, but queue 0 goes ahead of everything still waiting.
    for (int i = 0; i < 3; ++i)
        queue->Push(1, &low, i);
    for (int i = 0; i < 3; ++i)
        queue->Push(0, &high, i);
    EXPECT_TRUE(queue->IsBusy());
    gate.Open();
    queue->WaitAll();
    EXPECT_EQ(order, (std::vector<std::string>{"high0", "high1", "high2", "low0", "low1", "low2"}));
}

TEST_F(JobQueueTest, ManyProducersManyWorkersRunEveryJobOnce)
{
    RefPtr<jq::JobQueue> queue = MakeQueue(4, 3);
    std::vector<std::atomic<int>> runs(4 * 500);
    FnJob job([&](jq::RunRecord* record) { runs[record->argument].fetch_add(1); });
    std::vector<std::thread> producers;
    for (int t = 0; t < 4; ++t)
        producers.emplace_back(
            [&, t]
            {
                for (int i = 0; i < 500; ++i)
                    EXPECT_EQ(queue->Push(static_cast<std::uint32_t>(i % 3), &job, t * 500 + i),
                              vorta::result::kOk);
            });
    for (std::thread& p : producers)
        p.join();
    queue->WaitAll();
    for (std::size_t i = 0; i < runs.size(); ++i)
        ASSERT_EQ(runs[i].load(), 1) << i;
}

TEST_F(JobQueueTest, ReleasingTheQueueRunsEveryPendingJobFirst)
{
    std::atomic<int> ran{0};
    FnJob job(
        [&](jq::RunRecord*)
        {
            platform::Sleep(0);
            ran.fetch_add(1);
        });
    {
        RefPtr<jq::JobQueue> queue = MakeQueue(2);
        for (int i = 0; i < 100; ++i)
            queue->Push(0, &job, i);
    }
    EXPECT_EQ(ran.load(), 100);
}

TEST_F(JobQueueTest, SeveralWaitersAllReturnAfterTheLastJob)
{
    RefPtr<jq::JobQueue> queue = MakeQueue(2);
    Gate gate;
    std::atomic<int> finished{0};
    FnJob job(
        [&](jq::RunRecord*)
        {
            gate.WaitOpen();
            finished.fetch_add(1);
        });
    for (int i = 0; i < 4; ++i)
        queue->Push(0, &job, i);
    std::atomic<int> sawFinished[2] = {{-1}, {-1}};
    std::vector<std::thread> waiters;
    for (int w = 0; w < 2; ++w)
        waiters.emplace_back(
            [&, w]
            {
                queue->WaitAll();
                sawFinished[w] = finished.load();
            });
    platform::Sleep(5);
    gate.Open();
    for (std::thread& t : waiters)
        t.join();
    EXPECT_EQ(sawFinished[0].load(), 4);
    EXPECT_EQ(sawFinished[1].load(), 4);
}

class CountedJob final : public jq::SharedJob
{
public:
    explicit CountedJob(std::atomic<int>* runs) : m_runs(runs) {}
    ~CountedJob() override { destroyed.fetch_add(1); }
    void Run(jq::RunRecord* record) override
    {
        EXPECT_EQ(record->argument, 5u);
        m_runs->fetch_add(1);
    }
    static std::atomic<int> destroyed;

private:
    std::atomic<int>* m_runs;
};
std::atomic<int> CountedJob::destroyed{0};

TEST_F(JobQueueTest, ManagedJobsHoldTheirObjectUntilTheyHaveRun)
{
    CountedJob::destroyed = 0;
    std::atomic<int> runs{0};
    RefPtr<jq::JobQueue> queue = MakeQueue(2);
    {
        RefPtr<jq::SharedJob> object(new CountedJob(&runs));
        for (int i = 0; i < 50; ++i)
            ASSERT_EQ(queue->PushManaged(0, object, 5), vorta::result::kOk);
        ASSERT_EQ(queue->PushManagedCopy(0, object, 5), vorta::result::kOk);
    }
    queue->WaitAll();
    EXPECT_EQ(runs.load(), 51);
    EXPECT_EQ(CountedJob::destroyed.load(), 1);

    // Failures give the reference back.
    RefPtr<jq::SharedJob> object(new CountedJob(&runs));
    EXPECT_EQ(queue->PushManaged(3, object, 5), vorta::result::kJobQueueBadArgument);
    EXPECT_EQ(object->RefCount(), 0);
    jq::impl::SetAllocationFailureCountdown(0);
    EXPECT_EQ(queue->PushManaged(0, object, 5), vorta::result::kJobQueueOutOfMemory);
    EXPECT_EQ(object->RefCount(), 0);
    jq::impl::SetAllocationFailureCountdown(1); // the wrapper is made, the node is not
    EXPECT_EQ(queue->PushManaged(0, object, 5), vorta::result::kJobQueueOutOfMemory);
    EXPECT_EQ(object->RefCount(), 0);
    jq::impl::SetAllocationFailureCountdown(0);
    FnJob plain([](jq::RunRecord*) {});
    EXPECT_EQ(queue->Push(0, &plain, 0), vorta::result::kJobQueueOutOfMemory);
    EXPECT_FALSE(queue->IsBusy());
    EXPECT_EQ(runs.load(), 51);
}

TEST_F(JobQueueTest, CreationFailuresLeaveNothing)
{
    // Man, context, queue array, then one per worker.
    for (std::int32_t countdown = 0; countdown < 5; ++countdown)
    {
        RefPtr<jq::JobQueue> queue = MakeQueue(0);
        jq::JobQueueCreateInfo info;
        info.workerCount = 2;
        jq::impl::SetAllocationFailureCountdown(countdown);
        EXPECT_EQ(jq::CreateJobQueue(&queue, info), vorta::result::kJobQueueOutOfMemory) << countdown;
        EXPECT_FALSE(queue);
        jq::impl::SetAllocationFailureCountdown(-1);
    }
}

std::mutex g_namesLock;
std::vector<std::string> g_names;
std::atomic<int> g_starts{0}, g_ends{0};

class RecordingCallback final : public vorta::thread::Callback
{
public:
    void Delete() override
    {
        deletes.fetch_add(1);
        delete this;
    }
    void OnStart(std::uint32_t) override { starts.fetch_add(1); }
    void OnEnd(std::uint32_t) override { ends.fetch_add(1); }
    static std::atomic<int> starts, ends, deletes;
};
std::atomic<int> RecordingCallback::starts{0}, RecordingCallback::ends{0}, RecordingCallback::deletes{0};

TEST_F(JobQueueTest, WorkersAreNamedAndCallTheThreadFunctions)
{
    g_names.clear();
    g_starts = 0;
    g_ends = 0;
    RecordingCallback::starts = 0;
    RecordingCallback::ends = 0;
    RecordingCallback::deletes = 0;
    {
        jq::JobQueueCreateInfo info;
        info.threadName = "SomethingElse";
        info.workerCount = 3;
        info.threadCallback = new RecordingCallback();
        info.threadStart = [] { g_starts.fetch_add(1); };
        info.threadEnd = [] { g_ends.fetch_add(1); };
        RefPtr<jq::JobQueue> queue;
        ASSERT_EQ(jq::CreateJobQueue(&queue, info), vorta::result::kOk);
        EXPECT_EQ(jq::impl::GetRunningWorkerCount(queue.Get()), 3u);
        Gate gate;
        std::atomic<int> arrived{0};
        FnJob job(
            [&](jq::RunRecord*)
            {
                char name[32] = {};
                pthread_getname_np(pthread_self(), name, sizeof(name));
                {
                    std::lock_guard<std::mutex> guard(g_namesLock);
                    g_names.emplace_back(name);
                }
                // Hold each worker until all three have a job, so every thread is seen.
                arrived.fetch_add(1);
                for (int i = 0; i < 5000 && arrived.load() < 3; ++i)
                    platform::Sleep(1);
            });
        for (int i = 0; i < 3; ++i)
            queue->Push(0, &job, i);
        queue->WaitAll();
    }
    EXPECT_EQ(g_starts.load(), 3);
    EXPECT_EQ(g_ends.load(), 3);
    EXPECT_EQ(RecordingCallback::starts.load(), 3);
    EXPECT_EQ(RecordingCallback::ends.load(), 3);
    EXPECT_EQ(RecordingCallback::deletes.load(), 1);
    ASSERT_EQ(g_names.size(), 3u);
    for (const std::string& name : g_names)
        EXPECT_EQ(name, "VORTA::JOBQUEUE");
}

TEST(ConditionVariableTest, ProtocolAndErrors)
{
    vorta::ConditionVariable condition;
    ASSERT_TRUE(condition.IsCreated());
    EXPECT_EQ(condition.Unlock(), vorta::result::kSyncWaitFailed); // not held
    EXPECT_EQ(condition.NotifyOne(), vorta::result::kOk);          // nobody waits: nothing kept
    EXPECT_EQ(condition.Lock(), vorta::result::kOk);
    bool ready = false;
    std::thread notifier(
        [&]
        {
            for (int i = 0; i < 5000 && condition.GetWaiterCount() == 0; ++i)
                platform::Sleep(1);
            condition.Lock();
            ready = true;
            condition.NotifyOne();
            condition.Unlock();
        });
    while (!ready)
        ASSERT_EQ(condition.Wait(), vorta::result::kOk);
    EXPECT_EQ(condition.Unlock(), vorta::result::kOk);
    notifier.join();
}
} // namespace
