// Ordering jobs by prerequisites, and the pool's frame lists.
#include "zeb/kernel/job/Functor.h"
#include "zeb/kernel/job/JobPool.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

using namespace zeb;

namespace
{
struct Log
{
    std::mutex lock;
    std::vector<std::string> entries;
    void Add(const std::string& entry)
    {
        std::lock_guard<std::mutex> hold(lock);
        entries.push_back(entry);
    }
    std::size_t IndexOf(const std::string& entry)
    {
        std::lock_guard<std::mutex> hold(lock);
        for (std::size_t i = 0; i < entries.size(); ++i)
            if (entries[i] == entry)
                return i;
        return entries.size();
    }
};

class NamedJob final : public BigJob
{
public:
    NamedJob(Log& log, std::string name) : m_log(log), m_name(std::move(name)) {}
    void Execute(const JobContext*) override { m_log.Add(m_name); }
    ErrorCode Prepare() override { return kSuccess; }

private:
    Log& m_log;
    std::string m_name;
};

class LogFunctor final : public Functor
{
public:
    LogFunctor(Log& log, std::string name, JobPool* submitTo = nullptr, Job* job = nullptr)
        : m_log(log), m_name(std::move(name)), m_pool(submitTo), m_job(job)
    {
    }
    void Execute() override
    {
        m_log.Add(m_name);
        if (m_pool != nullptr)
            m_pool->SubmitJob(m_job);
    }

private:
    Log& m_log;
    std::string m_name;
    JobPool* m_pool;
    Job* m_job;
};

JobPoolSettings Executors(std::uint32_t n)
{
    JobPoolSettings settings;
    settings.executorCount = n;
    return settings;
}
} // namespace

TEST(JobOrder, PrerequisitesOrderJobsOnEveryExecutorCount)
{
    for (std::uint32_t executors : {1u, 4u})
    {
        SharedPtr<JobPool> pool(new JobPool(Executors(executors)));
        Log log;
        std::vector<SharedPtr<Job>> jobs;
        for (int i = 0; i < 6; ++i)
            jobs.emplace_back(new NamedJob(log, "job" + std::to_string(i)));
        // A chain 0 -> 1 -> 2 and a fan 3 -> {4, 5} -> 2.
        jobs[1]->AddPrerequisite(jobs[0].Get());
        jobs[2]->AddPrerequisite(jobs[1].Get());
        jobs[3]->AddDependent(jobs[4].Get());
        jobs[3]->AddDependent(jobs[5].Get());
        jobs[2]->AddPrerequisite(jobs[4].Get());
        jobs[2]->AddPrerequisite(jobs[5].Get());
        for (auto& job : jobs)
            ASSERT_EQ(pool->SubmitJob(job.Get()), kSuccess);
        pool->Finish(); // registers
        for (int generation = 0; generation < 20; ++generation)
        {
            log.entries.clear();
            pool->Finish();
            ASSERT_EQ(log.entries.size(), 6u);
            EXPECT_LT(log.IndexOf("job0"), log.IndexOf("job1"));
            EXPECT_LT(log.IndexOf("job1"), log.IndexOf("job2"));
            EXPECT_LT(log.IndexOf("job3"), log.IndexOf("job4"));
            EXPECT_LT(log.IndexOf("job4"), log.IndexOf("job2"));
            EXPECT_LT(log.IndexOf("job5"), log.IndexOf("job2"));
        }
        // Removing the middle of the chain keeps its neighbours in order.
        ASSERT_EQ(jobs[1]->Request(), kSuccess);
        pool->Finish(); // runs it once more, then detaches it
        EXPECT_EQ(jobs[1]->GetPool(), nullptr);
        EXPECT_EQ(jobs[2]->GetPrerequisites().size(), 3u);
        for (int generation = 0; generation < 10; ++generation)
        {
            log.entries.clear();
            pool->Finish();
            ASSERT_EQ(log.entries.size(), 5u);
            EXPECT_LT(log.IndexOf("job0"), log.IndexOf("job2"));
        }
    }
}

TEST(JobOrder, FrameListsRunOnceAndPendingFunctorsRunOutsideTheGraph)
{
    SharedPtr<JobPool> pool(new JobPool(Executors(2)));
    Log log;
    SharedPtr<Job> late(new NamedJob(log, "late job"));
    pool->AddFrameBeginFunctor(new LogFunctor(log, "begin"));
    pool->AddFrameEndFunctor(new LogFunctor(log, "end"));
    // Submitted from outside the graph: registered in the same Finish, first run in the next.
    pool->AddPendingFunctor(new LogFunctor(log, "pending", pool.Get(), late.Get()));
    pool->RunFrame();
    EXPECT_EQ(log.entries, (std::vector<std::string>{"begin", "pending", "end"}));
    log.entries.clear();
    pool->RunFrame();
    EXPECT_EQ(log.entries, std::vector<std::string>{"late job"});
}
