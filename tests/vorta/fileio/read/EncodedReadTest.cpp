#include "vorta/compression/Compression.h"
#include "vorta/fileio/FileIO.h"
#include "vorta/fileio/System.h"
#include "vorta/fileio/impl/Device.h"
#include "vorta/fileio/impl/JobReadFile.h"
#include "vorta/fileio/read/EncodedFile.h"
#include "vorta/system/heap/Heap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vorta::fileio
{
namespace
{
using Bytes = std::vector<std::uint8_t>;

// Half text-like runs (zlib shrinks them), half noise (stored raw), so both block kinds occur.
Bytes MakeBytes(std::size_t size, std::uint32_t seed)
{
    Bytes bytes(size);
    std::uint32_t state = seed * 2654435761u + 1;
    for (std::size_t i = 0; i < size; ++i)
    {
        state = state * 1664525u + 1013904223u;
        bytes[i] = (i / 3000) % 2 == 0 ? static_cast<std::uint8_t>('a' + (i % 7))
                                       : static_cast<std::uint8_t>(state >> 24);
    }
    return bytes;
}

Bytes Deflate(const std::uint8_t* data, std::uint32_t size)
{
    Bytes out(size + 4096);
    compression::CompressionHandle* handle = compression::CreateStaticDeflate(
        data, size, out.data(), static_cast<std::uint32_t>(out.size()), nullptr, nullptr);
    EXPECT_NE(handle, nullptr);
    if (handle == nullptr)
        return {};
    handle->Wait();
    EXPECT_EQ(handle->GetResult(), result::kOk);
    Bytes container(handle->GetOutputData(), handle->GetOutputData() + handle->GetOutputSize());
    handle->Release();
    return container;
}

struct Encoded
{
    Bytes bytes;
    std::vector<std::size_t> chunkOffsets; // file offset of each chunk header
};

// The encoded form of `data` with chunks of 4 x unit decoded bytes.
Encoded Encode(const Bytes& data, std::uint16_t unit)
{
    Encoded e;
    e.bytes.resize(impl::kEncodedHeaderSize);
    impl::WriteEncodedHeader(e.bytes.data(), data.size(), unit);
    const std::size_t step = 4u * unit;
    for (std::size_t at = 0; at < data.size(); at += step)
    {
        const std::uint32_t n = static_cast<std::uint32_t>(std::min(step, data.size() - at));
        Bytes payload = Deflate(data.data() + at, n);
        const std::uint32_t chunkLength =
            (impl::kChunkHeaderSize + static_cast<std::uint32_t>(payload.size()) + 3) & ~3u;
        e.chunkOffsets.push_back(e.bytes.size());
        std::size_t start = e.bytes.size();
        e.bytes.resize(start + chunkLength, 0);
        impl::WriteChunkHeader(e.bytes.data() + start, chunkLength,
                               static_cast<std::uint32_t>(payload.size()));
        std::memcpy(e.bytes.data() + start + impl::kChunkHeaderSize, payload.data(), payload.size());
    }
    return e;
}

// Runs an action on the reading thread in the middle of the n-th read of the back end, so a test
// can act while a read is known to be in flight.
class ReadGate
{
public:
    void AtRead(int n, std::function<void()> action)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_at = n;
        m_reads = 0;
        m_action = std::move(action);
    }
    void OnRead()
    {
        std::function<void()> action;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (++m_reads == m_at)
                action = m_action;
        }
        if (action)
            action();
    }

private:
    std::mutex m_mutex;
    int m_at = -1;
    int m_reads = 0;
    std::function<void()> m_action;
};

// A back end over files in memory; encoded ones answer "ENCODED" and their decoded size.
class MemoryBackend final : public Backend
{
public:
    struct Entry
    {
        Bytes stored;
        bool encoded = false;
        std::uint64_t decodedSize = 0;
    };

