#include "vorta/compression/impl/HandleImpl.h"

#include "vorta/system/heap/Heap.h"

#include <algorithm>
#include <limits>

namespace vorta
{
namespace compression
{
namespace impl
{
namespace
{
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

Result FromZlib(int code)
{
    switch (code)
    {
    case Z_MEM_ERROR:
        return result::kOutOfMemory;
    case Z_DATA_ERROR:
    case Z_NEED_DICT:
        return kResultCorruptData;
    default:
        return result::kInvalidState;
    }
}
} // namespace

void* DefaultCompressionHeap::Allocate(std::size_t size)
{
    return heap::Allocate(heap::kDefaultHeap, size, 16);
}

void DefaultCompressionHeap::Free(void* block)
{
    if (block != nullptr)
        heap::Free(heap::kAnyHeap, block);
}

GrowingCompressionBuffer::~GrowingCompressionBuffer()
{
    if (m_data != nullptr)
        m_heap->Free(m_data);
}

std::uint8_t* GrowingCompressionBuffer::GetWritePointer(std::uint32_t* available)
{
    *available = m_size - m_position;
    return m_data != nullptr ? m_data + m_position : nullptr;
}

void GrowingCompressionBuffer::Advance(std::uint32_t count)
{
    m_position += std::min(count, m_size - m_position);
}

Result GrowingCompressionBuffer::Grow()
{
    if (m_size >= kMaximumSize)
        return result::kOutOfMemory;
    const std::uint32_t size = m_size == 0 ? kInitialSize : std::min(m_size * 2, kMaximumSize);
    auto* data = static_cast<std::uint8_t*>(m_heap->Allocate(size));
    if (data == nullptr)
        return result::kOutOfMemory;
    if (m_data != nullptr)
    {
        std::copy(m_data, m_data + m_position, data);
        m_heap->Free(m_data);
    }
    m_data = data;
    m_size = size;
    return result::kOk;
}

ZlibHandleImpl::ZlibHandleImpl(bool deflating, CompressionData* source, CompressionBuffer* output,
                               CompressionHeap* heap, CompletionCallback* callback)
    : m_deflating(deflating)
{
    Bind(source, output, heap, callback);
}

ZlibHandleImpl::~ZlibHandleImpl()
{
    if (m_begun)
    {
        if (m_deflating)
            deflateEnd(&m_stream);
        else
            inflateEnd(&m_stream);
    }
}

bool ZlibHandleImpl::Step()
{
    if (IsDone())
        return false;
    Result outcome = m_begun ? result::kOk : Begin();
    if (outcome == result::kOk)
        outcome = Advance();
    if (outcome == kResultPending)
        return true;
    Done(outcome);
    return false;
}

Result ZlibHandleImpl::Begin()
{
    if (m_source.Get() == nullptr || m_output.Get() == nullptr || m_heap.Get() == nullptr)
        return result::kNullArgument;
    m_stream.zalloc = &ZlibAllocate;
    m_stream.zfree = &ZlibFree;
    m_stream.opaque = m_heap.Get();
    const int code = m_deflating ? deflateInit(&m_stream, Z_DEFAULT_COMPRESSION) : inflateInit(&m_stream);
    if (code != Z_OK)
        return FromZlib(code);
    m_begun = true;
    return result::kOk;
}

Result ZlibHandleImpl::Advance()
{
    std::uint32_t inputAvailable = 0;
    const std::uint8_t* input = m_source->GetReadPointer(&inputAvailable);
    const std::uint32_t feed = std::min(inputAvailable, kStepInput);
    const bool lastInput = feed == inputAvailable;
    // zlib never reads past avail_in nor writes past avail_out, so the caller's blocks bound it.
    m_stream.next_in = const_cast<Bytef*>(input);
    m_stream.avail_in = feed;

    Result outcome = kResultPending;
    for (;;)
    {
        std::uint32_t outputAvailable = 0;
        std::uint8_t* output = m_output->GetWritePointer(&outputAvailable);
        if (outputAvailable == 0)
        {
            const Result grown = m_output->Grow();
            if (grown != result::kOk)
            {
                outcome = grown;
                break;
            }
            continue;
        }
        m_stream.next_out = output;
        m_stream.avail_out = outputAvailable;
        const std::uint32_t before = m_stream.avail_in;
        const int code = m_deflating ? deflate(&m_stream, lastInput ? Z_FINISH : Z_NO_FLUSH)
                                     : inflate(&m_stream, Z_NO_FLUSH);
        const std::uint32_t consumed = before - m_stream.avail_in;
        const std::uint32_t produced = outputAvailable - m_stream.avail_out;
        m_source->Advance(consumed);
        m_output->Advance(produced);

        if (code == Z_STREAM_END)
        {
            outcome = result::kOk;
            break;
        }
        if (code != Z_OK && code != Z_BUF_ERROR)
        {
            outcome = FromZlib(code);
            break;
        }
        if (m_stream.avail_out == 0)
            continue; // output full: make room, then go on with this input
        if (m_stream.avail_in == 0 && !lastInput)
            break; // the next step feeds the next run
        if (!m_deflating && m_stream.avail_in == 0)
        {
            outcome = kResultTruncatedData; // every byte taken and the stream has not ended
            break;
        }
        if (consumed == 0 && produced == 0)
        {
            outcome = m_deflating ? result::kInvalidState : kResultCorruptData;
            break;
        }
    }
    m_stream.next_in = Z_NULL;
    m_stream.avail_in = 0;
    m_stream.next_out = Z_NULL;
    m_stream.avail_out = 0;
    return outcome;
}

void ZlibHandleImpl::Done(Result outcome)
{
    const std::uint32_t in = static_cast<std::uint32_t>(m_stream.total_in);
    const std::uint32_t out = static_cast<std::uint32_t>(m_stream.total_out);
    if (m_begun)
    {
        if (m_deflating)
            deflateEnd(&m_stream);
        else
            inflateEnd(&m_stream);
        m_begun = false;
    }
    SetOutcome(outcome, in, out);
}
} // namespace impl
} // namespace compression
} // namespace vorta
