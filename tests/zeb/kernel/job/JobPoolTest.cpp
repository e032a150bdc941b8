#include "zeb/kernel/job/JobPool.h"

#include "platform/Thread.h"
#include "zeb/kernel/memory/ScopeAllocator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace
{
// Records the order in which jobs ran.
struct RunLog
{
    std::mutex lock;
    std::vector<std::string> order;
    std::vector<std::thread::id> threads;
    void Add(const std::string& name)
    {
        std::lock_guard<std::mutex> guard(lock);
        order.push_back(name);
        threads.push_back(std::this_thread::get_id());
    }
    int IndexOf(const std::string& name)
    {
        std::lock_guard<std::mutex> guard(lock);
        for (std::size_t i = 0; i < order.size(); ++i)
            if (order[i] == name)
                return static_cast<int>(i);
        return -1;
    }
};

class LoggingJob : public zeb::BigJob
{
public:
    LoggingJob(RunLog& log, std::string name, std::uint32_t inputs, std::uint32_t outputs, int sleepMs = 0)
        : m_log(log), m_name(std::move(name)), m_sleepMs(sleepMs)
    {
        SetInputCount(inputs);
        SetOutputCount(outputs);
    }
    void Execute(const zeb::JobContext* context) override
    {
        if (m_sleepMs > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(m_sleepMs));
        sawContext =
            context != nullptr && zeb::GetCurrentJobContext() == context && context->scratch != nullptr;
        zeb::ScopeAllocator* scope = zeb::ScopeAllocator::GetCurrent();
        sawScope = scope != nullptr && context != nullptr && scope->GetFreeSize() == context->scratchSize;
        m_log.Add(m_name);
    }
    zeb::ErrorCode Prepare() override { return prepareResult; }
    void OnDetached() override { ++detached; }

    zeb::ErrorCode prepareResult = zeb::kSuccess;
    bool sawContext = false;
    bool sawScope = false;
    int detached = 0;

private:
    RunLog& m_log;
    std::string m_name;
    int m_sleepMs;
};

zeb::JobPoolSettings Settings(std::uint32_t executors)
{
    zeb::JobPoolSettings s;
    s.executorCount = executors;
    return s;
}

class CountingCallback : public zeb::JobPoolCallback
{
public:
    void Invoke(void*) override { ++calls; }
    int calls = 0;
};

class RunningTask : public zeb::Task
{
public:
    void Execute(const zeb::JobContext* context) override
    {
        ++runs;
        contextIndex = context != nullptr ? context->index : 99;
        if (again > 0)
        {
            --again;
            RunAgainAfter(againAfter);
        }
    }
    std::atomic<int> runs{0};
    int again = 0;
    double againAfter = 0.0;
    std::uint32_t contextIndex = 0;
};
} // namespace

TEST(JobPoolSettings, DefaultsAndExecutorCount)
{
    zeb::JobPoolSettings s;
    EXPECT_EQ(s.identifier, 0x3f89a02900419a03ull);
    EXPECT_EQ(s.executorCount, platform::ProcessorCount());
    EXPECT_EQ(s.scratchSize, 0x8000u);

    zeb::SharedPtr<zeb::JobPool> one(new zeb::JobPool(Settings(1)));
    EXPECT_EQ(one->GetExecutorCount(), 1u);
    EXPECT_EQ(one->GetExecutorThreadPool(), nullptr);
    EXPECT_EQ(one->GetState(), zeb::kJobPoolRunning);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(one->GetExecutor(0)->GetJobContext().scratch) % 128, 0u);
    EXPECT_EQ(one->GetExecutor(0)->GetJobContext().scratchSize, 0x8000u);

    zeb::SharedPtr<zeb::JobPool> perProcessor(new zeb::JobPool(Settings(0)));
    EXPECT_EQ(perProcessor->GetExecutorCount(), std::max(1u, platform::ProcessorCount()));
}

