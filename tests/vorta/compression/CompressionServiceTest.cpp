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

void PutWord(std::vector<std::uint8_t>& out, std::uint32_t word)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(word >> shift));
}

std::uint32_t WordAt(const std::vector<std::uint8_t>& bytes, std::size_t offset)
{
    return (std::uint32_t(bytes[offset]) << 24) | (std::uint32_t(bytes[offset + 1]) << 16) |
           (std::uint32_t(bytes[offset + 2]) << 8) | std::uint32_t(bytes[offset + 3]);
}

struct BlockHeader
{
    std::uint32_t offset, raw, stored, next;
};

// Walks a container's chain the way a reader must, checking every link; the headers in order.
std::vector<BlockHeader> ParseContainer(const std::vector<std::uint8_t>& packed)
{
    std::vector<BlockHeader> blocks;
    EXPECT_GE(packed.size(), 28u);
    if (packed.size() < 28)
        return blocks;
    EXPECT_EQ(WordAt(packed, 0), kContainerMagic);
    EXPECT_EQ(WordAt(packed, 4), 0u);
    std::uint64_t raw = 0;
    std::uint64_t stored = 0;
    std::uint32_t at = 16;
    for (;;)
    {
        if (at + 12 > packed.size())
        {
            ADD_FAILURE() << "block header past the end at " << at;
            return blocks;
        }
        const BlockHeader block{at, WordAt(packed, at), WordAt(packed, at + 4), WordAt(packed, at + 8)};
        blocks.push_back(block);
        EXPECT_LE(block.stored, block.raw);
        raw += block.raw;
        stored += block.stored;
        if (block.next == 0)
        {
            EXPECT_EQ(at + 12 + block.stored, packed.size()) << "blocks are back to back";
            break;
        }
        EXPECT_EQ(block.next, at + 12 + block.stored);
        at = block.next;
    }
    EXPECT_EQ(WordAt(packed, 8), raw);
    EXPECT_EQ(WordAt(packed, 12), stored);
    return blocks;
}

// A container built by hand: each block compressed by zlib or kept raw, with optional gaps.
struct HandBlock
{
    std::vector<std::uint8_t> raw;
    bool compress = true;
    std::uint32_t gapAfter = 0; // bytes skipped before the next block header
};

