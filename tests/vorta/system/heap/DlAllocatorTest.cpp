#include "vorta/system/heap/DlAllocator.h"
#include "vorta/system/heap/Mspace.h"
#include "platform/VirtualMemory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

using namespace vorta::heap;

namespace
{
#if defined(STRIKEVALE_SYSTEM_ALLOCATOR) && STRIKEVALE_SYSTEM_ALLOCATOR
constexpr bool kSystemBacked = true;
#else
constexpr bool kSystemBacked = false;
#endif

// Deterministic pseudo-random numbers for the stress cases.
struct Lcg
{
    std::uint64_t state;
    std::uint32_t Next()
    {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<std::uint32_t>(state >> 33);
    }
};

// Stamps the first 1024 bytes and every 64th byte after: enough to catch overlapping blocks
// and lost contents without making large blocks slow to check. The positions do not depend
// on the size, so a resized block checks against the same stamps.
inline std::size_t NextStamp(std::size_t i)
{
    return i + 1 < 1024 ? i + 1 : (i + 64) & ~std::size_t(63);
}

void Fill(void* block, std::size_t size, std::uint8_t seed)
{
    auto* p = static_cast<std::uint8_t*>(block);
    for (std::size_t i = 0; i < size; i = NextStamp(i))
    {
        p[i] = static_cast<std::uint8_t>(seed + i * 7);
    }
}

bool Check(const void* block, std::size_t size, std::uint8_t seed)
{
    auto* p = static_cast<const std::uint8_t*>(block);
    for (std::size_t i = 0; i < size; i = NextStamp(i))
    {
        if (p[i] != static_cast<std::uint8_t>(seed + i * 7))
        {
            return false;
        }
    }
    return true;
}

struct Live
{
    void* block;
    std::size_t size;
    std::uint8_t seed;
};

// Random allocate / resize / free with every block's contents checked until its free.
void Stress(Allocator& a, std::uint64_t seed, int steps, std::size_t maxSize)
{
    Lcg rng{seed};
    std::vector<Live> live;
    for (int step = 0; step < steps; ++step)
    {
        std::uint32_t op = rng.Next() % 10;
        if (op < 5 || live.empty())
        {
            std::size_t size = rng.Next() % 8 == 0 ? rng.Next() % maxSize : rng.Next() % 300;
            std::size_t alignment = rng.Next() % 6 == 0 ? std::size_t(1) << (rng.Next() % 10) : 0;
            void* block = a.Allocate(size, alignment);
            ASSERT_NE(block, nullptr) << size;
            if (alignment != 0)
            {
                ASSERT_EQ(reinterpret_cast<std::uintptr_t>(block) % alignment, 0u);
            }
            ASSERT_GE(a.GetBlockSize(block), size);
            auto s = static_cast<std::uint8_t>(rng.Next());
            Fill(block, size, s);
            live.push_back({block, size, s});
        }
        else if (op < 7)
        {
            Live& l = live[rng.Next() % live.size()];
            std::size_t size = rng.Next() % 4 == 0 ? rng.Next() % maxSize : rng.Next() % 600 + 1;
            void* block = a.Reallocate(l.block, size);
            ASSERT_NE(block, nullptr);
            ASSERT_TRUE(Check(block, l.size < size ? l.size : size, l.seed));
            l.block = block;
            l.size = size;
            Fill(block, size, l.seed);
        }
        else
        {
            std::size_t i = rng.Next() % live.size();
            ASSERT_TRUE(Check(live[i].block, live[i].size, live[i].seed));
            ASSERT_TRUE(a.Free(live[i].block));
            live[i] = live.back();
            live.pop_back();
        }
    }
    for (Live& l : live)
    {
        ASSERT_TRUE(Check(l.block, l.size, l.seed));
        ASSERT_TRUE(a.Free(l.block));
    }
}
} // namespace