TEST(JobPool, SubmissionErrorsChangeNothing)
{
    RunLog log;
    zeb::SharedPtr<zeb::JobPool> pool(new zeb::JobPool(Settings(1)));
    zeb::SharedPtr<LoggingJob> job(new LoggingJob(log, "a", 0, 0));
    EXPECT_EQ(pool->SubmitJob(job.Get()), zeb::kSuccess);
    EXPECT_EQ(job->GetState(), zeb::kJobSubmitted);
    EXPECT_EQ(job->GetPool(), pool.Get());
    EXPECT_EQ(job->GetRefCount(), 2);
    EXPECT_EQ(pool->SubmitJob(job.Get()), zeb::kJobAlreadyInPool);
    EXPECT_EQ(pool->GetSubmittedCount(), 1u);

    zeb::SharedPtr<zeb::JobPool> other(new zeb::JobPool(Settings(1)));
    EXPECT_EQ(other->SubmitJob(job.Get()), zeb::kJobAlreadyInPool);

    zeb::SharedPtr<LoggingJob> failing(new LoggingJob(log, "b", 0, 0));
    failing->prepareResult = zeb::kJobPreparationFailed; // negative as a 32-bit code
    EXPECT_EQ(pool->SubmitJob(failing.Get()), zeb::kJobPreparationFailed);
    EXPECT_EQ(failing->GetState(), zeb::kJobDetached);
    EXPECT_EQ(failing->GetPool(), nullptr);
    EXPECT_EQ(pool->GetSubmittedCount(), 1u);
    EXPECT_EQ(pool->SubmitJob(nullptr), zeb::kJobPreparationFailed);
}

TEST(JobPool, FinishRegistersSubmittedJobsWithTheirPackets)
{
    RunLog log;
    zeb::SharedPtr<zeb::JobPool> pool(new zeb::JobPool(Settings(1)));
    zeb::SharedPtr<zeb::JobPacket> in(new zeb::JobPacket());
    zeb::SharedPtr<zeb::JobPacket> out(new zeb::JobPacket());
    zeb::SharedPtr<LoggingJob> job(new LoggingJob(log, "a", 1, 1));
    job->SetInput(0, in.Get());
    job->SetOutput(0, out.Get());
    ASSERT_EQ(pool->SubmitJob(job.Get()), zeb::kSuccess);
    EXPECT_EQ(out->GetWriterCount(), 0);

    pool->Finish(); // registers; nothing was registered to run yet
    EXPECT_TRUE(log.order.empty());
    EXPECT_EQ(job->GetState(), zeb::kJobWaiting);
    EXPECT_EQ(pool->GetRegisteredJobCount(), 1u);
    EXPECT_EQ(pool->GetWaitingCount(), 1u);
    EXPECT_EQ(out->GetWriterCount(), 1);
    EXPECT_EQ(out->GetPool(), pool.Get());
    EXPECT_EQ(in->GetPool(), pool.Get());
    EXPECT_EQ(pool->GetPacketCount(), 2u);
    // The input has no writers, so the job is ready whatever the generation.
    EXPECT_TRUE(job->AreInputsReady(12345));

    // Replacing the output of a registered job moves its writer count.
    zeb::SharedPtr<zeb::JobPacket> other(new zeb::JobPacket());
    job->SetOutput(0, other.Get());
    EXPECT_EQ(out->GetWriterCount(), 0);
    EXPECT_EQ(other->GetWriterCount(), 1);
    EXPECT_EQ(out->GetPool(), nullptr);
    EXPECT_EQ(pool->GetPacketCount(), 2u);

    pool->Finish(); // generation 1: runs
    ASSERT_EQ(log.order.size(), 1u);
    EXPECT_TRUE(job->sawContext);
    EXPECT_TRUE(job->sawScope);
    EXPECT_EQ(zeb::ScopeAllocator::GetCurrent(), nullptr);
    EXPECT_EQ(zeb::GetCurrentJobContext(), nullptr);
    EXPECT_EQ(other->GetCompletedGeneration(), pool->GetGeneration());
    EXPECT_EQ(job->GetState(), zeb::kJobWaiting);

    // A removal request detaches it after its next run.
    EXPECT_EQ(job->Request(), zeb::kSuccess);
    pool->Finish();
    EXPECT_EQ(log.order.size(), 2u);
    EXPECT_EQ(job->GetState(), zeb::kJobDetached);
    EXPECT_EQ(job->GetPool(), nullptr);
    EXPECT_EQ(job->detached, 1);
    EXPECT_EQ(job->GetRequestFlags(), 0u);
    EXPECT_EQ(job->GetRefCount(), 1);
    EXPECT_EQ(pool->GetRegisteredJobCount(), 0u);
    EXPECT_EQ(other->GetWriterCount(), 0);
    EXPECT_EQ(pool->GetPacketCount(), 0u);
    EXPECT_EQ(in->GetPool(), nullptr);
}

