// The queued file I/O against plain POSIX reads in the same run: 200 files of 64 KiB read whole
// through the device queue (with the data cache out of play, and with it warm) against
// open/read/close on the calling thread; and a range read served by the data cache against the same
// range read from the file.
#include "vorta/fileio/FileIO.h"
#include "vorta/fileio/FolderBackend.h"
#include "vorta/fileio/System.h"
#include "vorta/fileio/impl/cache/Cache.h"
#include "vorta/system/heap/Heap.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;
using namespace vorta::fileio;

constexpr int kFiles = 200;
constexpr std::size_t kFileSize = 64 * 1024;

const fs::path& DataDir()
{
    static const fs::path dir = []
    {
        fs::path path = fs::temp_directory_path() / ("fileq_bench_" + std::to_string(::getpid()));
        fs::create_directories(path);
        std::vector<char> bytes(kFileSize);
        for (int i = 0; i < kFiles; ++i)
        {
            for (std::size_t k = 0; k < bytes.size(); ++k)
                bytes[k] = static_cast<char>((k * 31 + i) & 0xFF);
            std::ofstream out(path / ("f" + std::to_string(i)), std::ios::binary);
            out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        }
        std::atexit(
            []
            { fs::remove_all(fs::temp_directory_path() / ("fileq_bench_" + std::to_string(::getpid()))); });
        return path;
    }();
    return dir;
}

std::vector<std::string> Names()
{
    std::vector<std::string> names;
    for (int i = 0; i < kFiles; ++i)
        names.push_back("f" + std::to_string(i));
    return names;
}

void StartWithBudget(std::uint32_t budget)
{
    SystemSettings settings;
    settings.cacheBudget = budget;
    StartSystem(settings);
    MountFolder(0, DataDir().string());
}

void ReadAllQueued(benchmark::State& state, std::uint32_t budget)
{
    StartWithBudget(budget);
    const auto names = Names();
    DeviceId device{0, 0};
    for (auto _ : state)
    {
        for (const std::string& name : names)
        {
            std::uint64_t size = 0;
            void* data = ReadWholeFile(PathArg::FromChars(name), device, &size);
            if (data == nullptr || size != kFileSize)
                state.SkipWithError("queued read failed");
            benchmark::DoNotOptimize(data);
            vorta::heap::Free(vorta::heap::kDefaultHeap, data);
        }
    }
    state.SetBytesProcessed(state.iterations() * kFiles * static_cast<std::int64_t>(kFileSize));
    StopSystem();
}

// Budget 0: every read goes to the file (the whole-file block is still made, beyond the budget).
void BM_Queued200NoCache(benchmark::State& state)
{
    ReadAllQueued(state, 0);
}
BENCHMARK(BM_Queued200NoCache)->Unit(benchmark::kMillisecond);

void BM_Queued200WarmCache(benchmark::State& state)
{
    ReadAllQueued(state, 64u << 20);
}
BENCHMARK(BM_Queued200WarmCache)->Unit(benchmark::kMillisecond);

// All 200 reads posted at once and then waited for: the queue works while the caller posts.
void BM_Queued200Posted(benchmark::State& state)
{
    StartWithBudget(0);
    const auto names = Names();
    DeviceId device{0, 0};
    std::vector<File*> files(names.size());
    for (auto _ : state)
    {
        for (std::size_t i = 0; i < names.size(); ++i)
            files[i] = OpenRead(PathArg::FromChars(names[i]), device, nullptr, nullptr, 0);
        for (File* file : files)
        {
            file->Wait();
            if (file->GetResult() != vorta::result::kOk || file->GetBytesRead() != kFileSize)
                state.SkipWithError("queued read failed");
            benchmark::DoNotOptimize(file->GetData());
            file->Release();
        }
    }
    state.SetBytesProcessed(state.iterations() * kFiles * static_cast<std::int64_t>(kFileSize));
    StopSystem();
}
BENCHMARK(BM_Queued200Posted)->Unit(benchmark::kMillisecond);

void BM_PlainRead200(benchmark::State& state)
{
    const auto names = Names();
    const std::string root = DataDir().string() + "/";
    for (auto _ : state)
    {
        for (const std::string& name : names)
        {
            int fd = ::open((root + name).c_str(), O_RDONLY);
            void* data = vorta::heap::Allocate(vorta::heap::kDefaultHeap, kFileSize, 16);
            ssize_t got = ::read(fd, data, kFileSize);
            ::close(fd);
            if (got != static_cast<ssize_t>(kFileSize))
                state.SkipWithError("read failed");
            benchmark::DoNotOptimize(data);
            vorta::heap::Free(vorta::heap::kDefaultHeap, data);
        }
    }
    state.SetBytesProcessed(state.iterations() * kFiles * static_cast<std::int64_t>(kFileSize));
}
BENCHMARK(BM_PlainRead200)->Unit(benchmark::kMillisecond);

// A range of the given size from a warm cache entry.
void BM_CacheHit(benchmark::State& state)
{
    impl::cache::Start(64u << 20, 64u << 10);
    FolderBackend backend(DataDir().string());
    vorta::RefPtr<BackendFile> file;
    backend.OpenFile(&file, "f0", kOpenRead, 0);
    const auto length = static_cast<std::uint32_t>(state.range(0));
    std::vector<std::uint8_t> out(length);
    std::uint32_t delivered = 0;
    impl::cache::ReadRange(*file, out.data(), length, 0, nullptr, 1, &delivered);
    for (auto _ : state)
    {
        impl::cache::ReadRange(*file, out.data(), length, 0, nullptr, 1, &delivered);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(state.iterations() * length);
    file = nullptr;
    impl::cache::Stop();
}
BENCHMARK(BM_CacheHit)->Arg(4096)->Arg(64 * 1024);

// The same range read from the file each time (the system's page cache is warm).
void BM_FreshRead(benchmark::State& state)
{
    FolderBackend backend(DataDir().string());
    vorta::RefPtr<BackendFile> file;
    backend.OpenFile(&file, "f0", kOpenRead, 0);
    const auto length = static_cast<std::uint32_t>(state.range(0));
    std::vector<std::uint8_t> out(length);
    std::uint32_t got = 0;
    for (auto _ : state)
    {
        file->Read(out.data(), length, 0, &got);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(state.iterations() * length);
}
BENCHMARK(BM_FreshRead)->Arg(4096)->Arg(64 * 1024);
} // namespace
BENCHMARK_MAIN();
