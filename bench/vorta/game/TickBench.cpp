// One game-loop tick (the game's 17 categories, 100 trivial listeners) against the same listeners
// called in a plain loop on one thread. The tick's counters give its cost per tick in microseconds
// and as a share of a 60 Hz frame.
#include <benchmark/benchmark.h>

#include "vorta/game/dispatcher/Dispatcher.h"
#include "vorta/game/dispatcher/GameCategories.h"
#include "vorta/game/name/Name.h"
#include "vorta/me/jobgraph/Library.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <vector>

namespace
{
namespace vg = vorta::game;

constexpr int kListeners = 100;
constexpr double kFrameMicroseconds = 1e6 / 60.0;

// Counts what it sees; optionally posts one small record per tick, and optionally does some
// arithmetic per tick update so that the parallel run has something to share out.
class TrivialListener final : public vg::Listener
{
public:
    explicit TrivialListener(bool posts, std::uint32_t work = 0) : m_posts(posts), m_work(work) {}
    std::int32_t Execute(const vg::Context& context, const vg::MessageRecord& message) override
    {
        count += message.kind;
        if (m_work != 0 && message.kind == vg::kMessageTick)
        {
            std::uint64_t x = count;
            for (std::uint32_t i = 0; i < m_work; ++i)
                x = x * 6364136223846793005ull + 1442695040888963407ull;
            benchmark::DoNotOptimize(x);
            count += x & 1;
        }
        if (m_posts && message.kind == vg::kMessageTick)
        {
            const std::uint32_t words[2] = {static_cast<std::uint32_t>(count), 7};
            vg::impl::Queue::PostMessage(context.output, 0x1050001, 0, 0, words, sizeof(words));
        }
        return 0;
    }
    std::uint64_t count = 0;

private:
    bool m_posts;
    std::uint32_t m_work;
};

// Multiply-adds per tick update in the "busy" variants: a few microseconds per listener.
constexpr std::uint32_t kBusyWork = 4000;

struct Library
{
    Library()
    {
        vg::NamePool::Initialize();
        vorta::me::jobgraph::Initialize();
        vg::impl::MessageBlockPool::Initialize();
    }
    ~Library()
    {
        vg::impl::MessageBlockPool::Finalize();
        vorta::me::jobgraph::Finalize();
        vg::NamePool::Finalize();
    }
};

vg::CategoryRows GameTable()
{
    return vg::BuildGameCategoryRows();
}

// Args: job-graph workers (0: one per processor, -1: none, the game thread runs the graph itself),
// listeners post one record per tick (0/1), listeners busy (0/1).
void BM_GameLoopTick(benchmark::State& state)
{
    Library library;
    vg::DispatcherSettings settings;
    if (state.range(0) != 0)
    {
        settings.workerCount = static_cast<std::uint32_t>(std::max<std::int64_t>(state.range(0), 0));
        settings.flags = vg::DispatcherSettings::kWorkerCountGiven;
    }
    const vg::CategoryRows table = GameTable();
    vorta::RefPtr<vg::Dispatcher> dispatcher;
    if (vg::CreateDispatcher(&dispatcher, table, settings) != vorta::result::kOk)
    {
        state.SkipWithError("dispatcher not made");
        return;
    }
    for (int i = 0; i < kListeners; ++i)
        dispatcher->AddListener(new TrivialListener(state.range(1) != 0, state.range(2) != 0 ? kBusyWork : 0),
                                table[i % 17].name.c_str(), 0x1000000);
    vg::Context context;
    for (int i = 0; i < 10; ++i)
        dispatcher->Tick(context); // registrations applied, blocks in the pool

    // Pinned workers on a shared machine give a long tail: the median and the 99th percentile are
    // reported beside the mean.
    std::vector<double> samples;
    samples.reserve(1 << 16);
    double total = 0;
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        dispatcher->Tick(context);
        const double us =
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
        total += us;
        if (samples.size() < samples.capacity())
            samples.push_back(us);
    }
    const double perTick = total / static_cast<double>(state.iterations());
    state.counters["us_per_tick"] = perTick;
    state.counters["frame_pct"] = 100.0 * perTick / kFrameMicroseconds;
    if (!samples.empty())
    {
        std::sort(samples.begin(), samples.end());
        state.counters["p50_us"] = samples[samples.size() / 2];
        state.counters["p99_us"] = samples[samples.size() * 99 / 100];
    }
    dispatcher = nullptr;
}
BENCHMARK(BM_GameLoopTick)
    ->Args({0, 0, 0})
    ->Args({0, 1, 0})
    ->Args({4, 0, 0})
    ->Args({1, 0, 0})
    ->Args({-1, 0, 0})
    ->Args({-1, 1, 0})
    ->Args({0, 0, 1})
    ->Args({4, 0, 1})
    ->Args({2, 0, 1})
    ->Args({-1, 0, 1})
    ->UseRealTime();

// The same listeners called one after another on this thread: a message walk of nothing and the
// per-tick update each, as a tick with no messages delivers them.
// Arg: listeners busy (0/1).
void BM_PlainListenerLoop(benchmark::State& state)
{
    std::vector<TrivialListener*> listeners;
    for (int i = 0; i < kListeners; ++i)
        listeners.push_back(new TrivialListener(false, state.range(0) != 0 ? kBusyWork : 0));
    vg::Context context;
    const vg::MessageRecord tick{vg::kMessageTick, 0, 0, 0};
    double total = 0;
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        for (TrivialListener* listener : listeners)
            listener->Execute(context, tick);
        benchmark::ClobberMemory();
        total += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["us_per_tick"] = total / static_cast<double>(state.iterations());
    for (TrivialListener* listener : listeners)
        delete listener;
}
BENCHMARK(BM_PlainListenerLoop)->Arg(0)->Arg(1)->UseRealTime();
} // namespace
BENCHMARK_MAIN();
