#include "zeb/data/BlockMemory.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace zeb;

namespace
{
std::uint32_t HeaderWord(const void* block, int word)
{
    std::uint32_t value = 0;
    std::memcpy(&value, static_cast<const char*>(block) - 16 + 4 * word, sizeof(value));
    return value;
}

struct Region
{
    alignas(16) std::uint8_t bytes[256] = {};
    BlockMemory memory;
    Region() { memory.Initialize(bytes, sizeof(bytes), 7, 9); }
    std::uint8_t* At(std::size_t offset) { return bytes + offset; }
};
} // namespace

TEST(BlockMemoryTest, NewObjectIsZeroAndInitializeSetsTheTops)
{
    BlockMemory fresh;
    EXPECT_EQ(fresh.GetRegionStart(), nullptr);
    EXPECT_EQ(fresh.GetFrontTop(), 0u);
    EXPECT_EQ(fresh.AllocateFront(4, 4, 0), nullptr);

    Region r;
    EXPECT_EQ(r.memory.GetFrontTop(), 8u);
    EXPECT_EQ(r.memory.GetBackTop(), 256u);
    EXPECT_EQ(r.memory.GetInfo(0), 7u);
    EXPECT_EQ(r.memory.GetInfo(1), 9u);
    EXPECT_TRUE(r.memory.IsEmpty());
    BlockMemory* owner = nullptr;
    std::memcpy(&owner, r.bytes, sizeof(owner));
    EXPECT_EQ(owner, &r.memory);
}

TEST(BlockMemoryTest, FrontBlocksStackWithHeadersAndTerminator)
{
    Region r;
    void* first = r.memory.AllocateFront(16, 16, 0);
    EXPECT_EQ(first, r.At(32));
    EXPECT_EQ(r.memory.GetFrontTop(), 48u);
    EXPECT_EQ(HeaderWord(first, 0), 0u);
    EXPECT_EQ(HeaderWord(first, 1), 16u | 1u);
    EXPECT_EQ(HeaderWord(first, 2), 16u);
    EXPECT_EQ(HeaderWord(first, 3), 0xBDEADu);
    // Terminator at the front top points back at the last header.
    EXPECT_EQ(HeaderWord(r.At(64), 0), 32u);
    EXPECT_EQ(HeaderWord(r.At(64), 1), 48u);
    EXPECT_EQ(HeaderWord(r.At(64), 3), 0xBDEADu);

    void* second = r.memory.AllocateFront(8, 4, 0);
    EXPECT_EQ(second, r.At(64));
    EXPECT_EQ(r.memory.GetFrontTop(), 72u);
    EXPECT_EQ(HeaderWord(second, 0), 32u);
    EXPECT_EQ(r.memory.GetPeakUsage(), 72u);
}

TEST(BlockMemoryTest, BackBlocksGrowDownAndLimitTheFront)
{
    Region r;
    void* back = r.memory.AllocateBack(32, 16, 0);
    EXPECT_EQ(back, r.At(224));
    EXPECT_EQ(r.memory.GetBackTop(), 208u);
    EXPECT_EQ(HeaderWord(back, 0), 48u);
    EXPECT_EQ(HeaderWord(back, 1), 208u | 1u);
    EXPECT_EQ(HeaderWord(back, 3), 0xCDEADu);
    // Front top 8: data at 24, a 180-byte block ends at 204, and 204 + 16 passes 208.
    EXPECT_EQ(r.memory.AllocateFront(180, 4, 0), nullptr);
    EXPECT_NE(r.memory.AllocateFront(168, 4, 0), nullptr);
    EXPECT_EQ(r.memory.AllocateBack(4, 4, 0), nullptr);
    // A size beyond the region wraps below zero and is refused.
    EXPECT_EQ(r.memory.AllocateBack(0xFFFFFF00u, 4, 0), nullptr);
}

TEST(BlockMemoryTest, FreeingTwiceAndOutsideTheArea)
{
    Region r;
    void* front = r.memory.AllocateFront(16, 16, 0);
    void* back = r.memory.AllocateBack(16, 16, 0);
    EXPECT_EQ(r.memory.FreeFront(front), kSuccess);
    EXPECT_EQ(r.memory.FreeFront(front), ErrorCode(kBlockMemoryAlreadyFree));
    EXPECT_EQ(r.memory.FreeFront(back), ErrorCode(kBlockMemoryOutsideArea));
    EXPECT_EQ(r.memory.FreeBack(front), ErrorCode(kBlockMemoryOutsideArea));
    EXPECT_EQ(r.memory.FreeBack(back), kSuccess);
    EXPECT_EQ(r.memory.FreeBack(back), ErrorCode(kBlockMemoryAlreadyFree));
}

