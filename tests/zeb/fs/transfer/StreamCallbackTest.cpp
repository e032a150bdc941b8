// Streamed transfers on the command manager thread: chunking and notification points, the bytes the
// callbacks see against the file, offsets, pause and stop, decoding, a missing file, writes.
#include "zeb/fs/transfer/StreamCallback.h"

#include "zeb/fio/Stream.h"
#include "zeb/fs/FsModule.h"
#include "zeb/fs/command/CommandManager.h"
#include "zeb/fs/file/DecodeBlock.h"
#include "zeb/fs/file/Stream.h"
#include "zeb/fs/path/SystemDirectories.h"
#include "zeb/fs/stream/FileStream.h"
#include "zeb/kernel/thread/Thread.h"

#include "../../fio/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace zeb;
using namespace zeb::fs;
namespace fsi = zeb::fs::impl;

namespace
{
constexpr std::uint64_t kMiB = 0x100000;
constexpr std::uint32_t kRead = fio::kModeRead;

std::string Pattern(std::size_t size, unsigned seed)
{
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 37 + seed + (i >> 11)) & 0xFF);
    return bytes;
}

// Records every notification and reads into its own buffer; OnClose wakes the test.
class Recorder : public StreamCallback
{
public:
    Recorder(std::uint64_t capacity, std::uint64_t notify, std::uint64_t offset = 0) : data(capacity, '\0')
    {
        m_capacity = capacity;
        m_notify = notify;
        m_offset = offset;
    }

    void OnOpen(StreamState* s) override
    {
        Log("open");
        openResult = s->result;
        buffer = reinterpret_cast<std::uint8_t*>(data.data());
        bufferCapacity = m_capacity;
        s->bufferStart = buffer;
        s->cursor = buffer;
        s->notifyEvery = m_notify;
        if (m_offset != 0)
            s->fileOffset = m_offset;
        phases.push_back(phase.load());
    }
    void OnRead(StreamState* s) override
    {
        Log("read");
        readsAt.push_back(s->transferred);
        if (s->result < 0)
            failure = s->result;
        if (pauseAfterReads != 0 && readsAt.size() <= pauseAfterReads)
            s->RequestPause();
    }
    void OnWrite(StreamState* s) override
    {
        Log("write");
        readsAt.push_back(s->transferred);
        if (s->result < 0)
            failure = s->result;
    }
    void OnFinish(StreamState*) override { Log("finish"); }
    void OnClose(StreamState*) override
    {
        Log("close");
        phases.push_back(phase.load());
        std::lock_guard<std::mutex> lock(mutex);
        closed = true;
        wake.notify_all();
    }

    bool WaitClosed()
    {
        std::unique_lock<std::mutex> lock(mutex);
        return wake.wait_for(lock, std::chrono::seconds(5), [this] { return closed; });
    }
    std::vector<std::string> Events()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return events;
    }
    std::size_t EventCount()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return events.size();
    }

    std::string data;
    std::vector<std::uint64_t> readsAt;
    std::vector<std::uint32_t> phases;
    std::vector<std::uint32_t> threads;
    std::int32_t openResult = 1;
    std::int32_t failure = 0;
    std::size_t pauseAfterReads = 0;

private:
    void Log(const char* what)
    {
        std::lock_guard<std::mutex> lock(mutex);
        events.emplace_back(what);
        threads.push_back(Thread::GetCurrentThreadId());
    }

    std::uint64_t m_capacity;
    std::uint64_t m_notify;
    std::uint64_t m_offset;
    std::mutex mutex;
    std::condition_variable wake;
    bool closed = false;
    std::vector<std::string> events;
};

class StreamCallbackTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(temp.IsValid());
        root = temp.Path() + "/root";
        SetAssetRoot(root.c_str());
        FsModule::GetInstance().Start();
        ASSERT_TRUE(fsi::AreCommandManagersRunning());
    }
    void TearDown() override
    {
        if (FsModule::GetInstance().IsStarted())
            FsModule::GetInstance().End();
    }

    // OnClose comes just before the transfer drops its command reference; waits (bounded) for that.
    static bool CommandDropped(Recorder& recorder)
    {
        for (int i = 0; i < 500 && recorder.command; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return !recorder.command;
    }

    // Waits (bounded) until the recorder has logged `count` events.
    static bool WaitForEvents(Recorder& recorder, std::size_t count)
    {
        for (int i = 0; i < 500 && recorder.EventCount() < count; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return recorder.EventCount() >= count;
    }

    TempFolder temp;
    std::string root;
};

using Events = std::vector<std::string>;
} // namespace