    class MemoryFile final : public BackendFile
    {
    public:
        MemoryFile(std::string path, std::shared_ptr<const Entry> entry, std::shared_ptr<ReadGate> gate)
            : m_path(std::move(path)), m_entry(std::move(entry)), m_gate(std::move(gate))
        {
        }
        Result Write(const void*, std::uint32_t, std::uint64_t, std::uint32_t*) override
        {
            return result::kFileIoUnsupported;
        }
        Result GetDecodedSize(std::uint64_t* size) override
        {
            *size = m_entry->encoded ? m_entry->decodedSize : m_entry->stored.size();
            return result::kOk;
        }
        Result GetAttribute(const char* name, std::uint32_t length, std::uint8_t* value) override
        {
            if (std::string_view(name, length) != "ENCODED")
                return result::kFileIoUnsupported;
            *value = m_entry->encoded ? 1 : 0;
            return result::kOk;
        }
        std::string_view GetPath() override { return m_path; }
        std::uint32_t GetCacheKey() override { return 7; }
        Result GetSize(std::uint64_t* size) override
        {
            *size = m_entry->stored.size();
            return result::kOk;
        }
        Result Read(void* destination, std::uint32_t size, std::uint64_t offset, std::uint32_t* read) override
        {
            m_gate->OnRead();
            const Bytes& s = m_entry->stored;
            *read = 0;
            if (offset >= s.size())
                return result::kOk;
            *read = static_cast<std::uint32_t>(std::min<std::uint64_t>(size, s.size() - offset));
            std::memcpy(destination, s.data() + offset, *read);
            return result::kOk;
        }

    private:
        std::string m_path;
        std::shared_ptr<const Entry> m_entry;
        std::shared_ptr<ReadGate> m_gate;
    };

    ReadGate& Gate() { return *m_gate; }

    void Put(const std::string& path, Bytes stored, bool encoded, std::uint64_t decodedSize)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_files[path] = std::make_shared<const Entry>(Entry{std::move(stored), encoded, decodedSize});
    }

    Result OpenFile(RefPtr<BackendFile>* file, std::string_view path, std::uint32_t, std::uint32_t) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_files.find(std::string(path));
        if (it == m_files.end())
            return result::kFileIoBackendNotFound;
        *file = RefPtr<BackendFile>(new MemoryFile(it->first, it->second, m_gate));
        return result::kOk;
    }
    Result OpenDir(RefPtr<BackendDir>*, std::string_view) override { return result::kFileIoNotHandled; }
    Result StatPath(StatRecord*, std::string_view) override { return result::kFileIoUnsupported; }

private:
    std::mutex m_mutex;
    std::map<std::string, std::shared_ptr<const Entry>> m_files;
    std::shared_ptr<ReadGate> m_gate = std::make_shared<ReadGate>();
};

class EncodedReadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(compression::StartLibrary(compression::StartSettings()), result::kOk);
        SystemSettings settings;
        settings.queueCount = 1;
        settings.maxRead = 4096; // plain files take several steps
        ASSERT_EQ(StartSystem(settings), result::kOk);
        backend = RefPtr<MemoryBackend>(new MemoryBackend());
        RefPtr<DeviceContext> context(new DeviceContext());
        context->backends.push_back(RefPtr<Backend>(backend));
        ASSERT_EQ(MountDevice(0, context.Get()), result::kOk);
    }
    void TearDown() override
    {
        StopSystem();
        compression::EndLibrary();
    }

    // Puts `data` both plain and encoded; returns the two paths.
    void PutBoth(const std::string& name, const Bytes& data, std::uint16_t unit)
    {
        backend->Put(name + ".plain", data, false, data.size());
        backend->Put(name + ".enc", Encode(data, unit).bytes, true, data.size());
    }

    // Runs a read job to its end on queue 0.
    static Result Run(impl::JobReadFile* job)
    {
        EXPECT_EQ(impl::EnqueueJob(0, job, 0), result::kOk);
        job->WaitDone();
        return job->result;
    }

    // A read of the decoded window [offset, offset + length) into a buffer of exactly that size.
    Bytes ReadRange(const std::string& path, std::uint64_t offset, std::uint32_t length, Result* r)
    {
        std::unique_ptr<std::uint8_t[]> buffer(new std::uint8_t[length == 0 ? 1 : length]);
        RefPtr<impl::JobReadFile> job(
            new impl::JobReadFile(0, path, buffer.get(), length, offset, impl::kReadHandOver));
        *r = Run(job.Get());
        return Bytes(buffer.get(), buffer.get() + job->GetBytesRead());
    }

    RefPtr<MemoryBackend> backend;
    DeviceId device0{0, 0};
};

