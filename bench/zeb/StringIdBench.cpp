// Name-hash throughput in bytes per second, against std::hash<std::string_view> on the same texts.
#include "zeb/kernel/string/StringId.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace
{
std::vector<std::string> Texts(std::size_t length)
{
    std::vector<std::string> texts;
    for (int i = 0; i < 64; ++i)
    {
        std::string t;
        for (std::size_t j = 0; j < length; ++j)
        {
            t.push_back(static_cast<char>('a' + (i * 7 + j * 13) % 26));
        }
        texts.push_back(t);
    }
    return texts;
}

void BM_HashString64(benchmark::State& state)
{
    const auto texts = Texts(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state)
    {
        for (const std::string& t : texts)
        {
            benchmark::DoNotOptimize(zeb::HashString64(t.c_str()));
        }
    }
    state.SetBytesProcessed(state.iterations() * state.range(0) * 64);
}

void BM_HashString64Counted(benchmark::State& state)
{
    const auto texts = Texts(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state)
    {
        for (const std::string& t : texts)
        {
            benchmark::DoNotOptimize(zeb::HashString64(t.data(), t.size()));
        }
    }
    state.SetBytesProcessed(state.iterations() * state.range(0) * 64);
}

void BM_StdHash(benchmark::State& state)
{
    const auto texts = Texts(static_cast<std::size_t>(state.range(0)));
    std::hash<std::string_view> hash;
    for (auto _ : state)
    {
        for (const std::string& t : texts)
        {
            benchmark::DoNotOptimize(hash(std::string_view(t)));
        }
    }
    state.SetBytesProcessed(state.iterations() * state.range(0) * 64);
}
} // namespace

BENCHMARK(BM_HashString64)->Arg(8)->Arg(24)->Arg(48)->Arg(256)->Arg(4096);
BENCHMARK(BM_HashString64Counted)->Arg(8)->Arg(24)->Arg(48)->Arg(256)->Arg(4096);
BENCHMARK(BM_StdHash)->Arg(8)->Arg(24)->Arg(48)->Arg(256)->Arg(4096);
BENCHMARK_MAIN();
