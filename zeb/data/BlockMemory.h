#pragma once
// zeb::BlockMemory: two stacks of tagged blocks in one region a caller hands over (the memory of a
// block package). Front blocks grow up from the region start, back blocks grow down from its end;
// freeing only marks a block unused and reclaiming gives back the unused blocks at either top.
//
// Every block, like every heap block of an entity, has a 16-byte header of four 32-bit words in
// front of it whose last word is a tag, so that zeb::memory::FreeTagged releases entity memory
// whatever it came from.
#include "zeb/entity/EntityMemory.h"
#include "zeb/kernel/ErrorCode.h"

#include <cstddef>
#include <cstdint>

namespace zeb
{
enum BlockMemoryError : std::uint32_t
{
    kBlockMemoryOutsideArea = 0x82B12801,
    kBlockMemoryAlreadyFree = 0x82B12802,
    kBlockMemoryUnknownTag = 0x82B12803,
    kBlockMemoryNotLastFront = 0x82B12804,
    kBlockMemoryNoRoom = 0x82B12805,
};

class BlockMemory
{
public:
    // The region starts with the owner's address; the front area begins after it.
    static constexpr std::uint32_t kRegionHeaderSize = 8;
    static constexpr std::uint32_t kBlockHeaderSize = 16;
    static constexpr std::uint32_t kFrontMarker = 0xBDEAD;
    static constexpr std::uint32_t kBackMarker = 0xCDEAD;

    BlockMemory() = default;
    BlockMemory(const BlockMemory&) = delete;
    BlockMemory& operator=(const BlockMemory&) = delete;

    // Gives the region up without touching it: it belongs to the caller.
    void Release();
    // The region must hold at least the owner word and a terminator; it is used as given.
    void Initialize(void* regionStart, std::uint32_t size, std::uint32_t info0, std::uint32_t info1);

    void* AllocateFront(std::uint32_t size, std::uint32_t alignment, std::uint32_t category);
    void* AllocateBack(std::uint32_t size, std::uint32_t alignment, std::uint32_t category);
    ErrorCode FreeFront(void* address);
    ErrorCode FreeBack(void* address);
    ErrorCode ResizeLast(void* address, std::uint32_t newSize);
    ErrorCode ReclaimFront();
    ErrorCode ReclaimBack();
    bool IsFrontFree() const;
    bool IsBackFree() const;
    bool IsEmpty() const;

    // Frees a front or back block of whichever block memory owns it, found through its header.
    static ErrorCode FreeByAddress(void* address);

    static std::uint32_t FrontTag(std::uint32_t category);
    static std::uint32_t BackTag(std::uint32_t category);

    std::uint8_t* GetRegionStart() const { return region_; }
    std::uint32_t GetSize() const { return size_; }
    std::uint32_t GetFrontTop() const { return frontTop_; }
    std::uint32_t GetBackTop() const { return backTop_; }
    std::uint32_t GetPeakUsage() const { return peakUsage_; }
    std::uint32_t GetInfo(int index) const { return info_[index & 1]; }
    bool Contains(const void* address) const;

private:
    std::uint32_t Word(std::uint32_t offset, int word) const;
    void SetWord(std::uint32_t offset, int word, std::uint32_t value);
    void ClearHeader(std::uint32_t offset);
    void WriteTerminator(std::uint32_t at, std::uint32_t lastHeader);
    // Offset of the last front block's header; only valid while the front is not empty.
    std::uint32_t LastFrontHeader() const;
    ErrorCode MarkFree(std::uint32_t headerOffset);
    void NotePeak(std::uint32_t backTop, std::uint32_t frontTop);

    std::uint32_t info_[2] = {0, 0};
    std::uint8_t* region_ = nullptr;
    std::uint32_t size_ = 0;
    std::uint32_t frontTop_ = 0;
    std::uint32_t backTop_ = 0;
    std::uint32_t peakUsage_ = 0;
};

// A block memory as the block heap of a reading thread: entities read while it is current are
// allocated from its back, as the entities of a package's entity files are.
class BlockMemoryHeap final : public BlockHeap
{
public:
    explicit BlockMemoryHeap(BlockMemory& memory) : memory_(memory) {}
    void* Allocate(std::size_t size, std::size_t alignment, std::uint32_t category) override;
    bool Contains(const void* block) const override { return memory_.Contains(block); }
    void Free(void* block) override { memory_.FreeBack(block); }

private:
    BlockMemory& memory_;
};

namespace memory
{
// An engine heap block with the entity header {padding, category, padding + size, 0xDEAD}.
void* AllocateTagged(std::size_t size, std::size_t alignment, std::uint32_t category);
// Frees a heap-tagged block, or marks a block memory's block unused; null is 0.
ErrorCode FreeTagged(void* address);
} // namespace memory
} // namespace zeb
