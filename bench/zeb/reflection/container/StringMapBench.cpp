// The reflection containers against their standard equivalents, in the same run: a string map
// built at its final size and probed by key against std::unordered_map keyed by the same names, and
// appending to a pooled list against std::list.
#include "zeb/reflection/container/List.h"
#include "zeb/reflection/container/StringMap.h"
#include "zeb/reflection/string/String.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <list>
#include <string>
#include <unordered_map>
#include <vector>

namespace
{
std::vector<zeb::String> Keys(std::int64_t count)
{
    std::vector<zeb::String> keys;
    for (std::int64_t i = 0; i < count; ++i)
    {
        keys.push_back(zeb::String::Format("Property_%lld", static_cast<long long>(i)));
    }
    return keys;
}

struct StringIdHash
{
    std::size_t operator()(const zeb::String& s) const { return s.GetId().value; }
};

void EngineStringMapBuild(benchmark::State& state)
{
    const auto keys = Keys(state.range(0));
    for (auto _ : state)
    {
        zeb::StringMap<std::int32_t> map(static_cast<std::uint32_t>(keys.size()));
        for (std::size_t i = 0; i < keys.size(); ++i)
        {
            map.Insert(keys[i], static_cast<std::int32_t>(i), false);
        }
        benchmark::DoNotOptimize(map.Size());
    }
}
BENCHMARK(EngineStringMapBuild)->Arg(16)->Arg(1024);

void StdUnorderedMapBuild(benchmark::State& state)
{
    const auto keys = Keys(state.range(0));
    for (auto _ : state)
    {
        std::unordered_map<zeb::String, std::int32_t, StringIdHash> map;
        map.reserve(keys.size());
        for (std::size_t i = 0; i < keys.size(); ++i)
        {
            map.emplace(keys[i], static_cast<std::int32_t>(i));
        }
        benchmark::DoNotOptimize(map.size());
    }
}
BENCHMARK(StdUnorderedMapBuild)->Arg(16)->Arg(1024);

void EngineStringMapFind(benchmark::State& state)
{
    const auto keys = Keys(state.range(0));
    zeb::StringMap<std::int32_t> map(static_cast<std::uint32_t>(keys.size()));
    for (std::size_t i = 0; i < keys.size(); ++i)
    {
        map.Insert(keys[i], static_cast<std::int32_t>(i), false);
    }
    std::size_t i = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(map.Find(keys[i]).Value());
        i = i + 1 == keys.size() ? 0 : i + 1;
    }
}
BENCHMARK(EngineStringMapFind)->Arg(16)->Arg(1024);

void StdUnorderedMapFind(benchmark::State& state)
{
    const auto keys = Keys(state.range(0));
    std::unordered_map<zeb::String, std::int32_t, StringIdHash> map;
    for (std::size_t i = 0; i < keys.size(); ++i)
    {
        map.emplace(keys[i], static_cast<std::int32_t>(i));
    }
    std::size_t i = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(map.find(keys[i])->second);
        i = i + 1 == keys.size() ? 0 : i + 1;
    }
}
BENCHMARK(StdUnorderedMapFind)->Arg(16)->Arg(1024);

void EngineListAppend(benchmark::State& state)
{
    for (auto _ : state)
    {
        zeb::List<std::int64_t> list;
        for (std::int64_t i = 0; i < state.range(0); ++i)
        {
            list.PushBack(i);
        }
        benchmark::DoNotOptimize(list.Size());
    }
}
BENCHMARK(EngineListAppend)->Arg(1024);

void StdListAppend(benchmark::State& state)
{
    for (auto _ : state)
    {
        std::list<std::int64_t> list;
        for (std::int64_t i = 0; i < state.range(0); ++i)
        {
            list.push_back(i);
        }
        benchmark::DoNotOptimize(list.size());
    }
}
BENCHMARK(StdListAppend)->Arg(1024);
} // namespace
BENCHMARK_MAIN();
