// Settings lookups and tick conversions against their standard equivalents.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "vorta/system/base/Base.h"
#include "vorta/system/base/Info.h"
#include "vorta/system/base/Time.h"

namespace
{
void BM_InfoGetInteger(benchmark::State& state)
{
    vorta::base::Initialize();
    for (auto _ : state)
        benchmark::DoNotOptimize(vorta::info::GetInteger("screen_size", 1));
    vorta::base::Finalize();
}
BENCHMARK(BM_InfoGetInteger);

void BM_InfoGetIntegerById(benchmark::State& state)
{
    vorta::base::Initialize();
    for (auto _ : state)
        benchmark::DoNotOptimize(vorta::info::GetIntegerById(vorta::info::kScreenSize, 1));
    vorta::base::Finalize();
}
BENCHMARK(BM_InfoGetIntegerById);

void BM_StdMapFind(benchmark::State& state)
{
    const std::map<std::string, int, std::less<>> values = {
        {"screen_size", 720},  {"fullscreen", 0},   {"cpu_core", 8}, {"processor_core_count", 4},
        {"company_name", 0},   {"product_name", 0}, {"argc", 0},     {"argv", 0},
        {"application_dir", 0}};
    for (auto _ : state)
        benchmark::DoNotOptimize(values.find(std::string_view("screen_size"))->second);
}
BENCHMARK(BM_StdMapFind);

void BM_TicksToMicroseconds(benchmark::State& state)
{
    std::uint64_t ticks = 123456789012ull;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(vorta::time::TicksToMicroseconds(ticks));
        ++ticks;
    }
}
BENCHMARK(BM_TicksToMicroseconds);

void BM_DoubleDivision(benchmark::State& state)
{
    std::uint64_t ticks = 123456789012ull;
    volatile double ticksPerMicrosecond = 1000.0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(static_cast<std::int64_t>(static_cast<double>(ticks) / ticksPerMicrosecond));
        ++ticks;
    }
}
BENCHMARK(BM_DoubleDivision);
} // namespace
BENCHMARK_MAIN();
