#pragma once
// The deflate and inflate requests, the service's default heap and the inflate input reader.
#include "vorta/compression/Compression.h"

#include <zlib.h>

#include <cstdint>
#include <new>

namespace vorta
{
namespace compression
{
namespace impl
{
// Heap 1, 16-byte aligned.
class DefaultCompressionHeap final : public CompressionHeap
{
public:
    void* Allocate(std::size_t size) override;
    void Free(void* block) override;
};

// Sleeps min(x, 1000) microseconds rounded down to whole milliseconds (so 0 or 1 ms).
void SleepMicroseconds(std::uint32_t microseconds);

// Hands out exactly n contiguous input bytes at a time: straight from the source when one region
// holds them, otherwise gathered into a temporary block from the heap. The last region returned
// stays valid until the next Read.
class Reader
{
public:
    static constexpr std::uint32_t kKeepTemp = 4096;

    Reader(CompressionData* source, CompressionHeap* heap) : m_source(source), m_heap(heap) {}
    ~Reader();
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    // 0 with n bytes at *address; a source error unchanged (kResultWouldBlock included: call again
    // with the same n); kResultFailure when the source ends first; kResultOutOfMemory.
    Result Read(std::uint32_t n, const std::uint8_t** address);
    std::uint32_t GetSize() { return m_source->GetSize(); }

private:
    Result EnsureTemp(std::uint32_t n);
    void FreeTemp();

    CompressionData* m_source;
    CompressionHeap* m_heap;
    const std::uint8_t* m_pending = nullptr;
    std::uint32_t m_pendingLength = 0;
    std::uint8_t* m_temp = nullptr;
    std::uint32_t m_filled = 0;
    std::uint32_t m_capacity = 0;
};

class DeflateHandleImpl final : public CompressionHandle
{
public:
    DeflateHandleImpl(CompressionData* source, CompressionBuffer* buffer, CompressionHeap* heap,
                      DeflateCallback* callback);
    ~DeflateHandleImpl() override;

    void Step() override;

private:
    // Each returns 0 to go on, kResultWouldBlock to try the same state again, or the code that
    // ended the request.
    Result ReadChunk(const std::uint8_t** address, std::uint32_t* length);
    Result Compress();
    Result CopyRaw();
    void EndZlib();

    std::uint8_t* m_headerPlaceholder = nullptr;
    std::uint8_t* m_blockPlaceholder = nullptr;
    std::uint32_t m_base = 0; // where the container starts in the buffer
    std::uint32_t m_blockRaw = 0;
    std::uint32_t m_blockStored = 0;
    std::uint32_t m_blockNext = 0;
    const std::uint8_t* m_chunk = nullptr;
    std::uint32_t m_chunkLength = 0;
    bool m_chunkHeld = false;
    std::uint32_t m_totalRaw = 0;
    std::uint32_t m_totalStored = 0;
    std::uint32_t m_inputBytes = 0;
    z_stream m_stream{};
    int m_flush = Z_NO_FLUSH;
    bool m_zlibLive = false;
    std::uint32_t m_copyOffset = 0;
};

class InflateHandleImpl final : public CompressionHandle
{
public:
    InflateHandleImpl(CompressionData* source, CompressionBuffer* buffer, CompressionHeap* heap,
                      InflateCallback* callback);
    ~InflateHandleImpl() override;

    void Step() override;

private:
    Result ReadExactly(std::uint32_t n, const std::uint8_t** address);
    Result ReadHeader();
    Result ReadBlockHeader();
    Result Decompress();
    Result CopyRaw();
    Result NextBlock();
    Result EndChain();
    // With an output block of the request's own over a source of unknown size: grows the block to
    // hold `needed` bytes (doubling, at most the raw total), so it follows the data that arrived.
    Result GrowOwnedOutput(std::uint32_t needed);
    void EndZlib();

    Reader m_reader;
    bool m_growOutput = false;
    std::uint32_t m_consumed = 0;
    std::uint32_t m_sumRaw = 0;
    std::uint32_t m_sumStored = 0;
    std::uint32_t m_totalRaw = 0;
    std::uint32_t m_totalStored = 0;
    std::uint32_t m_blockRaw = 0;
    std::uint32_t m_blockStored = 0;
    std::uint32_t m_blockNext = 0;
    const std::uint8_t* m_data = nullptr;
    z_stream m_stream{};
    bool m_zlibLive = false;
    std::uint8_t m_scratch = 0; // output room that shows a block decoding past its raw size
    bool m_scratchOut = false;
    std::uint32_t m_copyOffset = 0;
};

// Constructs a T in heap 1 (so that I::Delete gives it back there); null when memory runs out.
template <typename T, typename... Args> T* MakeInDefaultHeap(Args&&... args)
{
    void* block = heap::Allocate(heap::kDefaultHeap, sizeof(T), alignof(T));
    if (block == nullptr)
        return nullptr;
    return new (block) T(static_cast<Args&&>(args)...);
}
} // namespace impl
} // namespace compression
} // namespace vorta
