// Interned string lookup against the standard hash map keyed by std::string, in the same run.
#include "vorta/system/string/String.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace
{
vorta::StringPoolGuard g_poolGuard;

// Names shaped like the program's own: material parameters, bones, shader names.
std::vector<std::string> MakeNames(int count)
{
    static const char* const stems[] = {"DiffuseMap", "sk_hand_l",  "board_in",    "hairTubeShader",
                                        "EyeColor",   "NumberBack", "PantsNumber", "Accessory"};
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i)
    {
        names.push_back(std::string(stems[i % 8]) + "_" + std::to_string(i));
    }
    return names;
}

void InternLookup(benchmark::State& state)
{
    const auto names = MakeNames(static_cast<int>(state.range(0)));
    std::vector<vorta::String> held; // every name stays in the pool, as a table's keys would
    for (const auto& n : names)
    {
        held.emplace_back(n);
    }
    std::size_t i = 0;
    for (auto _ : state)
    {
        const std::string& n = names[i];
        vorta::String s(n.data(), static_cast<std::uint32_t>(n.size()));
        benchmark::DoNotOptimize(s.GetRecord());
        i = i + 1 == names.size() ? 0 : i + 1;
    }
}
BENCHMARK(InternLookup)->Arg(64)->Arg(4096);

void UnorderedMapLookup(benchmark::State& state)
{
    const auto names = MakeNames(static_cast<int>(state.range(0)));
    std::unordered_map<std::string, std::uint32_t> map;
    for (std::uint32_t k = 0; k < names.size(); ++k)
    {
        map.emplace(names[k], k);
    }
    std::size_t i = 0;
    for (auto _ : state)
    {
        auto it = map.find(names[i]);
        benchmark::DoNotOptimize(it);
        i = i + 1 == names.size() ? 0 : i + 1;
    }
}
BENCHMARK(UnorderedMapLookup)->Arg(64)->Arg(4096);

// Once interned, equality is a pointer comparison; the standard string compares bytes.
void InternedEquality(benchmark::State& state)
{
    const auto names = MakeNames(64);
    std::vector<vorta::String> a, b;
    for (const auto& n : names)
    {
        a.emplace_back(n);
        b.emplace_back(std::string(n));
    }
    std::size_t i = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(a[i] == b[i]);
        i = (i + 1) & 63;
    }
}
BENCHMARK(InternedEquality);

void StdStringEquality(benchmark::State& state)
{
    const auto a = MakeNames(64);
    const auto b = MakeNames(64);
    std::size_t i = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(a[i] == b[i]);
        i = (i + 1) & 63;
    }
}
BENCHMARK(StdStringEquality);

// Copying an interned string is one interlocked increment (and a decrement when it goes).
void InternedCopy(benchmark::State& state)
{
    const vorta::String s("a_name_longer_than_the_small_string_buffer");
    for (auto _ : state)
    {
        vorta::String copy = s;
        benchmark::DoNotOptimize(copy.GetRecord());
    }
}
BENCHMARK(InternedCopy);

void StdStringCopy(benchmark::State& state)
{
    const std::string s("a_name_longer_than_the_small_string_buffer");
    for (auto _ : state)
    {
        std::string copy = s;
        benchmark::DoNotOptimize(copy.data());
    }
}
BENCHMARK(StdStringCopy);
} // namespace

BENCHMARK_MAIN();
