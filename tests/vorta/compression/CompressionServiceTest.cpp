#include "platform/Thread.h"
#include "vorta/compression/Compression.h"
#include "vorta/compression/impl/Server.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vorta::compression
{
namespace
{
constexpr std::uint32_t kWaitMs = 10000;

std::vector<std::uint8_t> MakeBytes(std::size_t size, bool compressible, std::uint32_t seed = 1)
{
    std::vector<std::uint8_t> bytes(size);
    std::uint32_t state = seed;
    for (std::size_t i = 0; i < size; ++i)
    {
        state = state * 1664525u + 1013904223u;
        bytes[i] = compressible ? static_cast<std::uint8_t>("strikevale "[(state >> 24) % 11])
                                : static_cast<std::uint8_t>(state >> 24);
    }
    return bytes;
}

std::vector<std::uint8_t> ZlibCompress(const std::vector<std::uint8_t>& bytes)
{
    uLongf size = compressBound(static_cast<uLong>(bytes.size()));
    std::vector<std::uint8_t> out(size);
    EXPECT_EQ(compress2(out.data(), &size, bytes.data(), static_cast<uLong>(bytes.size()), 6), Z_OK);
    out.resize(size);
    return out;
}

class CompressionServiceTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_EQ(StartLibrary(StartSettings()), result::kOk); }
    void TearDown() override
    {
        while (impl::GetStartCount() > 0)
            EndLibrary();
        EXPECT_EQ(impl::GetLiveStreamObjects(), 0);
    }

    // Runs a request to its end and takes its result and output.
    static Result Finish(CompressionHandle* handle, std::vector<std::uint8_t>* output = nullptr)
    {
        EXPECT_NE(handle, nullptr);
        if (handle == nullptr)
            return result::kInvalidState;
        EXPECT_TRUE(handle->Wait(kWaitMs));
        const Result outcome = handle->GetResult();
        if (output != nullptr && outcome == result::kOk)
            output->assign(handle->GetOutputData(), handle->GetOutputData() + handle->GetOutputBytes());
        handle->Release();
        return outcome;
    }
};

TEST(CompressionStartSettings, DefaultsAreNormalPriorityWithNoNamesOrCallbacks)
{
    const StartSettings settings;
    for (const thread::StartParameters* p : {&settings.jobServer, &settings.callbackServer})
    {
        EXPECT_TRUE(p->name.empty());
        EXPECT_EQ(p->affinityMask, 0u);
        EXPECT_EQ(p->priority, 3);
        EXPECT_EQ(p->stackSize, 0u);
        EXPECT_EQ(p->callback, nullptr);
    }
}

TEST(CompressionLibrary, CountedStartAndEndBuildAndStopTheServers)
{
    EXPECT_EQ(EndLibrary(), result::kNotStarted);
    EXPECT_EQ(impl::GetJobServer().Get(), nullptr);

    ASSERT_EQ(StartLibrary(StartSettings()), result::kOk);
    EXPECT_EQ(StartLibrary(StartSettings()), result::kAlreadyStarted);
    RefPtr<impl::Server> jobs = impl::GetJobServer();
    RefPtr<impl::Server> callbacks = impl::GetCallbackServer();
    ASSERT_NE(jobs.Get(), nullptr);
    ASSERT_NE(callbacks.Get(), nullptr);
    char name[16] = {};
    ASSERT_TRUE(jobs->GetPlatformThread()->GetName(name, sizeof(name)));
    EXPECT_EQ(std::string(name), std::string(kJobServerName).substr(0, 15));

    EXPECT_EQ(EndLibrary(), result::kOk);
    EXPECT_FALSE(jobs->IsStopRequested());
    EXPECT_EQ(impl::GetJobServer().Get(), jobs.Get());

    EXPECT_EQ(EndLibrary(), result::kOk);
    EXPECT_TRUE(jobs->IsStopRequested());
    EXPECT_TRUE(callbacks->IsStopRequested());
    EXPECT_FALSE(jobs->IsStarted()); // joined
    EXPECT_FALSE(callbacks->IsStarted());
    EXPECT_EQ(impl::GetJobServer().Get(), nullptr);
    EXPECT_EQ(EndLibrary(), result::kNotStarted);

    // A later first start builds new servers.
    ASSERT_EQ(StartLibrary(StartSettings()), result::kOk);
    EXPECT_NE(impl::GetJobServer().Get(), jobs.Get());
    EXPECT_EQ(EndLibrary(), result::kOk);
}

