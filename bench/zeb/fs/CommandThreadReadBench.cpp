// Reading 200 files of 64 KiB whole through the engine file stream, whose open, size, read and close
// each run as a command on the file-system command thread while the caller waits, against plain
// open/read/close on the calling thread; and the same files as streamed transfers all posted at once
// and then waited for, where the command thread works while the caller posts.
#include "zeb/fio/Stream.h"
#include "zeb/fs/FsModule.h"
#include "zeb/fs/file/Stream.h"
#include "zeb/fs/path/SystemDirectories.h"
#include "zeb/fs/transfer/StreamCallback.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

constexpr int kFiles = 200;
constexpr std::size_t kFileSize = 64 * 1024;

fs::path RootDir()
{
    return fs::temp_directory_path() / ("fscmd_bench_" + std::to_string(::getpid()));
}

// The asset root, with the files where "/Assets/pkg/data/fN" resolves.
const std::string& Root()
{
    static const std::string root = []
    {
        const fs::path data = RootDir() / "release/data";
        fs::create_directories(data);
        std::vector<char> bytes(kFileSize);
        for (int i = 0; i < kFiles; ++i)
        {
            for (std::size_t k = 0; k < bytes.size(); ++k)
                bytes[k] = static_cast<char>((k * 31 + i) & 0xFF);
            std::ofstream out(data / ("f" + std::to_string(i)), std::ios::binary);
            out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        }
        std::atexit([] { fs::remove_all(RootDir()); });
        return RootDir().string();
    }();
    return root;
}

void StartFileSystem()
{
    zeb::fs::SetAssetRoot(Root().c_str());
    zeb::fs::FsModule::GetInstance().Start();
}

void EndFileSystem()
{
    zeb::fs::FsModule::GetInstance().End();
}

std::vector<zeb::fs::FilePath> EnginePaths()
{
    std::vector<zeb::fs::FilePath> paths;
    for (int i = 0; i < kFiles; ++i)
        paths.emplace_back(("/Assets/pkg/data/f" + std::to_string(i)).c_str());
    return paths;
}

void BM_EngineStream200(benchmark::State& state)
{
    StartFileSystem();
    const auto paths = EnginePaths();
    std::vector<char> buffer(kFileSize);
    for (auto _ : state)
    {
        for (const zeb::fs::FilePath& path : paths)
        {
            zeb::fs::Stream stream;
            zeb::ErrorCode result = zeb::kFsFailure;
            stream.OpenDefault(result, path, zeb::fio::kModeRead);
            const std::uint64_t size = stream.GetSize(nullptr);
            std::uint64_t count = 0;
            stream.Read(result, buffer.data(), size, &count);
            if (result != zeb::kSuccess || count != kFileSize)
                state.SkipWithError("engine stream read failed");
            benchmark::DoNotOptimize(buffer.data());
            stream.Close(result);
        }
    }
    state.SetBytesProcessed(state.iterations() * kFiles * static_cast<std::int64_t>(kFileSize));
    EndFileSystem();
}
BENCHMARK(BM_EngineStream200)->Unit(benchmark::kMillisecond);

// Reads the whole file into its own buffer and counts itself done at close.
class WholeFileTransfer final : public zeb::fs::StreamCallback
{
public:
    explicit WholeFileTransfer(std::uint8_t* target) : m_target(target) {}

    void OnOpen(zeb::fs::StreamState* s) override
    {
        buffer = m_target;
        bufferCapacity = kFileSize;
        s->bufferStart = buffer;
        s->cursor = buffer;
    }
    void OnClose(zeb::fs::StreamState* s) override;

    static std::mutex mutex;
    static std::condition_variable wake;
    static int closed;
    static int failed;

private:
    std::uint8_t* m_target;
};
std::mutex WholeFileTransfer::mutex;
std::condition_variable WholeFileTransfer::wake;
int WholeFileTransfer::closed = 0;
int WholeFileTransfer::failed = 0;

void WholeFileTransfer::OnClose(zeb::fs::StreamState* s)
{
    std::lock_guard<std::mutex> lock(mutex);
    if (s->result < 0 || s->transferred != kFileSize)
        ++failed;
    ++closed;
    wake.notify_all();
}

void BM_Transfers200Posted(benchmark::State& state)
{
    StartFileSystem();
    const auto paths = EnginePaths();
    std::vector<std::uint8_t> buffers(kFiles * kFileSize);
    for (auto _ : state)
    {
        {
            std::lock_guard<std::mutex> lock(WholeFileTransfer::mutex);
            WholeFileTransfer::closed = 0;
            WholeFileTransfer::failed = 0;
        }
        std::vector<zeb::SharedPtr<WholeFileTransfer>> transfers;
        transfers.reserve(kFiles);
        for (int i = 0; i < kFiles; ++i)
        {
            transfers.emplace_back(new WholeFileTransfer(buffers.data() + i * kFileSize));
            transfers.back()->Open(paths[i], zeb::fio::kModeRead, zeb::fs::kStreamCommandPriority, nullptr);
        }
        std::unique_lock<std::mutex> lock(WholeFileTransfer::mutex);
        WholeFileTransfer::wake.wait(lock, [] { return WholeFileTransfer::closed == kFiles; });
        if (WholeFileTransfer::failed != 0)
            state.SkipWithError("transfer failed");
        benchmark::DoNotOptimize(buffers.data());
    }
    state.SetBytesProcessed(state.iterations() * kFiles * static_cast<std::int64_t>(kFileSize));
    EndFileSystem();
}
BENCHMARK(BM_Transfers200Posted)->Unit(benchmark::kMillisecond);

void BM_PlainRead200(benchmark::State& state)
{
    std::vector<std::string> names;
    for (int i = 0; i < kFiles; ++i)
        names.push_back(Root() + "/release/data/f" + std::to_string(i));
    std::vector<char> buffer(kFileSize);
    for (auto _ : state)
    {
        for (const std::string& name : names)
        {
            const int fd = ::open(name.c_str(), O_RDONLY);
            const ssize_t got = ::read(fd, buffer.data(), kFileSize);
            ::close(fd);
            if (got != static_cast<ssize_t>(kFileSize))
                state.SkipWithError("read failed");
            benchmark::DoNotOptimize(buffer.data());
        }
    }
    state.SetBytesProcessed(state.iterations() * kFiles * static_cast<std::int64_t>(kFileSize));
}
BENCHMARK(BM_PlainRead200)->Unit(benchmark::kMillisecond);
} // namespace
BENCHMARK_MAIN();
