// Positional insert and remove of the property array against std::vector, in the same run: one element
// put in the middle of a short array and taken out again, for a plain and a counted element type.
// The property array moves elements through its type-erased memory operator and keeps its block tight
// (grow by two, halve when three quarters stand empty); the standard vector moves typed and keeps its
// capacity.
#include "zeb/reflection/container/Array.h"
#include "zeb/reflection/string/String.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace
{
template <class T> T Sample(std::int64_t i);
template <> std::int32_t Sample<std::int32_t>(std::int64_t i)
{
    return static_cast<std::int32_t>(i);
}
template <> zeb::String Sample<zeb::String>(std::int64_t i)
{
    return zeb::String(i % 2 == 0 ? "left_back" : "centre_forward");
}

template <class T> void EngineArrayInsertRemove(benchmark::State& state)
{
    const auto size = static_cast<std::uint32_t>(state.range(0));
    zeb::Array<T> array;
    for (std::uint32_t i = 0; i < size; ++i)
    {
        array.PushBack(Sample<T>(i));
    }
    const T element = Sample<T>(7);
    for (auto _ : state)
    {
        array.InsertAt(size / 2, element);
        array.RemoveAt(size / 2);
        benchmark::DoNotOptimize(array.Data());
    }
}

template <class T> void StdVectorInsertRemove(benchmark::State& state)
{
    const auto size = static_cast<std::uint32_t>(state.range(0));
    std::vector<T> array;
    for (std::uint32_t i = 0; i < size; ++i)
    {
        array.push_back(Sample<T>(i));
    }
    const T element = Sample<T>(7);
    for (auto _ : state)
    {
        array.insert(array.begin() + size / 2, element);
        array.erase(array.begin() + size / 2);
        benchmark::DoNotOptimize(array.data());
    }
}

BENCHMARK_TEMPLATE(EngineArrayInsertRemove, std::int32_t)->Arg(8)->Arg(64);
BENCHMARK_TEMPLATE(StdVectorInsertRemove, std::int32_t)->Arg(8)->Arg(64);
BENCHMARK_TEMPLATE(EngineArrayInsertRemove, zeb::String)->Arg(8)->Arg(64);
BENCHMARK_TEMPLATE(StdVectorInsertRemove, zeb::String)->Arg(8)->Arg(64);
} // namespace

BENCHMARK_MAIN();
