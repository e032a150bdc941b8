// Engine name values and variants against their standard equivalents, in the same run: copying and
// comparing a zeb::String against std::string, and copying a string-holding zeb::Value against a
// std::variant holding std::string.
#include "zeb/reflection/string/String.h"
#include "zeb/reflection/value/Value.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace
{
// Long enough that the standard string does not keep it in place.
const char* const kName = "Match/Stadium/Crowd/Section_North_UpperTier_Material";

// Differs from kName only in its last character, so a text comparison reads every byte.
std::string SameLengthOther()
{
    std::string other(kName);
    other.back() = 'X';
    return other;
}

void EngineStringCopy(benchmark::State& state)
{
    const zeb::String source(kName);
    for (auto _ : state)
    {
        zeb::String copy(source);
        benchmark::DoNotOptimize(copy.GetId());
    }
}
BENCHMARK(EngineStringCopy);

void StdStringCopy(benchmark::State& state)
{
    const std::string source(kName);
    for (auto _ : state)
    {
        std::string copy(source);
        benchmark::DoNotOptimize(copy.data());
    }
}
BENCHMARK(StdStringCopy);

void EngineStringCompare(benchmark::State& state)
{
    const zeb::String a(kName);
    const zeb::String b(SameLengthOther().c_str());
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(a == b);
    }
}
BENCHMARK(EngineStringCompare);

void StdStringCompare(benchmark::State& state)
{
    const std::string a(kName);
    const std::string b = SameLengthOther();
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(a == b);
    }
}
BENCHMARK(StdStringCompare);

void EngineValueCopy(benchmark::State& state)
{
    const zeb::Value source{zeb::String(kName)};
    for (auto _ : state)
    {
        zeb::Value copy(source);
        benchmark::DoNotOptimize(copy.GetKind());
    }
}
BENCHMARK(EngineValueCopy);

void StdVariantCopy(benchmark::State& state)
{
    const std::variant<std::int32_t, double, std::string> source{std::string(kName)};
    for (auto _ : state)
    {
        auto copy(source);
        benchmark::DoNotOptimize(copy.index());
    }
}
BENCHMARK(StdVariantCopy);
} // namespace
BENCHMARK_MAIN();
