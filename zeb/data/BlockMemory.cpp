#include "zeb/data/BlockMemory.h"

#include <cstring>

namespace zeb
{
namespace
{
constexpr std::uint32_t kInUse = 1;
constexpr std::uint32_t kTagMask = 0xFFFFF;
constexpr std::uint32_t kHeapMarker = 0xDEAD;

std::uint64_t RoundUp(std::uint64_t value, std::uint64_t alignment)
{
    return (value + alignment - 1) & ~(alignment - 1);
}

std::uint32_t ValidAlignment(std::uint32_t alignment)
{
    return alignment == 0 || (alignment & (alignment - 1)) != 0 ? 4 : alignment;
}

std::uint32_t ReadWord(const void* at)
{
    std::uint32_t value;
    std::memcpy(&value, at, sizeof(value));
    return value;
}
} // namespace

std::uint32_t BlockMemory::FrontTag(std::uint32_t category)
{
    // The shifted category reaches into the marker's bits; the marker wins, or the block could not
    // be told from a heap block when it is freed.
    const std::uint32_t high = ((((category & 0x7F) << 9) | (category & 0xFFFF017B)) << 11);
    return (high & ~kTagMask) | kFrontMarker;
}

std::uint32_t BlockMemory::BackTag(std::uint32_t category)
{
    const std::uint32_t high = ((((category & 0x7F) << 9) | (category & 0xFFFF019B)) << 11);
    return (high & ~kTagMask) | kBackMarker;
}

void BlockMemory::Release()
{
    info_[0] = info_[1] = 0;
    region_ = nullptr;
    size_ = frontTop_ = backTop_ = peakUsage_ = 0;
}

void BlockMemory::Initialize(void* regionStart, std::uint32_t size, std::uint32_t info0, std::uint32_t info1)
{
    info_[0] = info0;
    info_[1] = info1;
    region_ = static_cast<std::uint8_t*>(regionStart);
    size_ = size;
    frontTop_ = kRegionHeaderSize;
    backTop_ = size;
    peakUsage_ = 0;
    BlockMemory* self = this;
    std::memcpy(region_, &self, sizeof(self));
}

std::uint32_t BlockMemory::Word(std::uint32_t offset, int word) const
{
    return ReadWord(region_ + offset + 4 * word);
}

void BlockMemory::SetWord(std::uint32_t offset, int word, std::uint32_t value)
{
    std::memcpy(region_ + offset + 4 * word, &value, sizeof(value));
}

void BlockMemory::ClearHeader(std::uint32_t offset)
{
    std::memset(region_ + offset, 0, kBlockHeaderSize);
}

void BlockMemory::WriteTerminator(std::uint32_t at, std::uint32_t lastHeader)
{
    SetWord(at, 0, at - lastHeader);
    SetWord(at, 1, at);
    SetWord(at, 2, 0);
    SetWord(at, 3, kFrontMarker);
}

std::uint32_t BlockMemory::LastFrontHeader() const
{
    return frontTop_ - Word(frontTop_, 0);
}

void BlockMemory::NotePeak(std::uint32_t backTop, std::uint32_t frontTop)
{
    const std::uint32_t usage = (size_ - backTop) + frontTop;
    if (usage > peakUsage_)
    {
        peakUsage_ = usage;
    }
}

bool BlockMemory::Contains(const void* address) const
{
    const auto* at = static_cast<const std::uint8_t*>(address);
    return region_ != nullptr && at >= region_ && at < region_ + size_;
}

void* BlockMemory::AllocateFront(std::uint32_t size, std::uint32_t alignment, std::uint32_t category)
{
    if (region_ == nullptr)
    {
        return nullptr;
    }
    alignment = ValidAlignment(alignment);
    const std::uint64_t data = RoundUp(std::uint64_t(frontTop_) + kBlockHeaderSize, alignment);
    const std::uint64_t top = RoundUp(data + size, 4);
    if (top + kBlockHeaderSize > backTop_)
    {
        return nullptr;
    }
    const auto header = static_cast<std::uint32_t>(data - kBlockHeaderSize);
    const std::uint32_t previous = frontTop_ == kRegionHeaderSize ? header : LastFrontHeader();
    SetWord(header, 0, header - previous);
    SetWord(header, 1, header | kInUse);
    SetWord(header, 2, size);
    SetWord(header, 3, FrontTag(category));
    WriteTerminator(static_cast<std::uint32_t>(top), header);
    frontTop_ = static_cast<std::uint32_t>(top);
    NotePeak(backTop_, frontTop_);
    return region_ + data;
}

void* BlockMemory::AllocateBack(std::uint32_t size, std::uint32_t alignment, std::uint32_t category)
{
    if (region_ == nullptr)
    {
        return nullptr;
    }
    alignment = ValidAlignment(alignment);
    const std::int64_t data = (std::int64_t(backTop_) - size) & ~std::int64_t(alignment - 1);
    const std::int64_t header = data - kBlockHeaderSize;
    if (header < std::int64_t(frontTop_) + kBlockHeaderSize || header > std::int64_t(size_))
    {
        return nullptr;
    }
    const auto h = static_cast<std::uint32_t>(header);
    SetWord(h, 0, backTop_ - h);
    SetWord(h, 1, h | kInUse);
    SetWord(h, 2, size);
    SetWord(h, 3, BackTag(category));
    backTop_ = h;
    NotePeak(backTop_, frontTop_);
    return region_ + data;
}

ErrorCode BlockMemory::MarkFree(std::uint32_t headerOffset)
{
    const std::uint32_t word1 = Word(headerOffset, 1);
    if ((word1 & kInUse) == 0)
    {
        return ErrorCode(kBlockMemoryAlreadyFree);
    }
    SetWord(headerOffset, 1, word1 & ~kInUse);
    return kSuccess;
}

ErrorCode BlockMemory::FreeFront(void* address)
{
    const auto* at = static_cast<const std::uint8_t*>(address);
    // The header must lie in the front area too, after the owner word.
    if (region_ == nullptr || at < region_ + kRegionHeaderSize + kBlockHeaderSize || at > region_ + frontTop_)
    {
        return ErrorCode(kBlockMemoryOutsideArea);
    }
    return MarkFree(static_cast<std::uint32_t>(at - region_) - kBlockHeaderSize);
}

ErrorCode BlockMemory::FreeBack(void* address)
{
    const auto* at = static_cast<const std::uint8_t*>(address);
    if (region_ == nullptr || at < region_ + backTop_ + kBlockHeaderSize || at > region_ + size_)
    {
        return ErrorCode(kBlockMemoryOutsideArea);
    }
    return MarkFree(static_cast<std::uint32_t>(at - region_) - kBlockHeaderSize);
}

ErrorCode BlockMemory::ResizeLast(void* address, std::uint32_t newSize)
{
    const auto* at = static_cast<const std::uint8_t*>(address);
    if (region_ == nullptr || at < region_ + kRegionHeaderSize + kBlockHeaderSize || at > region_ + frontTop_)
    {
        return ErrorCode(kBlockMemoryOutsideArea);
    }
    const auto dataOffset = static_cast<std::uint32_t>(at - region_);
    const std::uint32_t header = dataOffset - kBlockHeaderSize;
    if (frontTop_ == kRegionHeaderSize || LastFrontHeader() != header)
    {
        return ErrorCode(kBlockMemoryNotLastFront);
    }
    const std::uint64_t top = RoundUp(std::uint64_t(dataOffset) + newSize, 4);
    if (top + kBlockHeaderSize > backTop_)
    {
        return ErrorCode(kBlockMemoryNoRoom);
    }
    ClearHeader(frontTop_);
    SetWord(header, 2, newSize);
    WriteTerminator(static_cast<std::uint32_t>(top), header);
    frontTop_ = static_cast<std::uint32_t>(top);
    return kSuccess;
}

ErrorCode BlockMemory::ReclaimFront()
{
    if (region_ == nullptr || frontTop_ == kRegionHeaderSize)
    {
        return kSuccess;
    }
    std::uint32_t header = LastFrontHeader();
    if ((Word(header, 1) & kInUse) != 0)
    {
        return kSuccess;
    }
    ClearHeader(frontTop_);
    for (;;)
    {
        const std::uint32_t back = Word(header, 0);
        if ((Word(header, 1) & kInUse) != 0)
        {
            const auto end = static_cast<std::uint32_t>(RoundUp(std::uint64_t(header) + kBlockHeaderSize + Word(header, 2), 4));
            WriteTerminator(end, header);
            frontTop_ = end;
            return kSuccess;
        }
        ClearHeader(header);
        if (back == 0)
        {
            frontTop_ = kRegionHeaderSize;
            return kSuccess;
        }
        header -= back;
    }
}

ErrorCode BlockMemory::ReclaimBack()
{
    if (region_ == nullptr || backTop_ == size_ || (Word(backTop_, 1) & kInUse) != 0)
    {
        return kSuccess;
    }
    std::uint32_t header = backTop_;
    while (header < size_)
    {
        if ((Word(header, 1) & kInUse) != 0)
        {
            backTop_ = header;
            return kSuccess;
        }
        const std::uint32_t next = header + Word(header, 0);
        ClearHeader(header);
        header = next;
    }
    backTop_ = size_;
    return kSuccess;
}

bool BlockMemory::IsFrontFree() const
{
    if (region_ == nullptr || frontTop_ == kRegionHeaderSize)
    {
        return true;
    }
    std::uint32_t header = LastFrontHeader();
    for (;;)
    {
        if ((Word(header, 1) & kInUse) != 0)
        {
            return false;
        }
        const std::uint32_t back = Word(header, 0);
        if (back == 0)
        {
            return true;
        }
        header -= back;
    }
}

bool BlockMemory::IsBackFree() const
{
    if (region_ == nullptr)
    {
        return true;
    }
    for (std::uint32_t header = backTop_; header < size_; header += Word(header, 0))
    {
        if ((Word(header, 1) & kInUse) != 0)
        {
            return false;
        }
    }
    return true;
}

bool BlockMemory::IsEmpty() const
{
    return frontTop_ == kRegionHeaderSize && backTop_ == size_;
}

ErrorCode BlockMemory::FreeByAddress(void* address)
{
    auto* at = static_cast<std::uint8_t*>(address);
    const std::uint32_t tag = ReadWord(at - 4) & kTagMask;
    if (tag != kFrontMarker && tag != kBackMarker)
    {
        return ErrorCode(kBlockMemoryUnknownTag);
    }
    const std::uint32_t headerOffset = ReadWord(at - kBlockHeaderSize + 4) & ~kInUse;
    std::uint8_t* region = at - kBlockHeaderSize - headerOffset;
    BlockMemory* owner = nullptr;
    std::memcpy(&owner, region, sizeof(owner));
    return tag == kBackMarker ? owner->FreeBack(address) : owner->FreeFront(address);
}

void* BlockMemoryHeap::Allocate(std::size_t size, std::size_t alignment, std::uint32_t category)
{
    if (size > 0xFFFFFFFFu || alignment > 0xFFFFFFFFu)
    {
        return nullptr;
    }
    return memory_.AllocateBack(static_cast<std::uint32_t>(size), static_cast<std::uint32_t>(alignment), category);
}

namespace memory
{
void* AllocateTagged(std::size_t size, std::size_t alignment, std::uint32_t category)
{
    return AllocateWithHeader(size, alignment, category);
}

ErrorCode FreeTagged(void* address)
{
    if (address == nullptr)
    {
        return kSuccess;
    }
    // Blocks straight from the system's virtual memory (tag 0x7DEAD) are never made here, so they
    // count as unknown like any other tag.
    if (ReadWord(static_cast<std::uint8_t*>(address) - 4) == kHeapMarker)
    {
        return FreeWithHeader(address) ? kSuccess : ErrorCode(kBlockMemoryUnknownTag);
    }
    return BlockMemory::FreeByAddress(address);
}
} // namespace memory
} // namespace zeb