std::vector<std::uint8_t> BuildContainer(const std::vector<HandBlock>& blocks)
{
    std::vector<std::uint8_t> body;
    std::uint32_t totalRaw = 0;
    std::uint32_t totalStored = 0;
    std::uint32_t at = 16;
    for (std::size_t i = 0; i < blocks.size(); ++i)
    {
        const HandBlock& block = blocks[i];
        const std::vector<std::uint8_t> data = block.compress ? ZlibCompress(block.raw) : block.raw;
        const bool last = i + 1 == blocks.size();
        const std::uint32_t next =
            last ? 0 : at + 12 + static_cast<std::uint32_t>(data.size()) + block.gapAfter;
        PutWord(body, static_cast<std::uint32_t>(block.raw.size()));
        PutWord(body, static_cast<std::uint32_t>(data.size()));
        PutWord(body, next);
        body.insert(body.end(), data.begin(), data.end());
        body.insert(body.end(), block.gapAfter, 0xEE);
        totalRaw += static_cast<std::uint32_t>(block.raw.size());
        totalStored += static_cast<std::uint32_t>(data.size());
        at = next;
    }
    std::vector<std::uint8_t> container;
    PutWord(container, kContainerMagic);
    PutWord(container, 0);
    PutWord(container, totalRaw);
    PutWord(container, totalStored);
    container.insert(container.end(), body.begin(), body.end());
    return container;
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

    // The service's container for `bytes`.
    static std::vector<std::uint8_t> Pack(const std::vector<std::uint8_t>& bytes)
    {
        const std::uint32_t room = static_cast<std::uint32_t>(bytes.size() + bytes.size() / 1000 + 1024);
        std::vector<std::uint8_t> packed;
        EXPECT_EQ(Finish(CreateStaticDeflate(bytes.data(), static_cast<std::uint32_t>(bytes.size()), nullptr,
                                             room, nullptr, nullptr),
                         &packed),
                  result::kOk);
        return packed;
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
    EXPECT_EQ(impl::PostCallback(nullptr), result::kCompressionNullHandle);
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
        const std::vector<std::uint8_t> packed = Pack(bytes);

        // The container: one block per 256 KiB of input, each a zlib stream or the raw bytes.
        const std::vector<BlockHeader> blocks = ParseContainer(packed);
        ASSERT_EQ(blocks.size(), std::max<std::size_t>(1, (c.size + kChunkSize - 1) / kChunkSize));
        std::size_t from = 0;
        for (const BlockHeader& block : blocks)
        {
            if (block.raw == 0)
                continue;
            std::vector<std::uint8_t> check(block.raw);
            if (block.stored == block.raw)
            {
                EXPECT_TRUE(std::equal(packed.begin() + block.offset + 12,
                                       packed.begin() + block.offset + 12 + block.stored,
                                       bytes.begin() + from));
            }
            else
            {
                uLongf checkSize = block.raw;
                ASSERT_EQ(
                    uncompress(check.data(), &checkSize, packed.data() + block.offset + 12, block.stored),
                    Z_OK);
                EXPECT_EQ(checkSize, block.raw);
                EXPECT_TRUE(std::equal(check.begin(), check.end(), bytes.begin() + from));
            }
            from += block.raw;
        }
        EXPECT_EQ(from, c.size);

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

    // Inflating with output size 0: the request makes an owned block of exactly the raw size.
    handle = CreateStaticData(packed.data(), static_cast<std::uint32_t>(packed.size()), nullptr, 0, nullptr,
                              nullptr);
    ASSERT_NE(handle, nullptr);
    ASSERT_TRUE(handle->Wait(kWaitMs));
    output = dynamic_cast<StaticCompressionBuffer*>(handle->GetOutput());
    ASSERT_NE(output, nullptr);
    EXPECT_TRUE(output->OwnsBlock());
    EXPECT_EQ(output->GetCapacity(), 4000u);
    std::vector<std::uint8_t> unpacked;
    ASSERT_EQ(Finish(handle, &unpacked), result::kOk);
    EXPECT_EQ(unpacked, bytes);
}

TEST_F(CompressionServiceTest, EmptyInputIsTheHeaderAndOneZeroBlock)
{
    const std::uint8_t none = 0;
    std::vector<std::uint8_t> packed;
    ASSERT_EQ(Finish(CreateStaticDeflate(&none, 0, nullptr, 64, nullptr, nullptr), &packed), result::kOk);
    const std::vector<std::uint8_t> expected = {0x20, 0x11, 0x09, 0x12, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                                0,    0,    0,    0,    0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(packed, expected);

    CompressionHandle* handle = CreateStaticData(packed.data(), 28, nullptr, 0, nullptr, nullptr);
    ASSERT_NE(handle, nullptr);
    ASSERT_TRUE(handle->Wait(kWaitMs));
    EXPECT_EQ(handle->GetResult(), result::kOk);
    EXPECT_EQ(handle->GetOutputSize(), 0u);
    EXPECT_EQ(handle->GetOutputData(), nullptr);
    handle->Release();
}

TEST_F(CompressionServiceTest, BlocksThatDoNotShrinkAreStoredRaw)
{
    // Noise, then text, then noise again: three blocks, the first and last kept raw.
    std::vector<std::uint8_t> bytes = MakeBytes(kChunkSize, false, 3);
    const auto text = MakeBytes(kChunkSize, true, 4);
    const auto tail = MakeBytes(1000, false, 5);
    bytes.insert(bytes.end(), text.begin(), text.end());
    bytes.insert(bytes.end(), tail.begin(), tail.end());
    const auto packed = Pack(bytes);
    const auto blocks = ParseContainer(packed);
    ASSERT_EQ(blocks.size(), 3u);
    EXPECT_EQ(blocks[0].stored, blocks[0].raw);
    EXPECT_LT(blocks[1].stored, blocks[1].raw / 2);
    EXPECT_EQ(blocks[2].stored, 1000u);
    EXPECT_EQ(blocks[2].next, 0u);

    std::vector<std::uint8_t> unpacked;
    ASSERT_EQ(Finish(CreateStaticData(packed.data(), static_cast<std::uint32_t>(packed.size()), nullptr, 0,
                                      nullptr, nullptr),
                     &unpacked),
              result::kOk);
    EXPECT_TRUE(unpacked == bytes);
}

TEST_F(CompressionServiceTest, HandBuiltContainersWithGapsAndMixedBlocksInflate)
{
    const auto a = MakeBytes(3000, true, 7);
    const auto b = MakeBytes(500, false, 8);
    const auto c = MakeBytes(70000, true, 9);
    const auto packed = BuildContainer({{a, true, 5}, {b, false, 0}, {c, true, 300000}});
    std::vector<std::uint8_t> expected = a;
    expected.insert(expected.end(), b.begin(), b.end());
    expected.insert(expected.end(), c.begin(), c.end());
    // The last block's gap is trailing data, which a reader never looks at.
    std::vector<std::uint8_t> unpacked;
    ASSERT_EQ(Finish(CreateStaticData(packed.data(), static_cast<std::uint32_t>(packed.size()), nullptr, 0,
                                      nullptr, nullptr),
                     &unpacked),
              result::kOk);
    EXPECT_TRUE(unpacked == expected);
}

TEST_F(CompressionServiceTest, BadContainersFailAndAreNeverReadPast)
{
    const auto text = MakeBytes(20000, true, 11);
    const auto noise = MakeBytes(300, false, 12);
    const auto good = BuildContainer({{text, true, 0}, {noise, false, 0}});
    const std::size_t firstData = 28;
    const std::uint32_t firstStored = WordAt(good, 20);
    const std::size_t second = firstData + firstStored;

    auto patched = [&](std::size_t offset, std::uint32_t word)
    {
        auto bytes = good;
        for (int i = 0; i < 4; ++i)
            bytes[offset + i] = static_cast<std::uint8_t>(word >> (24 - 8 * i));
        return bytes;
    };
    auto flipped = [&](std::size_t offset)
    {
        auto bytes = good;
        bytes[offset] ^= 0x5A;
        return bytes;
    };
    // A zlib stream followed by bytes it does not use, inside the block's stored size.
    auto withTrailing = [&]
    {
        auto z = ZlibCompress(text);
        z.push_back(0);
        std::vector<std::uint8_t> bytes;
        PutWord(bytes, kContainerMagic);
        PutWord(bytes, 0);
        PutWord(bytes, 20000);
        PutWord(bytes, static_cast<std::uint32_t>(z.size()));
        PutWord(bytes, 20000);
        PutWord(bytes, static_cast<std::uint32_t>(z.size()));
        PutWord(bytes, 0);
        bytes.insert(bytes.end(), z.begin(), z.end());
        return bytes;
    };

    struct Case
    {
        const char* what;
        std::vector<std::uint8_t> input;
    };
    std::vector<Case> cases = {
        {"wrong magic", patched(0, 0x20110913)},
        {"reserved word set", patched(4, 1)},
        {"stored total above raw total", patched(12, 20301)},
        {"raw total beyond any zlib ratio", patched(8, 0x7fffffff)},
        {"raw total above the blocks", patched(8, 20301)},
        {"stored total above the blocks", patched(12, WordAt(good, 12) + 1)},
        {"block stored above raw", patched(20, 20001)},
        {"block raw above its stream", patched(16, 20001)},
        {"block stored past its next block", patched(20, 19999)},
        {"next points back into the block", patched(24, static_cast<std::uint32_t>(second - 1))},
        {"next points back to the header", patched(24, 16)},
        {"next beyond the input", patched(24, static_cast<std::uint32_t>(good.size() + 4))},
        {"zero raw with stored bytes", patched(second, 0)},
        {"flipped byte in the zlib stream", flipped(firstData + firstStored / 2)},
        {"wrong checksum", flipped(second - 1)},
        {"stream ends before its stored size", withTrailing()},
        {"not a container", {'n', 'o', 't', ' ', 'o', 'u', 'r', 's'}},
        // Totals within the zlib ratio that the input cannot hold: refused before any output block
        // of the claimed size (here 2.9 GB) is made.
        {"stored total beyond the input",
         {0x20, 0x11, 0x09, 0x12, 0, 0, 0, 0, 0xB0, 0, 0, 0, 0, 0x2C, 0xA4, 0x60, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    // Every prefix of the container is short input.
    for (std::size_t cut :
         {std::size_t(0), std::size_t(1), std::size_t(15), std::size_t(16), std::size_t(27), std::size_t(28),
          firstData + firstStored / 2, second - 1, second, second + 11, good.size() - 1})
        cases.push_back({"cut", std::vector<std::uint8_t>(good.begin(), good.begin() + cut)});

    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.what << " (" << c.input.size() << " bytes)");
        // Each input sits in a block of exactly its size, so a read past it shows under ASan.
        std::unique_ptr<std::uint8_t[]> exact(new std::uint8_t[std::max<std::size_t>(c.input.size(), 1)]);
        std::copy(c.input.begin(), c.input.end(), exact.get());
        for (bool ownOutput : {false, true})
        {
            std::unique_ptr<std::uint8_t[]> out(new std::uint8_t[20300]);
            CompressionHandle* handle = CreateStaticData(
                c.input.empty() ? nullptr : exact.get(), static_cast<std::uint32_t>(c.input.size()),
                ownOutput ? nullptr : out.get(), ownOutput ? 0 : 20300, nullptr, nullptr);
            ASSERT_NE(handle, nullptr);
            ASSERT_TRUE(handle->Wait(kWaitMs));
            EXPECT_EQ(handle->GetResult(), kResultFailure);
            EXPECT_EQ(handle->GetOutputSize(), 0u);
            EXPECT_LE(handle->GetInputBytes(), c.input.size());
            handle->Release();
        }
    }

    // The good container still inflates, and only into a block big enough for it.
    std::vector<std::uint8_t> unpacked;
    ASSERT_EQ(Finish(CreateStaticData(good.data(), static_cast<std::uint32_t>(good.size()), nullptr, 0,
                                      nullptr, nullptr),
                     &unpacked),
              result::kOk);
    EXPECT_EQ(unpacked.size(), 20300u);
    std::vector<std::uint8_t> small(20299);
    EXPECT_EQ(Finish(CreateStaticData(good.data(), static_cast<std::uint32_t>(good.size()), small.data(),
                                      20299, nullptr, nullptr)),
              kResultBufferFull);
    std::vector<std::uint8_t> tiny(1000);
    EXPECT_EQ(Finish(CreateStaticData(good.data(), static_cast<std::uint32_t>(good.size()), tiny.data(), 1000,
                                      nullptr, nullptr)),
              kResultBufferFull);

    // A deflate output block smaller than the container: noise does not fit a block of its own size.
    const auto moreNoise = MakeBytes(10000, false);
    EXPECT_EQ(Finish(CreateStaticDeflate(moreNoise.data(), 10000, nullptr, 0, nullptr, nullptr)),
              kResultBufferFull);
    EXPECT_EQ(Finish(CreateStaticDeflate(moreNoise.data(), 10000, nullptr, 20, nullptr, nullptr)),
              kResultBufferFull);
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
    const auto packed = Pack(bytes);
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
TEST_F(CompressionServiceTest, FullChunksGiveOneBlockEachAndTheLastEndsTheChain)
{
    const auto bytes = MakeBytes(3 * std::size_t(kChunkSize), true, 21);
    const auto packed = Pack(bytes);
    const auto blocks = ParseContainer(packed);
    ASSERT_EQ(blocks.size(), 3u);
    for (std::size_t i = 0; i < blocks.size(); ++i)
    {
        EXPECT_EQ(blocks[i].raw, kChunkSize);
        EXPECT_EQ(blocks[i].next == 0, i + 1 == blocks.size());
    }
}

// A source that hands out its bytes a few at a time and now and then says "not now", and a
// buffer that grants small pieces and does the same: the reader must gather, and the job thread
// retry, without changing the result.
class TricklingData : public CompressionData
{
public:
    TricklingData(std::vector<std::uint8_t> bytes, std::uint32_t piece)
        : m_bytes(std::move(bytes)), m_piece(piece)
    {
    }
    Result Read(std::uint32_t max, const std::uint8_t** address, std::uint32_t* length) override
    {
        if (++m_calls % 16 == 0)
        {
            *address = nullptr;
            *length = 1500; // microseconds: the job thread sleeps up to 1 ms
            return kResultWouldBlock;
        }
        const std::uint32_t count =
            std::min({max, m_piece, static_cast<std::uint32_t>(m_bytes.size()) - m_position});
        // Each region is copied into a block of exactly its size, so reading past it shows.
        m_region.reset(new std::uint8_t[std::max<std::uint32_t>(count, 1)]);
        std::copy(m_bytes.begin() + m_position, m_bytes.begin() + m_position + count, m_region.get());
        m_position += count;
        *address = m_region.get();
        *length = count;
        return result::kOk;
    }
    std::uint32_t GetSize() override { return static_cast<std::uint32_t>(m_bytes.size()); }

private:
    std::vector<std::uint8_t> m_bytes;
    std::unique_ptr<std::uint8_t[]> m_region;
    std::uint32_t m_piece;
    std::uint32_t m_position = 0;
    std::uint32_t m_calls = 0;
};

class TricklingBuffer : public CompressionBuffer
{
public:
    explicit TricklingBuffer(std::uint32_t capacity) : m_bytes(capacity) {}
    Result Acquire(std::uint32_t max, std::uint8_t** address, std::uint32_t* granted) override
    {
        if (++m_calls % 3 == 0)
        {
            *address = nullptr;
            *granted = 10;
            return kResultWouldBlock;
        }
        const std::uint32_t count = std::min<std::uint32_t>({max, 777, Left()});
        *granted = count;
        *address = count != 0 ? m_bytes.data() + m_position : nullptr;
        m_position += count;
        return count != 0 ? result::kOk : kResultBufferFull;
    }
    Result Commit(std::uint8_t*) override { return result::kOk; }
    Result GiveBack(std::uint32_t n) override
    {
        if (n > m_position)
            return kResultBadArgument;
        m_position -= n;
        return result::kOk;
    }
    std::uint32_t GetSize() override { return m_position; }
    std::vector<std::uint8_t> Written() const { return {m_bytes.begin(), m_bytes.begin() + m_position}; }

private:
    std::uint32_t Left() const { return static_cast<std::uint32_t>(m_bytes.size()) - m_position; }
    std::vector<std::uint8_t> m_bytes;
    std::uint32_t m_position = 0;
    std::uint32_t m_calls = 0;
};

TEST_F(CompressionServiceTest, PiecemealSourcesAndBuffersThatAskToWaitGiveTheSameResult)
{
    std::vector<std::uint8_t> bytes = MakeBytes(40000, true, 31);
    const auto noise = MakeBytes(3000, false, 32);
    bytes.insert(bytes.end(), noise.begin(), noise.end());
    const auto reference = Pack(bytes);

    // Deflate: input in pieces of 5000 bytes makes a block per piece.
    RefPtr<TricklingData> source(new TricklingData(bytes, 5000));
    RefPtr<TricklingBuffer> buffer(new TricklingBuffer(80000));
    CompressionHandle* handle = CreateDeflate(source.Get(), buffer.Get(), nullptr, nullptr);
    ASSERT_NE(handle, nullptr);
    ASSERT_TRUE(handle->Wait(kWaitMs));
    ASSERT_EQ(handle->GetResult(), result::kOk);
    const auto packed = buffer->Written();
    EXPECT_EQ(handle->GetOutputSize(), packed.size());
    handle->Release();
    EXPECT_EQ(ParseContainer(packed).size(), (bytes.size() + 4999) / 5000);

    // Inflate both containers from sources that give 7 bytes at a time, so every header and block
    // is gathered from pieces.
    for (const auto* container : {&reference, &packed})
    {
        RefPtr<TricklingData> input(new TricklingData(*container, 7));
        RefPtr<TricklingBuffer> output(new TricklingBuffer(static_cast<std::uint32_t>(bytes.size())));
        handle = CreateInflate(input.Get(), output.Get(), nullptr, nullptr);
        ASSERT_NE(handle, nullptr);
        ASSERT_TRUE(handle->Wait(kWaitMs));
        EXPECT_EQ(handle->GetResult(), result::kOk);
        EXPECT_EQ(handle->GetInputBytes(), container->size());
        handle->Release();
        EXPECT_TRUE(output->Written() == bytes);
    }
}

// Holds the callback thread inside OnComplete until the test lets it go.
class GateCallback : public DeflateCallback
{
public:
    void OnComplete(CompressionHandle& handle) override
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_entered = true;
        m_result = handle.GetResult();
        m_changed.notify_all();
        m_changed.wait(lock, [this] { return m_open; });
    }
    bool WaitEntered()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::seconds(10), [this] { return m_entered; });
    }
    void Open()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_open = true;
        m_changed.notify_all();
    }
    Result m_result = kResultPending;

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_entered = false;
    bool m_open = false;
};

