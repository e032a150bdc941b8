// The engine's concurrent queue against a mutex-guarded std::deque: every thread pushes one element
// and pops one per iteration, so the queues stay short and the threads contend on both ends.
#include "zeb/kernel/concurrent/Queue.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <deque>
#include <mutex>

namespace
{
class LockedDeque
{
public:
    bool Push(std::uint64_t v)
    {
        std::lock_guard<std::mutex> hold(m_mutex);
        m_items.push_back(v);
        return true;
    }
    bool TryPop(std::uint64_t* out)
    {
        std::lock_guard<std::mutex> hold(m_mutex);
        if (m_items.empty())
            return false;
        *out = m_items.front();
        m_items.pop_front();
        return true;
    }

private:
    std::mutex m_mutex;
    std::deque<std::uint64_t> m_items;
};

using ZebQueue = zeb::concurrent::Queue<std::uint64_t>;

ZebQueue g_fixed(1024, false, false);
ZebQueue g_inline(1024, false, true);
ZebQueue g_growable(16, true, false);
LockedDeque g_deque;

template <typename Q> void PushPop(benchmark::State& state, Q& queue)
{
    std::uint64_t value = static_cast<std::uint64_t>(state.thread_index()) << 32;
    std::uint64_t out = 0;
    for (auto _ : state)
    {
        queue.Push(value++);
        benchmark::DoNotOptimize(queue.TryPop(&out));
    }
    benchmark::DoNotOptimize(out);
    state.SetItemsProcessed(state.iterations() * 2);
}

void BM_ZebQueueFixed(benchmark::State& state)
{
    PushPop(state, g_fixed);
}
void BM_ZebQueueFixedInline(benchmark::State& state)
{
    PushPop(state, g_inline);
}
void BM_ZebQueueGrowable(benchmark::State& state)
{
    PushPop(state, g_growable);
}
void BM_MutexDeque(benchmark::State& state)
{
    PushPop(state, g_deque);
}
} // namespace

BENCHMARK(BM_ZebQueueFixed)->Threads(1)->Threads(8)->UseRealTime();
BENCHMARK(BM_ZebQueueFixedInline)->Threads(1)->Threads(8)->UseRealTime();
BENCHMARK(BM_ZebQueueGrowable)->Threads(1)->Threads(8)->UseRealTime();
BENCHMARK(BM_MutexDeque)->Threads(1)->Threads(8)->UseRealTime();

BENCHMARK_MAIN();
