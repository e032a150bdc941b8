// The alias table's relative-to-absolute conversion with fifty aliases registered, against the same
// prefix rewrite done with std::filesystem's lexical normalisation and a std::map; and reading a
// memory block in 4 KiB steps through the memory stream, against std::istringstream.
#include "zeb/fs/alias/PathMapper.h"
#include "zeb/fs/path/SystemDirectories.h"
#include "zeb/fs/stream/MemoryStream.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace
{
constexpr int kAliases = 50;
const char* const kPath = "dir37/models/player/body.mdl";

zeb::fs::PathMapper& Table()
{
    static zeb::fs::PathMapper table;
    static const bool ready = []
    {
        table.Start();
        for (int i = 0; i < kAliases; ++i)
            table.Register(("dir" + std::to_string(i)).c_str(), ("/data/target" + std::to_string(i)).c_str());
        return true;
    }();
    (void)ready;
    return table;
}

void AliasToTarget(benchmark::State& state)
{
    const zeb::fs::PathMapper& table = Table();
    for (auto _ : state)
    {
        zeb::KernelString text(kPath);
        benchmark::DoNotOptimize(table.ToTarget(text));
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(AliasToTarget);

void StdPrefixRewrite(benchmark::State& state)
{
    std::map<std::string, std::string> aliases;
    for (int i = 0; i < kAliases; ++i)
        aliases["dir" + std::to_string(i) + "/"] = "/data/target" + std::to_string(i) + "/";
    for (auto _ : state)
    {
        std::string text = std::filesystem::path(kPath).lexically_normal().generic_string();
        for (const auto& [key, value] : aliases)
        {
            if (text.compare(0, key.size(), key) == 0)
            {
                text = value + text.substr(key.size());
                break;
            }
        }
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(StdPrefixRewrite);

constexpr std::size_t kBlock = 1 << 20;
constexpr std::size_t kStep = 4096;

void MemoryStreamRead(benchmark::State& state)
{
    const std::string block(kBlock, 'm');
    std::vector<char> buffer(kStep);
    for (auto _ : state)
    {
        zeb::fs::MemoryStream stream;
        stream.OpenMemory(block.data(), block.size(), 0);
        zeb::ErrorCode result = zeb::kSuccess;
        std::uint64_t count = 0;
        do
            stream.Read(result, buffer.data(), buffer.size(), &count);
        while (count != 0);
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kBlock);
}
BENCHMARK(MemoryStreamRead);

void StdStringStreamRead(benchmark::State& state)
{
    const std::string block(kBlock, 'm');
    std::vector<char> buffer(kStep);
    for (auto _ : state)
    {
        std::istringstream stream(block);
        while (stream.read(buffer.data(), static_cast<std::streamsize>(buffer.size())) || stream.gcount() > 0)
        {
        }
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kBlock);
}
BENCHMARK(StdStringStreamRead);
} // namespace
BENCHMARK_MAIN();