TEST_F(StreamCallbackTest, ReadInChunksNotifiesAtTheChosenGranularity)
{
    const std::string contents = Pattern(2 * kMiB + kMiB / 2, 1);
    temp.WriteFile("root/release/data/big.bin", contents);
    const struct
    {
        std::uint64_t notifyEvery;
        Events events;
        std::vector<std::uint64_t> readsAt;
    } cases[] = {
        {contents.size(), {"open", "read", "finish", "close"}, {contents.size()}},
        {0, {"open", "read", "read", "read", "finish", "close"}, {kMiB, 2 * kMiB, contents.size()}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.notifyEvery);
        SharedPtr<Recorder> callback(new Recorder(contents.size(), c.notifyEvery));
        std::uint64_t position = 99;
        callback->Open(FilePath("/Assets/pkg/data/big.bin"), fio::kModeRead, kStreamCommandPriority,
                       &position);
        ASSERT_TRUE(callback->WaitClosed());
        EXPECT_EQ(callback->Events(), c.events);
        EXPECT_EQ(callback->readsAt, c.readsAt);
        EXPECT_EQ(callback->openResult, 0);
        EXPECT_EQ(position, contents.size());
        EXPECT_TRUE(callback->data == contents);
        EXPECT_EQ(callback->state.transferred, contents.size());
        EXPECT_TRUE(callback->state.IsFinished());
        EXPECT_EQ(callback->phases, (std::vector<std::uint32_t>{kPhaseOpen, kPhaseClose}));
        // Every notification ran on the manager thread, and the transfer's reference is gone.
        for (std::uint32_t thread : callback->threads)
            EXPECT_NE(thread, Thread::GetCurrentThreadId());
        EXPECT_TRUE(CommandDropped(*callback.Get()));
    }
}

TEST_F(StreamCallbackTest, OffsetsEmptyBuffersAndMemorySources)
{
    const std::string contents = Pattern(1000, 2);
    temp.WriteFile("root/release/data/small.bin", contents);

    // Offset 100 with end 0: the rest of the file.
    SharedPtr<Recorder> offset(new Recorder(1000, 0, 100));
    offset->Open(FilePath("/Assets/pkg/data/small.bin"), fio::kModeRead, kStreamCommandPriority, nullptr);
    ASSERT_TRUE(offset->WaitClosed());
    EXPECT_EQ(offset->state.transferred, 900u);
    EXPECT_EQ(offset->data.substr(0, 900), contents.substr(100));

    // No buffer: finished at once, in the first step.
    SharedPtr<Recorder> empty(new Recorder(0, 0));
    empty->Open(FilePath("/Assets/pkg/data/small.bin"), fio::kModeRead, kStreamCommandPriority, nullptr);
    ASSERT_TRUE(empty->WaitClosed());
    EXPECT_EQ(empty->Events(), (Events{"open", "read", "finish", "close"}));
    EXPECT_TRUE(empty->state.IsFinished());
    EXPECT_EQ(empty->state.transferred, 0u);

    // A buffer smaller than the file: the transfer stops when it is full instead of running past it.
    SharedPtr<Recorder> small(new Recorder(300, 0));
    small->Open(FilePath("/Assets/pkg/data/small.bin"), fio::kModeRead, kStreamCommandPriority, nullptr);
    ASSERT_TRUE(small->WaitClosed());
    EXPECT_EQ(small->state.transferred, 300u);
    EXPECT_EQ(small->data, contents.substr(0, 300));

    // Over memory.
    SharedPtr<Recorder> memory(new Recorder(contents.size(), 0));
    memory->Open(FilePath(), kRead | kModeMemory, kStreamCommandPriority, nullptr, contents.data(),
                 contents.size());
    ASSERT_TRUE(memory->WaitClosed());
    EXPECT_EQ(memory->data, contents);
}

