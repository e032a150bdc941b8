#include "vorta/fileio/read/EncodedFile.h"

#include "vorta/compression/Compression.h"
#include "vorta/system/heap/Heap.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace vorta
{
namespace fileio
{
namespace impl
{
using jobqueue::Status;

namespace
{
std::uint32_t LoadU32(const std::uint8_t* p)
{
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

std::uint16_t LoadU16(const std::uint8_t* p)
{
    return static_cast<std::uint16_t>((p[0] << 8) | p[1]);
}

void StoreU32(std::uint8_t* p, std::uint32_t v)
{
    p[0] = static_cast<std::uint8_t>(v >> 24);
    p[1] = static_cast<std::uint8_t>(v >> 16);
    p[2] = static_cast<std::uint8_t>(v >> 8);
    p[3] = static_cast<std::uint8_t>(v);
}
} // namespace

Result ParseEncodedHeader(const std::uint8_t* bytes, std::uint32_t size, EncodedHeader* header)
{
    if (bytes == nullptr || header == nullptr || size < kEncodedHeaderSize)
        return result::kFileIoMalformedEncoded;
    EncodedHeader h;
    h.magic = LoadU32(bytes);
    h.reserved = LoadU32(bytes + 4);
    h.totalDecoded = (std::uint64_t{LoadU32(bytes + 8)} << 32) | LoadU32(bytes + 12);
    h.unit = LoadU16(bytes + 16);
    if (h.magic != kEncodedMagic || h.reserved != 0)
        return result::kFileIoMalformedEncoded;
    // A unit of 0 would make every chunk empty and the chunk walk endless.
    if (h.unit == 0 && h.totalDecoded != 0)
        return result::kFileIoMalformedEncoded;
    *header = h;
    return result::kOk;
}

Result ParseChunkHeader(const std::uint8_t* bytes, std::uint32_t size, ChunkHeader* header)
{
    if (bytes == nullptr || header == nullptr || size < kChunkHeaderSize)
        return result::kFileIoMalformedEncoded;
    ChunkHeader h;
    h.chunkLength = LoadU32(bytes);
    h.payloadLength = LoadU32(bytes + 4);
    // The header plus the payload rounded up to 4, computed in 64 bits so a huge payload cannot wrap.
    const std::uint64_t needed = (std::uint64_t{h.payloadLength} + 11) & ~std::uint64_t{3};
    if (h.payloadLength == 0 || (h.chunkLength & 3) != 0 || h.chunkLength < needed)
        return result::kFileIoMalformedEncoded;
    *header = h;
    return result::kOk;
}

void WriteEncodedHeader(std::uint8_t* out, std::uint64_t totalDecoded, std::uint16_t unit)
{
    StoreU32(out, kEncodedMagic);
    StoreU32(out + 4, 0);
    StoreU32(out + 8, static_cast<std::uint32_t>(totalDecoded >> 32));
    StoreU32(out + 12, static_cast<std::uint32_t>(totalDecoded));
    out[16] = static_cast<std::uint8_t>(unit >> 8);
    out[17] = static_cast<std::uint8_t>(unit);
    out[18] = 0;
    out[19] = 0;
}

void WriteChunkHeader(std::uint8_t* out, std::uint32_t chunkLength, std::uint32_t payloadLength)
{
    StoreU32(out, chunkLength);
    StoreU32(out + 4, payloadLength);
}

CompressionInflateJob::CompressionInflateJob(compression::CompressionHandle* handle, std::uint32_t expected)
    : m_handle(handle), m_expected(expected)
{
}

CompressionInflateJob::~CompressionInflateJob()
{
    // The service may still be writing into the chunk buffer: never let it outlive us.
    m_handle->Cancel();
    m_handle->Wait();
    m_handle->Release();
}

Result CompressionInflateJob::Finish()
{
    m_handle->Wait();
    Result r = m_handle->GetResult();
    // A container holding more than the chunk's share is the same fault as one holding less.
    if (r == compression::kResultBufferFull)
        return result::kFileIoMalformedEncoded;
    if (r != result::kOk)
        return r;
    return m_handle->GetOutputSize() == m_expected ? result::kOk : result::kFileIoMalformedEncoded;
}

void CompressionInflateJob::Abort()
{
    m_handle->Cancel();
}

Result CreateDecodeJob(const std::uint8_t* payload, std::uint32_t payloadLength, std::uint8_t* target,
                       std::uint32_t decodedLength, std::uint64_t remaining, std::uint32_t offsetInChunk,
                       std::uint32_t done, RefPtr<DecodeJob>* job)
{
    if (offsetInChunk >= decodedLength)
    {
        NullJob* empty = new (std::nothrow) NullJob();
        if (empty == nullptr)
            return result::kFileIoOutOfMemory;
        *job = RefPtr<DecodeJob>(empty);
        return result::kOk;
    }
    const std::uint32_t count =
        static_cast<std::uint32_t>(std::min<std::uint64_t>(remaining, decodedLength - offsetInChunk));
    if (count == 0)
    {
        NullJob* empty = new (std::nothrow) NullJob();
        if (empty == nullptr)
            return result::kFileIoOutOfMemory;
        empty->copySource = target;
        empty->sourceOffset = offsetInChunk;
        empty->destinationOffset = done;
        *job = RefPtr<DecodeJob>(empty);
        return result::kOk;
    }
    compression::CompressionHandle* handle =
        compression::CreateInflateFromMemory(payload, payloadLength, target, decodedLength, nullptr, nullptr);
    if (handle == nullptr)
        return result::kFileIoInvalidState;
    CompressionInflateJob* inflate = new (std::nothrow) CompressionInflateJob(handle, decodedLength);
    if (inflate == nullptr)
    {
        handle->Cancel();
        handle->Wait();
        handle->Release();
        return result::kFileIoOutOfMemory;
    }
    inflate->copySource = target;
    inflate->copyCount = count;
    inflate->sourceOffset = offsetInChunk;
    inflate->destinationOffset = done;
    inflate->count = count;
    *job = RefPtr<DecodeJob>(inflate);
    return result::kOk;
}

EncodedReader::~EncodedReader()
{
    FreeBuffers();
}

void EncodedReader::Reset()
{
    m_headerLoaded = false;
    m_chunkLoaded = false;
    m_chunkFileOffset = 0;
    m_chunkDecodedOffset = 0;
}

void EncodedReader::DropDecode()
{
    if (!m_inFlight)
        return;
    m_inFlight->Abort();
    m_inFlight->Finish();
    m_inFlight = nullptr; // an inflate job cancels and waits for its handle as it goes
}

void EncodedReader::FreeBuffers()
{
    // The compression thread may still be writing into a decoded buffer.
    DropDecode();
    for (Pair& pair : m_pairs)
        for (Buffer* buffer : {&pair.payload, &pair.decoded})
        {
            if (buffer->data != nullptr)
                heap::Free(heap::kDefaultHeap, buffer->data);
            *buffer = Buffer();
        }
}

bool EncodedReader::Grow(Buffer* buffer, std::uint32_t size)
{
    if (buffer->data != nullptr && buffer->capacity >= size)
        return true;
    if (buffer->data != nullptr)
        heap::Free(heap::kDefaultHeap, buffer->data);
    *buffer = Buffer();
    // Exactly the size asked for: a decoder that strays past it is caught, not hidden by slack.
    buffer->data = static_cast<std::uint8_t*>(heap::Allocate(heap::kDefaultHeap, size != 0 ? size : 1, 16));
    if (buffer->data == nullptr)
        return false;
    buffer->capacity = size;
    return true;
}

Result EncodedReader::FinishDecode(std::uint8_t* destination, std::uint32_t* progress)
{
    if (!m_inFlight)
        return result::kOk;
    RefPtr<DecodeJob> job = std::move(m_inFlight);
    Result r = job->Finish();
    if (r != result::kOk)
        return r;
    if (job->copyCount != 0)
        std::memcpy(destination + job->destinationOffset, job->copySource + job->sourceOffset,
                    job->copyCount);
    *progress = job->destinationOffset + job->count;
    return result::kOk;
}

Result EncodedReader::ReadAt(BackendFile* file, CriticalSection& lock, void* out, std::uint32_t size,
                             std::uint64_t at, std::uint32_t* got)
{
    *got = 0;
    ScopedLock guard(lock);
    if (file == nullptr)
        return result::kFileIoInvalidState;
    Result r = file->Read(out, size, at, got);
    *got = std::min(*got, size);
    if (r != result::kOk)
        return r;
    // A short read means the file ends before its own layout says it does.
    return *got == size ? result::kOk : result::kFileIoMalformedEncoded;
}

Status EncodedReader::Step(BackendFile* file, CriticalSection& lock, std::uint64_t decodedSize,
                           std::uint64_t storedSize, std::uint8_t* destination, std::uint64_t length,
                           std::uint64_t offset, std::uint32_t* progress, Result* outcome)
{
    *outcome = result::kOk;
    auto fail = [this, outcome](Result r)
    {
        DropDecode();
        *outcome = r;
        return jobqueue::kStatusDone;
    };
    // The destination lost bytes (the cache dropped them): the decode in flight continues from a point
    // that is no longer there, so start the walk again.
    if (m_inFlight && *progress != m_inFlightBase)
    {
        DropDecode();
        Reset();
    }
    const std::uint64_t promised = *progress + (m_inFlight ? m_inFlight->count : 0);
    if (promised >= length)
    {
        Result r = FinishDecode(destination, progress);
        return r == result::kOk ? jobqueue::kStatusDone : fail(r);
    }
    const std::uint64_t p = offset + promised;

    if (m_headerLoaded && m_chunkDecodedOffset > p)
        Reset(); // going back: walk again from the file header
    if (!m_headerLoaded)
    {
        std::uint8_t bytes[kEncodedHeaderSize];
        std::uint32_t got = 0;
        Result r = ReadAt(file, lock, bytes, kEncodedHeaderSize, 0, &got);
        if (r != result::kOk)
            return fail(r);
        if ((r = ParseEncodedHeader(bytes, got, &m_header)) != result::kOk)
            return fail(r);
        // The size the back end reported is what the destination was made for; a header that says
        // otherwise would have the chunks write past it or leave it half filled.
        if (m_header.totalDecoded != decodedSize)
            return fail(result::kFileIoMalformedEncoded);
        m_headerLoaded = true;
        m_chunkLoaded = false;
        m_chunkDecodedOffset = 0;
        m_chunkFileOffset = kEncodedHeaderSize;
    }
    const std::uint64_t unitBytes = m_header.ChunkDecodedSize();
    if (m_chunkLoaded && p >= m_chunkDecodedOffset + unitBytes)
    {
        m_chunkFileOffset += m_chunk.chunkLength;
        m_chunkDecodedOffset += unitBytes;
        m_chunkLoaded = false;
    }
    if (!m_chunkLoaded)
    {
        if (m_chunkDecodedOffset >= m_header.totalDecoded)
            return fail(result::kFileIoMalformedEncoded);
        std::uint8_t bytes[kChunkHeaderSize];
        std::uint32_t got = 0;
        Result r = ReadAt(file, lock, bytes, kChunkHeaderSize, m_chunkFileOffset, &got);
        if (r != result::kOk)
            return fail(r);
        if ((r = ParseChunkHeader(bytes, got, &m_chunk)) != result::kOk)
            return fail(r);
        // The whole chunk must lie inside the stored file; this also bounds the payload buffer.
        if (m_chunkFileOffset > storedSize || m_chunk.chunkLength > storedSize - m_chunkFileOffset)
            return fail(result::kFileIoMalformedEncoded);
        m_chunkLoaded = true;
        return jobqueue::kStatusAgain; // one header per step while seeking forward
    }

    const std::uint32_t decodedLength =
        static_cast<std::uint32_t>(std::min(unitBytes, m_header.totalDecoded - m_chunkDecodedOffset));
    const std::uint32_t offsetInChunk = static_cast<std::uint32_t>(p - m_chunkDecodedOffset);
    // The pair not used by the decode in flight.
    Pair& pair = m_pairs[m_selector];
    if (!Grow(&pair.payload, m_chunk.payloadLength) || !Grow(&pair.decoded, decodedLength))
        return fail(result::kFileIoOutOfMemory);
    std::uint32_t got = 0;
    Result r = ReadAt(file, lock, pair.payload.data, m_chunk.payloadLength,
                      m_chunkFileOffset + kChunkHeaderSize, &got);
    if (r != result::kOk)
        return fail(r);
    if ((r = FinishDecode(destination, progress)) != result::kOk)
        return fail(r);

    RefPtr<DecodeJob> job;
    r = CreateDecodeJob(pair.payload.data, m_chunk.payloadLength, pair.decoded.data, decodedLength,
                        length - promised, offsetInChunk, static_cast<std::uint32_t>(promised), &job);
    if (r != result::kOk)
        return fail(r);
    if (job->count == 0)
        return fail(result::kFileIoMalformedEncoded); // cannot happen for a chunk holding p; never spin
    m_inFlight = std::move(job);
    m_inFlightBase = *progress;
    m_selector ^= 1;
    return jobqueue::kStatusAgain;
}
} // namespace impl
} // namespace fileio
} // namespace vorta
