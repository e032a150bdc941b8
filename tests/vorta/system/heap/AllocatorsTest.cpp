#include "TestAllocators.h"
#include "vorta/system/heap/DlAllocator.h"
#include "vorta/system/heap/FixedSizeAllocator.h"
#include "vorta/system/heap/GroupAllocator.h"
#include "vorta/system/heap/Heap.h"
#include "vorta/system/heap/RegistryHeap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

using namespace vorta::heap;
using heaptest::SlotGuard;
using heaptest::SpyAllocator;

// ---- proxies ----

TEST(GroupAllocator, EveryIdHasAProxyThatFollowsItsSlot)
{
    EXPECT_EQ(GetGroupAllocator(HeapId{40}), nullptr);
    for (std::uint32_t id = 0; id < kHeapCount; ++id)
    {
        ASSERT_NE(GetGroupAllocator(HeapId{id}), nullptr);
        EXPECT_EQ(GetGroupAllocator(HeapId{id})->GetId().id, id);
        EXPECT_EQ(GetGroupAllocator(HeapId{id}), GetGroupAllocator(HeapId{id}));
    }
    GroupAllocator<0>* proxy = GetGroupAllocator(kDefaultHeap);
    // Heap 1's allocator does not track ownership, so neither does its proxy.
    EXPECT_TRUE(proxy->Owns(nullptr));

    SpyAllocator spy(GetHeapSlot(kDefaultHeap));
    SlotGuard slot(1, &spy);
    void* block = proxy->Allocate(100, 8);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(spy.allocations, 1);
    EXPECT_GE(proxy->GetBlockSize(block), 100u);
    block = proxy->Reallocate(block, 300);
    EXPECT_EQ(spy.reallocations, 1);
    block = proxy->ReallocateAligned(block, 400, 64);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % 64, 0u);
    int frees = spy.frees;
    EXPECT_TRUE(proxy->Free(block));
    EXPECT_EQ(spy.frees, frees + 1);
    proxy->Trim(0, 0);
    EXPECT_EQ(spy.trims, 1);
    EXPECT_EQ(proxy->GetUsedSize(), 0u);
}

TEST(GroupAllocator, ProxiesInstalledAsHeapsServeThroughHeapOne)
{
    GroupAllocator<0>* proxy = GetGroupAllocator(kDefaultHeap);
    SlotGuard slot10(10, proxy);
    SlotGuard slot39(39, proxy);
    void* a = Allocate(HeapId{10}, 64);
    void* b = Allocate(HeapId{39}, 64);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(Free(HeapId{0}, a));
    EXPECT_TRUE(Free(HeapId{39}, b));
}

TEST(GroupAllocator, ProxyOfAnEmptyOrOwnSlotRefuses)
{
    GroupAllocator<0>* proxy = GetGroupAllocator(HeapId{17});
    ASSERT_EQ(GetHeapSlot(HeapId{17}), nullptr);
    EXPECT_EQ(proxy->Allocate(10, 0), nullptr);
    EXPECT_FALSE(proxy->Owns(nullptr));
    SlotGuard self(17, proxy);
    EXPECT_EQ(proxy->Allocate(10, 0), nullptr);
    EXPECT_EQ(Allocate(HeapId{17}, 10), nullptr);
}

// ---- fixed-size pools ----

namespace
{
// A backing allocator that counts what it hands out.
struct CountingBacking : SpyAllocator
{
    CountingBacking() : SpyAllocator(GetHeapSlot(kDefaultHeap)) {}
    int Outstanding() const { return allocations - frees; }
};
} // namespace

