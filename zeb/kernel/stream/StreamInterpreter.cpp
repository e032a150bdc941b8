#include "zeb/kernel/stream/StreamInterpreter.h"

#include <algorithm>
#include <cstring>

namespace zeb
{
namespace
{
void SwapBytes(std::uint8_t* value, std::uint32_t size)
{
    std::reverse(value, value + size);
}

// Byte size the kind swaps as; 0 for kinds that are never swapped.
std::uint32_t SwapSize(std::int32_t kind)
{
    return (kind >= kStreamInt16 && kind <= kStreamDouble) ? StreamValueSize(kind) : 0;
}
} // namespace

std::uint32_t StreamValueSize(std::int32_t kind)
{
    switch (kind)
    {
    case kStreamByte:
    case kStreamInt8:
    case kStreamUInt8:
    case kStreamChar:
        return 1;
    case kStreamInt16:
    case kStreamUInt16:
        return 2;
    case kStreamInt32:
    case kStreamUInt32:
    case kStreamFloat:
    case kStreamString:
        return 4;
    case kStreamInt64:
    case kStreamUInt64:
    case kStreamDouble:
        return 8;
    default:
        return 0;
    }
}

StreamInterpreter::StreamInterpreter(bool swap) : impl_(std::make_shared<impl::StreamInterpreterImpl>())
{
    impl_->swap = swap;
}

void StreamInterpreter::Attach(void* buffer, std::uint32_t size)
{
    impl_->external = static_cast<std::uint8_t*>(buffer);
    impl_->externalSize = buffer == nullptr ? 0 : size;
    impl_->mark = -1;
    impl_->readPosition = 0;
    impl_->writePosition = 0;
    impl_->owned.clear();
}

std::uint32_t StreamInterpreter::GetSize() const
{
    return impl_->external != nullptr ? impl_->externalSize : static_cast<std::uint32_t>(impl_->owned.size());
}

std::uint8_t* StreamInterpreter::Data() const
{
    if (impl_->external != nullptr)
    {
        return impl_->external;
    }
    return impl_->owned.empty() ? nullptr : impl_->owned.data();
}

const std::uint8_t* StreamInterpreter::GetData() const
{
    return Data();
}

std::uint32_t StreamInterpreter::Remaining() const
{
    const std::uint32_t size = GetSize();
    return impl_->readPosition >= size ? 0 : size - impl_->readPosition;
}

std::uint32_t StreamInterpreter::Seek(std::int64_t offset, std::int32_t origin)
{
    std::int64_t target;
    switch (origin)
    {
    case 0:
        target = offset;
        break;
    case 1:
        target = static_cast<std::int64_t>(impl_->readPosition) + offset;
        break;
    case 2:
        target = static_cast<std::int64_t>(GetSize()) + offset;
        break;
    default:
        return impl_->readPosition;
    }
    if (target >= 0 && target <= static_cast<std::int64_t>(GetSize()))
    {
        impl_->readPosition = static_cast<std::uint32_t>(target);
    }
    return impl_->readPosition;
}

std::uint32_t StreamInterpreter::SeekWrite(std::int64_t offset, std::int32_t origin)
{
    impl_->mark = static_cast<std::int32_t>(impl_->writePosition);
    std::int64_t target;
    switch (origin)
    {
    case 0:
        target = offset;
        break;
    case 1:
        target = static_cast<std::int64_t>(impl_->writePosition) + offset;
        break;
    case 2:
        target = static_cast<std::int64_t>(GetSize()) + offset;
        break;
    default:
        return impl_->writePosition;
    }
    if (target >= 0 && target <= static_cast<std::int64_t>(GetSize()))
    {
        impl_->writePosition = static_cast<std::uint32_t>(target);
    }
    return impl_->writePosition;
}

std::uint32_t StreamInterpreter::ReturnToMark()
{
    if (impl_->mark >= 0 && static_cast<std::uint32_t>(impl_->mark) <= GetSize())
    {
        impl_->writePosition = static_cast<std::uint32_t>(impl_->mark);
    }
    return impl_->writePosition;
}

void StreamInterpreter::ReadBytes(void* destination, std::uint32_t& length)
{
    const std::uint32_t n = std::min(length, Remaining());
    if (n != 0)
    {
        std::memcpy(destination, Data() + impl_->readPosition, n);
    }
    impl_->readPosition += n;
    length = n;
}

std::uint32_t StreamInterpreter::ReadExact(void* destination, std::uint32_t length)
{
    if (Remaining() >= length)
    {
        ReadBytes(destination, length);
    }
    return impl_->readPosition;
}

std::uint32_t StreamInterpreter::Read(std::int32_t kind, std::uint32_t length, void* destination)
{
    if (Remaining() < length || kind < 0 || kind > kStreamString)
    {
        return impl_->readPosition;
    }
    if (kind == kStreamString)
    {
        std::uint32_t announced = 0;
        if (Remaining() < 4)
        {
            return impl_->readPosition;
        }
        std::uint32_t four = 4;
        ReadBytes(&announced, four);
        if (impl_->swap)
        {
            SwapBytes(reinterpret_cast<std::uint8_t*>(&announced), 4);
        }
        if (announced != 0)
        {
            // Never trust the announced length beyond what the stream holds.
            std::uint32_t got = std::min(announced, Remaining());
            std::string scratch(got, '\0');
            ReadBytes(scratch.data(), got);
            if (got == announced)
            {
                static_cast<std::string*>(destination)->assign(scratch);
            }
        }
        return impl_->readPosition;
    }
    ReadBytes(destination, length);
    const std::uint32_t swapSize = SwapSize(kind);
    if (impl_->swap && swapSize != 0 && length >= swapSize)
    {
        SwapBytes(static_cast<std::uint8_t*>(destination), swapSize);
    }
    return impl_->readPosition;
}

std::uint32_t StreamInterpreter::ReadArray(std::int32_t kind, std::uint32_t elementLength, void* destination,
                                           std::uint32_t count)
{
    const std::uint64_t total = static_cast<std::uint64_t>(elementLength) * count;
    if (Remaining() < total || kind < 0 || kind > kStreamString)
    {
        return impl_->readPosition;
    }
    if (kind != kStreamString)
    {
        std::uint32_t length = static_cast<std::uint32_t>(total);
        ReadBytes(destination, length);
        const std::uint32_t swapSize = SwapSize(kind);
        if (impl_->swap && swapSize != 0 && elementLength >= swapSize)
        {
            auto* bytes = static_cast<std::uint8_t*>(destination);
            for (std::uint32_t i = 0; i < count; ++i)
            {
                SwapBytes(bytes + static_cast<std::size_t>(i) * elementLength, swapSize);
            }
        }
        return impl_->readPosition;
    }
    auto* strings = static_cast<std::string*>(destination);
    for (std::uint32_t i = 0; i < count; ++i)
    {
        if (Remaining() < 4)
        {
            break;
        }
        std::uint32_t announced = 0;
        std::uint32_t four = 4;
        ReadBytes(&announced, four);
        if (impl_->swap)
        {
            SwapBytes(reinterpret_cast<std::uint8_t*>(&announced), 4);
        }
        if (announced == 0)
        {
            strings[i].clear();
            continue;
        }
        std::uint32_t got = std::min(announced, Remaining());
        std::string scratch(got, '\0');
        ReadBytes(scratch.data(), got);
        if (got != announced)
        {
            break;
        }
        strings[i] = std::move(scratch);
    }
    return impl_->readPosition;
}

bool StreamInterpreter::MakeRoom(std::uint64_t length)
{
    const std::uint64_t needed = static_cast<std::uint64_t>(impl_->writePosition) + length;
    if (needed <= GetSize())
    {
        return true;
    }
    if (impl_->external != nullptr || needed > kMaxSize)
    {
        return false;
    }
    if (impl_->owned.capacity() < needed)
    {
        impl_->owned.reserve(static_cast<std::size_t>(needed) * 2);
    }
    impl_->owned.resize(static_cast<std::size_t>(needed));
    return true;
}

std::uint32_t StreamInterpreter::WriteBytes(const void* source, std::uint32_t length)
{
    if (length == 0 || !MakeRoom(length))
    {
        return impl_->writePosition;
    }
    std::memcpy(Data() + impl_->writePosition, source, length);
    impl_->writePosition += length;
    return impl_->writePosition;
}

std::uint32_t StreamInterpreter::Write(std::int32_t kind, const void* source)
{
    return WriteArray(kind, source, 1);
}

std::uint32_t StreamInterpreter::WriteArray(std::int32_t kind, const void* source, std::uint32_t count)
{
    if (count == 0 || kind < 0 || kind > kStreamString)
    {
        return impl_->writePosition;
    }
    if (kind == kStreamString)
    {
        const auto* strings = static_cast<const std::string*>(source);
        for (std::uint32_t i = 0; i < count; ++i)
        {
            const std::string& s = strings[i];
            // A string goes in whole or not at all.
            if (s.size() > kMaxSize || !MakeRoom(4 + static_cast<std::uint64_t>(s.size())))
            {
                break;
            }
            std::uint32_t length = static_cast<std::uint32_t>(s.size());
            if (impl_->swap)
            {
                SwapBytes(reinterpret_cast<std::uint8_t*>(&length), 4);
            }
            WriteBytes(&length, 4);
            WriteBytes(s.data(), static_cast<std::uint32_t>(s.size()));
        }
        return impl_->writePosition;
    }
    const std::uint32_t size = StreamValueSize(kind);
    const std::uint64_t total = static_cast<std::uint64_t>(size) * count;
    if (!MakeRoom(total))
    {
        return impl_->writePosition;
    }
    std::uint8_t* out = Data() + impl_->writePosition;
    std::memcpy(out, source, static_cast<std::size_t>(total));
    const std::uint32_t swapSize = SwapSize(kind);
    if (impl_->swap && swapSize != 0)
    {
        for (std::uint32_t i = 0; i < count; ++i)
        {
            SwapBytes(out + static_cast<std::size_t>(i) * size, swapSize);
        }
    }
    impl_->writePosition += static_cast<std::uint32_t>(total);
    return impl_->writePosition;
}

std::uint32_t StreamInterpreter::Align(std::uint32_t alignment, std::uint8_t fill)
{
    if (alignment == 0 || impl_->writePosition % alignment == 0)
    {
        return impl_->writePosition;
    }
    const std::uint32_t padding = alignment - impl_->writePosition % alignment;
    if (!MakeRoom(padding))
    {
        return impl_->writePosition;
    }
    std::memset(Data() + impl_->writePosition, fill, padding);
    impl_->writePosition += padding;
    return impl_->writePosition;
}

std::uint32_t StreamInterpreter::AlignRead(std::uint32_t alignment, std::uint8_t* firstPadding)
{
    if (alignment == 0 || impl_->readPosition % alignment == 0)
    {
        return impl_->readPosition;
    }
    const std::uint32_t padding = alignment - impl_->readPosition % alignment;
    // Padding that runs past the end is not skipped: reads past the end read nothing.
    if (padding > Remaining())
    {
        return impl_->readPosition;
    }
    if (firstPadding != nullptr)
    {
        *firstPadding = Data()[impl_->readPosition];
    }
    impl_->readPosition += padding;
    return impl_->readPosition;
}

StreamInterpreter& GetSharedStreamInterpreter()
{
    static StreamInterpreter shared(false);
    return shared;
}
} // namespace zeb