TEST(BlockMemoryTest, ReclaimFrontGivesBackOnlyUnusedTopBlocks)
{
    Region r;
    void* first = r.memory.AllocateFront(16, 16, 0);
    void* second = r.memory.AllocateFront(8, 4, 0);
    ASSERT_EQ(r.memory.FreeFront(first), kSuccess);
    r.memory.ReclaimFront();
    EXPECT_EQ(r.memory.GetFrontTop(), 72u);
    EXPECT_FALSE(r.memory.IsFrontFree());
    ASSERT_EQ(r.memory.FreeFront(second), kSuccess);
    EXPECT_TRUE(r.memory.IsFrontFree());
    r.memory.ReclaimFront();
    EXPECT_EQ(r.memory.GetFrontTop(), 8u);
    EXPECT_TRUE(r.memory.IsEmpty());

    // Reclaiming stops at a block in use and closes the chain behind it.
    void* a = r.memory.AllocateFront(10, 4, 0);
    void* b = r.memory.AllocateFront(10, 4, 0);
    ASSERT_EQ(r.memory.FreeFront(b), kSuccess);
    r.memory.ReclaimFront();
    EXPECT_EQ(r.memory.GetFrontTop(), 36u); // 24 + 10 rounded up to 4
    EXPECT_EQ(HeaderWord(r.At(52), 0), 36u - 8u);
    EXPECT_EQ(r.memory.AllocateFront(4, 4, 0), r.At(52));
    EXPECT_EQ(r.memory.ResizeLast(a, 20), ErrorCode(kBlockMemoryNotLastFront));
}

TEST(BlockMemoryTest, ReclaimBackWalksToTheRegionEnd)
{
    Region r;
    void* first = r.memory.AllocateBack(16, 16, 0);
    void* second = r.memory.AllocateBack(16, 16, 0);
    ASSERT_EQ(r.memory.FreeBack(second), kSuccess);
    r.memory.ReclaimBack();
    EXPECT_EQ(r.memory.GetBackTop(), 224u);
    EXPECT_FALSE(r.memory.IsBackFree());
    ASSERT_EQ(r.memory.FreeBack(first), kSuccess);
    EXPECT_TRUE(r.memory.IsBackFree());
    r.memory.ReclaimBack();
    EXPECT_EQ(r.memory.GetBackTop(), 256u);
    EXPECT_TRUE(r.memory.IsEmpty());
}

TEST(BlockMemoryTest, ResizeLastMovesTheTerminator)
{
    Region r;
    void* block = r.memory.AllocateFront(16, 16, 0);
    ASSERT_EQ(r.memory.ResizeLast(block, 40), kSuccess);
    EXPECT_EQ(r.memory.GetFrontTop(), 72u);
    EXPECT_EQ(HeaderWord(block, 2), 40u);
    EXPECT_EQ(HeaderWord(r.At(88), 0), 72u - 16u);
    EXPECT_EQ(r.memory.ResizeLast(block, 400), ErrorCode(kBlockMemoryNoRoom));
    EXPECT_EQ(r.memory.ResizeLast(r.At(250), 4), ErrorCode(kBlockMemoryOutsideArea));
}

TEST(BlockMemoryTest, TagsKeepTheirMarkersForEveryCategory)
{
    for (std::uint32_t category : {0u, 1u, 0x7Fu, 0x90001u, 0xFFFFFFFFu})
    {
        EXPECT_EQ(BlockMemory::FrontTag(category) & 0xFFFFF, 0xBDEADu) << category;
        EXPECT_EQ(BlockMemory::BackTag(category) & 0xFFFFF, 0xCDEADu) << category;
    }
    EXPECT_EQ(BlockMemory::FrontTag(0x10000), (0x10000u << 11) | 0xBDEADu);
}

TEST(BlockMemoryTest, FreeTaggedReachesHeapAndBlockMemory)
{
    void* heap = memory::AllocateTagged(24, 32, 5);
    ASSERT_NE(heap, nullptr);
    EXPECT_EQ(HeaderWord(heap, 0), 32u);
    EXPECT_EQ(HeaderWord(heap, 1), 5u);
    EXPECT_EQ(HeaderWord(heap, 2), 56u);
    EXPECT_EQ(HeaderWord(heap, 3), 0xDEADu);
    EXPECT_EQ(memory::FreeTagged(heap), kSuccess);
    EXPECT_EQ(memory::FreeTagged(nullptr), kSuccess);

    Region r;
    void* back = r.memory.AllocateBack(16, 16, 3);
    void* front = r.memory.AllocateFront(16, 16, 3);
    EXPECT_EQ(memory::FreeTagged(back), kSuccess);
    EXPECT_EQ(memory::FreeTagged(front), kSuccess);
    EXPECT_TRUE(r.memory.IsBackFree());
    EXPECT_TRUE(r.memory.IsFrontFree());

    alignas(16) std::uint8_t plain[32] = {};
    EXPECT_EQ(memory::FreeTagged(plain + 16), ErrorCode(kBlockMemoryUnknownTag));
}

TEST(BlockMemoryTest, ServesAsTheBlockHeapOfEntities)
{
    Region r;
    BlockMemoryHeap heap(r.memory);
    SetCurrentBlockHeap(&heap);
    void* entity = AllocateEntityMemory(32, 16, 0);
    EXPECT_TRUE(r.memory.Contains(entity));
    EXPECT_THROW(AllocateEntityMemory(1024, 16, 0), BlockAllocationException);
    FreeEntityMemory(entity);
    UnregisterBlockHeap(&heap);
    EXPECT_TRUE(r.memory.IsBackFree());
}