TEST(JobPool, ReaderWaitsForEveryWriterOfItsPacket)
{
    for (std::uint32_t executors : {1u, 4u})
    {
        RunLog log;
        zeb::SharedPtr<zeb::JobPool> pool(new zeb::JobPool(Settings(executors)));
        zeb::SharedPtr<zeb::JobPacket> packet(new zeb::JobPacket());
        std::vector<zeb::SharedPtr<LoggingJob>> jobs;
        // Submitted reader first, so list order alone would run it first.
        jobs.emplace_back(new LoggingJob(log, "reader", 1, 0));
        jobs.back()->SetInput(0, packet.Get());
        for (int i = 0; i < 3; ++i)
        {
            jobs.emplace_back(new LoggingJob(log, "writer" + std::to_string(i), 0, 1, 5 * i));
            jobs.back()->SetOutput(0, packet.Get());
        }
        for (auto& job : jobs)
            ASSERT_EQ(pool->SubmitJob(job.Get()), zeb::kSuccess);
        pool->Finish();
        EXPECT_EQ(packet->GetWriterCount(), 3);
        EXPECT_FALSE(jobs[0]->AreInputsReady(pool->GetGeneration() + 1));

        for (int generation = 0; generation < 3; ++generation)
        {
            log.order.clear();
            pool->Finish();
            ASSERT_EQ(log.order.size(), 4u) << executors;
            EXPECT_EQ(log.IndexOf("reader"), 3) << executors;
            EXPECT_EQ(packet->GetCompletedGeneration(), pool->GetGeneration());
            EXPECT_EQ(packet->GetCurrentGeneration(), -1);
            EXPECT_EQ(packet->GetFinishedWriters(), 0);
        }
    }
}

TEST(JobPool, OneExecutorRunsEverythingOnTheFinishingThread)
{
    RunLog log;
    zeb::SharedPtr<zeb::JobPool> pool(new zeb::JobPool(Settings(1)));
    std::vector<zeb::SharedPtr<LoggingJob>> jobs;
    for (int i = 0; i < 5; ++i)
    {
        jobs.emplace_back(new LoggingJob(log, "job" + std::to_string(i), 0, 0));
        pool->SubmitJob(jobs.back().Get());
    }
    pool->Finish();
    pool->Finish();
    ASSERT_EQ(log.threads.size(), 5u);
    for (const std::thread::id& id : log.threads)
        EXPECT_EQ(id, std::this_thread::get_id());
}