class CountingAllocator final : public Allocator
{
public:
    void* Allocate(std::size_t size, std::size_t alignment) override
    {
        return heap::Allocate(heap::kDefaultHeap, size, alignment);
    }
    void Free(void* block) override { heap::Free(heap::kDefaultHeap, block); }
};

TEST_F(EncodedReadTest, WholeReadsGiveTheOriginalBytesInEveryMode)
{
    struct Case
    {
        const char* name;
        std::size_t size;
        std::uint16_t unit;
    };
    // Exact multiples of the chunk, a short last chunk, one chunk, a chunk larger than the file.
    const Case cases[] = {{"multiple", 4 * 1000 * 6, 1000},
                          {"remainder", 4 * 1000 * 5 + 123, 1000},
                          {"single", 777, 1000},
                          {"tiny-unit", 1001, 1},
                          {"big-chunks", 300000, 65535}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const Bytes data = MakeBytes(c.size, static_cast<std::uint32_t>(c.size));
        PutBoth(c.name, data, c.unit);
        for (const char* suffix : {".plain", ".enc"})
        {
            SCOPED_TRACE(suffix);
            const std::string path = std::string(c.name) + suffix;
            std::uint64_t size = 0;
            void* whole = ReadWholeFile(PathArg::FromChars(path), device0, &size);
            ASSERT_NE(whole, nullptr);
            ASSERT_EQ(size, data.size());
            EXPECT_EQ(std::memcmp(whole, data.data(), data.size()), 0);
            heap::Free(heap::kDefaultHeap, whole);

            RefPtr<CountingAllocator> allocator(new CountingAllocator());
            for (Allocator* a : {static_cast<Allocator*>(allocator.Get()), static_cast<Allocator*>(nullptr)})
            {
                File* file = OpenRead(PathArg::FromChars(path), device0, a, nullptr, 0);
                ASSERT_NE(file, nullptr);
                file->Wait();
                ASSERT_EQ(file->GetResult(), result::kOk);
                EXPECT_EQ(file->GetSize(), data.size());
                EXPECT_EQ(file->GetBytesRead(), data.size());
                ASSERT_NE(file->GetData(), nullptr);
                EXPECT_EQ(std::memcmp(file->GetData(), data.data(), data.size()), 0);
                file->Release();
            }
        }
    }
}

TEST_F(EncodedReadTest, RangedReadsMatchThePlainFileAcrossChunkBoundaries)
{
    const std::uint16_t unit = 500; // chunks of 2,000 decoded bytes
    const Bytes data = MakeBytes(4 * unit * 7 + 321, 3);
    PutBoth("ranged", data, unit);
    struct Case
    {
        std::uint64_t offset;
        std::uint32_t length;
    };
    const std::uint64_t n = data.size();
    const Case cases[] = {{0, 1},
                          {0, 2000},
                          {1999, 2},
                          {2000, 2000},
                          {3500, 9000},
                          {13999, 400},
                          {n - 1, 1},
                          {n - 321, 321},
                          {n - 10, 500},
                          {100, static_cast<std::uint32_t>(n)},
                          {n, 16},
                          {n + 100, 16},
                          {0, static_cast<std::uint32_t>(n)}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "offset " << c.offset << " length " << c.length);
        const std::uint64_t from = std::min<std::uint64_t>(c.offset, n);
        const std::uint64_t expected = std::min<std::uint64_t>(c.length, n - from);
        Result plainResult = 0;
        Result encodedResult = 0;
        Bytes plain = ReadRange("ranged.plain", c.offset, c.length, &plainResult);
        Bytes encoded = ReadRange("ranged.enc", c.offset, c.length, &encodedResult);
        EXPECT_EQ(plainResult, result::kOk);
        EXPECT_EQ(encodedResult, result::kOk);
        ASSERT_EQ(plain.size(), expected);
        EXPECT_TRUE(std::equal(plain.begin(), plain.end(), data.begin() + static_cast<std::ptrdiff_t>(from)));
        EXPECT_EQ(encoded, plain);
    }
}

