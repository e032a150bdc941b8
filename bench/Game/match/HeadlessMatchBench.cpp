// The match core with every seam in place, on the real game loop, driven by the headless match
// driver: the cost of one tick as a share of a 16.7 ms frame, and how many seconds of match time
// (ticks at the logic frame rate) the driver simulates per wall second. Blocks are not hashed.
// Run from the build folder (the sample teams are read from ./Data/).
#include <benchmark/benchmark.h>

#include "Game/match/registry/MatchClock.h"
#include "tools/match/HeadlessMatch.h"

#include <chrono>

namespace
{
constexpr double kFrameSeconds = 1.0 / 60.0;

void BM_HeadlessMatch(benchmark::State& state)
{
    svtools::MatchDriverOptions options;
    options.seed = 1;
    options.realMinutes = 0.2f;
    options.hashBlocks = false;
    double wallSeconds = 0.0;
    double ticks = 0.0;
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        const svtools::MatchDriverSummary summary = svtools::MatchDriver(options).Run();
        wallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (summary.result != 0 || summary.matchOverTick == 0)
        {
            state.SkipWithError("the match did not run to its end (run from the build folder)");
            return;
        }
        ticks += summary.ticks;
    }
    const double rate = match::GetLogicFrameRate() != 0 ? match::GetLogicFrameRate() : 60.0;
    state.counters["ticks_per_match"] = ticks / static_cast<double>(state.iterations());
    state.counters["tick_share_of_frame"] = wallSeconds / ticks / kFrameSeconds;
    state.counters["match_s_per_wall_s"] = ticks / rate / wallSeconds;
}
BENCHMARK(BM_HeadlessMatch)->Unit(benchmark::kMillisecond)->Iterations(3);
} // namespace
BENCHMARK_MAIN();