TEST(JobPool, ReadyClassZeroRunsFirst)
{
    RunLog log;
    zeb::SharedPtr<zeb::JobPool> pool(new zeb::JobPool(Settings(1)));
    zeb::SharedPtr<LoggingJob> late(new LoggingJob(log, "class1", 0, 0));
    zeb::SharedPtr<LoggingJob> early(new LoggingJob(log, "class0", 0, 0));
    early->SetSchedulingWord(0);
    EXPECT_EQ(early->GetReadyClass(), 0u);
    pool->SubmitJob(early.Get()); // submitted first, so it ends up last in the waiting list
    pool->SubmitJob(late.Get());
    pool->Finish();
    pool->Finish();
    ASSERT_EQ(log.order.size(), 2u);
    EXPECT_EQ(log.order[0], "class0");
}

TEST(JobPool, CycleEndsTheGenerationInsteadOfHanging)
{
    RunLog log;
    zeb::SharedPtr<zeb::JobPool> pool(new zeb::JobPool(Settings(2)));
    zeb::SharedPtr<zeb::JobPacket> p(new zeb::JobPacket());
    zeb::SharedPtr<zeb::JobPacket> q(new zeb::JobPacket());
    zeb::SharedPtr<LoggingJob> a(new LoggingJob(log, "a", 1, 1));
    zeb::SharedPtr<LoggingJob> b(new LoggingJob(log, "b", 1, 1));
    zeb::SharedPtr<LoggingJob> free(new LoggingJob(log, "free", 0, 0));
    a->SetInput(0, p.Get());
    a->SetOutput(0, q.Get());
    b->SetInput(0, q.Get());
    b->SetOutput(0, p.Get());
    pool->SubmitJob(a.Get());
    pool->SubmitJob(b.Get());
    pool->SubmitJob(free.Get());
    pool->Finish();
    pool->Finish();
    EXPECT_EQ(log.order, std::vector<std::string>{"free"});
    EXPECT_EQ(a->GetState(), zeb::kJobWaiting);
    EXPECT_EQ(pool->GetState(), zeb::kJobPoolRunning);
}

TEST(JobPool, CallbacksRunAtFinish)
{
    zeb::SharedPtr<zeb::JobPool> pool(new zeb::JobPool(Settings(1)));
    zeb::SharedPtr<CountingCallback> drain(new CountingCallback());
    zeb::SharedPtr<CountingCallback> once(new CountingCallback());
    zeb::SharedPtr<CountingCallback> owned(new CountingCallback());
    pool->AddCallback(drain.Get());
    pool->AddOneShotCallback(once.Get());
    pool->AddOwnedCallback(owned.Get());
    pool->Finish();
    pool->Finish();
    EXPECT_EQ(drain->calls, 2);
    EXPECT_EQ(once->calls, 1);
    EXPECT_EQ(owned->calls, 1);
    EXPECT_EQ(owned->GetRefCount(), 1);
    pool->RemoveCallback(drain.Get());
    pool->Finish();
    EXPECT_EQ(drain->calls, 2);
    EXPECT_EQ(drain->GetRefCount(), 1);
}

namespace
{
// Records which executors called it, and on which threads.
class ExecutorRecorder : public zeb::JobPoolCallback
{
public:
    void Invoke(void* argument) override
    {
        std::lock_guard<std::mutex> guard(lock);
        auto* executor = static_cast<zeb::JobExecutor*>(argument);
        indexes.push_back(executor->GetJobContext().index);
        sawCurrent = sawCurrent && zeb::GetCurrentJobExecutor() == executor;
    }
    std::mutex lock;
    std::vector<std::uint32_t> indexes;
    bool sawCurrent = true;
};

std::atomic<int> g_executorThreadsStarted{0};
std::atomic<int> g_executorThreadsEnded{0};
std::atomic<int> g_executorThreadsNamed{0};
void ExecutorThreadStarted(zeb::Thread* thread)
{
    if (thread->GetSettings().name == "JobExecutor")
        g_executorThreadsNamed.fetch_add(1);
    g_executorThreadsStarted.fetch_add(1);
}
void ExecutorThreadEnded(zeb::Thread*)
{
    g_executorThreadsEnded.fetch_add(1);
}

class RecordingImmediateJob : public zeb::ImmediateJob
{
public:
    RecordingImmediateJob(RunLog& log, std::string name) : m_log(log), m_name(std::move(name)) {}
    void Run(const zeb::JobContext* context) override
    {
        stateWhileRunning = GetState();
        sawContext = context != nullptr && zeb::GetCurrentJobContext() == context;
        zeb::ScopeAllocator* scope = zeb::ScopeAllocator::GetCurrent();
        sawScope = scope != nullptr && context != nullptr && scope->GetFreeSize() == context->scratchSize;
        m_log.Add(m_name);
    }
    std::int32_t stateWhileRunning = -1;
    bool sawContext = false;
    bool sawScope = false;

private:
    RunLog& m_log;
    std::string m_name;
};
} // namespace