TEST_F(EncodedReadTest, EmptyEncodedFileCompletesWithoutData)
{
    Bytes header(impl::kEncodedHeaderSize);
    impl::WriteEncodedHeader(header.data(), 0, 100);
    backend->Put("empty.enc", header, true, 0);
    RefPtr<impl::JobReadFile> job(new impl::JobReadFile(0, "empty.enc", nullptr, impl::kReadHandOver));
    EXPECT_EQ(Run(job.Get()), result::kOk);
    EXPECT_EQ(job->GetData(), nullptr);
    EXPECT_EQ(job->GetBytesRead(), 0u);
}

TEST_F(EncodedReadTest, MalformedAndTruncatedFilesReportTheirResult)
{
    const std::uint16_t unit = 256; // chunks of 1,024 decoded bytes
    const Bytes data = MakeBytes(4 * unit * 3 + 100, 11);
    const Encoded good = Encode(data, unit);
    const std::size_t second = good.chunkOffsets[1];
    const std::size_t last = good.chunkOffsets.back();

    struct Case
    {
        const char* name;
        Bytes stored;
        std::uint64_t decodedSize;
        Result expected;
    };
    auto patched = [&](std::size_t at, std::vector<std::uint8_t> bytes)
    {
        Bytes b = good.bytes;
        std::copy(bytes.begin(), bytes.end(), b.begin() + static_cast<std::ptrdiff_t>(at));
        return b;
    };
    auto cut = [&](std::size_t size)
    { return Bytes(good.bytes.begin(), good.bytes.begin() + static_cast<std::ptrdiff_t>(size)); };
    auto be32 = [](std::uint32_t v)
    {
        return std::vector<std::uint8_t>{static_cast<std::uint8_t>(v >> 24),
                                         static_cast<std::uint8_t>(v >> 16),
                                         static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v)};
    };
    const std::uint32_t secondPayload = (std::uint32_t{good.bytes[second + 4]} << 24) |
                                        (std::uint32_t{good.bytes[second + 5]} << 16) |
                                        (std::uint32_t{good.bytes[second + 6]} << 8) | good.bytes[second + 7];
    const std::uint64_t n = data.size();
    const Result malformed = result::kFileIoMalformedEncoded;
    const std::vector<Case> cases = {
        {"wrong magic", patched(0, {0x20, 0x11, 0x10, 0x12}), n, malformed},
        {"reserved word set", patched(4, {0, 0, 0, 1}), n, malformed},
        {"unit zero", patched(16, {0, 0}), n, malformed},
        {"header total differs from the decoded size",
         patched(12, be32(static_cast<std::uint32_t>(n + 5000))), n, malformed},
        {"payload length zero", patched(second + 4, be32(0)), n, malformed},
        {"chunk length not a multiple of 4", patched(second, be32(0x102)), n, malformed},
        {"chunk length below its payload", patched(second, be32(8)), n, malformed},
        {"chunk length past the file end", patched(second, be32(0x7FFFFFFC)), n, malformed},
        {"payload length huge", patched(second + 4, be32(0xFFFFFFF0u)), n, malformed},
        {"header cut short", cut(12), n, malformed},
        {"cut before a chunk header", cut(second), n, malformed},
        {"cut inside a chunk header", cut(second + 5), n, malformed},
        {"cut inside the last payload", cut(last + 20), n, malformed},
        {"payload container magic broken", patched(second + impl::kChunkHeaderSize, {0xDE, 0xAD}), n,
         compression::kResultFailure},
        {"payload bytes cut inside the container", patched(second + 4, be32(secondPayload - 7)), n,
         compression::kResultFailure},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A path of its own for each read: the cache keeps what a file with the same stamp gave before.
        const std::string path = std::string("bad/") + c.name;
        for (const char* suffix : {".3", ".2", ".range", ".whole"})
            backend->Put(path + suffix, c.stored, true, c.decodedSize);
        for (std::uint32_t mode : {impl::kReadHandOver, impl::kReadIntoCache})
        {
            RefPtr<impl::JobReadFile> job(
                new impl::JobReadFile(0, path + (mode == impl::kReadHandOver ? ".3" : ".2"), nullptr, mode));
            EXPECT_EQ(Run(job.Get()), c.expected) << std::hex << job->result.load();
            EXPECT_EQ(job->GetData(), nullptr);
        }
        // An exact-size caller buffer from the second chunk to the end: the error arrives, nothing is
        // overrun.
        Result r = 0;
        ReadRange(path + ".range", 4 * unit + 10, static_cast<std::uint32_t>(n - (4 * unit + 10)), &r);
        EXPECT_EQ(r, c.expected) << std::hex << r;
        // The same file through the public read gives no data.
        std::uint64_t size = 1;
        EXPECT_EQ(ReadWholeFile(PathArg::FromChars(path + ".whole"), device0, &size), nullptr);
    }
}

