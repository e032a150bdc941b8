// The compression service against zlib called directly on the same thread at the same level: the
// difference is the container, the hand-off to the job thread, its yields and the wait for it.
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

std::uint32_t Room(std::size_t size)
{
    // The container: raw blocks at worst, plus the headers.
    return static_cast<std::uint32_t>(size + 16 + 12 * (size / vorta::compression::kChunkSize + 1));
}

void BM_ServiceDeflate(benchmark::State& state)
{
    vorta::compression::StartLibrary(vorta::compression::StartSettings());
    const auto bytes = Sample(static_cast<std::size_t>(state.range(0)));
    std::vector<std::uint8_t> out(Room(bytes.size()));
    for (auto _ : state)
    {
        vorta::compression::CompressionHandle* handle = vorta::compression::CreateStaticDeflate(
            bytes.data(), static_cast<std::uint32_t>(bytes.size()), out.data(),
            static_cast<std::uint32_t>(out.size()), nullptr, nullptr);
        handle->Wait();
        benchmark::DoNotOptimize(handle->GetOutputSize());
        handle->Release();
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
    vorta::compression::EndLibrary();
}
BENCHMARK(BM_ServiceDeflate)->Arg(4 << 10)->Arg(1 << 20)->UseRealTime();

void BM_ZlibCompress2(benchmark::State& state)
{
    const auto bytes = Sample(static_cast<std::size_t>(state.range(0)));
    std::vector<std::uint8_t> out(compressBound(static_cast<uLong>(bytes.size())));
    for (auto _ : state)
    {
        uLongf size = static_cast<uLongf>(out.size());
        compress2(out.data(), &size, bytes.data(), static_cast<uLong>(bytes.size()), 9);
        benchmark::DoNotOptimize(size);
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ZlibCompress2)->Arg(4 << 10)->Arg(1 << 20);

void BM_ServiceInflate(benchmark::State& state)
{
    vorta::compression::StartLibrary(vorta::compression::StartSettings());
    const auto bytes = Sample(static_cast<std::size_t>(state.range(0)));
    std::vector<std::uint8_t> packed(Room(bytes.size()));
    vorta::compression::CompressionHandle* handle = vorta::compression::CreateStaticDeflate(
        bytes.data(), static_cast<std::uint32_t>(bytes.size()), packed.data(),
        static_cast<std::uint32_t>(packed.size()), nullptr, nullptr);
    handle->Wait();
    packed.resize(handle->GetOutputSize());
    handle->Release();
    std::vector<std::uint8_t> out(bytes.size());
    for (auto _ : state)
    {
        handle = vorta::compression::CreateStaticData(
            packed.data(), static_cast<std::uint32_t>(packed.size()), out.data(),
            static_cast<std::uint32_t>(out.size()), nullptr, nullptr);
        handle->Wait();
        benchmark::DoNotOptimize(handle->GetOutputSize());
        handle->Release();
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
    vorta::compression::EndLibrary();
}
BENCHMARK(BM_ServiceInflate)->Arg(4 << 10)->Arg(1 << 20)->UseRealTime();

void BM_ZlibUncompress(benchmark::State& state)
{
    const auto bytes = Sample(static_cast<std::size_t>(state.range(0)));
    std::vector<std::uint8_t> packed(compressBound(static_cast<uLong>(bytes.size())));
    uLongf packedSize = static_cast<uLongf>(packed.size());
    compress2(packed.data(), &packedSize, bytes.data(), static_cast<uLong>(bytes.size()), 9);
    std::vector<std::uint8_t> out(bytes.size());
    for (auto _ : state)
    {
        uLongf size = static_cast<uLongf>(out.size());
        uncompress(out.data(), &size, packed.data(), packedSize);
        benchmark::DoNotOptimize(size);
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ZlibUncompress)->Arg(4 << 10)->Arg(1 << 20);
} // namespace

BENCHMARK_MAIN();