TEST(JobPool, ExecutorsCallTheStartAndEndListenersWithThemselves)
{
    for (std::uint32_t executors : {1u, 3u})
    {
        RunLog log;
        zeb::SharedPtr<zeb::JobPool> pool(new zeb::JobPool(Settings(executors)));
        zeb::SharedPtr<ExecutorRecorder> started(new ExecutorRecorder());
        zeb::SharedPtr<ExecutorRecorder> ended(new ExecutorRecorder());
        zeb::SharedPtr<ExecutorRecorder> removed(new ExecutorRecorder());
        pool->AddExecutorStartListener(started.Get());
        pool->AddExecutorEndListener(ended.Get());
        pool->AddExecutorStartListener(removed.Get());
        pool->RemoveExecutorStartListener(removed.Get());
        zeb::SharedPtr<LoggingJob> job(new LoggingJob(log, "a", 0, 0));
        pool->SubmitJob(job.Get());
        pool->Finish();
        pool->Finish();
        // Every executor, each Finish, once at its start and once at its end.
        std::vector<std::uint32_t> starts = started->indexes;
        std::vector<std::uint32_t> ends = ended->indexes;
        std::sort(starts.begin(), starts.end());
        std::sort(ends.begin(), ends.end());
        std::vector<std::uint32_t> expected;
        for (std::uint32_t i = 0; i < executors; ++i)
            expected.insert(expected.end(), {i, i});
        EXPECT_EQ(starts, expected) << executors;
        EXPECT_EQ(ends, expected) << executors;
        EXPECT_TRUE(started->sawCurrent);
        EXPECT_TRUE(ended->sawCurrent);
        EXPECT_TRUE(removed->indexes.empty());
        EXPECT_EQ(log.order, std::vector<std::string>{"a"});
    }
}

TEST(JobPool, ExecutorThreadsRunTheSettingsHooks)
{
    g_executorThreadsStarted = 0;
    g_executorThreadsEnded = 0;
    g_executorThreadsNamed = 0;
    zeb::JobPoolSettings settings = Settings(4);
    settings.executorStartHook = ExecutorThreadStarted;
    settings.executorEndHook = ExecutorThreadEnded;
    {
        zeb::SharedPtr<zeb::JobPool> pool(new zeb::JobPool(settings));
        ASSERT_NE(pool->GetExecutorThreadPool(), nullptr);
        EXPECT_EQ(pool->GetExecutorThreadPool()->GetWorkerCount(), 3u);
        pool->Finish();
        while (g_executorThreadsStarted.load() < 3)
            std::this_thread::yield();
        EXPECT_EQ(g_executorThreadsNamed.load(), 3);
        EXPECT_EQ(g_executorThreadsEnded.load(), 0);
    }
    // Destroying the pool ends and joins its executor threads.
    EXPECT_EQ(g_executorThreadsEnded.load(), 3);
}