TEST(FixedSizeAllocator, SizesFromElementAndPage)
{
    struct Case
    {
        std::size_t element;
        std::size_t page;
        std::size_t elementSize;
        std::uint32_t perPage;
        std::size_t dataSize;
        std::size_t allocationSize;
    };
    CountingBacking backing;
    for (Case c : {Case{12, 4096, 12, 340, 4096, 4096}, Case{1, 4096, 4, 1020, 4096, 4096},
                   Case{0, 4096, 4, 1020, 4096, 4096}, Case{12, 16, 12, 1, 28, 28},
                   Case{13, 100, 16, 5, 96, 100}, Case{5000, 4096, 5000, 1, 5016, 5016}})
    {
        UnsafeFixedSizeAllocator pool(&backing, c.element, c.page);
        EXPECT_EQ(pool.GetElementSize(), c.elementSize) << c.element << "/" << c.page;
        EXPECT_EQ(pool.GetElementsPerPage(), c.perPage) << c.element << "/" << c.page;
        EXPECT_EQ(pool.GetPageDataSize(), c.dataSize) << c.element << "/" << c.page;
        EXPECT_EQ(pool.GetPageAllocationSize(), c.allocationSize) << c.element << "/" << c.page;
    }
}

TEST(FixedSizeAllocator, PagesFillUpAndGoBackWhenEmpty)
{
    CountingBacking backing;
    FixedSizeAllocator pool(&backing, 12, 4096);
    std::vector<void*> first;
    for (int i = 0; i < 340; ++i)
    {
        auto* p = static_cast<unsigned char*>(pool.Allocate(12, 0));
        ASSERT_NE(p, nullptr);
        std::memset(p, i & 0xff, 12);
        first.push_back(p);
    }
    EXPECT_EQ(backing.allocations, 1);
    EXPECT_EQ(pool.GetUsedSize(), 4096u);
    // A freed element is reused before a new page is taken.
    EXPECT_TRUE(pool.Free(first[100]));
    EXPECT_EQ(pool.Allocate(12, 0), first[100]);
    std::memset(first[100], 100, 12);
    // Elements lie one after another from the page start.
    EXPECT_EQ(static_cast<unsigned char*>(first[1]) - static_cast<unsigned char*>(first[0]), 12);
    void* extra = pool.Allocate(8, 0);
    ASSERT_NE(extra, nullptr);
    EXPECT_EQ(backing.allocations, 2);
    EXPECT_EQ(pool.GetUsedSize(), 8192u);
    for (int i = 0; i < 340; ++i)
    {
        ASSERT_EQ(static_cast<unsigned char*>(first[i])[11], i & 0xff);
        EXPECT_TRUE(pool.Owns(first[i]));
    }
    for (void* p : first)
    {
        EXPECT_TRUE(pool.Free(p));
    }
    EXPECT_EQ(backing.frees, 1);
    EXPECT_EQ(pool.GetUsedSize(), 4096u);
    EXPECT_FALSE(pool.Owns(first[0]));
    EXPECT_TRUE(pool.Free(extra));
    EXPECT_EQ(pool.GetUsedSize(), 0u);
    EXPECT_EQ(backing.Outstanding(), 0);
}

TEST(FixedSizeAllocator, OneElementPagesHaveNoFreeList)
{
    CountingBacking backing;
    UnsafeFixedSizeAllocator pool(&backing, 12, 16);
    void* a = pool.Allocate(12, 0);
    void* b = pool.Allocate(12, 0);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(backing.allocations, 2);
    EXPECT_EQ(backing.lastSize, 28u);
    EXPECT_EQ(pool.GetUsedSize(), 56u);
    EXPECT_TRUE(pool.Free(a));
    EXPECT_EQ(pool.GetUsedSize(), 28u);
    EXPECT_EQ(backing.frees, 1);
    EXPECT_TRUE(pool.Free(b));
    EXPECT_EQ(backing.Outstanding(), 0);
}