TEST_F(StreamCallbackTest, MissingFileReportsTheOpenResult)
{
    const FilePath path("/Assets/pkg/data/missing.bin");
    FileStream direct;
    const ErrorCode expected = direct.Open(path, nullptr, fio::kModeRead);
    ASSERT_LT(static_cast<std::int32_t>(expected), 0);

    SharedPtr<Recorder> callback(new Recorder(64, 0));
    callback->Open(path, fio::kModeRead, kStreamCommandPriority, nullptr);
    ASSERT_TRUE(callback->WaitClosed());
    EXPECT_EQ(callback->Events(), (Events{"open", "close"}));
    EXPECT_EQ(callback->openResult, static_cast<std::int32_t>(expected));
    EXPECT_EQ(callback->state.result, static_cast<std::int32_t>(expected));
    EXPECT_TRUE(CommandDropped(*callback.Get()));
}

TEST_F(StreamCallbackTest, PausedTransferWaitsUntilResumedAndStopEndsIt)
{
    const std::string contents = Pattern(4 * kMiB, 3);
    temp.WriteFile("root/release/data/paused.bin", contents);
    SharedPtr<Recorder> callback(new Recorder(contents.size(), 0));
    callback->pauseAfterReads = 2;
    callback->Open(FilePath("/Assets/pkg/data/paused.bin"), fio::kModeRead, kStreamCommandPriority, nullptr);

    // open, read (pause) ... nothing more until resumed.
    ASSERT_TRUE(WaitForEvents(*callback, 2));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(callback->Events(), (Events{"open", "read"}));
    SharedPtr<fsi::CallbackCommand> command = callback->command;
    ASSERT_TRUE(command);
    for (int i = 0; i < 500 && !command->HasFlag(fsi::kCommandHeld); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(command->HasFlag(fsi::kCommandHeld));

    fsi::ResumeStreamCommands(callback->stream);
    ASSERT_TRUE(WaitForEvents(*callback, 3));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(callback->Events(), (Events{"open", "read", "read"}));

    // Stop on a paused transfer resumes it, and its next step ends it.
    command = SharedPtr<fsi::CallbackCommand>();
    callback->Stop();
    ASSERT_TRUE(callback->WaitClosed());
    EXPECT_EQ(callback->Events(), (Events{"open", "read", "read", "close"}));
    EXPECT_EQ(callback->state.transferred, 2 * kMiB);
    EXPECT_TRUE(callback->data.compare(0, 2 * kMiB, contents, 0, 2 * kMiB) == 0);
}

TEST_F(StreamCallbackTest, DecodingReadUnscramblesTheWholeBlock)
{
    // Larger than a chunk, so the block arrives in several steps.
    const std::string payload = Pattern(2 * kMiB + 13, 4);
    std::string block(payload.size() + kScrambledBlockHeader, '\0');
    EncodeBlock(payload.data(), payload.size(), 0x1234567u, block.data());
    temp.WriteFile("root/release/data/scrambled.bin", block);

    SharedPtr<Recorder> callback(new Recorder(block.size(), 0));
    callback->Open(FilePath("/Assets/pkg/data/scrambled.bin"), kRead | kModeDecode, kStreamCommandPriority,
                   nullptr);
    ASSERT_TRUE(callback->WaitClosed());
    EXPECT_EQ(callback->readsAt.size(), 3u);
    EXPECT_EQ(callback->state.decodedSize, payload.size());
    EXPECT_TRUE(callback->data.compare(0, payload.size(), payload) == 0);

    // Without the bit the bytes are the file's.
    SharedPtr<Recorder> raw(new Recorder(block.size(), 0));
    raw->Open(FilePath("/Assets/pkg/data/scrambled.bin"), fio::kModeRead, kStreamCommandPriority, nullptr);
    ASSERT_TRUE(raw->WaitClosed());
    EXPECT_TRUE(raw->data == block);
}

namespace
{
// Writes its data from the buffer given before the open.
class Writer : public Recorder
{
public:
    explicit Writer(const std::string& bytes) : Recorder(bytes.size(), 0) { data = bytes; }
    void OnOpen(StreamState* s) override
    {
        Recorder::OnOpen(s);
        s->end = data.size();
        startedAt = s->fileOffset;
    }
    std::uint64_t startedAt = 0;
};
} // namespace

TEST_F(StreamCallbackTest, AppendingWriteStartsAtTheEndOfTheFile)
{
    temp.WriteFile("root/workspace/data/log.txt", "first;");
    const std::string more = Pattern(kMiB + 77, 5);
    SharedPtr<Writer> callback(new Writer(more));
    callback->Open(FilePath("/Assets/pkg/data/log.txt"), fio::kModeWrite | fio::kModeAppend,
                   kStreamCommandPriority, nullptr);
    ASSERT_TRUE(callback->WaitClosed());
    EXPECT_EQ(callback->openResult, 0);
    EXPECT_EQ(callback->startedAt, 6u);
    EXPECT_EQ(callback->Events(), (Events{"open", "write", "write", "finish", "close"}));
    EXPECT_TRUE(temp.ReadFile("root/workspace/data/log.txt") == "first;" + more);
}

TEST_F(StreamCallbackTest, FailedWritesEndTheTransfer)
{
    const std::string bytes = Pattern(3 * kMiB, 9);

    // A write that fails (a full device): the callback hears the negative result, nothing is
    // counted as written, and the transfer closes without finishing.
    std::filesystem::create_directories(root + "/workspace/data");
    std::filesystem::create_symlink("/dev/full", root + "/workspace/data/full.bin");
    SharedPtr<Writer> full(new Writer(bytes));
    full->Open(FilePath("/Assets/pkg/data/full.bin"), fio::kModeWrite, kStreamCommandPriority, nullptr);
    ASSERT_TRUE(full->WaitClosed());
    EXPECT_EQ(full->openResult, 0);
    EXPECT_LT(full->failure, 0);
    EXPECT_EQ(full->state.result, full->failure);
    EXPECT_EQ(full->state.transferred, 0u);
    EXPECT_EQ(full->Events(), (Events{"open", "write", "close"}));

    // A write that moves nothing (memory takes no writes): the transfer is finished there, with
    // the write's non-negative result and no write notification.
    std::string memory(16, '\0');
    SharedPtr<Writer> none(new Writer(bytes));
    none->Open(FilePath(), fio::kModeWrite | kModeMemory, kStreamCommandPriority, nullptr, memory.data(),
               memory.size());
    ASSERT_TRUE(none->WaitClosed());
    EXPECT_EQ(none->failure, 0);
    EXPECT_GE(none->state.result, 0);
    EXPECT_EQ(none->state.transferred, 0u);
    EXPECT_TRUE(none->state.IsFinished());
    EXPECT_EQ(none->Events(), (Events{"open", "finish", "close"}));
}

TEST_F(StreamCallbackTest, StopFromAnotherThreadEndsARunningTransferOnce)
{
    const std::string contents = Pattern(8 * kMiB, 6);
    temp.WriteFile("root/release/data/long.bin", contents);
    SharedPtr<Recorder> callback(new Recorder(contents.size(), 0));
    callback->Open(FilePath("/Assets/pkg/data/long.bin"), fio::kModeRead, kStreamCommandPriority, nullptr);
    ASSERT_TRUE(WaitForEvents(*callback, 2));
    callback->Stop();
    ASSERT_TRUE(callback->WaitClosed());
    EXPECT_TRUE(CommandDropped(*callback.Get()));
    const Events events = callback->Events();
    ASSERT_GE(events.size(), 3u);
    EXPECT_EQ(events.front(), "open");
    EXPECT_EQ(events.back(), "close");
    EXPECT_EQ(std::count(events.begin(), events.end(), "close"), 1);
    // What did arrive is the file's.
    const std::uint64_t got = callback->state.transferred;
    EXPECT_TRUE(callback->data.compare(0, got, contents, 0, got) == 0);
}

namespace
{
// A recorder that counts its live instances, can hold the manager thread inside its open
// notification until the test lets it go, and keeps the result it was closed with.
class GatedRecorder : public Recorder
{
public:
    explicit GatedRecorder(std::uint64_t capacity) : Recorder(capacity, 0) { live.fetch_add(1); }
    ~GatedRecorder() override { live.fetch_sub(1); }

    void OnOpen(StreamState* s) override
    {
        Recorder::OnOpen(s);
        if (gated)
        {
            std::unique_lock<std::mutex> lock(gateMutex);
            gateWake.wait_for(lock, std::chrono::seconds(5), [this] { return gateOpen; });
        }
    }
    void OnClose(StreamState* s) override
    {
        closeResult = s->result;
        Recorder::OnClose(s);
    }
    void OpenGate()
    {
        std::lock_guard<std::mutex> lock(gateMutex);
        gateOpen = true;
        gateWake.notify_all();
    }

    static inline std::atomic<int> live{0};
    bool gated = false;
    std::int32_t closeResult = 0;

private:
    std::mutex gateMutex;
    std::condition_variable gateWake;
    bool gateOpen = false;
};

bool WaitUntil(const std::function<bool()>& done)
{
    for (int i = 0; i < 500 && !done(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return done();
}
} // namespace

TEST_F(StreamCallbackTest, TransfersCancelledAtShutdownCloseAndReleaseTheirCallbacks)
{
    const std::string contents = Pattern(4 * kMiB, 7);
    temp.WriteFile("root/release/data/cancel.bin", contents);
    const FilePath path("/Assets/pkg/data/cancel.bin");
    ASSERT_EQ(GatedRecorder::live.load(), 0);
    {
        // `running` holds the only working manager inside its open; `waiting` queues behind it and
        // never gets a step. Both are still owed work when the threads stop.
        SharedPtr<GatedRecorder> running(new GatedRecorder(contents.size()));
        running->gated = true;
        running->Open(path, kRead, kStreamCommandPriority, nullptr);
        ASSERT_TRUE(WaitForEvents(*running, 1));
        SharedPtr<GatedRecorder> waiting(new GatedRecorder(contents.size()));
        waiting->Open(path, kRead, kStreamCommandPriority, nullptr);
        ASSERT_EQ(GatedRecorder::live.load(), 2);

        std::thread stopper([] { FsModule::GetInstance().End(); });
        // The slot empties under the same lock as the stop request, so once it is empty the manager
        // has been told to stop and ends after the step it is in.
        const bool stopRequested = WaitUntil([] { return fsi::GetCommandManager(0) == nullptr; });
        running->OpenGate();
        stopper.join();
        ASSERT_TRUE(stopRequested);

        for (GatedRecorder* recorder : {running.Get(), waiting.Get()})
        {
            ASSERT_TRUE(recorder->WaitClosed());
            EXPECT_EQ(recorder->closeResult, static_cast<std::int32_t>(kFsCancelled));
            EXPECT_TRUE(recorder->state.IsFinished());
            EXPECT_FALSE(recorder->command);
            EXPECT_EQ(recorder->GetRefCount(), 1); // the test's own reference, nothing else
        }
        EXPECT_EQ(running->Events(), (Events{"open", "read", "close"}));
        EXPECT_EQ(waiting->Events(), (Events{"close"}));
        // What the cut-off transfer did read is the file's.
        EXPECT_EQ(running->state.transferred, kMiB);
        EXPECT_TRUE(running->data.compare(0, kMiB, contents, 0, kMiB) == 0);
    }
    EXPECT_EQ(GatedRecorder::live.load(), 0);
}

TEST_F(StreamCallbackTest, TransferMarkedCancelledBeforeItsTurnIsReleasedByTheManager)
{
    const std::string contents = Pattern(kMiB / 4, 8);
    temp.WriteFile("root/release/data/turn.bin", contents);
    const FilePath path("/Assets/pkg/data/turn.bin");
    ASSERT_EQ(GatedRecorder::live.load(), 0);
    {
        SharedPtr<GatedRecorder> running(new GatedRecorder(contents.size()));
        running->gated = true;
        running->Open(path, kRead, kStreamCommandPriority, nullptr);
        ASSERT_TRUE(WaitForEvents(*running, 1));
        SharedPtr<GatedRecorder> cancelled(new GatedRecorder(contents.size()));
        cancelled->Open(path, kRead, kStreamCommandPriority, nullptr);
        SharedPtr<fsi::CallbackCommand> command = cancelled->command;
        ASSERT_TRUE(command);
        command->SetFlag(fsi::kCommandCancelled);
        command = SharedPtr<fsi::CallbackCommand>();
        running->OpenGate();

        ASSERT_TRUE(running->WaitClosed());
        ASSERT_TRUE(cancelled->WaitClosed());
        EXPECT_EQ(running->closeResult, 0);
        EXPECT_TRUE(running->data == contents);
        EXPECT_EQ(cancelled->Events(), (Events{"close"}));
        EXPECT_EQ(cancelled->closeResult, static_cast<std::int32_t>(kFsCancelled));
        EXPECT_TRUE(CommandDropped(*running.Get()));
        EXPECT_TRUE(CommandDropped(*cancelled.Get()));
        // The manager lets go of a command just after it notifies; the count settles then.
        EXPECT_TRUE(WaitUntil([&] { return cancelled->GetRefCount() == 1 && running->GetRefCount() == 1; }));
    }
    EXPECT_EQ(GatedRecorder::live.load(), 0);
}
