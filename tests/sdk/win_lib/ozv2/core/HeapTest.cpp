// The two heap engines on regions of their own: the conventional heap (units, an address-ordered
// free list, merging, leak report) and the memory manager (pages, unit pages, arenas).
#include "sdk/win_lib/ozv2/ozv-heap.h"
#include "sdk/win_lib/ozv2/ozv-log.h"
#include "sdk/win_lib/ozv2/ozv-printf.h"

#include "sdk/win_lib/ozv2/OzvTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{

std::string g_heap_log;

void HeapLog(uint32_t level, const char* module, const char* format, va_list args)
{
    char line[256];
    ozv_vsnprintf(line, sizeof line, format, args);
    g_heap_log += std::to_string(level) + ":" + module + ":" + line + "\n";
}

class ConventionalHeap : public ::testing::Test
{
protected:
    void SetUp() override
    {
        region_.assign(64 * 1024 / 8, 0);
        units_ = heap_conventional_init(region_.data(), 64 * 1024, 64);
        ASSERT_GT(units_, 0);
        heap_ = reinterpret_cast<heap_conventional*>(region_.data());
        heap_conventional_ctrl(heap_, 2, reinterpret_cast<void*>(&HeapLog));
        g_heap_log.clear();
    }

    heap_conventional_stat Stat()
    {
        heap_conventional_stat s;
        heap_conventional_stat* out = &s;
        heap_conventional_ctrl(heap_, 0, &out);
        return s;
    }

    std::vector<uint64_t> region_;
    int32_t units_ = 0;
    heap_conventional* heap_ = nullptr;
};

TEST(ConventionalHeapInit, RejectsBadUnitsAndTinyRegions)
{
    std::vector<uint64_t> region(1024);
    EXPECT_EQ(heap_conventional_init(region.data(), 8192, 48), static_cast<int32_t>(0x800B2480));
    EXPECT_EQ(heap_conventional_init(region.data(), 70, 64), static_cast<int32_t>(0x800B2481));
}

TEST_F(ConventionalHeap, UnitsPerRequest)
{
    void* a = heap_conventional_alloc(heap_, 1, 0);
    void* b = heap_conventional_alloc(heap_, 0, 0);
    void* c = heap_conventional_alloc(heap_, 64, 0);
    void* d = heap_conventional_alloc(heap_, 65, 0);
    ASSERT_TRUE(a && b && c && d);
    EXPECT_EQ(heap_conventional_block_size(heap_, a), 64u);
    EXPECT_EQ(heap_conventional_block_size(heap_, b), 64u);
    EXPECT_EQ(heap_conventional_block_size(heap_, c), 64u);
    EXPECT_EQ(heap_conventional_block_size(heap_, d), 128u);
    EXPECT_EQ(heap_conventional_alloc(heap_, -1, 0), nullptr);
    EXPECT_EQ(Stat().nr_alloc, 4u);
}

TEST_F(ConventionalHeap, BadFreesAreReportedAndChangeNothing)
{
    uint8_t* a = static_cast<uint8_t*>(heap_conventional_alloc(heap_, 100, 0));
    EXPECT_EQ(heap_conventional_free(heap_, a + 4), static_cast<int32_t>(0x800B2484));
    EXPECT_NE(g_heap_log.find("1:heap:free: unaligned memory("), std::string::npos);
    EXPECT_NE(g_heap_log.find(",64)"), std::string::npos);
    EXPECT_EQ(heap_conventional_free(heap_, a), 0);
    EXPECT_EQ(heap_conventional_free(heap_, a), static_cast<int32_t>(0x800B2486));
    EXPECT_NE(g_heap_log.find("free: unallocated memory("), std::string::npos);
    EXPECT_EQ(heap_conventional_free(heap_, nullptr), 0);
    EXPECT_EQ(heap_conventional_free(heap_, region_.data()), static_cast<int32_t>(0x800B2485));
    EXPECT_EQ(heap_conventional_fini(heap_, 1), 0);
}