class CountingThreadCallback : public thread::Callback
{
public:
    CountingThreadCallback(std::atomic<int>* starts, std::atomic<int>* ends) : m_starts(starts), m_ends(ends)
    {
    }
    void OnStart(std::uint32_t) override { ++*m_starts; }
    void OnEnd(std::uint32_t) override { ++*m_ends; }

private:
    std::atomic<int>* m_starts;
    std::atomic<int>* m_ends;
};

TEST(CompressionLibrary, ThreadCallbacksOfTheSettingsReachBothServers)
{
    std::atomic<int> starts{0};
    std::atomic<int> ends{0};
    StartSettings settings;
    settings.jobServer.priority = thread::kPriorityBelowNormal;
    settings.jobServer.callback = new CountingThreadCallback(&starts, &ends);
    settings.callbackServer.callback = new CountingThreadCallback(&starts, &ends);
    ASSERT_EQ(StartLibrary(settings), result::kOk);
    // The start-up lowers only the job server's priority.
    EXPECT_EQ(impl::GetJobServer()->GetPlatformThread()->Priority(),
              thread::MapPriority(thread::kPriorityBelowNormal));
    EXPECT_EQ(impl::GetCallbackServer()->GetPlatformThread()->Priority(),
              thread::MapPriority(thread::kPriorityNormal));
    ASSERT_EQ(EndLibrary(), result::kOk);
    EXPECT_EQ(starts.load(), 2);
    EXPECT_EQ(ends.load(), 2);
}

TEST(CompressionLibrary, HandlesAreRefusedWhileTheServiceDoesNotRun)
{
    const auto bytes = MakeBytes(1000, true);
    std::vector<std::uint8_t> out(1000);
    EXPECT_EQ(CreateStaticDeflate(bytes.data(), 1000, nullptr, 0, nullptr, nullptr), nullptr);
    EXPECT_EQ(CreateStaticDeflate(bytes.data(), 1000, out.data(), 1000, nullptr, nullptr), nullptr);
    EXPECT_EQ(CreateStaticData(bytes.data(), 1000, out.data(), 1000, nullptr, nullptr), nullptr);
    EXPECT_EQ(CreateStaticData(bytes.data(), 1000, nullptr, 0, nullptr, nullptr), nullptr);
    EXPECT_EQ(impl::GetLiveStreamObjects(), 0);
    EXPECT_EQ(QueueRequest(nullptr), result::kCompressionNullHandle);
    ReleaseRequests(nullptr, nullptr); // nothing to do
}

