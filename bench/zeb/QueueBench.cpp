// The engine's concurrent queue against a mutex-guarded std::deque: every thread pushes one element
// and pops one per iteration (each repeated until it succeeds), so the queues stay short and the
// threads contend on both ends.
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
        while (!queue.Push(value))
        {
        }
        ++value;
        while (!queue.TryPop(&out))
        {
        }
    }
    benchmark::DoNotOptimize(out);
    state.SetItemsProcessed(state.iterations() * 2);
}

// Half the threads only push and half only pop, as a task queue is used; every thread runs the
// same number of iterations, so pushes and pops balance.
template <typename Q> void Split(benchmark::State& state, Q& queue)
{
    const bool producer = state.thread_index() % 2 == 0;
    std::uint64_t value = static_cast<std::uint64_t>(state.thread_index()) << 32;
    std::uint64_t out = 0;
    for (auto _ : state)
    {
        if (producer)
        {
            while (!queue.Push(value))
            {
            }
            ++value;
        }
        else
        {
            while (!queue.TryPop(&out))
            {
            }
        }
    }
    benchmark::DoNotOptimize(out);
    state.SetItemsProcessed(state.iterations());
}

ZebQueue g_splitFixed(1024, false, true);
ZebQueue g_splitGrowable(16, true, false);
LockedDeque g_splitDeque;

void BM_SplitZebQueueFixedInline(benchmark::State& state)
{
    Split(state, g_splitFixed);
}
void BM_SplitZebQueueGrowable(benchmark::State& state)
{
    Split(state, g_splitGrowable);
}
void BM_SplitMutexDeque(benchmark::State& state)
{
    Split(state, g_splitDeque);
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

BENCHMARK(BM_SplitZebQueueFixedInline)->Threads(8)->UseRealTime();
BENCHMARK(BM_SplitZebQueueGrowable)->Threads(8)->UseRealTime();
BENCHMARK(BM_SplitMutexDeque)->Threads(8)->UseRealTime();

BENCHMARK_MAIN();