TEST(DlAllocator, SizesAndAlignments)
{
    DlAllocator a(false, false);
    for (std::size_t size :
         {0u, 1u, 7u, 8u, 15u, 16u, 24u, 100u, 1000u, 1008u, 1024u, 70000u, 300000u, 3000000u})
    {
        for (std::size_t alignment : {0u, 1u, 8u, 16u, 32u, 64u, 48u, 4096u, 65536u})
        {
            void* block = a.Allocate(size, alignment);
            ASSERT_NE(block, nullptr) << size << "/" << alignment;
            std::size_t expected = alignment < 16 ? 16 : alignment;
            if ((expected & (expected - 1)) != 0)
            {
                expected = 64; // raised to the next power of two
            }
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % expected, 0u) << size << "/" << alignment;
            EXPECT_GE(a.GetBlockSize(block), size);
            Fill(block, size, 3);
            EXPECT_TRUE(Check(block, size, 3));
            EXPECT_TRUE(a.Free(block));
        }
    }
    EXPECT_TRUE(a.Free(nullptr));
    EXPECT_EQ(a.GetBlockSize(nullptr), 0u);
    EXPECT_EQ(a.GetUsedSize(), 0u);
    EXPECT_FALSE(a.ValidatesBlocks());
}

TEST(DlAllocator, RequestsBeyondTheAddressSpaceFail)
{
    DlAllocator a(false, false);
    EXPECT_EQ(a.Allocate(std::size_t(1) << 50, 0), nullptr);
    EXPECT_EQ(a.Allocate(SIZE_MAX, 0), nullptr);
    EXPECT_EQ(a.Allocate(SIZE_MAX - 8, 64), nullptr);
    void* block = a.Allocate(10, 0);
    EXPECT_EQ(a.Reallocate(block, SIZE_MAX - 100), nullptr);
    EXPECT_TRUE(a.Free(block));
}

TEST(DlAllocator, ReallocateMovesOrResizesKeepingContents)
{
    DlAllocator a(false, false);
    void* block = a.Reallocate(nullptr, 50);
    ASSERT_NE(block, nullptr);
    Fill(block, 50, 9);
    // Our mspace shrinks a block where it is (the system allocator may move it).
    void* shrunk = a.Reallocate(block, 20);
    if (!kSystemBacked)
    {
        EXPECT_EQ(shrunk, block);
    }
    block = shrunk;
    EXPECT_TRUE(Check(block, 20, 9));
    Fill(block, 20, 9);
    for (std::size_t size : {40u, 2000u, 100u, 500000u, 600000u, 64u})
    {
        block = a.Reallocate(block, size);
        ASSERT_NE(block, nullptr);
        ASSERT_TRUE(Check(block, 20, 9)) << size;
    }
    // Alignment the block lacks moves it; size 0 frees.
    block = a.ReallocateAligned(block, 100, 512);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % 512, 0u);
    EXPECT_TRUE(Check(block, 20, 9));
    EXPECT_EQ(a.ReallocateAligned(block, 120, 512), block);
    EXPECT_EQ(a.Reallocate(block, 0), nullptr);
    void* fresh = a.ReallocateAligned(nullptr, 10, 128);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(fresh) % 128, 0u);
    EXPECT_EQ(a.ReallocateAligned(fresh, 0, 128), nullptr);
}

TEST(DlAllocator, OwnershipTracking)
{
    DlAllocator plain(false, false);
    int local = 0;
    EXPECT_TRUE(plain.Owns(nullptr));
    EXPECT_TRUE(plain.Owns(&local));

    DlAllocator tracking(true, false);
    EXPECT_FALSE(tracking.Owns(nullptr));
    EXPECT_FALSE(tracking.Owns(&local));
    void* small = tracking.Allocate(100, 0);
    void* large = tracking.Allocate(300000, 0);
    void* other = plain.Allocate(100, 0);
    EXPECT_TRUE(tracking.Owns(small));
    EXPECT_TRUE(tracking.Owns(large));
    EXPECT_FALSE(tracking.Owns(other));
    EXPECT_TRUE(tracking.Free(large));
    EXPECT_FALSE(tracking.Owns(large) && tracking.IsTracked(large));
    EXPECT_TRUE(tracking.Free(small));
    EXPECT_TRUE(plain.Free(other));
}

