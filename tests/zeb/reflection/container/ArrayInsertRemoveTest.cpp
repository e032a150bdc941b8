#include "zeb/reflection/container/Array.h"
#include "zeb/reflection/memory/ContainerMemory.h"

#include "Tracked.h"

#include <gtest/gtest.h>

#include <vector>

namespace zeb
{
namespace
{
using test::Tracked;

struct ArrayInsertRemoveTest : ::testing::Test
{
    void SetUp() override { Tracked::live = 0; }
    void TearDown() override
    {
        impl::FailNextContainerAllocations(0);
        EXPECT_EQ(Tracked::live, 0);
    }
};

std::vector<int> Contents(const Array<Tracked>& a)
{
    std::vector<int> out;
    for (const Tracked& t : a)
    {
        EXPECT_TRUE(t.InPlace());
        out.push_back(t.Get());
    }
    return out;
}

Array<Tracked> Filled(std::initializer_list<int> values)
{
    Array<Tracked> a;
    for (int v : values)
    {
        a.PushBack(Tracked(v));
    }
    return a;
}

TEST_F(ArrayInsertRemoveTest, EnsureCapacityGrowsInEvenSteps)
{
    struct Case
    {
        std::uint32_t capacity;
        std::uint32_t n;
        std::uint32_t expected;
    };
    const Case cases[] = {{2, 5, 6}, {5, 5, 5}, {5, 2, 5}, {0, 0, 0}, {0, 1, 2}, {0, 4, 4}, {3, 4, 5}};
    for (const Case& c : cases)
    {
        Array<int> a;
        ASSERT_TRUE(a.Reserve(c.capacity));
        a.PushBack(1);
        const std::uint32_t start = a.Capacity();
        ASSERT_EQ(start, c.capacity == 0 ? 2u : c.capacity);
        if (c.capacity == 0)
        {
            a = Array<int>(); // back to no block at all
        }
        EXPECT_TRUE(a.EnsureCapacity(c.n)) << c.capacity << " " << c.n;
        EXPECT_EQ(a.Capacity(), c.expected) << c.capacity << " " << c.n;
    }
}

TEST_F(ArrayInsertRemoveTest, EnsureCapacityFailureLeavesArrayAsItWas)
{
    Array<Tracked> a = Filled({1, 2});
    Tracked* block = a.Data();
    impl::FailNextContainerAllocations(1);
    EXPECT_FALSE(a.EnsureCapacity(10));
    EXPECT_EQ(a.Data(), block);
    EXPECT_EQ(a.Capacity(), 2u);
    // A capacity that cannot be expressed in 32 bits is refused without an allocation attempt.
    Array<std::uint8_t> bytes;
    bytes.Reserve(2);
    EXPECT_FALSE(bytes.EnsureCapacity(UINT32_MAX)); // 2 + an even step past the limit
    EXPECT_EQ(bytes.Capacity(), 2u);
    EXPECT_EQ(Contents(a), (std::vector<int>{1, 2}));
}

TEST_F(ArrayInsertRemoveTest, InsertShiftsTheTailAndGrowsByTwo)
{
    Array<Tracked> a = Filled({1, 2, 3});
    ASSERT_EQ(a.Capacity(), 4u);
    EXPECT_EQ(a.InsertAt(1, Tracked(9)), 1u);
    EXPECT_EQ(Contents(a), (std::vector<int>{1, 9, 2, 3}));
    EXPECT_EQ(a.Capacity(), 4u);
    EXPECT_EQ(a.InsertAt(0, Tracked(8)), 0u); // full: grows to 6
    EXPECT_EQ(a.Capacity(), 6u);
    EXPECT_EQ(a.InsertAt(5, Tracked(7)), 5u); // at the size: appends
    EXPECT_EQ(Contents(a), (std::vector<int>{8, 1, 9, 2, 3, 7}));
    EXPECT_EQ(Tracked::live, 6);

    Array<Tracked> empty;
    EXPECT_EQ(empty.InsertAt(0, Tracked(4)), 0u);
    EXPECT_EQ(empty.Capacity(), 2u);
    EXPECT_EQ(Contents(empty), (std::vector<int>{4}));
}

TEST_F(ArrayInsertRemoveTest, InsertThatCannotHappenGivesTheEndAndChangesNothing)
{
    Array<Tracked> a = Filled({1, 2});
    EXPECT_EQ(a.InsertAt(3, Tracked(5)), 2u); // past the end
    impl::FailNextContainerAllocations(1);
    EXPECT_EQ(a.InsertAt(0, Tracked(5)), 2u); // full and the block cannot grow
    EXPECT_EQ(a.Capacity(), 2u);
    EXPECT_EQ(Contents(a), (std::vector<int>{1, 2}));
}

TEST_F(ArrayInsertRemoveTest, InsertingAnElementOfTheArrayItselfCopiesItFirst)
{
    Array<Tracked> a = Filled({1, 2});
    a.InsertAt(0, a[1]); // the block moves while inserting
    EXPECT_EQ(Contents(a), (std::vector<int>{2, 1, 2}));
    a.InsertAt(1, a[2]); // the source slot shifts while inserting
    EXPECT_EQ(Contents(a), (std::vector<int>{2, 2, 1, 2}));
}

TEST_F(ArrayInsertRemoveTest, RemoveClosesTheGapAndHalvesAMostlyEmptyBlock)
{
    Array<Tracked> a = Filled({1, 2, 3, 4});
    EXPECT_EQ(a.RemoveAt(1), 1u);
    EXPECT_EQ(Contents(a), (std::vector<int>{1, 3, 4}));
    EXPECT_EQ(a.Capacity(), 4u);
    EXPECT_EQ(Tracked::live, 3);

    Array<Tracked> b = Filled({1, 2});
    ASSERT_TRUE(b.Reserve(8));
    EXPECT_EQ(b.RemoveAt(1), 1u);
    EXPECT_EQ(b.Capacity(), 4u); // 8 / 4 >= 1
    EXPECT_EQ(Contents(b), (std::vector<int>{1}));

    Array<Tracked> c;
    ASSERT_TRUE(c.Reserve(1));
    c.PushBack(Tracked(5));
    c.RemoveAt(0);
    EXPECT_EQ(c.Size(), 0u);
    EXPECT_EQ(c.Capacity(), 0u);
    EXPECT_EQ(c.Data(), nullptr);

    // The capacity follows the size down as the array empties.
    Array<int> d;
    ASSERT_TRUE(d.Reserve(16));
    for (int i = 0; i < 4; ++i)
    {
        d.PushBack(i);
    }
    std::vector<std::uint32_t> capacities;
    while (d.Size() != 0)
    {
        d.RemoveAt(0);
        capacities.push_back(d.Capacity());
    }
    EXPECT_EQ(capacities, (std::vector<std::uint32_t>{8, 4, 2, 1}));
}

TEST_F(ArrayInsertRemoveTest, PlainElementsShiftTheSameWay)
{
    Array<std::int64_t> a;
    for (std::int64_t v : {1, 2, 3})
    {
        a.PushBack(v);
    }
    a.InsertAt(1, 9);
    a.InsertAt(0, a[3]);
    a.InsertAt(5, 7);
    EXPECT_EQ(std::vector<std::int64_t>(a.begin(), a.end()), (std::vector<std::int64_t>{3, 1, 9, 2, 3, 7}));
    a.RemoveAt(2);
    a.RemoveAt(0);
    a.RemoveAt(3);
    EXPECT_EQ(std::vector<std::int64_t>(a.begin(), a.end()), (std::vector<std::int64_t>{1, 2, 3}));
}

TEST_F(ArrayInsertRemoveTest, RemoveOutOfRangeOrWithoutMemoryKeepsTheBlock)
{
    Array<Tracked> a = Filled({1, 2});
    EXPECT_EQ(a.RemoveAt(2), 2u);
    EXPECT_EQ(Contents(a), (std::vector<int>{1, 2}));

    ASSERT_TRUE(a.Reserve(8));
    Tracked* block = a.Data();
    impl::FailNextContainerAllocations(1);
    a.RemoveAt(0);
    EXPECT_EQ(a.Data(), block); // the smaller block could not be had
    EXPECT_EQ(a.Capacity(), 8u);
    EXPECT_EQ(Contents(a), (std::vector<int>{2}));
}
} // namespace
} // namespace zeb