// The middle chunk's container holds `middleSize` bytes where the unit promises 1,024.
Bytes WithMiddleChunkOf(const Bytes& data, std::uint16_t unit, const Bytes& middle)
{
    Encoded e = Encode(data, unit);
    Bytes payload = Deflate(middle.data(), static_cast<std::uint32_t>(middle.size()));
    Bytes stored(e.bytes.begin(), e.bytes.begin() + static_cast<std::ptrdiff_t>(e.chunkOffsets[1]));
    const std::uint32_t chunkLength =
        (impl::kChunkHeaderSize + static_cast<std::uint32_t>(payload.size()) + 3) & ~3u;
    std::size_t at = stored.size();
    stored.resize(at + chunkLength, 0);
    impl::WriteChunkHeader(stored.data() + at, chunkLength, static_cast<std::uint32_t>(payload.size()));
    std::memcpy(stored.data() + at + impl::kChunkHeaderSize, payload.data(), payload.size());
    stored.insert(stored.end(), e.bytes.begin() + static_cast<std::ptrdiff_t>(e.chunkOffsets[2]),
                  e.bytes.end());
    return stored;
}

TEST_F(EncodedReadTest, ChunkDecodingToAnotherSizeIsRefused)
{
    const std::uint16_t unit = 256;
    const Bytes data = MakeBytes(4 * unit * 3, 5);
    // Fewer bytes than the unit promises, and more: the decode buffer of exactly one chunk is never
    // overrun and the read fails.
    const Bytes fewer(data.begin() + 1024, data.begin() + 2024);
    const Bytes more = MakeBytes(1100, 9);
    int index = 0;
    for (const Bytes* middle : {&fewer, &more})
    {
        SCOPED_TRACE(middle->size());
        const std::string path = "odd" + std::to_string(index++);
        backend->Put(path + ".3", WithMiddleChunkOf(data, unit, *middle), true, data.size());
        backend->Put(path + ".range", WithMiddleChunkOf(data, unit, *middle), true, data.size());
        RefPtr<impl::JobReadFile> job(new impl::JobReadFile(0, path + ".3", nullptr, impl::kReadHandOver));
        EXPECT_EQ(Run(job.Get()), result::kFileIoMalformedEncoded) << std::hex << job->result.load();
        EXPECT_EQ(job->GetData(), nullptr);
        // The chunk before it still reads.
        Result first = 0;
        Bytes head = ReadRange(path + ".range", 0, 1024, &first);
        EXPECT_EQ(first, result::kOk);
        ASSERT_EQ(head.size(), 1024u);
        EXPECT_TRUE(std::equal(head.begin(), head.end(), data.begin()));
    }
}

