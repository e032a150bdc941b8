// The job graph and the framework job queue against standard-library equivalents in one run:
// one tick of the game loop's category graph, and a burst of small jobs through a worker pool.
#include "vorta/jobgraph/jobqueue/JobQueue.h"
#include "vorta/me/jobgraph/JobCategory.h"
#include "vorta/me/jobgraph/JobGraph.h"
#include "vorta/me/jobgraph/Library.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace
{
namespace jg = vorta::me::jobgraph;
namespace jq = vorta::jobgraph::jobqueue;

constexpr int kWorkers = 4;
constexpr int kJobsPerCategory = 16;

// A few hundred nanoseconds of arithmetic.
std::uint64_t Work(std::uint64_t seed)
{
    std::uint64_t x = seed | 1;
    for (int i = 0; i < 200; ++i)
        x = x * 6364136223846793005ull + 1442695040888963407ull;
    return x;
}

std::atomic<std::uint64_t> g_sink{0};

class WorkJob final : public jg::Job
{
public:
    std::uint32_t Execute(jg::JobArgument argument) override
    {
        g_sink.fetch_add(Work(argument), std::memory_order_relaxed);
        return 0;
    }
};

struct Row
{
    const char* name;
    const char* reads;
    const char* writes;
};
const Row kTable[] = {
    {"basic", "IN", "OUT"},
    {"match_begin", "IN", "comand_queue"},
    {"command", "comand_queue", "exec_queue"},
    {"exec", "exec_queue", "anime_queue"},
    {"anime", "anime_queue", "anime_end_queue"},
    {"anime_end", "anime_end_queue", "pre_collision_queue"},
    {"pre_collision", "pre_collision_queue", "collision_queue"},
    {"collision", "collision_queue", "post_collision_queue"},
    {"post_collision", "post_collision_queue", "commit_registry_queue"},
    {"commit_registry", "commit_registry_queue", "draw_queue"},
    {"analyze", "draw_queue", "record_replay_queue"},
    {"flow", "anime_end_queue", "task_queue"},
    {"system_task", "task_queue", "collision_queue"},
    {"draw_2d", "collision_queue", "OUT"},
    {"draw", "draw_queue", "match_end_queue"},
    {"record_replay", "record_replay_queue", "match_end_queue"},
    {"match_end", "match_end_queue", "OUT"},
};
constexpr int kRows = static_cast<int>(std::size(kTable));

std::vector<std::vector<int>> Predecessors()
{
    std::vector<std::vector<int>> predecessors(kRows);
    for (int c = 0; c < kRows; ++c)
        for (int w = 0; w < kRows; ++w)
            if (std::string(kTable[w].writes) == kTable[c].reads)
                predecessors[c].push_back(w);
    return predecessors;
}

void JobGraphTick(benchmark::State& state)
{
    jg::Initialize();
    {
        WorkJob job;
        vorta::RefPtr<jg::JobGraph> graph;
        const jg::JobGraphCreateInfo info{kWorkers, 0, jg::JobGraphCreateInfo::kCountsGiven};
        jg::CreateJobGraph(graph, &info);
        std::vector<vorta::RefPtr<jg::JobCategory>> categories(kRows);
        for (int c = 0; c < kRows; ++c)
        {
            jg::CreateCategory(categories[c], jg::CategoryKindInfo{0});
            for (int j = 0; j < kJobsPerCategory; ++j)
                categories[c]->AddJob(&job, static_cast<jg::JobArgument>(c * 100 + j));
            categories[c]->SetChunkSize(1);
            graph->AddCategory(categories[c]);
        }
        const auto predecessors = Predecessors();
        for (int c = 0; c < kRows; ++c)
            for (int p : predecessors[c])
                graph->AddDependency(categories[p], categories[c]);
        jg::WorkerThreadInfo threads;
        graph->Start(&threads, nullptr);
        for (auto _ : state)
        {
            graph->Execute();
            graph->Wait();
        }
    }
    jg::Finalize();
}
BENCHMARK(JobGraphTick)->UseRealTime();

// The same graph with the standard library: one std::async task per category, each waiting for
// the futures of the categories it reads from, its jobs split over kWorkers tasks.
void StdAsyncTick(benchmark::State& state)
{
    const auto predecessors = Predecessors();
    for (auto _ : state)
    {
        std::vector<std::shared_future<void>> done(kRows);
        for (int c = 0; c < kRows; ++c)
        {
            std::vector<std::shared_future<void>> waits;
            for (int p : predecessors[c])
                waits.push_back(done[p]);
            done[c] =
                std::async(std::launch::async,
                           [c, waits]
                           {
                               for (const auto& w : waits)
                                   w.wait();
                               std::vector<std::future<void>> parts;
                               for (int t = 0; t < kWorkers; ++t)
                                   parts.push_back(std::async(
                                       std::launch::async,
                                       [c, t]
                                       {
                                           for (int j = t; j < kJobsPerCategory; j += kWorkers)
                                               g_sink.fetch_add(Work(c * 100 + j), std::memory_order_relaxed);
                                       }));
                               for (auto& part : parts)
                                   part.wait();
                           })
                    .share();
        }
        for (auto& d : done)
            d.wait();
    }
}
BENCHMARK(StdAsyncTick)->UseRealTime();

class QueueJob final : public jq::Job
{
public:
    void Execute(jq::RunRecord* record) override
    {
        g_sink.fetch_add(Work(record->argument), std::memory_order_relaxed);
    }
};

void JobQueueBurst(benchmark::State& state)
{
    const auto jobs = static_cast<int>(state.range(0));
    QueueJob job;
    jq::JobQueueCreateInfo info;
    info.workerCount = kWorkers;
    vorta::RefPtr<jq::JobQueue> queue;
    jq::CreateJobQueue(&queue, info);
    for (auto _ : state)
    {
        for (int i = 0; i < jobs; ++i)
            queue->Push(0, &job, static_cast<jq::JobArgument>(i));
        queue->WaitAll();
    }
}
BENCHMARK(JobQueueBurst)->Arg(1000)->UseRealTime();

// A plain pool: a mutex-guarded deque, a condition variable and a pending count.
class StdPool
{
public:
    explicit StdPool(int workers)
    {
        for (int i = 0; i < workers; ++i)
            m_threads.emplace_back([this] { Loop(); });
    }
    ~StdPool()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_quit = true;
        }
        m_wake.notify_all();
        for (auto& t : m_threads)
            t.join();
    }
    void Push(std::uint64_t argument)
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_jobs.push_back(argument);
            ++m_pending;
        }
        m_wake.notify_one();
    }
    void WaitAll()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_done.wait(lock, [this] { return m_pending == 0; });
    }

private:
    void Loop()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;)
        {
            m_wake.wait(lock, [this] { return m_quit || !m_jobs.empty(); });
            if (m_jobs.empty())
                return;
            const std::uint64_t argument = m_jobs.front();
            m_jobs.pop_front();
            lock.unlock();
            g_sink.fetch_add(Work(argument), std::memory_order_relaxed);
            lock.lock();
            if (--m_pending == 0)
                m_done.notify_all();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake, m_done;
    std::deque<std::uint64_t> m_jobs;
    int m_pending = 0;
    bool m_quit = false;
    std::vector<std::thread> m_threads;
};

void StdPoolBurst(benchmark::State& state)
{
    const auto jobs = static_cast<int>(state.range(0));
    StdPool pool(kWorkers);
    for (auto _ : state)
    {
        for (int i = 0; i < jobs; ++i)
            pool.Push(static_cast<std::uint64_t>(i));
        pool.WaitAll();
    }
}
BENCHMARK(StdPoolBurst)->Arg(1000)->UseRealTime();
} // namespace
BENCHMARK_MAIN();
