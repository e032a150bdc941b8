// The compression service against zlib called directly on the same thread: the difference is the
// cost of the hand-off to the job server and the wait for it.
#include "vorta/compression/Compression.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdint>
#include <vector>

namespace
{
std::vector<std::uint8_t> Sample(std::size_t size)
{
    std::vector<std::uint8_t> bytes(size);
    std::uint32_t state = 7;
    for (std::uint8_t& byte : bytes)
    {
        state = state * 1664525u + 1013904223u;
        byte = static_cast<std::uint8_t>("strikevale match data "[(state >> 24) % 22]);
    }
    return bytes;
}

void BM_ServiceDeflate(benchmark::State& state)
{
    vorta::compression::StartLibrary(vorta::compression::StartSettings());
    const auto bytes = Sample(static_cast<std::size_t>(state.range(0)));
    std::vector<std::uint8_t> out(compressBound(static_cast<uLong>(bytes.size())));
    for (auto _ : state)
    {
        vorta::compression::CompressionHandle* handle = vorta::compression::CreateStaticDeflate(
            bytes.data(), static_cast<std::uint32_t>(bytes.size()), out.data(),
            static_cast<std::uint32_t>(out.size()), nullptr, nullptr);
        handle->Wait(0xFFFFFFFFu);
        benchmark::DoNotOptimize(handle->GetOutputBytes());
        handle->Release();
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
    vorta::compression::EndLibrary();
}
BENCHMARK(BM_ServiceDeflate)->Arg(4 << 10)->Arg(256 << 10);

void BM_ZlibCompress2(benchmark::State& state)
{
    const auto bytes = Sample(static_cast<std::size_t>(state.range(0)));
    std::vector<std::uint8_t> out(compressBound(static_cast<uLong>(bytes.size())));
    for (auto _ : state)
    {
        uLongf size = static_cast<uLongf>(out.size());
        compress2(out.data(), &size, bytes.data(), static_cast<uLong>(bytes.size()), Z_DEFAULT_COMPRESSION);
        benchmark::DoNotOptimize(size);
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ZlibCompress2)->Arg(4 << 10)->Arg(256 << 10);
} // namespace

BENCHMARK_MAIN();