TEST_F(ConventionalHeap, TailBlocksMergeWhenFreed)
{
    uint8_t* a = static_cast<uint8_t*>(heap_conventional_alloc(heap_, 64, 0));
    uint8_t* b = static_cast<uint8_t*>(heap_conventional_alloc(heap_, 64, 0));
    uint8_t* c = static_cast<uint8_t*>(heap_conventional_alloc(heap_, 64, 0));
    EXPECT_EQ(b, a - 64);
    EXPECT_EQ(c, b - 64);
    EXPECT_EQ(Stat().nr_freeblock, 1u);
    heap_conventional_free(heap_, b);
    EXPECT_EQ(Stat().nr_freeblock, 2u);
    heap_conventional_free(heap_, a);
    EXPECT_EQ(Stat().nr_freeblock, 2u);
    heap_conventional_free(heap_, c);
    EXPECT_EQ(Stat().nr_freeblock, 1u);
    EXPECT_EQ(Stat().sz_free, Stat().sz_total);
    EXPECT_EQ(heap_conventional_fini(heap_, 1), 0);
}

TEST_F(ConventionalHeap, ReallocationMovesToTheHeadAndKeepsTheData)
{
    uint8_t* a = static_cast<uint8_t*>(heap_conventional_alloc(heap_, 200, 0));
    for (int i = 0; i < 200; ++i)
        a[i] = static_cast<uint8_t>(i);
    uint8_t* b = static_cast<uint8_t*>(heap_conventional_reallocate(heap_, a, 100, 1));
    ASSERT_NE(b, nullptr);
    EXPECT_LT(b, a);
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(b[i], i);
    uint8_t* c = static_cast<uint8_t*>(heap_conventional_reallocate(heap_, b, 5000, 1));
    ASSERT_NE(c, nullptr);
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(c[i], i);
    EXPECT_EQ(heap_conventional_reallocate(heap_, c + 1, 10, 1), nullptr);
    heap_conventional_free(heap_, c);
    EXPECT_EQ(heap_conventional_fini(heap_, 0), 0);
}

TEST_F(ConventionalHeap, ExhaustionAndLeakReport)
{
    std::vector<void*> blocks;
    while (void* p = heap_conventional_alloc(heap_, 1000, 0))
        blocks.push_back(p);
    EXPECT_FALSE(blocks.empty());
    for (size_t i = 1; i < blocks.size(); ++i)
        heap_conventional_free(heap_, blocks[i]);
    g_heap_log.clear();
    EXPECT_EQ(heap_conventional_fini(heap_, 1), static_cast<int32_t>(0x800B2483));
    EXPECT_NE(g_heap_log.find("2:heap:shutdown: used memory: addr="), std::string::npos);
    EXPECT_NE(g_heap_log.find("shutdown: nr_leak=1, sz_leak=1024(400)"), std::string::npos);
    EXPECT_NE(g_heap_log.find("1:heap:shutdown: found memory leak"), std::string::npos);
}

TEST_F(ConventionalHeap, PrintAndStatistics)
{
    void* a = heap_conventional_alloc(heap_, 300, 0);
    heap_conventional_stat s = Stat();
    EXPECT_EQ(s.max_alloc, 300u);
    EXPECT_EQ(s.max_used, 320u);
    g_heap_log.clear();
    heap_conventional_ctrl(heap_, 4, nullptr);
    EXPECT_NE(g_heap_log.find("3:heap:stat=USED"), std::string::npos);
    EXPECT_NE(g_heap_log.find("3:heap:stat=FREE"), std::string::npos);
    heap_conventional_ctrl(heap_, 7, nullptr);
    EXPECT_NE(g_heap_log.find("2:heap:invalid command 7"), std::string::npos);
    heap_conventional_free(heap_, a);
}

