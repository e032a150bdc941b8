// The processor allocator hands out the processor with the fewest threads, in turn on ties.
#include "sdk/win_lib/ozv2/thread-internal.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{

cpu_allocator Make(uint64_t mask)
{
    cpu_allocator a;
    std::memset(&a, 0, sizeof a);
    cpu_allocator_init(&a, static_cast<uint32_t>(mask), static_cast<uint32_t>(mask >> 32));
    return a;
}

TEST(CpuAllocator, TakesRotateThroughEqualLoads)
{
    cpu_allocator a = Make(0b1011);
    std::vector<int> taken;
    for (int i = 0; i < 6; ++i)
        taken.push_back(cpu_allocator_take(&a));
    EXPECT_EQ(taken, (std::vector<int>{0, 1, 3, 0, 1, 3}));
}

TEST(CpuAllocator, ARemovedThreadMakesItsProcessorNext)
{
    cpu_allocator a = Make(0b1011);
    cpu_allocator_take(&a);
    cpu_allocator_take(&a);
    cpu_allocator_take(&a);
    EXPECT_TRUE(cpu_allocator_remove(&a, 1));
    EXPECT_EQ(cpu_allocator_take(&a), 1);
    EXPECT_EQ(cpu_allocator_take(&a), 0);
}

TEST(CpuAllocator, ProcessorsOutsideTheMask)
{
    cpu_allocator empty = Make(0);
    EXPECT_EQ(cpu_allocator_take(&empty), -1);
    EXPECT_FALSE(cpu_allocator_add(&empty, 0));
    EXPECT_FALSE(cpu_allocator_remove(&empty, 0));
    cpu_allocator a = Make(0b1011);
    EXPECT_FALSE(cpu_allocator_add(&a, 2));
    EXPECT_FALSE(cpu_allocator_add(&a, 64));
    EXPECT_EQ(cpu_allocator_take(&a), 0);
}

TEST(CpuAllocator, SixtyFourProcessors)
{
    cpu_allocator a = Make(~0ull);
    for (int i = 0; i < 64; ++i)
        ASSERT_EQ(cpu_allocator_take(&a), i);
    EXPECT_EQ(cpu_allocator_take(&a), 0);
}

TEST(CpuAllocator, AddedLoadSortsBehindEqualLoads)
{
    cpu_allocator a = Make(0b111);
    EXPECT_TRUE(cpu_allocator_add(&a, 0));
    EXPECT_TRUE(cpu_allocator_add(&a, 0));
    // Loads 2, 0, 0: 1 and 2 take turns until they reach 2.
    std::vector<int> taken;
    for (int i = 0; i < 5; ++i)
        taken.push_back(cpu_allocator_take(&a));
    EXPECT_EQ(taken, (std::vector<int>{1, 2, 1, 2, 0}));
}

} // namespace