TEST_F(CompressionServiceTest, RoundTripsThroughTheService)
{
    struct Case
    {
        const char* what;
        std::size_t size;
        bool compressible;
    };
    const Case cases[] = {
        {"empty", 0, true},          {"one byte", 1, true},
        {"text", 5000, true},        {"several steps", 3 * 256 * 1024 + 17, true},
        {"noise", 64 * 1024, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const auto bytes = MakeBytes(c.size, c.compressible);
        const std::uint32_t room = static_cast<std::uint32_t>(compressBound(static_cast<uLong>(c.size)));
        std::vector<std::uint8_t> packed;
        ASSERT_EQ(Finish(CreateStaticDeflate(bytes.data(), static_cast<std::uint32_t>(c.size), nullptr, room,
                                             nullptr, nullptr),
                         &packed),
                  result::kOk);

        // Our stream is an ordinary zlib stream.
        std::vector<std::uint8_t> check(c.size + 1);
        uLongf checkSize = static_cast<uLongf>(check.size());
        ASSERT_EQ(uncompress(check.data(), &checkSize, packed.data(), static_cast<uLong>(packed.size())),
                  Z_OK);
        EXPECT_EQ(checkSize, c.size);

        // Into a caller's block of exactly the right size, and into a block that grows.
        std::vector<std::uint8_t> exact(c.size);
        CompressionHandle* handle =
            CreateStaticData(packed.data(), static_cast<std::uint32_t>(packed.size()), exact.data(),
                             static_cast<std::uint32_t>(c.size), nullptr, nullptr);
        if (c.size == 0)
        {
            // Output size 0 asks for a growing block, which the empty stream leaves empty.
            std::vector<std::uint8_t> grown;
            ASSERT_EQ(Finish(handle, &grown), result::kOk);
            EXPECT_TRUE(grown.empty());
            continue;
        }
        ASSERT_NE(handle, nullptr);
        ASSERT_TRUE(handle->Wait(kWaitMs));
        EXPECT_EQ(handle->GetResult(), result::kOk);
        EXPECT_EQ(handle->GetInputBytes(), packed.size());
        EXPECT_EQ(handle->GetOutputBytes(), c.size);
        EXPECT_EQ(handle->GetOutputData(), exact.data());
        EXPECT_FALSE(handle->IsBusy());
        handle->Release();
        EXPECT_EQ(exact, bytes);

        std::vector<std::uint8_t> grown;
        ASSERT_EQ(Finish(CreateStaticData(packed.data(), static_cast<std::uint32_t>(packed.size()), nullptr,
                                          0, nullptr, nullptr),
                         &grown),
                  result::kOk);
        ASSERT_EQ(grown.size(), bytes.size()) << packed.size();
        for (std::size_t i = 0; i < grown.size(); ++i)
            ASSERT_EQ(grown[i], bytes[i]) << "at " << i;
    }
}

TEST_F(CompressionServiceTest, OutputSizeZeroMeansTheSourceSizeAndANullAddressAllocates)
{
    const auto bytes = MakeBytes(4000, true);
    CompressionHandle* handle = CreateStaticDeflate(bytes.data(), 4000, nullptr, 0, nullptr, nullptr);
    ASSERT_NE(handle, nullptr);
    auto* output = dynamic_cast<StaticCompressionBuffer*>(handle->GetOutput());
    ASSERT_NE(output, nullptr);
    EXPECT_EQ(output->GetCapacity(), 4000u);
    EXPECT_TRUE(output->OwnsBlock());
    std::vector<std::uint8_t> packed;
    ASSERT_EQ(Finish(handle, &packed), result::kOk);
    EXPECT_LT(packed.size(), 4000u);

    // Inflating with output size 0 makes no static output block.
    handle = CreateStaticData(packed.data(), static_cast<std::uint32_t>(packed.size()), nullptr, 0, nullptr,
                              nullptr);
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(dynamic_cast<StaticCompressionBuffer*>(handle->GetOutput()), nullptr);
    std::vector<std::uint8_t> unpacked;
    ASSERT_EQ(Finish(handle, &unpacked), result::kOk);
    EXPECT_EQ(unpacked, bytes);
}

TEST_F(CompressionServiceTest, BadInputIsReportedAndNeverReadPast)
{
    const auto bytes = MakeBytes(20000, true);
    const auto packed = ZlibCompress(bytes);
    ASSERT_GT(packed.size(), 64u);

    auto corrupt = packed;
    corrupt[corrupt.size() / 2] ^= 0x55;
    corrupt[corrupt.size() / 2 + 1] ^= 0xAA;
    auto badChecksum = packed;
    badChecksum.back() ^= 0x01;
    const std::vector<std::uint8_t> notZlib = {'n', 'o', 't', ' ', 'z', 'l', 'i', 'b'};

    struct Case
    {
        const char* what;
        std::vector<std::uint8_t> input;
        std::uint32_t outputSize;
        Result expected;
    };
    const Case cases[] = {
        {"half the stream", std::vector<std::uint8_t>(packed.begin(), packed.begin() + packed.size() / 2), 0,
         kResultTruncatedData},
        {"all but the checksum", std::vector<std::uint8_t>(packed.begin(), packed.end() - 4), 0,
         kResultTruncatedData},
        {"header only", std::vector<std::uint8_t>(packed.begin(), packed.begin() + 2), 0,
         kResultTruncatedData},
        {"no bytes", {}, 0, kResultTruncatedData},
        {"flipped bytes", corrupt, 0, kResultCorruptData},
        {"wrong checksum", badChecksum, 0, kResultCorruptData},
        {"not a stream", notZlib, 0, kResultCorruptData},
        {"output block too small", packed, 1000, result::kBufferTooSmall},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each input sits in a block of exactly its size, so a read past it shows under ASan.
        std::unique_ptr<std::uint8_t[]> exact(new std::uint8_t[c.input.size() + (c.input.empty() ? 1 : 0)]);
        std::copy(c.input.begin(), c.input.end(), exact.get());
        std::vector<std::uint8_t> out(c.outputSize);
        CompressionHandle* handle =
            CreateStaticData(exact.get(), static_cast<std::uint32_t>(c.input.size()),
                             c.outputSize != 0 ? out.data() : nullptr, c.outputSize, nullptr, nullptr);
        ASSERT_NE(handle, nullptr);
        ASSERT_TRUE(handle->Wait(kWaitMs));
        EXPECT_EQ(handle->GetResult(), c.expected);
        EXPECT_LE(handle->GetInputBytes(), c.input.size());
        EXPECT_LE(handle->GetOutputBytes(), std::max<std::size_t>(c.outputSize, bytes.size()));
        handle->Release();
    }

    // Noise does not fit a block of its own size.
    const auto noise = MakeBytes(10000, false);
    EXPECT_EQ(Finish(CreateStaticDeflate(noise.data(), 10000, nullptr, 0, nullptr, nullptr)),
              result::kBufferTooSmall);
}

class RecordingCallback : public InflateCallback
{
public:
    void OnComplete(CompressionHandle& handle) override
    {
        sawDoneBeforeCallback = handle.IsDone();
        result = handle.GetResult();
        outputBytes = handle.GetOutputBytes();
        calls.fetch_add(1);
    }
    std::atomic<int> calls{0};
    bool sawDoneBeforeCallback = true;
    Result result = kResultPending;
    std::uint32_t outputBytes = 0;
};

TEST_F(CompressionServiceTest, CompletionCallbackRunsWithTheFinalResultBeforeTheHandleIsDone)
{
    const auto bytes = MakeBytes(3000, true);
    const auto packed = ZlibCompress(bytes);
    RefPtr<RecordingCallback> callback(new RecordingCallback());
    CompressionHandle* handle = CreateStaticData(packed.data(), static_cast<std::uint32_t>(packed.size()),
                                                 nullptr, 0, nullptr, callback.Get());
    ASSERT_EQ(Finish(handle), result::kOk);
    EXPECT_EQ(callback->calls.load(), 1);
    EXPECT_FALSE(callback->sawDoneBeforeCallback);
    EXPECT_EQ(callback->result, result::kOk);
    EXPECT_EQ(callback->outputBytes, 3000u);
}

// A heap whose first allocation holds the job server until the test lets it go.
class GateHeap : public CompressionHeap
{
public:
    void* Allocate(std::size_t size) override
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_entered = true;
        m_changed.notify_all();
        m_changed.wait(lock, [this] { return m_open; });
        return std::malloc(size);
    }
    void Free(void* block) override { std::free(block); }

    void WaitEntered()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        ASSERT_TRUE(m_changed.wait_for(lock, std::chrono::seconds(10), [this] { return m_entered; }));
    }
    void Open()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_open = true;
        m_changed.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_entered = false;
    bool m_open = false;
};