TEST(DlAllocator, LargeBlocksCarryATrackingRecord)
{
    DlAllocator a(false, true);
    void* small = a.Allocate(100, 0);
    void* large = a.Allocate(300000, 0);
    ASSERT_NE(small, nullptr);
    ASSERT_NE(large, nullptr);
    EXPECT_FALSE(a.IsTracked(small));
    EXPECT_TRUE(a.IsTracked(large));
    // The record is kept out of what the caller is told it may use.
    EXPECT_GE(a.GetBlockSize(large), 300000u);
    Fill(large, a.GetBlockSize(large), 1);
    void* second = a.Allocate(400000, 64);
    EXPECT_TRUE(a.IsTracked(second));
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(second) % 64, 0u);
    EXPECT_TRUE(a.Free(large));
    // The list survives the removal of its tail and head.
    large = a.Reallocate(second, 500000);
    ASSERT_NE(large, nullptr);
    EXPECT_TRUE(a.IsTracked(large));
    // Shrunk below the mapping size: no record any more.
    void* shrunk = a.Reallocate(large, 1000);
    EXPECT_FALSE(a.IsTracked(shrunk));
    EXPECT_TRUE(a.Free(shrunk));
    EXPECT_TRUE(a.Free(small));
}

TEST(DlAllocator, FailedResizeKeepsATrackedBlockListed)
{
    DlAllocator a(true, true);
    void* large = a.Allocate(300000, 0);
    ASSERT_TRUE(a.IsTracked(large));
    EXPECT_EQ(a.Reallocate(large, std::size_t(1) << 50), nullptr);
    EXPECT_TRUE(a.IsTracked(large));
    EXPECT_TRUE(a.Owns(large));
    EXPECT_TRUE(a.Free(large));
}

TEST(DlAllocator, RandomWorkloadsKeepEveryBlockIntact)
{
    struct Case
    {
        bool ownership;
        bool large;
        std::size_t maxSize;
    };
    std::uint64_t seed = 1;
    for (Case c : {Case{false, false, 5000}, Case{false, false, 700000}, Case{true, false, 700000},
                   Case{false, true, 700000}, Case{true, true, 100000}})
    {
        DlAllocator a(c.ownership, c.large);
        Stress(a, seed++, 4000, c.maxSize);
    }
}

TEST(DlAllocator, TrimGivesFreedMemoryBack)
{
    if (kSystemBacked)
    {
        GTEST_SKIP() << "the system allocator keeps its own accounting";
    }
    DlAllocator a(false, false);
    const std::size_t empty = a.GetFootprint();
    std::vector<void*> blocks;
    for (int i = 0; i < 4000; ++i)
    {
        blocks.push_back(a.Allocate(1000, 0));
    }
    const std::size_t full = a.GetFootprint();
    EXPECT_GE(full, empty + 4000 * 1000);
    for (void* b : blocks)
    {
        a.Free(b);
    }
    a.Trim(0, 0);
    // Everything freed goes back to the system, down to what an empty heap holds.
    const std::size_t trimmed = a.GetFootprint();
    EXPECT_LT(trimmed, full);
    EXPECT_LE(trimmed, empty + platform::vm::Granularity());
    void* after = a.Allocate(100, 0);
    EXPECT_NE(after, nullptr);
    a.Free(after);
    // A second trim with nothing left to give back returns at once and changes nothing.
    a.Trim(0, 0);
    EXPECT_EQ(a.GetFootprint(), trimmed);
}

// ---- the mspace itself ----

