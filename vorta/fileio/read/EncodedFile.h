#pragma once
// Encoded files: a 20-byte header (magic, reserved word, total decoded size, chunk unit), then chunks
// of an 8-byte header {chunkLength, payloadLength} and a compression-service container padded up to
// chunkLength. Every chunk but the last decodes to 4 x unit bytes. All integers are big-endian.
//
// EncodedReader walks those chunks for the file reading job, one bounded step at a time, and decodes
// each chunk through the compression service into a buffer of exactly the chunk's decoded size.
#include "vorta/fileio/Backend.h"
#include "vorta/fileio/FileIO.h"
#include "vorta/fileio/impl/jobqueue/Queue.h"
#include "vorta/system/I.h"
#include "vorta/system/Result.h"
#include "vorta/system/thread/CriticalSection.h"

#include <cstdint>

namespace vorta
{
namespace compression
{
class CompressionHandle;
}

namespace fileio
{
namespace impl
{
constexpr std::uint32_t kEncodedMagic = 0x20111011;
constexpr std::uint32_t kEncodedHeaderSize = 20;
constexpr std::uint32_t kChunkHeaderSize = 8;

struct EncodedHeader
{
    std::uint32_t magic = 0;
    std::uint32_t reserved = 0;
    std::uint64_t totalDecoded = 0;
    std::uint16_t unit = 0;

    // Bytes every chunk but the last decodes to.
    std::uint64_t ChunkDecodedSize() const { return 4ull * unit; }
};

struct ChunkHeader
{
    std::uint32_t chunkLength = 0; // from this header to the next one
    std::uint32_t payloadLength = 0;
};

// 0x4000020 for a wrong magic, a non-zero reserved word, or a unit of 0 with data to decode.
Result ParseEncodedHeader(const std::uint8_t* bytes, std::uint32_t size, EncodedHeader* header);
// 0x4000020 unless payloadLength is non-zero, chunkLength a multiple of 4 and large enough for the
// header and the payload rounded up to 4.
Result ParseChunkHeader(const std::uint8_t* bytes, std::uint32_t size, ChunkHeader* header);

// Writers of the two headers (for tools and tests), so the layout is spelt out in one place only.
void WriteEncodedHeader(std::uint8_t* out, std::uint64_t totalDecoded, std::uint16_t unit);
void WriteChunkHeader(std::uint8_t* out, std::uint32_t chunkLength, std::uint32_t payloadLength);

// A chunk decode: finishing it gives its result; then copyCount bytes of the decoded chunk from
// sourceOffset on belong at destinationOffset of the read's destination.
class DecodeJob : public I
{
public:
    virtual Result Finish() = 0;
    virtual void Abort() {}

    const std::uint8_t* copySource = nullptr;
    std::uint32_t copyCount = 0;
    std::uint32_t sourceOffset = 0;
    std::uint32_t destinationOffset = 0;
    std::uint32_t count = 0; // bytes the job promises to the destination
};

class NullJob : public DecodeJob
{
public:
    Result Finish() override { return result::kOk; }
};

class CompressionInflateJob final : public NullJob
{
public:
    CompressionInflateJob(compression::CompressionHandle* handle, std::uint32_t expected);
    ~CompressionInflateJob() override;
    // Waits for the handle: its failure, or 0x4000020 when it decoded another size than expected.
    Result Finish() override;
    void Abort() override;

private:
    compression::CompressionHandle* m_handle;
    std::uint32_t m_expected;
};

// Makes the decode of one chunk into `target` (decodedLength bytes). `offsetInChunk` is where the
// wanted bytes start in the chunk, `remaining` how many are still wanted, `done` how many the
// destination already holds.
Result CreateDecodeJob(const std::uint8_t* payload, std::uint32_t payloadLength, std::uint8_t* target,
                       std::uint32_t decodedLength, std::uint64_t remaining, std::uint32_t offsetInChunk,
                       std::uint32_t done, RefPtr<DecodeJob>* job);

// The chunk walk of one read. The decode of one chunk runs on the compression job thread while the
// next chunk is read; two buffer pairs alternate so a chunk being decoded is never overwritten, and
// decoded bytes reach the destination only on the reading worker, which alone drives this object.
class EncodedReader
{
public:
    EncodedReader() = default;
    ~EncodedReader();
    EncodedReader(const EncodedReader&) = delete;
    EncodedReader& operator=(const EncodedReader&) = delete;

    // One step of decoding the bytes [offset + progress, offset + length) of the decoded file into
    // destination + progress. `decodedSize` and `storedSize` are what the back end reported; the file
    // is read under `lock`. On kStatusAgain *progress has advanced (or a chunk header was read); on
    // kStatusDone *outcome holds the result (0 once everything asked for is there) and no decode is
    // left running. *progress only counts bytes already in the destination.
    jobqueue::Status Step(BackendFile* file, CriticalSection& lock, std::uint64_t decodedSize,
                          std::uint64_t storedSize, std::uint8_t* destination, std::uint64_t length,
                          std::uint64_t offset, std::uint32_t* progress, Result* outcome);
    // Forgets the header and the chunk position (the next step starts from the file header).
    void Reset();
    // Stops and forgets the decode in flight (its bytes never reach the destination).
    void DropDecode();
    // Drops the decode in flight, then frees the chunk buffers.
    void FreeBuffers();

private:
    // Reads exactly `size` bytes at `at`; a short read is a malformed (truncated) file.
    Result ReadAt(BackendFile* file, CriticalSection& lock, void* out, std::uint32_t size, std::uint64_t at,
                  std::uint32_t* got);

    EncodedHeader m_header;
    bool m_headerLoaded = false;
    ChunkHeader m_chunk;
    bool m_chunkLoaded = false;
    std::uint64_t m_chunkFileOffset = 0;
    std::uint64_t m_chunkDecodedOffset = 0;
    // Takes the decode in flight to its end and copies its bytes into the destination.
    Result FinishDecode(std::uint8_t* destination, std::uint32_t* progress);

    struct Buffer
    {
        std::uint8_t* data = nullptr;
        std::uint32_t capacity = 0;
    };
    struct Pair
    {
        Buffer payload;
        Buffer decoded;
    };
    static bool Grow(Buffer* buffer, std::uint32_t size);

    Pair m_pairs[2];
    std::uint32_t m_selector = 0;
    RefPtr<DecodeJob> m_inFlight;
    std::uint32_t m_inFlightBase = 0; // the progress the decode in flight continues from
};
} // namespace impl
} // namespace fileio
} // namespace vorta