TEST_F(CompressionServiceTest, CancelAndEndFinishPendingRequestsAsCancelled)
{
    const auto bytes = MakeBytes(2000, true);
    RefPtr<GateHeap> gate(new GateHeap());
    CompressionHandle* blocker = CreateStaticDeflate(bytes.data(), 2000, nullptr, 0, gate.Get(), nullptr);
    ASSERT_NE(blocker, nullptr);
    gate->WaitEntered();

    // Queued behind the blocked request.
    CompressionHandle* cancelled = CreateStaticDeflate(bytes.data(), 2000, nullptr, 0, nullptr, nullptr);
    RefPtr<RecordingCallback> callback(new RecordingCallback());
    CompressionHandle* pending[3] = {};
    for (CompressionHandle*& handle : pending)
        handle = CreateStaticData(bytes.data(), 2000, nullptr, 0, nullptr, callback.Get());
    ASSERT_NE(cancelled, nullptr);
    cancelled->Cancel();
    EXPECT_TRUE(pending[0]->IsBusy());
    EXPECT_FALSE(pending[0]->IsDone());

    // Waiters on other threads are woken by the end.
    std::atomic<int> woken{0};
    std::vector<std::thread> waiters;
    for (CompressionHandle* handle : pending)
        waiters.emplace_back(
            [handle, &woken]
            {
                if (handle->Wait(kWaitMs))
                    ++woken;
            });

    RefPtr<impl::Server> jobs = impl::GetJobServer();
    // The fixture's start is the only one: this end is the last and stops the servers.
    std::thread ender([] { EXPECT_EQ(EndLibrary(), result::kOk); });
    while (!jobs->IsStopRequested())
        std::this_thread::yield();
    gate->Open();
    ender.join();
    for (std::thread& waiter : waiters)
        waiter.join();

    EXPECT_EQ(woken.load(), 3);
    EXPECT_TRUE(blocker->IsDone());
    blocker->Release();
    EXPECT_EQ(Finish(cancelled), result::kCompressionCancelled);
    for (CompressionHandle* handle : pending)
    {
        EXPECT_EQ(handle->GetOutputBytes(), 0u);
        EXPECT_EQ(Finish(handle), result::kCompressionCancelled);
    }
    EXPECT_EQ(callback->calls.load(), 0);
}

