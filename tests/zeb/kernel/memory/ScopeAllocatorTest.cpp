#include "zeb/kernel/memory/ScopeAllocator.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

namespace
{
using zeb::ScopeAllocator;
using zeb::impl::ScopeAllocatorImpl;

struct alignas(16) Buffer
{
    unsigned char bytes[256];
};

bool InBuffer(const Buffer& b, const void* p)
{
    const auto* c = static_cast<const unsigned char*>(p);
    return c >= b.bytes && c < b.bytes + sizeof(b.bytes);
}

TEST(ScopeAllocator, HandsOutAlignedMemoryFromTheBuffer)
{
    Buffer buffer;
    ScopeAllocatorImpl scope(buffer.bytes, sizeof(buffer.bytes));
    EXPECT_EQ(scope.GetFreeSize(), 256u);
    void* a = scope.Allocate(4, 4);
    EXPECT_EQ(a, buffer.bytes);
    EXPECT_EQ(scope.GetFreeSize(), 252u);
    // Alignment 16 on a position ending in 4 skips 12 bytes.
    void* b = scope.Allocate(8, 16);
    EXPECT_EQ(b, buffer.bytes + 16);
    EXPECT_EQ(scope.GetFreeSize(), 256u - 24u);
    void* c = scope.Allocate(1, 0); // alignment 0 counts as 1
    EXPECT_EQ(c, buffer.bytes + 24);
    EXPECT_EQ(scope.Allocate(8, 3), nullptr); // not a power of two
    EXPECT_EQ(scope.GetFreeSize(), 256u - 25u);
}

TEST(ScopeAllocator, OversizedRequestComesFromTheHeapAndLeavesThePosition)
{
    Buffer buffer;
    ScopeAllocatorImpl scope(buffer.bytes, sizeof(buffer.bytes));
    ASSERT_NE(scope.Allocate(100, 8), nullptr);
    const std::size_t before = scope.GetFreeSize();
    void* big = scope.Allocate(1000, 64);
    ASSERT_NE(big, nullptr);
    EXPECT_FALSE(InBuffer(buffer, big));
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(big) % 64, 0u);
    std::memset(big, 0xAB, 1000); // the block is really ours
    EXPECT_EQ(scope.GetFreeSize(), before);
    // A request that fits what is left is still served from the buffer.
    void* small = scope.Allocate(16, 8);
    EXPECT_TRUE(InBuffer(buffer, small));
    void* exact = scope.Allocate(scope.GetFreeSize(), 1);
    EXPECT_TRUE(InBuffer(buffer, exact));
    EXPECT_EQ(scope.GetFreeSize(), 0u);
    void* beyond = scope.Allocate(1, 1);
    ASSERT_NE(beyond, nullptr);
    EXPECT_FALSE(InBuffer(buffer, beyond));
}

TEST(ScopeAllocator, NestedScopesRestoreThePreviousOnePerThread)
{
    EXPECT_EQ(ScopeAllocator::GetCurrent(), nullptr);
    Buffer outerBuffer;
    Buffer innerBuffer;
    {
        ScopeAllocatorImpl outer(outerBuffer.bytes, sizeof(outerBuffer.bytes));
        EXPECT_EQ(ScopeAllocator::GetCurrent(), &outer);
        EXPECT_EQ(outer.GetPrevious(), nullptr);
        {
            ScopeAllocatorImpl inner(innerBuffer.bytes, sizeof(innerBuffer.bytes));
            EXPECT_EQ(ScopeAllocator::GetCurrent(), &inner);
            EXPECT_EQ(inner.GetPrevious(), &outer);
            ScopeAllocator* other = &outer;
            std::thread([&] { other = ScopeAllocator::GetCurrent(); }).join();
            EXPECT_EQ(other, nullptr); // another thread has no scope open
        }
        EXPECT_EQ(ScopeAllocator::GetCurrent(), &outer);
    }
    EXPECT_EQ(ScopeAllocator::GetCurrent(), nullptr);
}

std::vector<int>* g_finalised = nullptr;
void Finalise(void* element)
{
    g_finalised->push_back(*static_cast<int*>(element));
}

TEST(ScopeAllocator, FinalisersRunNewestFirstOverEveryElementInOrder)
{
    std::vector<int> finalised;
    g_finalised = &finalised;
    Buffer buffer;
    {
        ScopeAllocatorImpl scope(buffer.bytes, sizeof(buffer.bytes));
        auto* first = static_cast<int*>(scope.Allocate(3 * sizeof(int), alignof(int)));
        auto* second = static_cast<int*>(scope.Allocate(2 * 2 * sizeof(int), alignof(int)));
        first[0] = 1;
        first[1] = 2;
        first[2] = 3;
        second[0] = 10; // stride of two ints: only every other one is an element
        second[2] = 20;
        ASSERT_TRUE(scope.AddFinaliser(Finalise, first, sizeof(int), 3));
        ASSERT_TRUE(scope.AddFinaliser(Finalise, second, 2 * sizeof(int), 2));
        EXPECT_TRUE(finalised.empty());
    }
    EXPECT_EQ(finalised, (std::vector<int>{10, 20, 1, 2, 3}));
    g_finalised = nullptr;
}

TEST(ScopeAllocator, WorksWithoutABuffer)
{
    ScopeAllocatorImpl scope(nullptr, 0);
    EXPECT_EQ(scope.GetFreeSize(), 0u);
    void* p = scope.Allocate(32, 16);
    ASSERT_NE(p, nullptr);
    std::memset(p, 0, 32);
}
} // namespace