TEST(Mspace, FreedNeighboursMergeIntoOneChunk)
{
    alignas(16) static unsigned char buffer[128 * 1024];
    StaticDlAllocator a(buffer, sizeof buffer);
    // Fill the buffer with small blocks, free them in an interleaved order, then ask for one
    // block nearly the buffer's size: only merged chunks can serve it.
    std::vector<void*> blocks;
    for (;;)
    {
        void* b = a.Allocate(200, 0);
        if (b == nullptr)
        {
            break;
        }
        blocks.push_back(b);
    }
    ASSERT_GT(blocks.size(), 400u);
    for (std::size_t i = 0; i < blocks.size(); i += 2)
    {
        EXPECT_TRUE(a.Free(blocks[i]));
    }
    EXPECT_EQ(a.Allocate(100 * 1024, 0), nullptr);
    for (std::size_t i = 1; i < blocks.size(); i += 2)
    {
        EXPECT_TRUE(a.Free(blocks[i]));
    }
    void* big = a.Allocate(100 * 1024, 0);
    ASSERT_NE(big, nullptr);
    EXPECT_TRUE(a.Owns(big));
    EXPECT_TRUE(a.Free(big));
}

TEST(Mspace, SecondFreeOfABlockIsIgnored)
{
    alignas(16) static unsigned char buffer[64 * 1024];
    UnsafeStaticDlAllocator a(buffer, sizeof buffer);
    void* x = a.Allocate(64, 0);
    void* y = a.Allocate(64, 0);
    ASSERT_NE(x, nullptr);
    EXPECT_TRUE(a.Free(x));
    EXPECT_EQ(a.GetBlockSize(x), 0u);
    EXPECT_EQ(vorta::heap::detail::MspaceUsableSize(x), 0u);
    EXPECT_TRUE(a.Free(x));
    void* p = a.Allocate(64, 0);
    void* q = a.Allocate(64, 0);
    EXPECT_NE(p, q);
    a.Free(p);
    a.Free(q);
    a.Free(y);
}

TEST(Mspace, LargeRequestsGetTheirOwnMappingAndGoBackOnFree)
{
    using namespace vorta::heap::detail;
    MspaceParams params;
    params.locked = 1;
    Mspace* m = CreateMspace(params);
    ASSERT_NE(m, nullptr);
    std::size_t base = MspaceFootprint(m);
    void* big = MspaceAllocate(m, 1 << 20);
    ASSERT_NE(big, nullptr);
    EXPECT_TRUE(MspaceIsDirect(big));
    EXPECT_GE(MspaceFootprint(m), base + (1 << 20));
    void* small = MspaceAllocate(m, 100);
    EXPECT_FALSE(MspaceIsDirect(small));
    EXPECT_TRUE(MspaceSegmentsContain(m, small));
    EXPECT_FALSE(MspaceSegmentsContain(m, big));
    MspaceFree(m, big);
    EXPECT_EQ(MspaceFootprint(m), base);
    // Growing and shrinking the top: many mid-sized blocks, then everything freed and trimmed.
    std::vector<void*> blocks;
    for (int i = 0; i < 300; ++i)
    {
        blocks.push_back(MspaceAllocate(m, 20000));
    }
    EXPECT_GT(MspaceFootprint(m), base + 300 * 20000);
    for (void* b : blocks)
    {
        MspaceFree(m, b);
    }
    MspaceTrim(m, 0);
    EXPECT_LE(MspaceFootprint(m), base + 4 * (1 << 20));
    // Resizing in place into the following free space.
    void* grow = MspaceAllocate(m, 100);
    EXPECT_EQ(MspaceReallocateInPlace(m, grow, 5000), grow);
    EXPECT_GE(MspaceUsableSize(grow), 5000u);
    MspaceFree(m, grow);
    MspaceFree(m, small);
    DestroyMspace(m);
}