TEST_F(CompressionServiceTest, WithACallbackTheHandleStaysBusyUntilTheCallbackHasReturned)
{
    const auto bytes = MakeBytes(5000, true, 41);
    RefPtr<GateCallback> callback(new GateCallback());
    CompressionHandle* handle = CreateStaticDeflate(bytes.data(), 5000, nullptr, 0, nullptr, callback.Get());
    ASSERT_NE(handle, nullptr);
    ASSERT_TRUE(callback->WaitEntered());
    for (int i = 0; i < 20; ++i)
    {
        EXPECT_TRUE(handle->IsBusy());
        platform::Sleep(1);
    }
    EXPECT_FALSE(handle->Wait(20));
    callback->Open();
    ASSERT_TRUE(handle->Wait(kWaitMs));
    EXPECT_FALSE(handle->IsBusy());
    EXPECT_FALSE(handle->IsBusy()); // every later poll sees it done too
    EXPECT_EQ(callback->m_result, result::kOk);
    EXPECT_EQ(handle->GetResult(), result::kOk);
    ParseContainer(std::vector<std::uint8_t>(handle->GetOutputData(),
                                             handle->GetOutputData() + handle->GetOutputSize()));
    handle->Release();

    // A failed job never runs its callback.
    RefPtr<RecordingCallback> recording(new RecordingCallback());
    const std::uint8_t junk[4] = {1, 2, 3, 4};
    EXPECT_EQ(Finish(CreateStaticData(junk, 4, nullptr, 0, nullptr, recording.Get())), kResultFailure);
    EXPECT_EQ(recording->calls.load(), 0);
}
// A source that never has anything yet: its request can only end by being cancelled.
class StalledData : public CompressionData
{
public:
    Result Read(std::uint32_t, const std::uint8_t** address, std::uint32_t* length) override
    {
        ++reads;
        *address = nullptr;
        *length = 0;
        return kResultWouldBlock;
    }
    std::uint32_t GetSize() override { return 1000; }
    std::atomic<int> reads{0};
};

