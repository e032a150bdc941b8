// The match's table sine and series arctangent against the C library's.
#include <benchmark/benchmark.h>

#include "Game/match/math/MatchMath.h"

#include <cmath>

namespace
{
void BM_SinDegTable(benchmark::State& state)
{
    float angle = 0.0f;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(math::SinDeg(angle, 1.0f));
        angle += 1.37f;
        if (angle >= 360.0f)
            angle -= 360.0f;
    }
}
BENCHMARK(BM_SinDegTable);

void BM_SinLibm(benchmark::State& state)
{
    float angle = 0.0f;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(std::sin(angle * 0.017453292f));
        angle += 1.37f;
        if (angle >= 360.0f)
            angle -= 360.0f;
    }
}
BENCHMARK(BM_SinLibm);

void BM_Atan2Series(benchmark::State& state)
{
    float x = -50.0f;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(math::Atan2(x, 3.0f));
        x += 0.37f;
        if (x > 50.0f)
            x = -50.0f;
    }
}
BENCHMARK(BM_Atan2Series);

void BM_Atan2Libm(benchmark::State& state)
{
    float x = -50.0f;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(std::atan2(x, 3.0f));
        x += 0.37f;
        if (x > 50.0f)
            x = -50.0f;
    }
}
BENCHMARK(BM_Atan2Libm);
} // namespace
BENCHMARK_MAIN();