class MemoryManager : public ::testing::Test
{
protected:
    void SetUp() override
    {
        region_.assign((64u << 20) / 8, 0);
        manager_ = memory_manager_create(region_.data(), region_.size() * 8);
        ASSERT_NE(manager_, nullptr);
        memory_manager_arena_init(&arena_);
        memory_manager_arena_init(&other_);
    }

    std::vector<uint64_t> region_;
    memory_manager* manager_ = nullptr;
    mm_arena arena_;
    mm_arena other_;
};

TEST(MemoryManagerCreate, TooSmallRegion)
{
    std::vector<uint8_t> region(4096 + 64);
    EXPECT_EQ(memory_manager_create(region.data(), region.size()), nullptr);
}

TEST_F(MemoryManager, SizeClasses)
{
    struct Case
    {
        size_t request;
        size_t granted;
    };
    for (Case c : {Case{0, 4}, {4, 4}, {5, 8}, {120, 120}, {121, 128}, {3968, 3968}, {3969, 4096}, {10000, 12288}})
    {
        size_t size = c.request;
        void* p = memory_manager_alloc(2, manager_, &arena_, &size);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(size, c.granted) << c.request;
        EXPECT_EQ(memory_manager_block_size(manager_, p), c.granted);
    }
}

TEST_F(MemoryManager, AlignedClasses)
{
    struct Case
    {
        size_t request;
        size_t alignment;
        size_t granted;
    };
    for (Case c : {Case{20, 16, 32}, {100, 64, 128}, {200, 256, 256}, {8, 8, 8}, {5000, 4096, 8192}})
    {
        size_t size = c.request;
        void* p = memory_manager_alloc_aligned(2, manager_, &arena_, &size, c.alignment);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(size, c.granted) << c.request;
        EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % c.alignment, 0u) << c.request;
    }
}

TEST_F(MemoryManager, BadFreesChangeNothing)
{
    size_t size = 8;
    uint8_t* p = static_cast<uint8_t*>(memory_manager_alloc(2, manager_, &arena_, &size));
    EXPECT_EQ(memory_manager_free(manager_, p + 4) >> 32, 0x800B2484u);
    EXPECT_EQ(memory_manager_free(manager_, p), 8u);
    EXPECT_EQ(memory_manager_free(manager_, p) >> 32, 0x800B2486u);
    int outside;
    EXPECT_EQ(memory_manager_free(manager_, &outside) >> 32, 0x800B2485u);
    EXPECT_EQ(memory_manager_free(manager_, nullptr), 0u);
    size = 9000;
    uint8_t* big = static_cast<uint8_t*>(memory_manager_alloc(2, manager_, &arena_, &size));
    EXPECT_EQ(memory_manager_free(manager_, big + 4096) >> 32, 0x800B2486u);
    EXPECT_EQ(memory_manager_free(manager_, big + 8) >> 32, 0x800B2484u);
    EXPECT_EQ(memory_manager_free(manager_, big), 12288u);
}

TEST_F(MemoryManager, ResizeMovesOnlyWhenTheClassChanges)
{
    size_t size = 100;
    uint8_t* p = static_cast<uint8_t*>(memory_manager_alloc(2, manager_, &arena_, &size));
    std::memset(p, 0x5A, 100);
    size = 101;
    EXPECT_EQ(memory_manager_realloc(2, manager_, &arena_, p, &size), p);
    size = 110;
    uint8_t* q = static_cast<uint8_t*>(memory_manager_realloc(2, manager_, &arena_, p, &size));
    ASSERT_NE(q, nullptr);
    EXPECT_NE(q, p);
    EXPECT_EQ(size, 112u);
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(q[i], 0x5A);
    EXPECT_EQ(memory_manager_block_size(manager_, p), 0u);
}

