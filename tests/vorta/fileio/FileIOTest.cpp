#include "vorta/fileio/FileIO.h"
#include "vorta/fileio/FolderBackend.h"
#include "vorta/fileio/System.h"
#include "vorta/fileio/impl/Device.h"
#include "vorta/fileio/impl/JobReadFile.h"
#include "vorta/system/heap/Heap.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace vorta::fileio
{
namespace
{
namespace fs = std::filesystem;

std::vector<std::uint8_t> MakeBytes(std::size_t size, std::uint32_t seed)
{
    std::vector<std::uint8_t> bytes(size);
    std::uint32_t state = seed * 2654435761u + 1;
    for (auto& b : bytes)
    {
        state = state * 1664525u + 1013904223u;
        b = static_cast<std::uint8_t>(state >> 24);
    }
    return bytes;
}

void WriteBytes(const fs::path& path, const std::vector<std::uint8_t>& bytes)
{
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::uint8_t> ReadBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

class TempDir
{
public:
    explicit TempDir(const char* name)
    {
        path = fs::temp_directory_path() / (std::string("fileq_") + name + "_" + std::to_string(::getpid()));
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~TempDir() { fs::remove_all(path); }
    fs::path path;
};

// Hands out buffers with guard bytes behind them so that a read past the end shows.
class GuardAllocator final : public Allocator
{
public:
    static constexpr std::size_t kGuard = 64;
    void* Allocate(std::size_t size, std::size_t alignment) override
    {
        (void)alignment;
        std::uint8_t* block =
            static_cast<std::uint8_t*>(heap::Allocate(heap::kDefaultHeap, size + kGuard, 16));
        std::memset(block + size, 0xA5, kGuard);
        lastSize = size;
        last = block;
        ++allocations;
        return block;
    }
    void Free(void* block) override
    {
        ++frees;
        heap::Free(heap::kDefaultHeap, block);
    }
    bool GuardIntact() const
    {
        for (std::size_t i = 0; i < kGuard; ++i)
            if (last[lastSize + i] != 0xA5)
                return false;
        return true;
    }
    std::uint8_t* last = nullptr;
    std::size_t lastSize = 0;
    std::atomic<int> allocations{0};
    std::atomic<int> frees{0};
};

class FileIOTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SystemSettings settings;
        settings.queueCount = 3;
        settings.maxRead = 4096; // several steps per file
        settings.maxWrite = 1000;
        ASSERT_EQ(StartSystem(settings), result::kOk);
        ASSERT_EQ(MountFolder(0, dir.path.string()), result::kOk);
    }
    void TearDown() override { StopSystem(); }

    std::vector<std::uint8_t> Put(const std::string& name, std::size_t size, std::uint32_t seed)
    {
        auto bytes = MakeBytes(size, seed);
        WriteBytes(dir.path / name, bytes);
        return bytes;
    }

    TempDir dir{"io"};
    DeviceId device0{0, 0};
};

TEST(FileIOBasics, DeviceNameHashAndIdPaths)
{
    EXPECT_EQ(HashDeviceName("A"), 65u);
    // 1 + (124 * 1) = 125 stays; a tiny sum below 32 is lifted above the direct indices.
    EXPECT_EQ(HashDeviceName(std::string_view("\x01\x01", 2)), 125u);
    EXPECT_EQ(HashDeviceName(std::string_view("\x01", 1)), 33u);
    EXPECT_EQ(HashDeviceName(""), 32u);
    // A negative first character sign-extends; later negative products wrap to 32 bits.
    EXPECT_EQ(HashDeviceName(std::string_view("\xff", 1)), 0xFFFFFFFFFFFFFFFFull);
    EXPECT_EQ(HashDeviceName(std::string_view("a\xff", 2)), 97ull + 0xFFFFFF84ull);
    std::uint64_t render = 'R';
    const char* rest = "ender";
    for (std::uint32_t k = 1; k < 6; ++k)
        render += (k + 123) * static_cast<std::uint32_t>(rest[k - 1]);
    EXPECT_EQ(HashDeviceName("Render"), render);

    EXPECT_EQ(FormatIdPath(35), "#0000000000000Z");
    EXPECT_EQ(FormatIdPath(0), "#00000000000000");
    EXPECT_EQ(FormatIdPath(36), "#00000000000010");
    EXPECT_EQ(FormatIdPath(~0ull), "#03W5E11264SGSF");
    EXPECT_EQ(GetPathText(PathArg::FromId(35)), "#0000000000000Z");
    EXPECT_EQ(GetPathText(PathArg::FromId(0x100000000ull)), FormatIdPath(0x100000000ull));
    EXPECT_EQ(GetPathText(PathArg::FromChars("abcdef", 3)), "abc");
    PathArg odd;
    odd.kind = 2;
    odd.a = 1;
    EXPECT_EQ(GetPathText(odd), "");
}

TEST(FileIOBasics, DeviceResolution)
{
    impl::ClearAliases();
    EXPECT_EQ(impl::ResolveDevice(DeviceId{40, 0}), 0u);
    EXPECT_EQ(impl::ResolveDevice(DeviceId{7, 0}), 7u);
    impl::SetIndexAlias(7, 3);
    impl::SetIndexAlias(3, 5);
    EXPECT_EQ(impl::ResolveDevice(DeviceId{7, 0}), 5u);
    // A cycle without a root falls back to the first device instead of spinning.
    impl::SetIndexAlias(5, 7);
    EXPECT_EQ(impl::ResolveDevice(DeviceId{7, 0}), 0u);

    std::uint64_t render = HashDeviceName("Render");
    std::uint64_t other = HashDeviceName("Other");
    EXPECT_EQ(impl::ResolveDeviceName(render), 0u); // unknown name
    impl::SetNameAlias(render, other);
    impl::SetNameAlias(other, 9);
    EXPECT_EQ(impl::ResolveDevice(DeviceId{4, render}), 9u);
    impl::SetNameAlias(other, other);
    EXPECT_EQ(impl::ResolveDeviceName(render), 0u);
    impl::SetNameAlias(other, render); // a cycle of names
    EXPECT_EQ(impl::ResolveDeviceName(render), 0u);
    impl::ClearAliases();
}

TEST(FileIOBasics, PathsThatLeaveTheRootAreNotMade)
{
    std::string out;
    for (const char* bad :
         {"../x", "a/../../x", "a/..", "..", "/etc/passwd", "\\etc\\passwd", "a\\..\\..\\x", "C:/x", "C:x"})
        EXPECT_FALSE(FolderBackend::MakeSystemPath("/root/", bad, &out)) << bad;
    EXPECT_FALSE(FolderBackend::MakeSystemPath("/root/", std::string_view("a\0b", 3), &out));
    ASSERT_TRUE(FolderBackend::MakeSystemPath("/root/", "cpk_dat\\a..b/./c.bin", &out));
    EXPECT_EQ(out, "/root/cpk_dat/a..b/./c.bin");
}

TEST_F(FileIOTest, SynchronousAndQueuedReadsGiveTheSameBytes)
{
    for (std::size_t size : {std::size_t(1), std::size_t(4095), std::size_t(4096), std::size_t(70001)})
    {
        std::string name = "cpk_dat/f" + std::to_string(size) + ".bin";
        auto expected = Put(name, size, static_cast<std::uint32_t>(size));
        PathArg path = PathArg::FromChars(name);

        std::uint64_t wholeSize = 0;
        void* whole = ReadWholeFile(path, device0, &wholeSize);
        ASSERT_NE(whole, nullptr) << size;
        ASSERT_EQ(wholeSize, size);
        EXPECT_EQ(std::memcmp(whole, expected.data(), size), 0);
        heap::Free(heap::kDefaultHeap, whole);

        GuardAllocator allocator;
        allocator.AddRef(); // the test's own holder
        File* withAllocator = OpenRead(path, device0, &allocator, nullptr, 0);
        ASSERT_NE(withAllocator, nullptr);
        EXPECT_EQ(withAllocator->WaitSize(), size);
        withAllocator->Wait();
        EXPECT_FALSE(withAllocator->IsBusy());
        EXPECT_FALSE(withAllocator->IsBusy()); // polling never consumes completion
        ASSERT_EQ(withAllocator->GetResult(), result::kOk);
        EXPECT_EQ(withAllocator->GetBytesRead(), size);
        EXPECT_EQ(withAllocator->GetPath(), name);
        EXPECT_EQ(std::memcmp(withAllocator->GetData(), expected.data(), size), 0);
        EXPECT_EQ(allocator.lastSize, size);
        EXPECT_TRUE(allocator.GuardIntact());
        withAllocator->Release();
        EXPECT_EQ(allocator.frees.load(), 1); // the buffer goes with the read

        File* cached = OpenRead(path, device0, nullptr, nullptr, kReadUrgent);
        ASSERT_NE(cached, nullptr);
        cached->Wait();
        ASSERT_EQ(cached->GetResult(), result::kOk);
        EXPECT_EQ(cached->GetSize(), size);
        EXPECT_EQ(std::memcmp(cached->GetData(), expected.data(), size), 0);
        cached->Release();
    }
}

TEST_F(FileIOTest, CallbackRunsOnTheCallbackQueueBeforeTheReadCompletes)
{
    auto expected = Put("cb.bin", 9000, 3);
    struct Callback final : ReadCallback
    {
        void OnRead(File& file) override
        {
            result = file.GetResult();
            size = file.GetSize();
            data.assign(static_cast<const std::uint8_t*>(file.GetData()),
                        static_cast<const std::uint8_t*>(file.GetData()) + file.GetBytesRead());
            EXPECT_FALSE(file.IsBusy());
            EXPECT_FALSE(file.Release()); // a lent file ignores a release
            thread = std::this_thread::get_id();
            ++calls;
        }
        Result result = ~0u;
        std::uint64_t size = 0;
        std::vector<std::uint8_t> data;
        std::thread::id thread;
        std::atomic<int> calls{0};
    };
    Callback callback;
    callback.AddRef();
    File* file = OpenRead(PathArg::FromChars("cb.bin"), device0, nullptr, &callback, 0);
    ASSERT_NE(file, nullptr);
    file->Wait();
    EXPECT_EQ(callback.calls.load(), 1);
    EXPECT_EQ(file->GetResult(), result::kOk);
    EXPECT_EQ(callback.result, result::kOk);
    EXPECT_EQ(callback.size, 9000u);
    EXPECT_EQ(callback.data, expected);
    EXPECT_NE(callback.thread, std::this_thread::get_id());
    file->Release();
}

TEST_F(FileIOTest, MissingFilesAndEscapingPathsAreRefused)
{
    fs::create_directories(dir.path / "inner");
    WriteBytes(dir.path / "secret.bin", MakeBytes(10, 1));
    ASSERT_EQ(MountFolder(1, (dir.path / "inner").string()), result::kOk);
    DeviceId inner{1, 0};

    const std::string absolute = (dir.path / "secret.bin").string();
    struct Case
    {
        const char* path;
        Result expected;
    };
    const Case cases[] = {
        {"missing.bin", result::kFileIoNotFound},       {"nodir/missing.bin", result::kFileIoNotFound},
        {"../secret.bin", result::kFileIoBadArgument},  {"a/../../secret.bin", result::kFileIoBadArgument},
        {"..\\secret.bin", result::kFileIoBadArgument}, {absolute.c_str(), result::kFileIoBadArgument},
    };
    for (const Case& c : cases)
    {
        PathArg path = PathArg::FromChars(c.path, static_cast<std::uint32_t>(std::strlen(c.path)));
        std::uint64_t size = 123;
        EXPECT_EQ(ReadWholeFile(path, inner, &size), nullptr) << c.path;
        EXPECT_EQ(size, 0u);
        File* file = OpenRead(path, inner, nullptr, nullptr, 0);
        ASSERT_NE(file, nullptr);
        file->Wait();
        EXPECT_EQ(file->GetResult(), c.expected) << c.path;
        EXPECT_EQ(file->GetData(), nullptr);
        EXPECT_EQ(file->WaitSize(), 0u); // does not hang on a read that never opened
        file->Release();
        EXPECT_EQ(GetStat(path, inner), nullptr) << c.path;
        EXPECT_FALSE(IsFile(path, inner));
    }
    std::uint8_t byte = 1;
    EXPECT_EQ(WriteFile(inner, PathArg::FromChars("../escaped.bin"), &byte, 1, 0),
              result::kFileIoBadArgument);
    EXPECT_FALSE(fs::exists(dir.path / "escaped.bin"));
}

TEST_F(FileIOTest, CallerBufferIsNeverOverrun)
{
    auto expected = Put("buf.bin", 10000, 5);
    // Every window: past the end, straddling it, shorter than the rest.
    struct Case
    {
        std::uint32_t length;
        std::uint64_t offset;
        std::uint32_t expectRead;
    };
    const Case cases[] = {{100, 0, 100}, {5000, 9000, 1000}, {64, 10000, 0}, {64, 20000, 0}, {9999, 1, 9999}};
    for (const Case& c : cases)
    {
        std::vector<std::uint8_t> buffer(c.length + 32, 0xEE);
        RefPtr<impl::JobReadFile> job(
            new impl::JobReadFile(0, "buf.bin", buffer.data(), c.length, c.offset, impl::kReadHandOver));
        ASSERT_EQ(impl::EnqueueJob(0, job.Get(), 0), result::kOk);
        job->WaitDone();
        EXPECT_EQ(job->result, result::kOk);
        EXPECT_EQ(job->GetBytesRead(), c.expectRead) << c.offset;
        EXPECT_EQ(std::memcmp(buffer.data(), expected.data() + std::min<std::uint64_t>(c.offset, 10000),
                              c.expectRead),
                  0);
        for (std::size_t i = c.expectRead; i < buffer.size(); ++i)
            ASSERT_EQ(buffer[i], 0xEE) << "byte " << i << " written past the read";
    }
}

TEST_F(FileIOTest, WritesCreateAndPatchFiles)
{
    std::uint8_t byte = 0;
    EXPECT_EQ(WriteFile(device0, PathArg::FromChars("w.bin"), nullptr, 10, 0), result::kFileIoBadArgument);
    EXPECT_EQ(WriteFile(device0, PathArg::FromChars("w.bin"), &byte, 0, 0), result::kFileIoBadArgument);
    EXPECT_FALSE(fs::exists(dir.path / "w.bin"));

    auto first = MakeBytes(4500, 9); // several write steps of 1,000
    ASSERT_EQ(WriteFile(device0, PathArg::FromChars("w.bin"), first.data(), 4500, 0), result::kOk);
    EXPECT_EQ(ReadBytes(dir.path / "w.bin"), first);
    auto patch = MakeBytes(10, 10);
    ASSERT_EQ(WriteFile(device0, PathArg::FromChars("w.bin"), patch.data(), 10, 4495), result::kOk);
    first.resize(4505);
    std::copy(patch.begin(), patch.end(), first.begin() + 4495);
    EXPECT_EQ(ReadBytes(dir.path / "w.bin"), first);
    std::uint64_t size = 0;
    void* data = ReadWholeFile(PathArg::FromChars("w.bin"), device0, &size);
    ASSERT_NE(data, nullptr);
    ASSERT_EQ(size, first.size());
    EXPECT_EQ(std::memcmp(data, first.data(), size), 0);
    heap::Free(heap::kDefaultHeap, data);
    // A folder that does not exist cannot be written into.
    EXPECT_NE(WriteFile(device0, PathArg::FromChars("none/w.bin"), &byte, 1, 0), result::kOk);
}

// Answers every request with one fixed result, counting them.
class FixedBackend final : public Backend
{
public:
    explicit FixedBackend(Result answer) : answer(answer) {}
    Result OpenFile(RefPtr<BackendFile>*, std::string_view, std::uint32_t, std::uint32_t) override
    {
        ++calls;
        return answer;
    }
    Result OpenDir(RefPtr<BackendDir>*, std::string_view) override { return answer; }
    Result StatPath(StatRecord*, std::string_view) override
    {
        ++calls;
        return answer;
    }
    Result answer;
    std::atomic<int> calls{0};
};

TEST_F(FileIOTest, BackEndsAreTriedInOrder)
{
    TempDir second("second");
    auto bytes = MakeBytes(300, 4);
    WriteBytes(second.path / "only2.bin", bytes);
    WriteBytes(dir.path / "both.bin", MakeBytes(10, 1));
    WriteBytes(second.path / "both.bin", MakeBytes(20, 2));

    auto* skip = new FixedBackend(result::kFileIoNotHandled);
    RefPtr<DeviceContext> context(new DeviceContext());
    context->backends.push_back(RefPtr<Backend>::Share(skip));
    context->backends.push_back(RefPtr<Backend>(new FolderBackend(dir.path.string())));
    context->backends.push_back(RefPtr<Backend>(new FolderBackend(second.path.string())));
    ASSERT_EQ(MountDevice(1, context.Get()), result::kOk);
    DeviceId device{1, 0};

    std::uint64_t size = 0;
    void* data = ReadWholeFile(PathArg::FromChars("only2.bin"), device, &size);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(size, 300u);
    EXPECT_EQ(std::memcmp(data, bytes.data(), 300), 0);
    heap::Free(heap::kDefaultHeap, data);
    data = ReadWholeFile(PathArg::FromChars("both.bin"), device, &size);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(size, 10u); // the first back end that has it wins
    heap::Free(heap::kDefaultHeap, data);
    EXPECT_EQ(skip->calls.load(), 2);

    Stat* stat = GetStat(PathArg::FromChars("only2.bin"), device);
    ASSERT_NE(stat, nullptr);
    EXPECT_TRUE(stat->Exists());
    EXPECT_TRUE(stat->IsFile());
    EXPECT_FALSE(stat->IsDirectory());
    EXPECT_EQ(stat->GetSize(), 300u);
    EXPECT_NE(stat->GetStampA(), 0u);
    stat->Delete();
    EXPECT_TRUE(IsFile(PathArg::FromChars("both.bin"), device));
    Stat* folder = GetStat(PathArg::FromChars(""), device);
    ASSERT_NE(folder, nullptr);
    EXPECT_TRUE(folder->IsDirectory());
    folder->Delete();

    // A device whose back ends all decline: no stat, not found.
    RefPtr<DeviceContext> declining(new DeviceContext());
    declining->backends.push_back(RefPtr<Backend>(new FixedBackend(result::kFileIoNotHandled)));
    declining->backends.push_back(RefPtr<Backend>(new FixedBackend(result::kFileIoNotFound)));
    ASSERT_EQ(MountDevice(2, declining.Get()), result::kOk);
    EXPECT_EQ(GetStat(PathArg::FromChars("x"), DeviceId{2, 0}), nullptr);
    File* file = OpenRead(PathArg::FromChars("x"), DeviceId{2, 0}, nullptr, nullptr, 0);
    ASSERT_NE(file, nullptr);
    file->Wait();
    EXPECT_EQ(file->GetResult(), result::kFileIoNotFound);
    file->Release();
    skip->Release();
}

TEST_F(FileIOTest, DeviceNamesReachTheirQueueAndEmptySlotsFallBackToDeviceZero)
{
    auto bytes = Put("named.bin", 50, 8);
    SetDeviceAlias(HashDeviceName("Render"), 1); // queue 1, device slot 1 empty: back ends of slot 0
    std::uint64_t size = 0;
    void* data = ReadWholeFile(PathArg::FromChars("named.bin"), DeviceId{0, HashDeviceName("Render")}, &size);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(size, 50u);
    heap::Free(heap::kDefaultHeap, data);
    // Queue 5 was never made: the read is refused, not left posted.
    impl::SetIndexAlias(6, 5);
    EXPECT_EQ(ReadWholeFile(PathArg::FromChars("named.bin"), DeviceId{6, 0}, &size), nullptr);
    File* file = OpenRead(PathArg::FromChars("named.bin"), DeviceId{5, 0}, nullptr, nullptr, 0);
    EXPECT_EQ(file, nullptr);
}

class RecordingJob final : public impl::jobqueue::Job
{
public:
    RecordingJob(std::vector<int>* order, int id, int steps) : m_order(order), m_id(id), m_steps(steps) {}
    impl::jobqueue::Status Execute() override
    {
        if (--m_steps > 0)
            return impl::jobqueue::kStatusAgain;
        m_order->push_back(m_id);
        result = 0;
        return impl::jobqueue::kStatusDone;
    }

private:
    std::vector<int>* m_order;
    int m_id;
    int m_steps;
};

TEST(FileIOQueue, PrioritiesCancelsAndStopping)
{
    std::vector<int> order;
    RefPtr<impl::jobqueue::Queue> queue(new impl::jobqueue::Queue());
    std::vector<RefPtr<RecordingJob>> jobs;
    const std::uint32_t priorities[] = {4, 0, 2, 1, 3, 0};
    for (int i = 0; i < 6; ++i)
    {
        jobs.emplace_back(new RecordingJob(&order, i, 1));
        ASSERT_EQ(queue->Push(jobs.back().Get(), priorities[i]), result::kOk);
    }
    EXPECT_EQ(jobs[1]->mayExceedBudget, 1);
    EXPECT_EQ(jobs[0]->mayExceedBudget, 0);
    RefPtr<RecordingJob> tooLow(new RecordingJob(&order, 99, 1));
    EXPECT_EQ(queue->Push(tooLow.Get(), 5), result::kFileIoBadArgument);
    EXPECT_EQ(tooLow->result, result::kFileIoCancelled);
    EXPECT_FALSE(tooLow->IsBusy());
    EXPECT_EQ(queue->Push(nullptr, 0), result::kFileIoBadArgument);

    // Jobs posted before the worker starts run by priority, in posting order within one.
    ASSERT_EQ(queue->Start(), result::kOk);
    for (auto& job : jobs)
        job->WaitDone();
    EXPECT_EQ(order, (std::vector<int>{1, 5, 3, 2, 4, 0}));

    // Stopping cancels jobs still posted, and later pushes.
    queue->Stop();
    RefPtr<RecordingJob> late(new RecordingJob(&order, 7, 1));
    EXPECT_EQ(queue->Push(late.Get(), 2), result::kFileIoCancelled);
    EXPECT_EQ(late->result, result::kFileIoCancelled);

    RefPtr<impl::jobqueue::Queue> idle(new impl::jobqueue::Queue());
    RefPtr<RecordingJob> pending(new RecordingJob(&order, 8, 1));
    ASSERT_EQ(idle->Push(pending.Get(), 1), result::kOk);
    idle->Stop();
    EXPECT_EQ(pending->result, result::kFileIoCancelled);
    EXPECT_EQ(pending->RefCount(), 0); // the queue gave its reference back

    RefPtr<RecordingJob> orphan(new RecordingJob(&order, 9, 1));
    EXPECT_EQ(impl::EnqueueJob(40, orphan.Get(), 0), result::kFileIoBadArgument);
    EXPECT_EQ(orphan->result, result::kFileIoCancelled);
    EXPECT_EQ(impl::EnqueueJob(0, nullptr, 0), result::kFileIoBadArgument);
}

TEST_F(FileIOTest, ManyThreadsReadAtOnce)
{
    constexpr int kFiles = 24;
    std::vector<std::vector<std::uint8_t>> expected;
    for (int i = 0; i < kFiles; ++i)
        expected.push_back(Put("m/" + std::to_string(i), 1000 + i * 777, i));
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back(
            [&, t]
            {
                for (int round = 0; round < 3; ++round)
                    for (int i = 0; i < kFiles; ++i)
                    {
                        std::string name = "m/" + std::to_string(i);
                        DeviceId device{static_cast<std::uint32_t>((i + t) % 2), 0};
                        File* file = OpenRead(PathArg::FromChars(name), device, nullptr, nullptr, 0);
                        if (file == nullptr)
                        {
                            ++failures;
                            continue;
                        }
                        file->Wait();
                        if (file->GetResult() != result::kOk || file->GetBytesRead() != expected[i].size() ||
                            std::memcmp(file->GetData(), expected[i].data(), expected[i].size()) != 0)
                            ++failures;
                        file->Release();
                    }
            });
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(failures.load(), 0);
}

TEST(FileIOSystem, RefusesUnusableSettings)
{
    SystemSettings settings;
    settings.maxWrite = 0;
    EXPECT_EQ(StartSystem(settings), result::kFileIoBadArgument);
    settings = SystemSettings();
    settings.pageSize = 3000;
    EXPECT_EQ(StartSystem(settings), result::kFileIoBadArgument);
    settings = SystemSettings();
    settings.queueCount = 33;
    EXPECT_EQ(StartSystem(settings), result::kFileIoBadArgument);
    settings = SystemSettings();
    ASSERT_EQ(StartSystem(settings), result::kOk);
    EXPECT_EQ(StartSystem(settings), result::kFileIoInvalidState);
    StopSystem();
    EXPECT_FALSE(IsSystemStarted());
}
} // namespace
} // namespace vorta::fileio
