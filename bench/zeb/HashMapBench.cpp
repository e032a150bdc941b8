// zeb::HashMap against std::unordered_map: insertion of fresh keys and lookups of present keys.
#include "zeb/kernel/container/HashMap.h"
#include "zeb/kernel/string/StringId.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <unordered_map>
#include <vector>

namespace
{
std::vector<std::uint64_t> Keys(std::size_t n)
{
    std::mt19937_64 rng(7);
    std::vector<std::uint64_t> keys(n);
    for (std::uint64_t& k : keys)
    {
        k = zeb::HashString64(std::to_string(rng()).c_str()); // name identifiers, as the pool uses
    }
    return keys;
}

struct IdHash
{
    std::size_t operator()(const zeb::StringId& id) const { return id.value; }
};

void BM_ZebHashMapInsert(benchmark::State& state)
{
    const auto keys = Keys(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state)
    {
        zeb::HashMap<zeb::StringId, int> map;
        for (std::uint64_t k : keys)
        {
            map.Insert(zeb::StringId(k), 1);
        }
        benchmark::DoNotOptimize(map.Size());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_StdUnorderedMapInsert(benchmark::State& state)
{
    const auto keys = Keys(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state)
    {
        std::unordered_map<zeb::StringId, int, IdHash> map;
        for (std::uint64_t k : keys)
        {
            map.emplace(zeb::StringId(k), 1);
        }
        benchmark::DoNotOptimize(map.size());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_ZebHashMapLookup(benchmark::State& state)
{
    const auto keys = Keys(static_cast<std::size_t>(state.range(0)));
    zeb::HashMap<zeb::StringId, int> map;
    for (std::uint64_t k : keys)
    {
        map.Insert(zeb::StringId(k), 1);
    }
    for (auto _ : state)
    {
        int sum = 0;
        for (std::uint64_t k : keys)
        {
            sum += *map.FindValue(zeb::StringId(k));
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_StdUnorderedMapLookup(benchmark::State& state)
{
    const auto keys = Keys(static_cast<std::size_t>(state.range(0)));
    std::unordered_map<zeb::StringId, int, IdHash> map;
    for (std::uint64_t k : keys)
    {
        map.emplace(zeb::StringId(k), 1);
    }
    for (auto _ : state)
    {
        int sum = 0;
        for (std::uint64_t k : keys)
        {
            sum += map.find(zeb::StringId(k))->second;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
} // namespace

BENCHMARK(BM_ZebHashMapInsert)->Arg(100)->Arg(10000)->Arg(100000);
BENCHMARK(BM_StdUnorderedMapInsert)->Arg(100)->Arg(10000)->Arg(100000);
BENCHMARK(BM_ZebHashMapLookup)->Arg(100)->Arg(10000)->Arg(100000);
BENCHMARK(BM_StdUnorderedMapLookup)->Arg(100)->Arg(10000)->Arg(100000);
BENCHMARK_MAIN();