TEST(JobPool, ImmediateJobsRunBeforeReadyJobsAndHoldTheGenerationOpen)
{
    RunLog log;
    zeb::SharedPtr<zeb::JobPool> pool(new zeb::JobPool(Settings(1)));
    zeb::SharedPtr<LoggingJob> job(new LoggingJob(log, "ready", 0, 0));
    pool->SubmitJob(job.Get());
    pool->Finish(); // registers the job

    RecordingImmediateJob first(log, "first");
    RecordingImmediateJob second(log, "second");
    EXPECT_EQ(first.GetState(), zeb::ImmediateJob::kIdle);
    EXPECT_EQ(pool->AddImmediateJob(&first), zeb::kSuccess);
    EXPECT_EQ(pool->AddImmediateJob(&second), zeb::kSuccess);
    EXPECT_EQ(pool->AddImmediateJob(&first), zeb::kJobAlreadyInPool);
    EXPECT_EQ(first.GetState(), zeb::ImmediateJob::kQueued);
    EXPECT_TRUE(pool->HasImmediateJobs());

    pool->Finish();
    EXPECT_EQ(log.order, (std::vector<std::string>{"first", "second", "ready"}));
    EXPECT_EQ(first.stateWhileRunning, zeb::ImmediateJob::kRunning);
    EXPECT_EQ(first.GetState(), zeb::ImmediateJob::kDone);
    EXPECT_EQ(second.GetState(), zeb::ImmediateJob::kDone);
    EXPECT_TRUE(first.sawContext);
    EXPECT_TRUE(first.sawScope);
    EXPECT_FALSE(pool->HasImmediateJobs());
    EXPECT_FALSE(pool->RunImmediateJob(pool->GetExecutor(0)));

    // A generation with every job done still waits for an immediate job queued during it.
    class Late : public zeb::JobPoolCallback
    {
    public:
        Late(zeb::JobPool* pool, zeb::ImmediateJob* job) : m_pool(pool), m_job(job) {}
        void Invoke(void*) override { m_pool->AddImmediateJob(m_job); }

    private:
        zeb::JobPool* m_pool;
        zeb::ImmediateJob* m_job;
    };
    RecordingImmediateJob late(log, "late");
    EXPECT_EQ(pool->AddImmediateJob(&first), zeb::kSuccess); // a done job may be queued again
    zeb::SharedPtr<Late> adder(new Late(pool.Get(), &late));
    pool->AddExecutorStartListener(adder.Get());
    pool->Finish();
    EXPECT_EQ(late.GetState(), zeb::ImmediateJob::kDone);
    EXPECT_EQ(log.order, (std::vector<std::string>{"first", "second", "ready", "first", "late", "ready"}));
}

namespace
{
class TaskProbe : public zeb::JobPoolCallback
{
public:
    explicit TaskProbe(zeb::JobPool* pool) : m_pool(pool) {}
    void Invoke(void*) override { m_pool->RunOneTask(result); }
    std::int32_t result = 7;

private:
    zeb::JobPool* m_pool;
};
} // namespace

TEST(JobPool, RunOneTaskRefusesWhileFinishingOutsideAnExecutor)
{
    zeb::SharedPtr<zeb::JobPool> pool(new zeb::JobPool(Settings(1)));
    zeb::SharedPtr<TaskProbe> probe(new TaskProbe(pool.Get()));
    pool->AddOwnedCallback(probe.Get()); // owned callbacks run while the pool is finishing
    pool->Finish();
    EXPECT_EQ(probe->result, -1);
    std::int32_t result = 7;
    EXPECT_EQ(pool->RunOneTask(result), 0); // running again: no task to run
    EXPECT_EQ(pool->GetTaskRunRequests(), 1u);
}

