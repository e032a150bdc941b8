#include "zeb/kernel/stream/BufferStream.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace zeb
{
namespace
{
constexpr std::align_val_t kAlignment{16};
}

BufferStream::BufferStream(std::uint32_t initialCapacity)
{
    if (initialCapacity != 0)
    {
        GrowTo(initialCapacity);
    }
}

BufferStream::~BufferStream()
{
    ReleaseBuffer();
}

void BufferStream::ReleaseBuffer()
{
    if (!IsExternal() && data_ != nullptr)
    {
        ::operator delete(data_, kAlignment);
    }
    data_ = nullptr;
    capacity_ = 0;
    readPosition_ = writePosition_ = size_ = 0;
    flags_ = 0;
}

void BufferStream::Attach(void* buffer, std::uint32_t length)
{
    ReleaseBuffer();
    data_ = static_cast<std::uint8_t*>(buffer);
    capacity_ = buffer == nullptr ? 0 : length;
    flags_ = kExternal;
}

bool BufferStream::GrowTo(std::uint32_t capacity)
{
    if (IsExternal())
    {
        return false;
    }
    if (capacity <= capacity_)
    {
        return true;
    }
    auto* fresh = static_cast<std::uint8_t*>(::operator new(capacity, kAlignment, std::nothrow));
    if (fresh == nullptr)
    {
        return false;
    }
    if (data_ != nullptr)
    {
        std::memcpy(fresh, data_, size_);
        ::operator delete(data_, kAlignment);
    }
    data_ = fresh;
    capacity_ = capacity;
    return true;
}

bool BufferStream::Reserve(std::uint32_t bytes)
{
    return GrowTo(bytes);
}

std::uint32_t BufferStream::Write(const void* source, std::uint32_t length)
{
    const std::uint64_t end = static_cast<std::uint64_t>(writePosition_) + length;
    // Growth is exact (capacity + length), never doubled. The write position may lie past the
    // size after SetSize shrank it, so the room at the write position is checked as well.
    if (capacity_ - std::min(size_, capacity_) < length || end > capacity_)
    {
        const std::uint64_t wanted =
            std::max<std::uint64_t>(static_cast<std::uint64_t>(capacity_) + length, end);
        if (IsExternal() || wanted > UINT32_MAX || !GrowTo(static_cast<std::uint32_t>(wanted)))
        {
            return 0;
        }
    }
    if (source != nullptr && length != 0)
    {
        std::memcpy(data_ + writePosition_, source, length);
    }
    writePosition_ = static_cast<std::uint32_t>(end);
    size_ = std::max(size_, writePosition_);
    return length;
}

void BufferStream::SetSize(std::uint32_t size, std::uint8_t fill)
{
    if (size > capacity_ && !GrowTo(size))
    {
        return;
    }
    if (size > size_)
    {
        std::memset(data_ + size_, fill, size - size_);
    }
    size_ = size;
}

std::uint32_t BufferStream::Read(const void** out, std::uint32_t length)
{
    if (readPosition_ >= size_)
    {
        return 0;
    }
    if (out != nullptr)
    {
        *out = data_ + readPosition_;
    }
    const std::uint32_t n = std::min(size_ - readPosition_, length);
    readPosition_ += n;
    return n;
}

void BufferStream::Skip(std::uint32_t length)
{
    readPosition_ = static_cast<std::uint32_t>(
        std::min<std::uint64_t>(static_cast<std::uint64_t>(readPosition_) + length, size_));
}

void BufferStream::Reset()
{
    readPosition_ = writePosition_ = size_ = 0;
}
} // namespace zeb
