#include "TestAllocators.h"
#include "vorta/system/heap/DlAllocator.h"
#include "vorta/system/heap/Heap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <thread>
#include <vector>

using namespace vorta::heap;
using heaptest::SlotGuard;
using heaptest::SpyAllocator;

namespace
{
struct RecordingCallback : ErrorCallback
{
    void OnReallocateFailed(HeapId id, void* block, std::size_t size) override
    {
        ++reallocFailures;
        lastId = id.id;
        lastBlock = block;
        lastSize = size;
    }
    void OnAllocateFailed(HeapId id, std::size_t size, std::size_t alignment) override
    {
        ++allocFailures;
        lastId = id.id;
        lastSize = size;
        lastAlignment = alignment;
    }
    int allocFailures = 0;
    int reallocFailures = 0;
    std::uint32_t lastId = 0;
    void* lastBlock = nullptr;
    std::size_t lastSize = 0;
    std::size_t lastAlignment = 0;
};

class CallbackGuard
{
public:
    explicit CallbackGuard(ErrorCallback* callback) : previous_(SetErrorCallback(callback)) {}
    ~CallbackGuard() { SetErrorCallback(previous_); }

private:
    ErrorCallback* previous_;
};

Allocator* DefaultAllocator()
{
    return GetHeapSlot(HeapId{1});
}
} // namespace

TEST(HeapSystem, StartsWithTheDefaultAllocatorSharedBySeveralIds)
{
    Allocator* heap1 = DefaultAllocator();
    ASSERT_NE(heap1, nullptr);
    for (std::uint32_t id : {2u, 4u, 5u, 9u})
    {
        EXPECT_EQ(GetHeapSlot(HeapId{id}), heap1) << id;
    }
    // Allocators that do not track ownership claim every block, null included.
    EXPECT_TRUE(heap1->Owns(nullptr));
    EXPECT_EQ(GetHeapSlot(HeapId{0}), nullptr);
    EXPECT_EQ(GetHeapSlot(HeapId{40}), nullptr);
    EXPECT_EQ(GetHeapSlot(HeapId{1000}), nullptr);
}

TEST(HeapSystem, CountedStartAndEnd)
{
    // Operator new has already started the system once; drain the count to see it from 0.
    int held = 0;
    while (Finalize() == vorta::result::kOk)
    {
        ++held;
    }
    EXPECT_EQ(Finalize(), vorta::result::kNotStarted);
    EXPECT_EQ(Initialize(), vorta::result::kOk);
    EXPECT_EQ(Initialize(), vorta::result::kAlreadyStarted);
    EXPECT_EQ(Finalize(), vorta::result::kOk);
    EXPECT_EQ(Finalize(), vorta::result::kOk);
    EXPECT_EQ(Finalize(), vorta::result::kNotStarted);
    // The table outlives the count: allocations keep working.
    void* block = Allocate(HeapId{1}, 64);
    ASSERT_NE(block, nullptr);
    EXPECT_TRUE(Free(HeapId{1}, block));
    for (int i = 0; i < held; ++i)
    {
        EXPECT_TRUE(vorta::result::StartSucceeded(Initialize()));
    }
}

TEST(HeapSystem, IdZeroAllocatesFromHeapOneWithTheMinimumAlignment)
{
    SpyAllocator spy(DefaultAllocator());
    SlotGuard guard(1, &spy);
    struct Case
    {
        std::size_t size;
        std::size_t alignment;
        std::size_t expected;
    };
    for (Case c : {Case{0, 0, 1}, Case{1, 0, 1}, Case{3, 0, 2}, Case{4, 0, 4}, Case{7, 2, 4}, Case{8, 0, 8},
                   Case{100, 4, 8}, Case{100, 64, 64}, Case{2, 32, 32}})
    {
        void* block = Allocate(HeapId{0}, c.size, c.alignment);
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(spy.lastAlignment, c.expected) << c.size << "/" << c.alignment;
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % c.expected, 0u);
        EXPECT_TRUE(Free(HeapId{0}, block));
    }
}

