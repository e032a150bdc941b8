// The runtime's printf engine against the C library's snprintf on the same formats and values.
#include "sdk/win_lib/ozv2/ozv-printf.h"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace
{

struct Libc
{
    template <typename... Args>
    static int Print(char* buffer, int size, const char* format, Args... args)
    {
        return std::snprintf(buffer, static_cast<std::size_t>(size), format, args...);
    }
};

struct Ozv
{
    template <typename... Args>
    static int Print(char* buffer, int size, const char* format, Args... args)
    {
        return ozv_snprintf(buffer, size, format, args...);
    }
};

template <typename Printer>
void Integers(benchmark::State& state)
{
    char buffer[128];
    int i = 0;
    for (auto _ : state)
    {
        Printer::Print(buffer, sizeof buffer, "id=%d count=%08x size=%lu neg=%+d", i, i * 7, 123456789ul, -i);
        benchmark::DoNotOptimize(buffer);
        ++i;
    }
    state.SetItemsProcessed(state.iterations());
}

template <typename Printer>
void Texts(benchmark::State& state)
{
    char buffer[128];
    for (auto _ : state)
    {
        Printer::Print(buffer, sizeof buffer, "%s: %-12s|%.4s|%c", "module", "message text", "abcdefgh", 'x');
        benchmark::DoNotOptimize(buffer);
    }
    state.SetItemsProcessed(state.iterations());
}

template <typename Printer>
void Floats(benchmark::State& state)
{
    char buffer[128];
    double v = 1.0;
    for (auto _ : state)
    {
        Printer::Print(buffer, sizeof buffer, "%f %.3e %g", v, v * 3.7, v / 7.0);
        benchmark::DoNotOptimize(buffer);
        v += 0.25;
    }
    state.SetItemsProcessed(state.iterations());
}

template <typename Printer>
void LogLine(benchmark::State& state)
{
    char buffer[512];
    for (auto _ : state)
    {
        Printer::Print(buffer, sizeof buffer, "[%04d/%02d/%02d %02d:%02d:%02d] %c:%s: %s(%d) failed: %08x", 2024, 5,
                       17, 13, 45, 9, 'W', "thread", "create", 42, 0x8001000Cu);
        benchmark::DoNotOptimize(buffer);
    }
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK_TEMPLATE(Integers, Libc)->Name("Integers/snprintf");
BENCHMARK_TEMPLATE(Integers, Ozv)->Name("Integers/ozv_snprintf");
BENCHMARK_TEMPLATE(Texts, Libc)->Name("Texts/snprintf");
BENCHMARK_TEMPLATE(Texts, Ozv)->Name("Texts/ozv_snprintf");
BENCHMARK_TEMPLATE(Floats, Libc)->Name("Floats/snprintf");
BENCHMARK_TEMPLATE(Floats, Ozv)->Name("Floats/ozv_snprintf");
BENCHMARK_TEMPLATE(LogLine, Libc)->Name("LogLine/snprintf");
BENCHMARK_TEMPLATE(LogLine, Ozv)->Name("LogLine/ozv_snprintf");

} // namespace

BENCHMARK_MAIN();