TEST(TaskQueue, SubmitErrorsAndRunning)
{
    zeb::SharedPtr<zeb::JobPool> pool(new zeb::JobPool(Settings(1)));
    zeb::SharedPtr<RunningTask> task(new RunningTask());
    EXPECT_EQ(pool->SubmitTask(nullptr), zeb::kTaskNull);
    ASSERT_EQ(pool->SubmitTask(task.Get()), zeb::kSuccess);
    EXPECT_EQ(task->GetState(), zeb::kTaskQueued);
    EXPECT_EQ(task->GetRefCount(), 2);
    EXPECT_EQ(pool->SubmitTask(task.Get()), zeb::kTaskAlreadyQueued);

    std::int32_t result = -5;
    EXPECT_EQ(pool->RunOneTask(result), 1);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(task->runs.load(), 1);
    EXPECT_EQ(task->GetRunCount(), 1u);
    EXPECT_EQ(task->GetState(), zeb::kTaskDone);
    EXPECT_EQ(task->GetQueue(), nullptr);
    EXPECT_EQ(task->GetRefCount(), 1);
    EXPECT_EQ(pool->RunOneTask(result), 0);

    EXPECT_EQ(pool->SubmitTask(task.Get()), zeb::kTaskNotIdle); // done: reset first
    EXPECT_EQ(task->Reset(), 0);
    EXPECT_EQ(pool->SubmitTask(task.Get()), zeb::kSuccess);
    EXPECT_EQ(task->GetRunCount(), 0u);
}

TEST(TaskQueue, RunAgainWithoutDelayRequeuesAtOnce)
{
    zeb::impl::TaskQueue queue;
    zeb::SharedPtr<RunningTask> task(new RunningTask());
    task->again = 2;
    ASSERT_EQ(queue.Submit(task.Get()), zeb::kSuccess);
    EXPECT_TRUE(queue.RunOne(zeb::JobContext{4, 0, nullptr}));
    EXPECT_EQ(task->GetState(), zeb::kTaskQueued);
    EXPECT_EQ(task->contextIndex, 4u);
    EXPECT_TRUE(queue.RunOne(zeb::JobContext{}));
    EXPECT_TRUE(queue.RunOne(zeb::JobContext{}));
    EXPECT_FALSE(queue.RunOne(zeb::JobContext{}));
    EXPECT_EQ(task->runs.load(), 3);
    EXPECT_EQ(task->GetRunCount(), 3u);
    EXPECT_EQ(task->GetState(), zeb::kTaskDone);
}