TEST_F(CompressionServiceTest, ARequestCancelledWhileWorkingEndsCancelledWithoutOutputOrCallback)
{
    for (bool inflating : {false, true})
    {
        SCOPED_TRACE(inflating ? "inflate" : "deflate");
        RefPtr<StalledData> source(new StalledData());
        RefPtr<StaticCompressionBuffer> buffer(StaticCompressionBuffer::Create(nullptr, 4096));
        RefPtr<RecordingCallback> inflateCallback(new RecordingCallback());
        RefPtr<GateCallback> deflateCallback(new GateCallback());
        CompressionHandle* handle =
            inflating ? CreateInflate(source.Get(), buffer.Get(), nullptr, inflateCallback.Get())
                      : CreateDeflate(source.Get(), buffer.Get(), nullptr, deflateCallback.Get());
        ASSERT_NE(handle, nullptr);
        // The job thread keeps coming back to it (bounded wait for a few tries).
        for (int i = 0; i < 5000 && source->reads.load() < 3; ++i)
            platform::Sleep(1);
        EXPECT_GE(source->reads.load(), 3);
        EXPECT_TRUE(handle->IsBusy());
        handle->Cancel();
        ASSERT_TRUE(handle->Wait(kWaitMs));
        EXPECT_EQ(handle->GetResult(), kResultCancelled);
        EXPECT_EQ(handle->GetOutputSize(), 0u);
        EXPECT_EQ(handle->GetOutputData(), nullptr);
        handle->Release();
        EXPECT_EQ(inflateCallback->calls.load(), 0);
        EXPECT_EQ(deflateCallback->m_result, kResultPending);
    }
}
TEST(CompressionLibrary, AStartThatFindsTheServiceStartingReturnsOnlyOnceItRuns)
{
    const auto bytes = MakeBytes(2000, true, 51);
    for (int round = 0; round < 30; ++round)
    {
        std::atomic<bool> go{false};
        std::atomic<int> refused{0};
        auto startAndUse = [&]
        {
            while (!go.load())
                std::this_thread::yield();
            const Result started = StartLibrary(StartSettings());
            EXPECT_TRUE(started == result::kOk || started == result::kAlreadyStarted);
            // Whichever start returns, the service takes requests from then on.
            CompressionHandle* handle = CreateStaticDeflate(bytes.data(), 2000, nullptr, 0, nullptr, nullptr);
            if (handle == nullptr)
            {
                refused.fetch_add(1);
                return;
            }
            EXPECT_TRUE(handle->Wait(kWaitMs));
            handle->Release();
        };
        std::thread first(startAndUse);
        std::thread second(startAndUse);
        go.store(true);
        first.join();
        second.join();
        EXPECT_EQ(refused.load(), 0) << "round " << round;
        EXPECT_EQ(EndLibrary(), result::kOk);
        EXPECT_EQ(EndLibrary(), result::kOk);
        EXPECT_EQ(impl::GetJobServer().Get(), nullptr);
    }
}

