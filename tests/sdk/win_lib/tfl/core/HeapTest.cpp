// The player heap: six small-block heaps for requests of up to 256 bytes, the host above.
#include "sdk/win_lib/tfl/TflTestSupport.h"

#include <cstring>

namespace
{
using tfltest::PlayerTest;

TEST_F(PlayerTest, RequestsGoToTheHeapOfTheirSizeClass)
{
    struct
    {
        std::int32_t size;
        int heap;
    } cases[] = {{1, 0}, {8, 0}, {9, 1}, {16, 1}, {17, 2}, {33, 3}, {65, 4}, {129, 5}, {256, 5}, {257, -1}};
    for (const auto& c : cases)
    {
        std::size_t before = Host().Allocations();
        void* block = tfl_malloc(c.size);
        ASSERT_NE(block, nullptr) << c.size;
        EXPECT_EQ(tfl_heap_owner_of(block), c.heap) << c.size;
        if (c.heap >= 0)
        {
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % (8u << c.heap), 0u);
            EXPECT_EQ(Host().Allocations(), before) << "a small block must not reach the host";
        }
        tfl_free(block);
    }
    std::size_t before = Host().Allocations();
    EXPECT_EQ(tfl_malloc(0), nullptr);
    EXPECT_EQ(tfl_malloc(-5), nullptr);
    EXPECT_EQ(Host().Allocations(), before);
    EXPECT_FALSE(Logged("tfl-heap"));
}

TEST_F(PlayerTest, ReallocMovesBetweenHeapsAndKeepsTheBytes)
{
    std::uint8_t* block = static_cast<std::uint8_t*>(tfl_malloc(20));
    for (int i = 0; i < 32; ++i)
        block[i] = static_cast<std::uint8_t>(i + 1);
    EXPECT_EQ(tfl_realloc(block, 30), block);
    std::uint8_t* moved = static_cast<std::uint8_t*>(tfl_realloc(block, 40));
    EXPECT_EQ(tfl_heap_owner_of(moved), 3);
    for (int i = 0; i < 32; ++i)
        EXPECT_EQ(moved[i], i + 1);
    std::uint8_t* host = static_cast<std::uint8_t*>(tfl_realloc(moved, 300));
    EXPECT_EQ(tfl_heap_owner_of(host), -1);
    for (int i = 0; i < 32; ++i)
        EXPECT_EQ(host[i], i + 1);
    // A host block stays a host block even when it shrinks.
    std::uint8_t* shrunk = static_cast<std::uint8_t*>(tfl_realloc(host, 10));
    EXPECT_EQ(tfl_heap_owner_of(shrunk), -1);
    EXPECT_EQ(tfl_realloc(shrunk, 0), nullptr);
    EXPECT_EQ(tfl_realloc(nullptr, 0), nullptr);
}

TEST_F(PlayerTest, InvalidSizesAreReported)
{
    EXPECT_EQ(tfl_realloc(nullptr, -3), nullptr);
    EXPECT_TRUE(Logged("tfl_realloc invalid size:-3(fffffffd)"));
    EXPECT_TRUE(Logged("tfl_malloc invalid size:-3(fffffffd)"));
    void* small = tfl_malloc(12);
    EXPECT_EQ(tfl_realloc(small, -1), nullptr);
    void* large = tfl_malloc(1000);
    EXPECT_EQ(tfl_realloc(large, -1), nullptr);
    tfl_free(large);
}

TEST_F(PlayerTest, HostFailureIsReportedWithTheNeededSize)
{
    Host().FailAllocationsAfter(1);
    EXPECT_EQ(tfl_malloc(0x1234), nullptr);
    EXPECT_TRUE(Logged("malloc failed need=0x00001234"));
    void* small = tfl_malloc(10);
    EXPECT_NE(small, nullptr);
    EXPECT_EQ(tfl_realloc(small, 4000), nullptr);
    EXPECT_TRUE(Logged("relloc failed need=0x00000fa0"));
    Host().FailAllocationsAfter(0);
    tfl_free(small);
}

TEST_F(PlayerTest, DuplicatesArePaddedToWholeWords)
{
    char* three = tfl_strdup("abc");
    EXPECT_EQ(tfl_heap_owner_of(three), 0);
    EXPECT_EQ(std::memcmp(three, "abc\0", 4), 0);
    char* four = tfl_strdup("abcd");
    EXPECT_EQ(std::memcmp(four, "abcd\0\0\0\0", 8), 0);
    const char padded[12] = "abcdefg";
    char* copy = tfl_strdup_padded(padded);
    EXPECT_EQ(std::memcmp(copy, padded, 8), 0);
    EXPECT_EQ(tfl_strdup(nullptr), nullptr);
    EXPECT_EQ(tfl_strdup_padded(nullptr), nullptr);
    tfl_free(three);
    tfl_free(four);
    tfl_free(copy);
}

int UsedRecords(std::int32_t* count)
{
    tfl_mem_item* items = tfl_heap_items(count);
    int used = 0;
    for (int i = 0; i < *count; ++i)
        used += items[i].address != nullptr;
    return used;
}

TEST_F(PlayerTest, TrackingRecordsGrowBy32)
{
    // Switching tracking on remakes the pools' empty chunks, which are tracked host blocks too.
    tfl_do(TFL_DO_MEMORY_DEBUG, 1);
    EXPECT_TRUE(tfl_heap_is_tracking());
    std::int32_t count = 0;
    int before = UsedRecords(&count);
    std::vector<void*> blocks;
    while (UsedRecords(&count) < count || count == 0)
        blocks.push_back(tfl_malloc(1000));
    std::int32_t full = count;
    blocks.push_back(tfl_malloc(1000));
    UsedRecords(&count);
    EXPECT_EQ(count, full + 32);
    EXPECT_EQ(count % 32, 0);
    for (void* b : blocks)
        tfl_free(b);
    EXPECT_EQ(UsedRecords(&count), before);
    tfl_do(TFL_DO_MEMORY_DEBUG, 0);
    EXPECT_FALSE(tfl_heap_is_tracking());
}

TEST_F(PlayerTest, MissingFreeCallbackIsReportedAndHostBlocksStay)
{
    tfl_render_params params = Host().Params();
    auto free_cb = params.free_cb;
    params.free_cb = nullptr;
    tfl_render_set_params(&params);
    EXPECT_TRUE(Logged("tfl-heap: tfl_render_params.free_cb is NULL"));
    void* block = tfl_malloc(1000);
    std::size_t live = Host().LiveBlocks();
    tfl_free(block);
    EXPECT_EQ(Host().LiveBlocks(), live);
    tfl_render_set_params(&Host().Params());
    free_cb(Host().Params().user_data, block);
}
} // namespace
