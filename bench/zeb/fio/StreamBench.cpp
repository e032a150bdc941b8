// Reading a file in the file layer's 1 MiB steps through the engine stream, against stdio's fread, in
// the same run; and opening a small file through each.
#include "zeb/fio/Stream.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
constexpr std::uint64_t kStep = 0x100000;

// A file under a private temporary folder, removed at exit.
const std::string& BenchFile(std::uint64_t size)
{
    static std::string folder;
    static std::string path;
    if (path.empty())
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "zebfio-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr)
            std::abort();
        folder = pattern;
        path = folder + "/data.bin";
        std::vector<char> block(kStep, 'z');
        std::FILE* out = std::fopen(path.c_str(), "wb");
        for (std::uint64_t written = 0; written < size; written += kStep)
            std::fwrite(block.data(), 1, block.size(), out);
        std::fclose(out);
        std::atexit([] { std::filesystem::remove_all(folder); });
    }
    return path;
}

constexpr std::uint64_t kFileSize = 32 * kStep;

void EngineStreamRead(benchmark::State& state)
{
    const std::string& path = BenchFile(kFileSize);
    std::vector<char> buffer(kStep);
    for (auto _ : state)
    {
        zeb::fio::Stream stream;
        zeb::ErrorCode result = zeb::kSuccess;
        stream.Open(result, path.c_str(), zeb::fio::kModeRead | zeb::fio::kModeSequentialScan);
        std::uint64_t count = 0;
        do
        {
            stream.Read(result, buffer.data(), kStep, &count);
            benchmark::DoNotOptimize(buffer.data());
        } while (count == kStep);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kFileSize));
}
BENCHMARK(EngineStreamRead);

void StdioRead(benchmark::State& state)
{
    const std::string& path = BenchFile(kFileSize);
    std::vector<char> buffer(kStep);
    for (auto _ : state)
    {
        std::FILE* in = std::fopen(path.c_str(), "rb");
        std::size_t count = 0;
        do
        {
            count = std::fread(buffer.data(), 1, kStep, in);
            benchmark::DoNotOptimize(buffer.data());
        } while (count == kStep);
        std::fclose(in);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kFileSize));
}
BENCHMARK(StdioRead);

void EngineStreamOpenClose(benchmark::State& state)
{
    const std::string& path = BenchFile(kFileSize);
    for (auto _ : state)
    {
        zeb::fio::Stream stream;
        zeb::ErrorCode result = zeb::kSuccess;
        stream.Open(result, path.c_str(), zeb::fio::kModeRead);
        stream.Close(result);
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(EngineStreamOpenClose);

void StdioOpenClose(benchmark::State& state)
{
    const std::string& path = BenchFile(kFileSize);
    for (auto _ : state)
    {
        std::FILE* in = std::fopen(path.c_str(), "rb");
        benchmark::DoNotOptimize(in);
        std::fclose(in);
    }
}
BENCHMARK(StdioOpenClose);
} // namespace

BENCHMARK_MAIN();
