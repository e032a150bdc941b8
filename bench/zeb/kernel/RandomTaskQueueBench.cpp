// The engine's random generator against the standard Mersenne twister, and the job pool's task
// queue against a mutex-guarded standard deque, each in one run so the ratio can be read.
#include "zeb/kernel/job/JobPool.h"
#include "zeb/kernel/time/Random.h"

#include <benchmark/benchmark.h>

#include <deque>
#include <mutex>
#include <random>

namespace
{
void BM_EngineRandom(benchmark::State& state)
{
    zeb::Random random(98370);
    double sum = 0.0;
    for (auto _ : state)
        sum += random.Next();
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_EngineRandom);

void BM_StdMt19937Uniform(benchmark::State& state)
{
    std::mt19937 random(98370);
    std::uniform_real_distribution<double> uniform(0.0, 1.0);
    double sum = 0.0;
    for (auto _ : state)
        sum += uniform(random);
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_StdMt19937Uniform);

class NoopTask : public zeb::Task
{
public:
    void Execute(const zeb::JobContext*) override {}
};

void BM_TaskQueueSubmitRun(benchmark::State& state)
{
    zeb::impl::TaskQueue queue;
    zeb::SharedPtr<NoopTask> task(new NoopTask());
    for (auto _ : state)
    {
        task->Reset();
        queue.Submit(task.Get());
        queue.RunOne(zeb::JobContext{});
    }
}
BENCHMARK(BM_TaskQueueSubmitRun);

void BM_StdDequeMutexPushPop(benchmark::State& state)
{
    std::deque<NoopTask*> queue;
    std::mutex lock;
    NoopTask task;
    for (auto _ : state)
    {
        {
            std::lock_guard<std::mutex> guard(lock);
            queue.push_back(&task);
        }
        NoopTask* popped = nullptr;
        {
            std::lock_guard<std::mutex> guard(lock);
            popped = queue.front();
            queue.pop_front();
        }
        popped->Execute(nullptr);
        benchmark::DoNotOptimize(popped);
    }
}
BENCHMARK(BM_StdDequeMutexPushPop);
} // namespace

BENCHMARK_MAIN();