// A source that does not know its size, handing out a few bytes at a time.
class UnsizedData : public CompressionData
{
public:
    UnsizedData(std::vector<std::uint8_t> bytes, std::uint32_t piece) : m_bytes(std::move(bytes)), m_piece(piece) {}
    Result Read(std::uint32_t max, const std::uint8_t** address, std::uint32_t* length) override
    {
        const std::uint32_t count =
            std::min({max, m_piece, static_cast<std::uint32_t>(m_bytes.size()) - m_position});
        *address = count != 0 ? m_bytes.data() + m_position : nullptr;
        *length = count;
        m_position += count;
        return result::kOk;
    }
    std::uint32_t GetSize() override { return 0; }

private:
    std::vector<std::uint8_t> m_bytes;
    std::uint32_t m_piece;
    std::uint32_t m_position = 0;
};

// Heap 1 underneath, keeping the largest block asked for.
class MeasuringHeap : public CompressionHeap
{
public:
    void* Allocate(std::size_t size) override
    {
        largest = std::max(largest, size);
        return std::malloc(size);
    }
    void Free(void* block) override { std::free(block); }
    std::size_t largest = 0;
};

std::vector<std::uint8_t> LyingHeader(std::uint32_t totalRaw, std::uint32_t totalStored, std::uint32_t blockRaw,
                                      std::uint32_t blockStored)
{
    std::vector<std::uint8_t> bytes;
    PutWord(bytes, kContainerMagic);
    PutWord(bytes, 0);
    PutWord(bytes, totalRaw);
    PutWord(bytes, totalStored);
    PutWord(bytes, blockRaw);
    PutWord(bytes, blockStored);
    PutWord(bytes, 0);
    return bytes;
}