TEST_F(CompressionServiceTest, RequestsFromManyThreadsAllComplete)
{
    constexpr int kThreads = 4;
    constexpr int kRequests = 25;
    std::atomic<int> good{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back(
            [t, &good]
            {
                for (int r = 0; r < kRequests; ++r)
                {
                    const auto bytes = MakeBytes(500 + 37 * r, true, static_cast<std::uint32_t>(t * 100 + r));
                    CompressionHandle* packing = CreateStaticDeflate(
                        bytes.data(), static_cast<std::uint32_t>(bytes.size()), nullptr, 0, nullptr, nullptr);
                    if (packing == nullptr || !packing->Wait(kWaitMs) || packing->GetResult() != result::kOk)
                        return;
                    CompressionHandle* unpacking = CreateStaticData(
                        packing->GetOutputData(), packing->GetOutputBytes(), nullptr, 0, nullptr, nullptr);
                    if (unpacking != nullptr && unpacking->Wait(kWaitMs) &&
                        unpacking->GetResult() == result::kOk &&
                        std::equal(bytes.begin(), bytes.end(), unpacking->GetOutputData()) &&
                        unpacking->GetOutputBytes() == bytes.size())
                        ++good;
                    if (unpacking != nullptr)
                        unpacking->Release();
                    packing->Release();
                }
            });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(good.load(), kThreads * kRequests);
}
} // namespace
} // namespace vorta::compression
