// Script values: reading a number out of a text value and the text of a number value, against the C
// library's strtod and snprintf on the same inputs; and 10,000 clip parameter reads through
// tfl_mc_get_param against the same number of plain struct field reads.
#include "BenchPlayer.h"
#include "sdk/win_lib/tfl/libcore/tfl-variant.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdlib>

using namespace tflbench;

namespace
{
const std::array<const char*, 8> kTexts = {"12", "-3.25", "1e10", "0.001", "65535", "3.14159", "-42", "7.5e-3"};

void BM_ValueToNumber(benchmark::State& state)
{
    Player player;
    std::array<tfl_variant, 8> values{};
    for (std::size_t i = 0; i < values.size(); ++i)
    {
        tfl_variant_init(&values[i]);
        tfl_variant_set_string(&values[i], kTexts[i]);
    }
    tfl_variant out;
    tfl_variant_init(&out);
    for (auto _ : state)
        for (tfl_variant& v : values)
        {
            tfl_variant_to_number(&out, &v, 3);
            benchmark::DoNotOptimize(out.value.u);
        }
    tfl_variant_free(&out);
    for (tfl_variant& v : values)
        tfl_variant_free(&v);
}
BENCHMARK(BM_ValueToNumber);

void BM_Strtod(benchmark::State& state)
{
    for (auto _ : state)
        for (const char* t : kTexts)
            benchmark::DoNotOptimize(std::strtod(t, nullptr));
}
BENCHMARK(BM_Strtod);

const std::array<double, 8> kNumbers = {12, -3.25, 1e10, 0.001, 65535, 3.14159, -42, 7.5e-3};

void BM_ValueToText(benchmark::State& state)
{
    Player player;
    std::array<tfl_variant, 8> values{};
    for (std::size_t i = 0; i < values.size(); ++i)
    {
        tfl_variant_init(&values[i]);
        tfl_variant_set_double(&values[i], kNumbers[i]);
    }
    alignas(4) char buffer[64];
    for (auto _ : state)
        for (tfl_variant& v : values)
            benchmark::DoNotOptimize(tfl_variant_to_string(&v, nullptr, 3, buffer, sizeof buffer, 0));
    for (tfl_variant& v : values)
        tfl_variant_free(&v);
}
BENCHMARK(BM_ValueToText);

void BM_Snprintf(benchmark::State& state)
{
    char buffer[64];
    for (auto _ : state)
        for (double d : kNumbers)
            benchmark::DoNotOptimize(std::snprintf(buffer, sizeof buffer, "%g", d));
}
BENCHMARK(BM_Snprintf);

void BM_ClipParamReads(benchmark::State& state)
{
    Player player;
    std::vector<std::uint8_t> movie = Compile("movie m\nframe\n");
    std::uint32_t stream = tfl_stream_create(movie.data(), static_cast<std::uint32_t>(movie.size()), 0);
    auto layer = static_cast<std::uint32_t>(tfl_layer_create(stream, "top", nullptr, nullptr));
    auto root = static_cast<tfl_mc_id>(tfl_layer_mc_refer(layer, ""));
    auto clip = static_cast<tfl_mc_id>(tfl_mc_create(root, "clip", -1));
    for (auto _ : state)
        for (int i = 0; i < 10000; ++i)
        {
            float position[2];
            tfl_mc_get_param(clip, TFL_MC_PARAM_POSITION, position);
            benchmark::DoNotOptimize(position[0]);
        }
    tfl_layer_destroy(TFL_KIND_ALL, 0, 0);
    tfl_stream_destroy(TFL_KIND_ALL, 0, 0);
}
BENCHMARK(BM_ClipParamReads);

struct PlainClip
{
    float matrix[16];
};

void BM_PlainFieldReads(benchmark::State& state)
{
    PlainClip clip{};
    PlainClip* volatile p = &clip;
    for (auto _ : state)
        for (int i = 0; i < 10000; ++i)
        {
            float position[2] = {p->matrix[12], p->matrix[13]};
            benchmark::DoNotOptimize(position[0]);
        }
}
BENCHMARK(BM_PlainFieldReads);
} // namespace
BENCHMARK_MAIN();