TEST_F(CompressionServiceTest, ContainerTotalsMustBeBackedByTheSourceBeforeMemoryIsTakenForThem)
{
    // 28 bytes claiming four million stored bytes that unpack to four gigabytes.
    const auto lying = LyingHeader(4000000000u, 4000000, 4000000000u, 4000000);
    ASSERT_EQ(lying.size(), 28u);
    CompressionHandle* handle =
        CreateStaticData(lying.data(), static_cast<std::uint32_t>(lying.size()), nullptr, 0, nullptr, nullptr);
    ASSERT_NE(handle, nullptr);
    ASSERT_TRUE(handle->Wait(kWaitMs));
    EXPECT_EQ(handle->GetResult(), kResultFailure);
    // Refused at the header: no output block was made for the claimed total.
    EXPECT_EQ(handle->GetInputBytes(), 16u);
    EXPECT_EQ(handle->GetOutput(), nullptr);
    handle->Release();

    // The same from a source that does not know its size: it fails when the data runs out, having
    // taken memory only for what arrived.
    RefPtr<UnsizedData> unsized(new UnsizedData(lying, 7));
    RefPtr<MeasuringHeap> heap(new MeasuringHeap());
    handle = CreateInflate(unsized.Get(), nullptr, heap.Get(), nullptr);
    ASSERT_NE(handle, nullptr);
    ASSERT_TRUE(handle->Wait(kWaitMs));
    EXPECT_EQ(handle->GetResult(), kResultFailure);
    EXPECT_LT(heap->largest, 4096u);
    auto* output = static_cast<StaticCompressionBuffer*>(handle->GetOutput());
    ASSERT_NE(output, nullptr);
    EXPECT_EQ(output->GetCapacity(), 0u);
    handle->Release();

    // A good container from such a source inflates whole into a block that grows with its blocks.
    const auto text = MakeBytes(50000, true, 52);
    const auto noise = MakeBytes(3000, false, 53);
    const auto good = BuildContainer({{text, true, 0}, {noise, false, 5}, {text, true, 0}});
    RefPtr<UnsizedData> trickle(new UnsizedData(good, 7));
    handle = CreateInflate(trickle.Get(), nullptr, nullptr, nullptr);
    std::vector<std::uint8_t> unpacked;
    ASSERT_EQ(Finish(handle, &unpacked), result::kOk);
    std::vector<std::uint8_t> expected = text;
    expected.insert(expected.end(), noise.begin(), noise.end());
    expected.insert(expected.end(), text.begin(), text.end());
    EXPECT_TRUE(unpacked == expected);
}
} // namespace
} // namespace vorta::compression