TEST_F(EncodedReadTest, CancelledReadsLeaveNoDecodeBehind)
{
    const Bytes data = MakeBytes(4 * 100 * 400, 21);
    backend->Put("long.enc", Encode(data, 100).bytes, true, data.size());
    backend->Put("long.plain", data, false, data.size());
    RefPtr<CountingAllocator> allocator(new CountingAllocator());
    // The cancel lands while the first or a later step's read is in flight, for a read into the
    // caller's allocator or the default heap; the step ends and the read stops as cancelled.
    struct Case
    {
        const char* path;
        int atRead;
    };
    // A plain file is read whole in one step; an encoded one chunk by chunk.
    for (const Case c : {Case{"long.enc", 1}, Case{"long.enc", 3}, Case{"long.plain", 1}})
        for (Allocator* a : {static_cast<Allocator*>(allocator.Get()), static_cast<Allocator*>(nullptr)})
        {
            SCOPED_TRACE(std::string(c.path) + " read " + std::to_string(c.atRead));
            File* file = nullptr;
            std::atomic<bool> opened{false};
            backend->Gate().AtRead(c.atRead,
                                   [&]
                                   {
                                       while (!opened.load())
                                           std::this_thread::yield();
                                       file->Cancel();
                                   });
            file = OpenRead(PathArg::FromChars(c.path), device0, a, nullptr, 0);
            ASSERT_NE(file, nullptr);
            opened.store(true);
            file->Wait();
            EXPECT_EQ(file->GetResult(), result::kFileIoCancelled) << std::hex << file->GetResult();
            EXPECT_LT(file->GetBytesRead(), data.size());
            file->Release();
        }
    backend->Gate().AtRead(-1, nullptr);
}

TEST(EncodedFileFormat, HeaderAndChunkChecks)
{
    std::uint8_t header[impl::kEncodedHeaderSize];
    impl::WriteEncodedHeader(header, 0x123456789ull, 0xABCD);
    impl::EncodedHeader parsed;
    ASSERT_EQ(impl::ParseEncodedHeader(header, sizeof header, &parsed), result::kOk);
    EXPECT_EQ(parsed.totalDecoded, 0x123456789ull);
    EXPECT_EQ(parsed.unit, 0xABCD);
    EXPECT_EQ(parsed.ChunkDecodedSize(), 4ull * 0xABCD);
    EXPECT_EQ(header[0], 0x20);
    EXPECT_EQ(header[3], 0x11);
    EXPECT_EQ(impl::ParseEncodedHeader(header, sizeof header - 1, &parsed), result::kFileIoMalformedEncoded);

    struct Chunk
    {
        std::uint32_t chunkLength;
        std::uint32_t payloadLength;
        bool valid;
    };
    // chunkLength must reach (payload + 11) rounded down to 4, i.e. the header and the padded payload.
    const Chunk chunks[] = {{12, 1, true},
                            {12, 4, true},
                            {16, 5, true},
                            {12, 5, false},
                            {16, 0, false},
                            {14, 1, false},
                            {0, 1, false},
                            {0xFFFFFFFC, 0xFFFFFFF0, true},
                            {0xFFFFFFFC, 0xFFFFFFF5, false}};
    for (const Chunk& c : chunks)
    {
        std::uint8_t bytes[impl::kChunkHeaderSize];
        impl::WriteChunkHeader(bytes, c.chunkLength, c.payloadLength);
        impl::ChunkHeader h;
        EXPECT_EQ(impl::ParseChunkHeader(bytes, sizeof bytes, &h) == result::kOk, c.valid)
            << c.chunkLength << " " << c.payloadLength;
    }
}
} // namespace
} // namespace vorta::fileio
