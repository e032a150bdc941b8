// Registry lookups by path against a std::map keyed by the whole path, on the same set of keys.
#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "vorta/registry/Registry.h"

namespace
{
constexpr int kCategories = 16;
constexpr int kKeysPerCategory = 64;

std::vector<std::string> Paths()
{
    std::vector<std::string> paths;
    for (int c = 0; c < kCategories; ++c)
        for (int k = 0; k < kKeysPerCategory; ++k)
            paths.push_back("MATCH_" + std::to_string(c) + "/BLOCK_" + std::to_string(k));
    return paths;
}

// Visits the keys in a scattered but fixed order so that neither side walks memory in sequence.
std::vector<std::size_t> Order(std::size_t n)
{
    std::vector<std::size_t> order(n);
    for (std::size_t i = 0; i < n; ++i)
        order[i] = (i * 389) % n;
    return order;
}

void BM_RegistryGetValueByPath(benchmark::State& state)
{
    vorta::registry::Initialize();
    {
        vorta::RefPtr<vorta::registry::Registry> registry;
        vorta::registry::CreateRegistry(&registry);
        const std::vector<std::string> paths = Paths();
        for (const std::string& path : paths)
            registry->CreateValue(path, "value", 5, 1);
        registry->Commit();
        const std::vector<std::size_t> order = Order(paths.size());
        std::size_t i = 0;
        for (auto _ : state)
        {
            benchmark::DoNotOptimize(registry->GetValue(paths[order[i]], "value"));
            if (++i == order.size())
                i = 0;
        }
    }
    vorta::registry::Finalize();
}
BENCHMARK(BM_RegistryGetValueByPath);

void BM_StdMapFindByPath(benchmark::State& state)
{
    std::map<std::string, int, std::less<>> values;
    const std::vector<std::string> paths = Paths();
    for (const std::string& path : paths)
        values.emplace(path + "/value", 0);
    // The map is keyed by the joined text, so each lookup builds it as a registry caller would pass
    // the two parts.
    const std::vector<std::size_t> order = Order(paths.size());
    std::size_t i = 0;
    std::string key;
    for (auto _ : state)
    {
        key.assign(paths[order[i]]);
        key.append("/value");
        benchmark::DoNotOptimize(values.find(std::string_view(key)));
        if (++i == order.size())
            i = 0;
    }
}
BENCHMARK(BM_StdMapFindByPath);

void BM_RegistryFindKey(benchmark::State& state)
{
    vorta::registry::Initialize();
    {
        vorta::RefPtr<vorta::registry::Registry> registry;
        vorta::registry::CreateRegistry(&registry);
        const std::vector<std::string> paths = Paths();
        for (const std::string& path : paths)
            registry->CreateKey(path);
        registry->Commit();
        const std::vector<std::size_t> order = Order(paths.size());
        std::size_t i = 0;
        for (auto _ : state)
        {
            benchmark::DoNotOptimize(registry->FindKey(paths[order[i]]));
            if (++i == order.size())
                i = 0;
        }
    }
    vorta::registry::Finalize();
}
BENCHMARK(BM_RegistryFindKey);

void BM_StdMapFindKey(benchmark::State& state)
{
    std::map<std::string, int, std::less<>> keys;
    const std::vector<std::string> paths = Paths();
    for (const std::string& path : paths)
        keys.emplace(path, 0);
    const std::vector<std::size_t> order = Order(paths.size());
    std::size_t i = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(keys.find(std::string_view(paths[order[i]])));
        if (++i == order.size())
            i = 0;
    }
}
BENCHMARK(BM_StdMapFindKey);

// Publishing written values: the registry swaps two words per value; the standard equivalent copies
// each value's write half into its read half.
void BM_RegistryCommitValues(benchmark::State& state)
{
    vorta::registry::Initialize();
    {
        vorta::RefPtr<vorta::registry::Registry> registry;
        vorta::registry::CreateRegistry(&registry);
        std::vector<vorta::registry::Value*> values;
        for (int i = 0; i < 1024; ++i)
            values.push_back(registry->CreateValue("V", "v" + std::to_string(i), 7, 1));
        registry->Commit();
        std::uint64_t n = 0;
        for (auto _ : state)
        {
            for (vorta::registry::Value* v : values)
                v->Write<std::uint64_t>(++n);
            registry->Commit();
        }
    }
    vorta::registry::Finalize();
}
BENCHMARK(BM_RegistryCommitValues);

void BM_StdVectorCopyValues(benchmark::State& state)
{
    std::vector<std::uint64_t> read(1024), write(1024);
    std::uint64_t n = 0;
    for (auto _ : state)
    {
        for (std::uint64_t& w : write)
            w = ++n;
        read = write;
        benchmark::DoNotOptimize(read.data());
    }
}
BENCHMARK(BM_StdVectorCopyValues);
} // namespace
BENCHMARK_MAIN();