TEST(TaskQueue, DelayedRunWaitsForItsTime)
{
    zeb::TimeCounter::Initialize();
    zeb::impl::TaskQueue queue;
    zeb::SharedPtr<RunningTask> task(new RunningTask());
    task->again = 1;
    task->againAfter = 0.1;
    ASSERT_EQ(queue.Submit(task.Get()), zeb::kSuccess);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(queue.RunOne(zeb::JobContext{}));
    EXPECT_EQ(queue.GetDelayedCount(), 1u);
    while (task->runs.load() < 2 && std::chrono::steady_clock::now() - start < std::chrono::seconds(3))
    {
        queue.RunOne(zeb::JobContext{});
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(task->runs.load(), 2);
    EXPECT_GE(waited, std::chrono::milliseconds(100));
    EXPECT_EQ(queue.GetDelayedCount(), 0u);
    EXPECT_EQ(task->GetState(), zeb::kTaskDone);
}

TEST(TaskQueue, DroppedTasksAreReleased)
{
    zeb::SharedPtr<RunningTask> task(new RunningTask());
    {
        zeb::impl::TaskQueue queue;
        ASSERT_EQ(queue.Submit(task.Get()), zeb::kSuccess);
    }
    EXPECT_EQ(task->GetRefCount(), 1);
    EXPECT_EQ(task->GetQueue(), nullptr);
    EXPECT_EQ(task->runs.load(), 0);
    EXPECT_EQ(task->Reset(), 0);
}

TEST(TaskQueue, ConcurrentSubmitAndRun)
{
    zeb::impl::TaskQueue queue;
    std::vector<zeb::SharedPtr<RunningTask>> tasks;
    for (int i = 0; i < 200; ++i)
        tasks.emplace_back(new RunningTask());
    std::atomic<int> ran{0};
    std::vector<std::thread> runners;
    for (int t = 0; t < 3; ++t)
        runners.emplace_back(
            [&]
            {
                const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
                while (ran.load() < 200 && std::chrono::steady_clock::now() < deadline)
                    if (queue.RunOne(zeb::JobContext{}))
                        ++ran;
                    else
                        std::this_thread::yield();
            });
    for (auto& task : tasks)
        ASSERT_EQ(queue.Submit(task.Get()), zeb::kSuccess);
    for (std::thread& t : runners)
        t.join();
    EXPECT_EQ(ran.load(), 200);
    for (auto& task : tasks)
    {
        EXPECT_EQ(task->runs.load(), 1);
        EXPECT_EQ(task->GetRefCount(), 1);
    }
}

TEST(KernelJobPool, TaskExecutionJobsDrainTheQueue)
{
    zeb::GetKernelJobPoolSettings().executorCount = 1;
    ASSERT_TRUE(zeb::CreateKernelJobPool());
    zeb::JobPool* pool = zeb::GetKernelJobPool();
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(pool->GetExecutorThreadPool(), nullptr);
    ASSERT_TRUE(zeb::CreateTaskExecutionJobs());
    zeb::JobPacket* packet = zeb::GetKernelPacket(0);
    ASSERT_NE(packet, nullptr);
    EXPECT_EQ(packet->GetKind(), zeb::kJobPacketSync);
    EXPECT_EQ(pool->GetSubmittedCount(), 1u);

    zeb::SharedPtr<RunningTask> task(new RunningTask());
    ASSERT_EQ(pool->SubmitTask(task.Get()), zeb::kSuccess);
    pool->Finish(); // registers the task execution job
    EXPECT_EQ(packet->GetWriterCount(), 1);
    pool->Finish(); // runs it
    EXPECT_EQ(task->runs.load(), 1);
    EXPECT_EQ(packet->GetCompletedGeneration(), pool->GetGeneration());

    zeb::ClearKernelSyncPacket();
    EXPECT_EQ(zeb::GetKernelPacket(0), nullptr);
    zeb::ReleaseKernelJobPool();
    EXPECT_EQ(zeb::GetKernelJobPool(), nullptr);
}

TEST(JobPool, LinksMadeWhileFinishRegistersTheJobKeepTheWriterCountsRight)
{
    RunLog log;
    zeb::SharedPtr<zeb::JobPool> pool(new zeb::JobPool(Settings(1)));
    zeb::SharedPtr<zeb::JobPacket> first(new zeb::JobPacket());
    zeb::SharedPtr<zeb::JobPacket> second(new zeb::JobPacket());
    for (int round = 0; round < 100; ++round)
    {
        zeb::SharedPtr<LoggingJob> job(new LoggingJob(log, "linked", 0, 1));
        job->SetOutput(0, first.Get());
        ASSERT_EQ(pool->SubmitJob(job.Get()), zeb::kSuccess);
        std::atomic<bool> go{false};
        std::thread relinker(
            [&]
            {
                while (!go.load())
                    std::this_thread::yield();
                for (int i = 0; i < 200; ++i)
                    job->SetOutput(0, i % 2 == 0 ? second.Get() : first.Get());
            });
        go.store(true);
        pool->Finish(); // registers the job while its output moves between the packets
        relinker.join();
        // The last link is "first": it alone counts the job as a writer.
        ASSERT_EQ(first->GetWriterCount(), 1) << "round " << round;
        ASSERT_EQ(second->GetWriterCount(), 0) << "round " << round;
        job->Request();
        pool->Finish();
        pool->Finish(); // detached: no writer left
        ASSERT_EQ(first->GetWriterCount(), 0) << "round " << round;
        ASSERT_EQ(pool->GetPacketCount(), 0u) << "round " << round;
    }
}