TEST_F(MemoryManager, ArenasUseTheirOwnUnitPages)
{
    size_t size = 64;
    void* a = memory_manager_alloc(2, manager_, &arena_, &size);
    size = 64;
    void* b = memory_manager_alloc(3, manager_, &other_, &size);
    size = 64;
    void* a2 = memory_manager_alloc(2, manager_, &arena_, &size);
    auto page = [](void* p) { return reinterpret_cast<uintptr_t>(p) >> 12; };
    EXPECT_NE(page(a), page(b));
    EXPECT_EQ(page(a), page(a2));
    // Any arena's thread may free any block: the block's page leads to its owner.
    EXPECT_EQ(memory_manager_free(manager_, b), 64u);
}

TEST_F(MemoryManager, ExhaustionReclaimsEmptyUnitPagesOnce)
{
    std::vector<uint64_t> region((16 * 4096 + 4096) / 8);
    memory_manager* small = memory_manager_create(region.data(), region.size() * 8);
    ASSERT_NE(small, nullptr);
    memory_manager_stat st;
    memory_manager_stats(small, &st);
    std::vector<void*> units;
    size_t size = 8;
    while (void* p = memory_manager_alloc(2, small, &arena_, &size))
    {
        units.push_back(p);
        size = 8;
    }
    for (void* p : units)
        memory_manager_free(small, p);
    // The empty unit pages stay with the arena until a page request cannot be met.
    memory_manager_stat after;
    memory_manager_stats(small, &after);
    EXPECT_LT(after.free_pages, st.nr_page);
    size = st.nr_page * 4096 / 2;
    void* big = memory_manager_alloc(2, small, &arena_, &size);
    EXPECT_NE(big, nullptr);
    memory_manager_free(small, big);
    memory_manager_stats(small, &after);
    EXPECT_EQ(after.free_pages, st.nr_page);
    EXPECT_EQ(after.largest_run, st.nr_page);
}

TEST_F(MemoryManager, TraverseTotalsAddUp)
{
    ozvtest::LogCapture::Get().Clear();
    size_t size = 9000;
    void* big = memory_manager_alloc(2, manager_, &arena_, &size);
    size = 300;
    void* unit = memory_manager_alloc(2, manager_, &arena_, &size);
    size = 20;
    void* nested = memory_manager_alloc_aligned(2, manager_, &arena_, &size, 16);
    memory_manager_traverse(manager_, nullptr);
    std::string text = ozvtest::LogCapture::Get().Text();
    EXPECT_NE(text.find("[USED] 00003000 /      12288"), std::string::npos) << text;
    EXPECT_NE(text.find("[ 128][   2] [#]<"), std::string::npos) << text;
    EXPECT_NE(text.find("+-[32]@["), std::string::npos) << text;
    EXPECT_NE(text.find("[FREE]"), std::string::npos);
    auto number = [&](const char* label) {
        size_t at = text.find(label);
        return std::stoull(text.substr(at + std::strlen(label)));
    };
    uint64_t total = number("total bytes : ");
    uint64_t free_bytes = number("free bytes  : ");
    uint64_t used = number("used bytes  : ");
    uint64_t meta = number("meta bytes  : ");
    EXPECT_EQ(used, 12288u + 384u + 32u);
    EXPECT_EQ(used + free_bytes + meta, total);
    memory_manager_free(manager_, big);
    memory_manager_free(manager_, unit);
    memory_manager_free(manager_, nested);
}

TEST_F(MemoryManager, LargeBlocksCoalesceBackIntoTheFreshZone)
{
    memory_manager_stat before;
    memory_manager_stats(manager_, &before);
    std::vector<void*> blocks;
    for (int i = 0; i < 8; ++i)
    {
        size_t size = 4096 * static_cast<size_t>(i + 1);
        blocks.push_back(memory_manager_alloc(2, manager_, &arena_, &size));
    }
    for (size_t i : {1u, 3u, 5u, 7u, 0u, 2u, 6u, 4u})
        ASSERT_GT(memory_manager_free(manager_, blocks[i]), 0u);
    memory_manager_stat after;
    memory_manager_stats(manager_, &after);
    EXPECT_EQ(after.free_pages, before.free_pages);
    EXPECT_EQ(after.largest_run, before.largest_run);
}

} // namespace