TEST(HeapSystem, NamedHeapGetsTheMinimumAlignmentToo)
{
    SpyAllocator spy(DefaultAllocator());
    SlotGuard guard(25, &spy);
    void* block = Allocate(HeapId{25}, 100, 4);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(spy.lastAlignment, 8u);
    EXPECT_EQ(spy.lastSize, 100u);
    EXPECT_TRUE(Free(HeapId{25}, block));
    EXPECT_EQ(spy.frees, 1);
}

TEST(HeapSystem, EmptySlotsGiveNullAndFreeNothing)
{
    SpyAllocator spy(DefaultAllocator());
    SlotGuard guard(1, &spy);
    ASSERT_EQ(GetHeapSlot(HeapId{7}), nullptr);
    EXPECT_EQ(Allocate(HeapId{7}, 16), nullptr);
    EXPECT_EQ(Reallocate(HeapId{7}, nullptr, 16), nullptr);
    EXPECT_EQ(ReallocateAligned(HeapId{7}, nullptr, 16, 64), nullptr);
    EXPECT_EQ(Allocate(HeapId{40}, 16), nullptr);
    void* block = Allocate(HeapId{1}, 32);
    ASSERT_NE(block, nullptr);
    EXPECT_FALSE(Free(HeapId{7}, block));
    EXPECT_FALSE(Free(HeapId{41}, block));
    EXPECT_EQ(spy.frees, 0);
    std::memset(block, 0x5a, 32); // still ours
    EXPECT_TRUE(Free(HeapId{1}, block));
    EXPECT_EQ(spy.frees, 1);
}

TEST(HeapSystem, FailedAllocationTrimsEveryHeapRetriesOnceThenReports)
{
    RecordingCallback callback;
    CallbackGuard callbackGuard(&callback);

    SpyAllocator recovering(DefaultAllocator());
    recovering.failing = true;
    recovering.failUntilTrimmed = true;
    SlotGuard slot21(21, &recovering);
    void* block = Allocate(HeapId{21}, 200, 16);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(recovering.trims, 1);
    EXPECT_EQ(recovering.allocations, 2);
    EXPECT_EQ(callback.allocFailures, 0);
    EXPECT_TRUE(Free(HeapId{21}, block));

    SpyAllocator failing(DefaultAllocator());
    failing.failing = true;
    SlotGuard slot22(22, &failing);
    EXPECT_EQ(Allocate(HeapId{22}, 300, 2), nullptr);
    EXPECT_EQ(failing.allocations, 2);
    EXPECT_EQ(failing.trims, 1);
    EXPECT_EQ(callback.allocFailures, 1);
    EXPECT_EQ(callback.lastId, 22u);
    EXPECT_EQ(callback.lastSize, 300u);
    EXPECT_EQ(callback.lastAlignment, 8u);

    // A failed request of size 0 is not an out-of-memory.
    EXPECT_EQ(Allocate(HeapId{22}, 0), nullptr);
    EXPECT_EQ(failing.allocations, 3);
    EXPECT_EQ(failing.trims, 1);
    EXPECT_EQ(callback.allocFailures, 1);
}

TEST(HeapSystem, FailedReallocationTrimsRetriesAndReports)
{
    RecordingCallback callback;
    CallbackGuard callbackGuard(&callback);
    SpyAllocator failing(DefaultAllocator());
    SlotGuard slot(23, &failing);
    void* block = Allocate(HeapId{23}, 40);
    ASSERT_NE(block, nullptr);
    failing.failing = true;
    EXPECT_EQ(Reallocate(HeapId{23}, block, 4000), nullptr);
    EXPECT_EQ(failing.reallocations, 2);
    EXPECT_EQ(failing.trims, 1);
    EXPECT_EQ(callback.reallocFailures, 1);
    EXPECT_EQ(callback.lastId, 23u);
    EXPECT_EQ(callback.lastBlock, block);
    EXPECT_EQ(callback.lastSize, 4000u);

    EXPECT_EQ(ReallocateAligned(HeapId{23}, block, 4000, 128), nullptr);
    EXPECT_EQ(callback.reallocFailures, 2);
    failing.failing = false;
    EXPECT_TRUE(Free(HeapId{23}, block));
}

