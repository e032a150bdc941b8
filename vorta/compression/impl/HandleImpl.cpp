#include "vorta/compression/impl/HandleImpl.h"

#include "platform/Thread.h"
#include "vorta/system/heap/Heap.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace vorta
{
namespace compression
{
namespace impl
{
namespace
{
// zlib's deflate never shrinks data by more than this factor, so a container claiming more raw
// bytes than this times its stored bytes cannot be valid (and must not size an output block).
constexpr std::uint64_t kMaximumRatio = 1032;

// Deflate states.
enum : std::int32_t
{
    kDeflateStart = 0,
    kFinished = 1,
    kDeflateHeader = 2,
    kDeflateBlockHeader = 3,
    kDeflateTakeChunk = 4,
    kDeflateWriteBlockHeader = 6,
    kDeflateWriteHeader = 7,
    kDeflateInit = 8,
    kDeflateNextChunk = 9,
    kDeflateRun = 10,
    kDeflateCopy = 11,
};

// Inflate states.
enum : std::int32_t
{
    kInflateStart = 0,
    kInflateBlockHeader = 3,
    kInflateBlockData = 4,
    kInflateSkip = 5,
    kInflateBlockInit = 6,
    kInflateBlockEnd = 7,
    kInflateRun = 8,
    kInflateCopy = 9,
};

voidpf ZlibAllocate(voidpf opaque, uInt items, uInt size)
{
    const std::uint64_t bytes = static_cast<std::uint64_t>(items) * size;
    if (bytes == 0 || bytes > std::numeric_limits<std::uint32_t>::max())
        return Z_NULL;
    return static_cast<CompressionHeap*>(opaque)->Allocate(static_cast<std::size_t>(bytes));
}

void ZlibFree(voidpf opaque, voidpf block)
{
    if (block != Z_NULL)
        static_cast<CompressionHeap*>(opaque)->Free(block);
}

void PutBigEndian(std::uint8_t* out, const std::uint32_t* words, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
    {
        out[i * 4 + 0] = static_cast<std::uint8_t>(words[i] >> 24);
        out[i * 4 + 1] = static_cast<std::uint8_t>(words[i] >> 16);
        out[i * 4 + 2] = static_cast<std::uint8_t>(words[i] >> 8);
        out[i * 4 + 3] = static_cast<std::uint8_t>(words[i]);
    }
}

std::uint32_t GetBigEndian(const std::uint8_t* in)
{
    return (static_cast<std::uint32_t>(in[0]) << 24) | (static_cast<std::uint32_t>(in[1]) << 16) |
           (static_cast<std::uint32_t>(in[2]) << 8) | static_cast<std::uint32_t>(in[3]);
}
} // namespace

void SleepMicroseconds(std::uint32_t microseconds)
{
    platform::Sleep(std::min<std::uint32_t>(microseconds, 1000) / 1000);
}

void* DefaultCompressionHeap::Allocate(std::size_t size)
{
    return heap::Allocate(heap::kDefaultHeap, size, 16);
}

void DefaultCompressionHeap::Free(void* block)
{
    if (block != nullptr)
        heap::Free(heap::kAnyHeap, block);
}

// ---- Reader ------------------------------------------------------------------------------------

Reader::~Reader()
{
    FreeTemp();
}

void Reader::FreeTemp()
{
    if (m_temp != nullptr)
        m_heap->Free(m_temp);
    m_temp = nullptr;
    m_capacity = 0;
    m_filled = 0;
}

Result Reader::EnsureTemp(std::uint32_t n)
{
    if (m_capacity >= n)
        return result::kOk;
    auto* temp = static_cast<std::uint8_t*>(m_heap->Allocate(n));
    if (temp == nullptr)
        return kResultOutOfMemory;
    if (m_filled != 0)
        std::memcpy(temp, m_temp, m_filled);
    if (m_temp != nullptr)
        m_heap->Free(m_temp);
    m_temp = temp;
    m_capacity = n;
    return result::kOk;
}

Result Reader::Read(std::uint32_t n, const std::uint8_t** address)
{
    *address = nullptr;
    for (;;)
    {
        if (m_pending != nullptr)
        {
            if (m_filled == 0 && m_pendingLength >= n)
            {
                *address = m_pending;
                m_pending += n;
                m_pendingLength -= n;
                if (m_pendingLength == 0)
                    m_pending = nullptr;
                return result::kOk;
            }
            // The region is too short: gather it and what follows. The block grows with what
            // arrives (doubling), never to a length the source has not delivered.
            const std::uint32_t take = std::min(m_pendingLength, n - m_filled);
            const std::uint32_t wanted = std::min<std::uint32_t>(
                n, std::max<std::uint64_t>(m_filled + take, std::uint64_t{m_capacity} * 2));
            if (const Result made = EnsureTemp(wanted); made != result::kOk)
                return made;
            std::memcpy(m_temp + m_filled, m_pending, take);
            m_filled += take;
            m_pending += take;
            m_pendingLength -= take;
            if (m_pendingLength == 0)
                m_pending = nullptr;
            if (m_filled == n)
            {
                *address = m_temp;
                m_filled = 0;
                return result::kOk;
            }
        }
        if (m_filled == 0 && m_capacity > kKeepTemp)
            FreeTemp();

        const std::uint8_t* region = nullptr;
        std::uint32_t length = 0;
        const Result read = m_source->Read(n - m_filled, &region, &length);
        if (read != result::kOk)
            return read;
        if (length == 0 || region == nullptr)
            return kResultFailure;
        m_pending = region;
        m_pendingLength = length;
    }
}

// ---- Deflate -----------------------------------------------------------------------------------

DeflateHandleImpl::DeflateHandleImpl(CompressionData* source, CompressionBuffer* buffer,
                                     CompressionHeap* heap, DeflateCallback* callback)
{
    Bind(source, buffer, heap, callback);
}

DeflateHandleImpl::~DeflateHandleImpl()
{
    if (m_buffer.Get() != nullptr)
    {
        if (m_headerPlaceholder != nullptr)
            m_buffer->Commit(m_headerPlaceholder);
        if (m_blockPlaceholder != nullptr)
            m_buffer->Commit(m_blockPlaceholder);
    }
    EndZlib();
}

void DeflateHandleImpl::EndZlib()
{
    if (m_zlibLive)
        deflateEnd(&m_stream);
    m_zlibLive = false;
}

Result DeflateHandleImpl::ReadChunk(const std::uint8_t** address, std::uint32_t* length)
{
    *address = nullptr;
    *length = 0;
    const Result read = m_source->Read(kChunkSize, address, length);
    if (read == kResultWouldBlock)
    {
        SleepMicroseconds(*length);
        return kResultWouldBlock;
    }
    if (read != result::kOk)
        return Fail(read);
    if (*address == nullptr)
        *length = 0;
    m_inputBytes += *length;
    SetInputBytes(m_inputBytes);
    return result::kOk;
}

Result DeflateHandleImpl::Compress()
{
    if (m_stream.avail_in == 0)
        m_flush = Z_FINISH;
    if (m_stream.avail_out == 0)
    {
        std::uint8_t* out = nullptr;
        std::uint32_t granted = 0;
        if (const Result acquired = AcquireOutput(kChunkSize, &out, &granted); acquired != result::kOk)
            return acquired;
        m_stream.next_out = out;
        m_stream.avail_out = granted;
    }
    const int code = deflate(&m_stream, m_flush);
    platform::Sleep(0);
    if (code == Z_OK)
        return result::kOk;
    if (code != Z_STREAM_END)
        return Fail(kResultFailure);

    if (const Result back = m_buffer->GiveBack(m_stream.avail_out); back != result::kOk)
        return Fail(back);
    m_stream.avail_out = 0;
    m_blockRaw = static_cast<std::uint32_t>(m_stream.total_in);
    m_blockStored = static_cast<std::uint32_t>(m_stream.total_out);
    EndZlib();
    if (m_blockStored < m_blockRaw)
    {
        m_state = kDeflateNextChunk;
        return result::kOk;
    }
    // Not smaller: the block is kept raw.
    if (const Result back = m_buffer->GiveBack(m_blockStored); back != result::kOk)
        return Fail(back);
    m_blockStored = m_blockRaw;
    m_copyOffset = 0;
    m_state = kDeflateCopy;
    return result::kOk;
}

Result DeflateHandleImpl::CopyRaw()
{
    const std::uint32_t wanted = m_blockRaw - m_copyOffset;
    std::uint8_t* out = nullptr;
    std::uint32_t granted = 0;
    if (wanted != 0)
    {
        if (const Result acquired = AcquireOutput(wanted, &out, &granted); acquired != result::kOk)
            return acquired;
        if (granted > wanted)
        {
            if (const Result back = m_buffer->GiveBack(granted - wanted); back != result::kOk)
                return Fail(back);
            granted = wanted;
        }
        std::memcpy(out, m_chunk + m_copyOffset, granted);
        m_copyOffset += granted;
    }
    if (m_copyOffset >= m_blockRaw)
        m_state = kDeflateNextChunk;
    return result::kOk;
}

void DeflateHandleImpl::Step()
{
    switch (m_state)
    {
    case kDeflateStart:
    {
        m_base = m_buffer->GetSize();
        std::uint8_t* out = nullptr;
        std::uint32_t granted = 0;
        if (AcquireOutput(kChunkSize, &out, &granted) != result::kOk)
            return;
        if (const Result back = m_buffer->GiveBack(granted); back != result::kOk)
        {
            Fail(back);
            return;
        }
        m_state = kDeflateHeader;
        return;
    }
    case kDeflateHeader:
    case kDeflateBlockHeader:
    {
        const bool header = m_state == kDeflateHeader;
        std::uint8_t* placeholder = nullptr;
        const Result zeroed =
            m_buffer->AcquireZeroed(header ? kContainerHeaderSize : kBlockHeaderSize, &placeholder);
        if (zeroed == kResultWouldBlock)
        {
            SleepMicroseconds(0);
            return;
        }
        if (zeroed != result::kOk || placeholder == nullptr)
        {
            Fail(zeroed != result::kOk ? zeroed : kResultFailure);
            return;
        }
        (header ? m_headerPlaceholder : m_blockPlaceholder) = placeholder;
        m_state = header ? kDeflateBlockHeader : kDeflateTakeChunk;
        return;
    }
    case kDeflateTakeChunk:
    {
        if (!m_chunkHeld)
        {
            if (ReadChunk(&m_chunk, &m_chunkLength) != result::kOk)
                return;
        }
        m_chunkHeld = false;
        if (m_chunkLength == 0)
        {
            m_blockRaw = m_blockStored = m_blockNext = 0;
            m_state = kDeflateWriteBlockHeader;
            return;
        }
        m_blockRaw = m_chunkLength;
        m_blockStored = m_blockNext = 0;
        m_state = kDeflateInit;
        return;
    }
    case kDeflateInit:
    {
        m_stream = z_stream{};
        m_stream.zalloc = &ZlibAllocate;
        m_stream.zfree = &ZlibFree;
        m_stream.opaque = m_heap.Get();
        if (deflateInit2(&m_stream, 9, Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        {
            Fail(kResultFailure);
            return;
        }
        m_zlibLive = true;
        // zlib reads at most avail_in bytes, so the source region bounds it.
        m_stream.next_in = const_cast<Bytef*>(m_chunk);
        m_stream.avail_in = m_chunkLength;
        m_flush = Z_NO_FLUSH;
        m_state = kDeflateRun;
        return;
    }
    case kDeflateRun:
        Compress();
        return;
    case kDeflateCopy:
        CopyRaw();
        return;
    case kDeflateNextChunk:
    {
        const std::uint8_t* next = nullptr;
        std::uint32_t length = 0;
        if (ReadChunk(&next, &length) != result::kOk)
            return;
        m_blockNext = 0;
        if (length > 0)
        {
            m_chunk = next;
            m_chunkLength = length;
            m_chunkHeld = true;
            m_blockNext = m_buffer->GetSize() - m_base;
        }
        m_totalStored += m_blockStored;
        m_totalRaw += m_blockRaw;
        m_state = kDeflateWriteBlockHeader;
        return;
    }
    case kDeflateWriteBlockHeader:
    {
        std::uint8_t words[kBlockHeaderSize];
        const std::uint32_t header[3] = {m_blockRaw, m_blockStored, m_blockNext};
        PutBigEndian(words, header, 3);
        if (const Result written = m_buffer->Write(m_blockPlaceholder, words, kBlockHeaderSize);
            written != result::kOk)
        {
            Fail(written);
            return;
        }
        m_buffer->Commit(m_blockPlaceholder);
        m_blockPlaceholder = nullptr;
        m_state = m_blockNext != 0 ? kDeflateBlockHeader : kDeflateWriteHeader;
        return;
    }
    case kDeflateWriteHeader:
    {
        std::uint8_t words[kContainerHeaderSize];
        const std::uint32_t header[4] = {kContainerMagic, 0, m_totalRaw, m_totalStored};
        PutBigEndian(words, header, 4);
        if (const Result written = m_buffer->Write(m_headerPlaceholder, words, kContainerHeaderSize);
            written != result::kOk)
        {
            Fail(written);
            return;
        }
        m_buffer->Commit(m_headerPlaceholder);
        m_headerPlaceholder = nullptr;
        Finish(result::kOk, m_buffer->GetSize() - m_base);
        return;
    }
    case kFinished:
        return;
    default:
        Fail(kResultFailure);
        return;
    }
}

// ---- Inflate -----------------------------------------------------------------------------------

InflateHandleImpl::InflateHandleImpl(CompressionData* source, CompressionBuffer* buffer,
                                     CompressionHeap* heap, InflateCallback* callback)
    : m_reader(source, heap)
{
    Bind(source, buffer, heap, callback);
}

InflateHandleImpl::~InflateHandleImpl()
{
    EndZlib();
}

void InflateHandleImpl::EndZlib()
{
    if (m_zlibLive)
        inflateEnd(&m_stream);
    m_zlibLive = false;
}

Result InflateHandleImpl::ReadExactly(std::uint32_t n, const std::uint8_t** address)
{
    // A length the source cannot hold is short input; asking for it would size a block by it.
    const std::uint32_t size = m_reader.GetSize();
    if (size != 0 && static_cast<std::uint64_t>(m_consumed) + n > size)
        return Fail(kResultFailure);
    const Result read = m_reader.Read(n, address);
    if (read == kResultWouldBlock)
    {
        SleepMicroseconds(n);
        return kResultWouldBlock;
    }
    if (read != result::kOk)
        return Fail(read);
    m_consumed += n;
    SetInputBytes(m_consumed);
    return result::kOk;
}

Result InflateHandleImpl::ReadHeader()
{
    const std::uint8_t* header = nullptr;
    if (const Result read = ReadExactly(kContainerHeaderSize, &header); read != result::kOk)
        return read;
    const std::uint32_t magic = GetBigEndian(header);
    const std::uint32_t reserved = GetBigEndian(header + 4);
    m_totalRaw = GetBigEndian(header + 8);
    m_totalStored = GetBigEndian(header + 12);
    if (magic != kContainerMagic || reserved != 0 || m_totalRaw < m_totalStored ||
        m_totalRaw > kMaximumRatio * m_totalStored)
        return Fail(kResultFailure);
    // The stored bytes and at least one block header must be in the source, so a short container
    // cannot size the output by a total it does not hold.
    const std::uint32_t size = m_reader.GetSize();
    if (size != 0 && std::uint64_t{kContainerHeaderSize} + kBlockHeaderSize + m_totalStored > size)
        return Fail(kResultFailure);
    if (m_totalRaw == 0)
        return Finish(result::kOk, 0);
    if (m_buffer.Get() == nullptr)
    {
        // A source of unknown size backs its totals only as its blocks arrive: the block then
        // grows with them instead of taking the raw total at once.
        m_growOutput = size == 0;
        m_buffer = RefPtr<CompressionBuffer>(StaticCompressionBuffer::Create(nullptr, m_growOutput ? 0 : m_totalRaw));
        if (m_buffer.Get() == nullptr)
            return Fail(kResultOutOfMemory);
    }
    m_state = kInflateBlockHeader;
    return result::kOk;
}

Result InflateHandleImpl::GrowOwnedOutput(std::uint32_t needed)
{
    auto* current = static_cast<StaticCompressionBuffer*>(m_buffer.Get());
    if (current->GetCapacity() >= needed)
        return result::kOk;
    const std::uint64_t doubled = std::uint64_t{current->GetCapacity()} * 2;
    const auto capacity = static_cast<std::uint32_t>(
        std::min<std::uint64_t>(m_totalRaw, std::max<std::uint64_t>(needed, doubled)));
    RefPtr<CompressionBuffer> grown(StaticCompressionBuffer::Create(nullptr, capacity));
    if (grown.Get() == nullptr)
        return Fail(kResultOutOfMemory);
    const std::uint32_t written = current->GetSize();
    if (written != 0)
    {
        std::uint8_t* at = nullptr;
        std::uint32_t granted = 0;
        if (grown->Acquire(written, &at, &granted) != result::kOk || granted != written)
            return Fail(kResultFailure);
        std::memcpy(at, current->GetData(), written);
        MoveOutputStart(at);
    }
    m_buffer = grown;
    return result::kOk;
}

Result InflateHandleImpl::ReadBlockHeader()
{
    const std::uint8_t* header = nullptr;
    if (const Result read = ReadExactly(kBlockHeaderSize, &header); read != result::kOk)
        return read;
    m_blockRaw = GetBigEndian(header);
    m_blockStored = GetBigEndian(header + 4);
    m_blockNext = GetBigEndian(header + 8);
    if (m_blockRaw == 0)
    {
        if (m_blockStored != 0 || m_blockNext != 0)
            return Fail(kResultFailure);
        return EndChain();
    }
    const std::uint64_t end = static_cast<std::uint64_t>(m_consumed) + m_blockStored;
    // The sums are checked as they grow, so they cannot wrap into a match.
    if (m_blockStored > m_blockRaw || m_blockRaw > kMaximumRatio * m_blockStored ||
        (m_blockNext != 0 && m_blockNext < end) ||
        static_cast<std::uint64_t>(m_sumRaw) + m_blockRaw > m_totalRaw ||
        static_cast<std::uint64_t>(m_sumStored) + m_blockStored > m_totalStored)
        return Fail(kResultFailure);
    m_state = kInflateBlockData;
    return result::kOk;
}

Result InflateHandleImpl::EndChain()
{
    if (m_sumRaw != m_totalRaw || m_sumStored != m_totalStored)
        return Fail(kResultFailure);
    return Finish(result::kOk, m_sumRaw);
}

Result InflateHandleImpl::Decompress()
{
    if (m_stream.avail_out == 0)
    {
        const std::uint32_t left = m_blockRaw - static_cast<std::uint32_t>(m_stream.total_out);
        if (left == 0)
        {
            // Room for one byte more than the block may yield: writing it shows a bad block.
            m_stream.next_out = &m_scratch;
            m_stream.avail_out = 1;
            m_scratchOut = true;
        }
        else
        {
            std::uint8_t* out = nullptr;
            std::uint32_t granted = 0;
            if (const Result acquired = AcquireOutput(std::min(kChunkSize, left), &out, &granted);
                acquired != result::kOk)
                return acquired;
            if (granted > left)
            {
                if (const Result back = m_buffer->GiveBack(granted - left); back != result::kOk)
                    return Fail(back);
                granted = left;
            }
            m_stream.next_out = out;
            m_stream.avail_out = granted;
            m_scratchOut = false;
        }
    }
    // No Z_FINISH: zlib then asks for more room with Z_BUF_ERROR, where a stream that merely
    // filled its output would otherwise look broken.
    const int code = inflate(&m_stream, Z_NO_FLUSH);
    platform::Sleep(0);
    if (m_scratchOut && m_stream.avail_out == 0)
        return Fail(kResultFailure);
    if (code == Z_OK || (code == Z_BUF_ERROR && m_stream.avail_out == 0 && m_stream.avail_in != 0))
        return result::kOk;
    if (code != Z_STREAM_END)
        return Fail(kResultFailure); // a broken stream, or one that ends before its input does
    if (!m_scratchOut)
    {
        if (const Result back = m_buffer->GiveBack(m_stream.avail_out); back != result::kOk)
            return Fail(back);
    }
    m_stream.avail_out = 0;
    const bool whole = m_stream.total_in == m_blockStored && m_stream.total_out == m_blockRaw;
    EndZlib();
    if (!whole)
        return Fail(kResultFailure);
    m_state = kInflateBlockEnd;
    return result::kOk;
}

Result InflateHandleImpl::CopyRaw()
{
    const std::uint32_t wanted = m_blockRaw - m_copyOffset;
    std::uint8_t* out = nullptr;
    std::uint32_t granted = 0;
    if (const Result acquired = AcquireOutput(wanted, &out, &granted); acquired != result::kOk)
        return acquired;
    if (granted > wanted)
    {
        if (const Result back = m_buffer->GiveBack(granted - wanted); back != result::kOk)
            return Fail(back);
        granted = wanted;
    }
    std::memcpy(out, m_data + m_copyOffset, granted);
    m_copyOffset += granted;
    if (m_copyOffset >= m_blockRaw)
        m_state = kInflateBlockEnd;
    return result::kOk;
}

Result InflateHandleImpl::NextBlock()
{
    if (m_blockNext == 0)
        return EndChain();
    if (m_blockNext == m_consumed)
    {
        m_state = kInflateBlockHeader;
        return result::kOk;
    }
    if (m_blockNext < m_consumed)
        return Fail(kResultFailure);
    m_state = kInflateSkip;
    return result::kOk;
}

void InflateHandleImpl::Step()
{
    switch (m_state)
    {
    case kInflateStart:
        ReadHeader();
        return;
    case kInflateBlockHeader:
        ReadBlockHeader();
        return;
    case kInflateBlockData:
        if (ReadExactly(m_blockStored, &m_data) != result::kOk)
            return;
        m_sumRaw += m_blockRaw;
        m_sumStored += m_blockStored;
        m_state = kInflateBlockInit;
        return;
    case kInflateBlockInit:
        // The block's stored bytes are in: its raw size is now backed by data that arrived.
        if (m_growOutput && GrowOwnedOutput(m_sumRaw) != result::kOk)
            return;
        if (m_blockStored == m_blockRaw)
        {
            m_copyOffset = 0;
            m_state = kInflateCopy;
            return;
        }
        m_stream = z_stream{};
        m_stream.zalloc = &ZlibAllocate;
        m_stream.zfree = &ZlibFree;
        m_stream.opaque = m_heap.Get();
        if (inflateInit(&m_stream) != Z_OK)
        {
            Fail(kResultFailure);
            return;
        }
        m_zlibLive = true;
        // zlib reads at most avail_in bytes: the block's own region bounds it.
        m_stream.next_in = const_cast<Bytef*>(m_data);
        m_stream.avail_in = m_blockStored;
        m_state = kInflateRun;
        return;
    case kInflateRun:
        Decompress();
        return;
    case kInflateCopy:
        CopyRaw();
        return;
    case kInflateBlockEnd:
        NextBlock();
        return;
    case kInflateSkip:
    {
        const std::uint8_t* skipped = nullptr;
        if (ReadExactly(std::min(m_blockNext - m_consumed, kChunkSize), &skipped) != result::kOk)
            return;
        if (m_consumed == m_blockNext)
            m_state = kInflateBlockHeader;
        return;
    }
    case kFinished:
        return;
    default:
        Fail(kResultFailure);
        return;
    }
}
} // namespace impl
} // namespace compression
} // namespace vorta