TEST(Mspace, RandomWorkloadKeepsTagsAndBinsConsistent)
{
    using namespace vorta::heap::detail;
    MspaceParams params;
    params.locked = 1;
    Mspace* m = CreateMspace(params);
    ASSERT_NE(m, nullptr);
    ASSERT_TRUE(MspaceValidate(m));
    Lcg rng{77};
    std::vector<Live> live;
    for (int step = 0; step < 6000; ++step)
    {
        std::uint32_t op = rng.Next() % 10;
        if (op < 5 || live.empty())
        {
            std::size_t size = rng.Next() % 16 == 0 ? rng.Next() % 300000 : rng.Next() % 2000;
            std::size_t alignment = rng.Next() % 5 == 0 ? std::size_t(32) << (rng.Next() % 8) : 0;
            void* block = MspaceAllocateAligned(m, size, alignment);
            ASSERT_NE(block, nullptr);
            auto s = static_cast<std::uint8_t>(rng.Next());
            Fill(block, size, s);
            live.push_back({block, size, s});
        }
        else if (op < 7)
        {
            Live& l = live[rng.Next() % live.size()];
            std::size_t size = rng.Next() % 3000 + 1;
            void* block = rng.Next() % 2 == 0 ? MspaceReallocate(m, l.block, size)
                                              : MspaceReallocateAligned(m, l.block, size, 64);
            ASSERT_NE(block, nullptr);
            ASSERT_TRUE(Check(block, l.size < size ? l.size : size, l.seed));
            l = {block, size, l.seed};
            Fill(block, size, l.seed);
        }
        else
        {
            std::size_t i = rng.Next() % live.size();
            ASSERT_TRUE(Check(live[i].block, live[i].size, live[i].seed));
            MspaceFree(m, live[i].block);
            live[i] = live.back();
            live.pop_back();
        }
        if (step % 100 == 0)
        {
            ASSERT_TRUE(MspaceValidate(m)) << step;
        }
        if (step % 1500 == 0)
        {
            MspaceTrim(m, 0);
            ASSERT_TRUE(MspaceValidate(m)) << step;
        }
    }
    for (Live& l : live)
    {
        MspaceFree(m, l.block);
    }
    ASSERT_TRUE(MspaceValidate(m));
    MspaceTrim(m, 0);
    ASSERT_TRUE(MspaceValidate(m));
    DestroyMspace(m);
}

TEST(Mspace, ThreadCacheHandsChunksBackWhenTheThreadEnds)
{
    using namespace vorta::heap::detail;
    MspaceParams params;
    params.locked = 1;
    Mspace* m = CreateMspace(params);
    ASSERT_NE(m, nullptr);
    MspaceEnableThreadCache(m);
    bool sameBlockTwice = false;
    bool reusedAfterDoubleFree = true;
    std::thread worker(
        [&]
        {
            // A fresh thread's cache is unclaimed, so this mspace takes it.
            std::vector<void*> blocks;
            for (int round = 0; round < 50; ++round)
            {
                for (int i = 0; i < 200; ++i)
                {
                    blocks.push_back(MspaceAllocate(m, static_cast<std::size_t>(16 + (i * 37) % 480)));
                }
                for (void* b : blocks)
                {
                    MspaceFree(m, b);
                }
                blocks.clear();
            }
            // A second free of a cached block must not put it in the cache twice.
            void* x = MspaceAllocate(m, 40);
            MspaceFree(m, x);
            MspaceFree(m, x);
            void* a = MspaceAllocate(m, 40);
            void* b = MspaceAllocate(m, 40);
            sameBlockTwice = a == b;
            reusedAfterDoubleFree = a == x;
            MspaceFree(m, a);
            MspaceFree(m, b);
        });
    worker.join();
    EXPECT_FALSE(sameBlockTwice);
    EXPECT_TRUE(reusedAfterDoubleFree);
    // Every cached chunk came back: the whole heap is one free top again.
    EXPECT_TRUE(MspaceValidate(m));
    void* big = MspaceAllocate(m, 60000);
    EXPECT_NE(big, nullptr);
    MspaceFree(m, big);
    EXPECT_TRUE(MspaceValidate(m));
    DestroyMspace(m);
}