TEST(HeapSystem, OutOfMemoryFromTheDefaultHeapReachesTheCallback)
{
    RecordingCallback callback;
    CallbackGuard callbackGuard(&callback);
    const std::size_t huge = std::size_t(1) << 50;
    EXPECT_EQ(Allocate(HeapId{0}, huge), nullptr);
    EXPECT_EQ(callback.allocFailures, 1);
    EXPECT_EQ(callback.lastId, 1u);
    EXPECT_EQ(callback.lastSize, huge);
}

TEST(HeapSystem, ReallocateKeepsContentsAndSizeZeroFrees)
{
    RecordingCallback callback;
    CallbackGuard callbackGuard(&callback);
    auto* block = static_cast<unsigned char*>(Reallocate(HeapId{0}, nullptr, 10));
    ASSERT_NE(block, nullptr);
    for (int i = 0; i < 10; ++i)
    {
        block[i] = static_cast<unsigned char>(i + 1);
    }
    for (std::size_t size : {20u, 5000u, 400000u, 12u})
    {
        block = static_cast<unsigned char*>(Reallocate(HeapId{2}, block, size));
        ASSERT_NE(block, nullptr);
        for (int i = 0; i < 10; ++i)
        {
            ASSERT_EQ(block[i], i + 1) << size;
        }
    }
    block = static_cast<unsigned char*>(ReallocateAligned(HeapId{2}, block, 3000, 256));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % 256, 0u);
    EXPECT_EQ(block[9], 10);
    EXPECT_EQ(Reallocate(HeapId{2}, block, 0), nullptr);
    EXPECT_EQ(callback.reallocFailures, 0);
}

TEST(HeapSystem, FreeWithIdZeroFindsTheTrackingAllocatorThatOwnsTheBlock)
{
    DlAllocator tracking(true, false);
    SpyAllocator spy(&tracking);
    SlotGuard slot(30, &spy);
    EXPECT_FALSE(tracking.Owns(nullptr));

    for (std::size_t size : {std::size_t(100), std::size_t(300000)})
    {
        void* own = Allocate(HeapId{30}, size);
        ASSERT_NE(own, nullptr);
        EXPECT_TRUE(tracking.Owns(own)) << size;
        int before = spy.frees;
        EXPECT_TRUE(Free(HeapId{0}, own));
        EXPECT_EQ(spy.frees, before + 1) << size;
    }

    // A block nobody tracks goes to the first allocator that claims everything: heap 1's.
    void* other = Allocate(HeapId{1}, 100);
    ASSERT_NE(other, nullptr);
    EXPECT_FALSE(tracking.Owns(other));
    int before = spy.frees;
    EXPECT_TRUE(Free(HeapId{0}, other));
    EXPECT_EQ(spy.frees, before);
}

TEST(HeapSystem, RefusedBlockIsSearchedFor)
{
    DlAllocator tracking(true, false);
    SpyAllocator spy(&tracking);
    SlotGuard slot(31, &spy);
    // The null allocator refuses the block, so the search finds its owner.
    SlotGuard nullSlot(32, GetNullAllocator());
    void* block = Allocate(HeapId{31}, 64);
    ASSERT_NE(block, nullptr);
    EXPECT_TRUE(Free(HeapId{32}, block));
    EXPECT_EQ(spy.frees, 1);
}

TEST(HeapSystem, TrimAllReachesEveryInstalledHeap)
{
    SpyAllocator a(DefaultAllocator());
    SpyAllocator b(DefaultAllocator());
    SlotGuard slotA(11, &a);
    SlotGuard slotB(39, &b);
    TrimAll();
    EXPECT_EQ(a.trims, 1);
    EXPECT_EQ(b.trims, 1);
}

TEST(HeapSystem, ErrorCallbackIsExchanged)
{
    RecordingCallback first;
    RecordingCallback second;
    ErrorCallback* original = SetErrorCallback(&first);
    EXPECT_EQ(SetErrorCallback(&second), &first);
    EXPECT_EQ(SetErrorCallback(original), &second);
}