TEST(FixedSizeAllocator, LargerRequestsAreListedBackingBlocks)
{
    CountingBacking backing;
    FixedSizeAllocator pool(&backing, 12, 4096);
    void* big = pool.Allocate(100, 0);
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(backing.allocations, 2); // the block and its record
    EXPECT_EQ(pool.GetUsedSize(), 100u);
    EXPECT_TRUE(pool.Owns(big));
    EXPECT_FALSE(pool.Owns(static_cast<char*>(big) + 4));
    void* aligned = pool.Allocate(50, 256);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(aligned) % 256, 0u);
    EXPECT_EQ(pool.GetUsedSize(), 150u);
    EXPECT_TRUE(pool.Free(big));
    EXPECT_EQ(pool.GetUsedSize(), 50u);
    EXPECT_EQ(backing.frees, 2);
    EXPECT_TRUE(pool.Free(aligned));
    EXPECT_EQ(backing.Outstanding(), 0);
}

TEST(FixedSizeAllocator, RefusesWhatItDoesNotHold)
{
    CountingBacking backing;
    FixedSizeAllocator pool(&backing, 16, 1024);
    void* element = pool.Allocate(16, 0);
    ASSERT_NE(element, nullptr);
    // Resizing is not supported; the block stays valid.
    EXPECT_EQ(pool.Reallocate(element, 8), nullptr);
    EXPECT_EQ(pool.ReallocateAligned(element, 8, 64), nullptr);
    std::memset(element, 1, 16);
    int local = 0;
    EXPECT_FALSE(pool.Free(&local));
    EXPECT_FALSE(pool.Free(nullptr));
    EXPECT_FALSE(pool.Owns(&local));
    EXPECT_FALSE(pool.Owns(nullptr));
    EXPECT_EQ(pool.GetBlockSize(element), 0u);
    pool.Trim(0, 0);
    EXPECT_EQ(backing.trims, 1);
    EXPECT_TRUE(pool.Free(element));
}

TEST(FixedSizeAllocator, FailingBackingChangesNothing)
{
    CountingBacking backing;
    backing.failing = true;
    FixedSizeAllocator pool(&backing, 12, 4096);
    EXPECT_EQ(pool.Allocate(12, 0), nullptr);
    EXPECT_EQ(pool.Allocate(500, 0), nullptr);
    EXPECT_EQ(pool.GetUsedSize(), 0u);
    backing.failing = false;
    EXPECT_NE(pool.Allocate(12, 0), nullptr);
    pool.FreeAll();
}

TEST(FixedSizeAllocator, FreeAllGivesEverythingBack)
{
    CountingBacking backing;
    FixedSizeAllocator pool(&backing, 24, 512);
    for (int i = 0; i < 200; ++i)
    {
        ASSERT_NE(pool.Allocate(i % 3 == 0 ? 64 : 24, 0), nullptr);
    }
    EXPECT_GT(pool.GetUsedSize(), 0u);
    pool.FreeAll();
    EXPECT_EQ(pool.GetUsedSize(), 0u);
    EXPECT_EQ(backing.Outstanding(), 0);
    EXPECT_NE(pool.Allocate(24, 0), nullptr);
    pool.FreeAll();
}

TEST(FixedSizeAllocator, InstalledPoolIsFoundByTheSearch)
{
    FixedSizeAllocator pool(GetGroupAllocator(kDefaultHeap), 32, 4096);
    SlotGuard slot(33, &pool);
    void* element = Allocate(HeapId{33}, 20);
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(pool.GetUsedSize(), pool.GetPageDataSize());
    EXPECT_TRUE(Free(HeapId{0}, element));
    EXPECT_EQ(pool.GetUsedSize(), 0u);
}

// ---- buffer-backed default allocators ----

