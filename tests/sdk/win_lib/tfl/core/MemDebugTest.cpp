// Memory debugging: the owner table, the compaction and the dump.
#include "sdk/win_lib/tfl/TflTestSupport.h"

#include <cstring>

namespace
{
using tfltest::PlayerTest;

tfl_mem_owner Owner(std::uint32_t stream, std::uint32_t layer, const char* names = "")
{
    tfl_mem_owner owner{};
    owner.stream_id = stream;
    owner.layer_id = layer;
    std::memcpy(owner.names, names, std::strlen(names) + 1);
    return owner;
}

TEST_F(PlayerTest, OwnerTableGrowsBy32FromIndexOne)
{
    tfl_do(TFL_DO_MEMORY_DEBUG, 1);
    EXPECT_EQ(tfl_mem_owner_find(0, 0), 0);
    EXPECT_EQ(tfl_mem_owner_find(5, 6), -1);
    tfl_mem_owner zero = Owner(0, 0);
    EXPECT_EQ(tfl_mem_owner_add(&zero), 0);
    tfl_mem_owner first = Owner(0x18000001, 0);
    EXPECT_EQ(tfl_mem_owner_add(&first), 1);
    EXPECT_EQ(tfl_mem_owner_count(), 32);
    for (std::uint32_t i = 2; i < 32; ++i)
    {
        tfl_mem_owner o = Owner(0x18000000 + i, 0);
        EXPECT_EQ(tfl_mem_owner_add(&o), static_cast<std::int32_t>(i));
    }
    tfl_mem_owner more = Owner(0x18000100, 0);
    EXPECT_EQ(tfl_mem_owner_add(&more), 32);
    EXPECT_EQ(tfl_mem_owner_count(), 64);
    EXPECT_EQ(tfl_mem_owner_find(0x18000100, 0), 32);
    tfl_do(TFL_DO_MEMORY_DEBUG, 0);
}

TEST_F(PlayerTest, OwnerDescriptionsMarkCutNames)
{
    char text[128];
    tfl_mem_owner owner{};
    owner.stream_id = 0x18000000;
    owner.layer_id = 0x08010000;
    std::memcpy(owner.names, "abcdefghijklmnopqrstu\0x", 23);
    tfl_mem_owner_describe(text, sizeof text, &owner);
    EXPECT_STREQ(text, "in stream=0x18000000(abcdefghijklmnopqrstu...) layer=0x8010000(x...)");
    tfl_mem_owner none{};
    tfl_mem_owner_describe(text, sizeof text, &none);
    EXPECT_STREQ(text, "");
}

TEST_F(PlayerTest, LongStreamNamesAreCutTo21Characters)
{
    tfl_do(TFL_DO_MEMORY_DEBUG, 1);
    std::uint32_t stream = StreamOf(tfltest::kEmptyMovie, "abcdefghijklmnopqrstuvwxy");
    std::int32_t layer = tfl_layer_create(stream, "L", nullptr, nullptr);
    tfl_set_current_layer_and_stream(static_cast<std::uint32_t>(layer));
    std::int32_t index = tfl_mem_owner_current();
    ASSERT_GT(index, 0);
    const tfl_mem_owner* owner = tfl_mem_owner_get(index);
    EXPECT_STREQ(owner->names, "abcdefghijklmnopqrstu");
    EXPECT_STREQ(owner->names + 22, "L");
    tfl_set_current_layer(0);
    tfl_layer_destroy(TFL_KIND_LAYER, static_cast<std::uint32_t>(layer), 0);
    tfl_stream_destroy(TFL_KIND_STREAM, stream, 0);
    tfl_do(TFL_DO_MEMORY_DEBUG, 0);
}

TEST_F(PlayerTest, CompactionKeepsOnlyOwnersOfLiveBlocks)
{
    tfl_do(TFL_DO_MEMORY_DEBUG, 1);
    for (std::uint32_t i = 1; i <= 45; ++i)
    {
        tfl_mem_owner o = Owner(0x18000000 + i, 0);
        tfl_mem_owner_add(&o);
    }
    ASSERT_EQ(tfl_mem_owner_count(), 64);
    // Blocks owned by entries 3 and 40.
    tfl_sys.owner_cache = 3;
    void* a = tfl_malloc(1000);
    tfl_sys.owner_cache = 40;
    void* b = tfl_malloc(1000);
    tfl_sys.owner_cache = -1;
    tfl_mem_compact();
    EXPECT_EQ(tfl_mem_owner_count(), 64);
    EXPECT_EQ(tfl_mem_owner_find(0x18000003, 0), 3);
    EXPECT_EQ(tfl_mem_owner_find(0x18000028, 0), 40);
    EXPECT_EQ(tfl_mem_owner_find(0x18000004, 0), -1);
    tfl_free(a);
    tfl_free(b);
    tfl_mem_compact();
    EXPECT_EQ(tfl_mem_owner_count(), 32);
    tfl_do(TFL_DO_MEMORY_DEBUG, 0);
}

TEST_F(PlayerTest, CompactionPacksAndSortsTheItems)
{
    tfl_do(TFL_DO_MEMORY_DEBUG, 1);
    std::vector<void*> blocks;
    for (int i = 0; i < 5; ++i)
        blocks.push_back(tfl_malloc(500));
    tfl_free(blocks[1]);
    tfl_free(blocks[3]);
    tfl_mem_compact();
    std::int32_t count = 0;
    tfl_mem_item* items = tfl_heap_items(&count);
    EXPECT_EQ(count % 32, 0);
    // The live items form a prefix in address order, with all three of ours among them.
    int live = 0;
    while (live < count && items[live].address != nullptr)
        ++live;
    for (int i = live; i < count; ++i)
        EXPECT_EQ(items[i].address, nullptr);
    for (int i = 1; i < live; ++i)
        EXPECT_LT(reinterpret_cast<std::uintptr_t>(items[i - 1].address), reinterpret_cast<std::uintptr_t>(items[i].address));
    int ours = 0;
    for (int i = 0; i < live; ++i)
        ours += items[i].address == blocks[0] || items[i].address == blocks[2] || items[i].address == blocks[4];
    EXPECT_EQ(ours, 3);
    EXPECT_LT(live, count);
    tfl_free(blocks[0]);
    tfl_free(blocks[2]);
    tfl_free(blocks[4]);
    tfl_do(TFL_DO_MEMORY_DEBUG, 0);
}

TEST_F(PlayerTest, MemoryDumpListsWorksAndAllocations)
{
    tfl_do(TFL_DO_MEMORY_DEBUG, 1);
    std::uint32_t stream = StreamOf(tfltest::kEmptyMovie, "menu");
    std::int32_t layer = tfl_layer_create(stream, "top", nullptr, nullptr);
    tfl_do(TFL_DO_MEMORY_DUMP);
    EXPECT_TRUE(Logged("I tfl-mem-dbg: tfl_memory_debug"));
    EXPECT_TRUE(Logged("tfl_memory_debug sys work"));
    EXPECT_TRUE(Logged("lid=0x8010000 sid=0x18000000 top"));
    EXPECT_TRUE(Logged("streams 0 sid=0x18000000 menu"));
    EXPECT_TRUE(Logged("allocator play"));
    EXPECT_TRUE(Logged("allocator resolv_entry"));
    EXPECT_TRUE(Logged("tfl_memory_debug heap analyze"));
    EXPECT_TRUE(Logged("layer=0x8010000(top)"));
    EXPECT_TRUE(Logged("tfl_memory_debug done"));
    tfl_layer_destroy(TFL_KIND_LAYER, static_cast<std::uint32_t>(layer), 0);
    tfl_stream_destroy(TFL_KIND_STREAM, stream, 0);
    tfl_do(TFL_DO_MEMORY_DEBUG, 0);
}
} // namespace