TEST(HeapSystem, CurrentHeapIsPerThreadAndScoped)
{
    EXPECT_EQ(GetCurrentHeap().id, 0u);
    {
        ScopedHeap outer(HeapId{1});
        EXPECT_EQ(GetCurrentHeap().id, 1u);
        {
            ScopedHeap inner(HeapId{6});
            EXPECT_EQ(GetCurrentHeap().id, 6u);
            std::uint32_t seen = 99;
            std::thread([&] { seen = GetCurrentHeap().id; }).join();
            EXPECT_EQ(seen, 0u);
        }
        EXPECT_EQ(GetCurrentHeap().id, 1u);
    }
    EXPECT_EQ(GetCurrentHeap().id, 0u);
}

TEST(HeapSystem, NullAllocatorRefusesEverything)
{
    Allocator* null = GetNullAllocator();
    ASSERT_NE(null, nullptr);
    int local = 0;
    EXPECT_FALSE(null->Free(&local));
    EXPECT_EQ(null->Allocate(16, 8), nullptr);
    EXPECT_EQ(null->AllocateDefault(16, 8), nullptr);
    EXPECT_EQ(null->Reallocate(&local, 16), nullptr);
    EXPECT_EQ(null->ReallocateAligned(&local, 16, 64), nullptr);
    EXPECT_FALSE(null->Owns(&local));
    EXPECT_FALSE(null->Owns(nullptr));
    EXPECT_EQ(null->GetUsedSize(), 0u);
    EXPECT_EQ(null->GetBlockSize(&local), 0u);
    EXPECT_FALSE(null->ValidatesBlocks());
    null->Trim(0, 0);
}

namespace
{
struct alignas(128) Wide
{
    unsigned char bytes[300];
};
} // namespace

TEST(HeapSystem, OperatorNewUsesHeapNineAndDeleteFindsTheOwner)
{
    SpyAllocator spy(DefaultAllocator());
    SlotGuard slot(9, &spy);
    int* volatile value = new int(7);
    EXPECT_EQ(spy.allocations, 1);
    EXPECT_EQ(spy.lastSize, sizeof(int));
    delete value;

    // Stored through a volatile pointer so the compiler cannot drop the pair.
    double* volatile array = new double[50];
    EXPECT_EQ(spy.allocations, 2);
    delete[] array;

    auto* wide = new Wide;
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(wide) % 128, 0u);
    EXPECT_EQ(spy.lastAlignment, 128u);
    delete wide;
    auto* wides = new Wide[3];
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(wides) % 128, 0u);
    delete[] wides;

    void* zero = ::operator new(0);
    EXPECT_NE(zero, nullptr);
    ::operator delete(zero, std::size_t(0));

    // Heap 9 is the only way in: the frees went back through the search to heap 1.
    EXPECT_EQ(spy.frees, 0);
}

TEST(HeapSystem, OperatorNewReportsExhaustion)
{
    const std::size_t huge = std::size_t(1) << 50;
    EXPECT_EQ(::operator new(huge, std::nothrow), nullptr);
    EXPECT_EQ(::operator new[](huge, std::align_val_t(64), std::nothrow), nullptr);
    EXPECT_THROW((void)::operator new(huge), std::bad_alloc);
    ::operator delete(static_cast<void*>(nullptr));
}

TEST(HeapSystem, StandardContainersRunOnTheHeap)
{
    std::vector<std::unique_ptr<std::vector<int>>> nested;
    for (int i = 0; i < 1000; ++i)
    {
        nested.push_back(std::make_unique<std::vector<int>>(static_cast<std::size_t>(i % 50), i));
    }
    long sum = 0;
    for (const auto& v : nested)
    {
        for (int x : *v)
        {
            sum += x;
        }
    }
    long expected = 0;
    for (int i = 0; i < 1000; ++i)
    {
        expected += static_cast<long>(i % 50) * i;
    }
    EXPECT_EQ(sum, expected);
}