TEST(StaticDlAllocator, StaysInsideItsBuffer)
{
    alignas(16) static unsigned char buffer[128 * 1024];
    StaticDlAllocator a(buffer, sizeof buffer);
    std::vector<void*> blocks;
    for (;;)
    {
        void* b = a.Allocate(1000, 0);
        if (b == nullptr)
        {
            break;
        }
        ASSERT_TRUE(a.Owns(b));
        blocks.push_back(b);
        ASSERT_LT(blocks.size(), 1000u);
    }
    EXPECT_GT(blocks.size(), 100u);
    // The footprint limit refuses system memory for large requests too.
    EXPECT_EQ(a.Allocate(1 << 20, 0), nullptr);
    EXPECT_EQ(a.GetUsedSize(), 0u);
    EXPECT_EQ(a.GetBlockSize(blocks[0]), 0u);
    for (void* b : blocks)
    {
        EXPECT_TRUE(a.Free(b));
    }
    EXPECT_NE(a.Allocate(1000, 0), nullptr);
    a.Trim(0, 0);
}

TEST(StaticDlAllocator, BlocksOutsideTheBufferAreRefused)
{
    alignas(16) static unsigned char buffer[64 * 1024];
    StaticDlAllocator a(buffer, sizeof buffer);
    int local = 5;
    EXPECT_FALSE(a.Owns(&local));
    EXPECT_FALSE(a.Free(&local));
    EXPECT_TRUE(a.Free(nullptr));
    EXPECT_EQ(a.Reallocate(&local, 0), &local); // not freed, handed back
    EXPECT_EQ(a.Reallocate(&local, 10), nullptr);
    EXPECT_EQ(local, 5);
    void* block = a.Reallocate(nullptr, 100);
    ASSERT_NE(block, nullptr);
    std::memset(block, 7, 100);
    block = a.ReallocateAligned(block, 200, 128);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % 128, 0u);
    EXPECT_EQ(static_cast<unsigned char*>(block)[99], 7);
    EXPECT_EQ(a.Reallocate(block, 0), nullptr);
}

TEST(StaticDlAllocator, ResetMovesToANewBuffer)
{
    alignas(16) static unsigned char first[64 * 1024];
    alignas(16) static unsigned char second[64 * 1024];
    StaticDlAllocator a(first, sizeof first);
    void* x = a.Allocate(100, 0);
    EXPECT_TRUE(a.Owns(x));
    a.Reset(second, sizeof second);
    EXPECT_FALSE(a.Owns(x));
    void* y = a.Allocate(100, 0);
    EXPECT_TRUE(a.Owns(y));
    EXPECT_GE(static_cast<unsigned char*>(y), second);
    a.Reset(nullptr, 0);
    EXPECT_EQ(a.Allocate(10, 0), nullptr);
    EXPECT_FALSE(a.Owns(y));
}

TEST(StaticDlAllocator, TooSmallBufferGivesAnEmptyAllocator)
{
    alignas(16) unsigned char tiny[256];
    UnsafeStaticDlAllocator a(tiny, sizeof tiny);
    EXPECT_EQ(a.Allocate(8, 0), nullptr);
    EXPECT_FALSE(a.Owns(tiny));
}

// ---- registry memory ----

TEST(RegistryHeap, SetUpInstallsHeapSixOnce)
{
    EXPECT_EQ(SetUpRegistryHeap(), vorta::result::kOk);
    DlAllocator* heap = GetRegistryAllocator();
    ASSERT_NE(heap, nullptr);
    EXPECT_EQ(GetHeapSlot(kRegistryHeap), heap);
    EXPECT_EQ(heap->GetOptions(), DlAllocator::kLargeBlockTracking);
    FixedSizeAllocator* pool = GetRegistryElementPool();
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(pool->GetElementSize(), 12u);
    EXPECT_EQ(pool->GetElementsPerPage(), 340u);
    EXPECT_EQ(SetUpRegistryHeap(), vorta::result::kOk);
    EXPECT_EQ(GetRegistryAllocator(), heap);
    void* block = Allocate(kRegistryHeap, 300000);
    ASSERT_NE(block, nullptr);
    EXPECT_TRUE(heap->IsTracked(block));
    EXPECT_TRUE(Free(HeapId{0}, block));
}
