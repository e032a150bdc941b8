#pragma once
// The deflate and inflate requests and the service's default heap and growing output block.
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

// An output block that grows from a compression heap: doubles until kMaximumSize.
class GrowingCompressionBuffer final : public CompressionBuffer
{
public:
    static constexpr std::uint32_t kInitialSize = 4096;
    static constexpr std::uint32_t kMaximumSize = 0x40000000u;

    explicit GrowingCompressionBuffer(CompressionHeap* heap) : m_heap(RefPtr<CompressionHeap>::Share(heap)) {}
    ~GrowingCompressionBuffer() override;

    std::uint8_t* GetWritePointer(std::uint32_t* available) override;
    void Advance(std::uint32_t count) override;
    Result Grow() override;
    const std::uint8_t* GetData() const override { return m_data; }
    std::uint32_t GetWritten() const override { return m_position; }
    std::uint32_t GetCapacity() const override { return m_size; }

private:
    RefPtr<CompressionHeap> m_heap;
    std::uint8_t* m_data = nullptr;
    std::uint32_t m_size = 0;
    std::uint32_t m_position = 0;
};

// The zlib stream shared by both directions; each step feeds at most kStepInput bytes so that a
// cancel or a stop is seen between steps of a large request.
class ZlibHandleImpl : public CompressionHandle
{
public:
    static constexpr std::uint32_t kStepInput = 256 * 1024;

    ~ZlibHandleImpl() override;
    bool Step() override;

protected:
    ZlibHandleImpl(bool deflating, CompressionData* source, CompressionBuffer* output, CompressionHeap* heap,
                   CompletionCallback* callback);

private:
    // Result of one step: kResultPending to go on.
    Result Begin();
    Result Advance();
    void Done(Result result);

    z_stream m_stream{};
    bool m_deflating;
    bool m_begun = false;
};

class DeflateHandleImpl final : public ZlibHandleImpl
{
public:
    DeflateHandleImpl(CompressionData* source, CompressionBuffer* output, CompressionHeap* heap,
                      DeflateCallback* callback)
        : ZlibHandleImpl(true, source, output, heap, callback)
    {
    }
};

class InflateHandleImpl final : public ZlibHandleImpl
{
public:
    InflateHandleImpl(CompressionData* source, CompressionBuffer* output, CompressionHeap* heap,
                      InflateCallback* callback)
        : ZlibHandleImpl(false, source, output, heap, callback)
    {
    }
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
