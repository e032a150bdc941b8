#include "zeb/reflection/container/List.h"
#include "zeb/reflection/memory/ContainerMemory.h"
#include "zeb/reflection/string/String.h"

#include "Tracked.h"

#include <gtest/gtest.h>

#include <vector>

namespace zeb
{
namespace
{
using test::Tracked;

struct ListTest : ::testing::Test
{
    void SetUp() override { Tracked::live = 0; }
    void TearDown() override
    {
        impl::FailNextContainerAllocations(0);
        EXPECT_EQ(Tracked::live, 0);
    }

    static std::vector<int> Values(const List<Tracked>& list)
    {
        std::vector<int> out;
        for (auto it = list.Begin(); it != list.End(); ++it)
        {
            out.push_back(it.Value().Get());
        }
        return out;
    }
};

TEST_F(ListTest, GrowsByDoublingAndKeepsIndexes)
{
    List<Tracked> list;
    auto first = list.Insert(-1, Tracked(1));
    EXPECT_EQ(list.Capacity(), 2u);
    auto second = list.Insert(-1, Tracked(2));
    auto third = list.Insert(-1, Tracked(3));
    EXPECT_EQ(list.Capacity(), 4u);
    EXPECT_EQ(first.Index(), 0);
    EXPECT_EQ(second.Index(), 1);
    EXPECT_EQ(third.Index(), 2);
    EXPECT_EQ(Values(list), (std::vector<int>{1, 2, 3}));
    for (auto it = list.Begin(); it != list.End(); ++it)
    {
        EXPECT_TRUE(it.Value().InPlace());
    }
}

TEST_F(ListTest, InsertsBeforeHeadMiddleAndAtEnd)
{
    List<Tracked> list;
    auto b = list.Insert(-1, Tracked(2));
    list.Insert(b.Index(), Tracked(1)); // before the head
    auto d = list.Insert(-1, Tracked(4));
    list.Insert(d.Index(), Tracked(3)); // in the middle
    list.PushFront(Tracked(0));
    EXPECT_EQ(Values(list), (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(list.Size(), 5u);
}

TEST_F(ListTest, StaleOrOutOfRangePositionsInsertNothing)
{
    List<Tracked> list;
    EXPECT_TRUE(list.Insert(0, Tracked(1)).IsEnd()); // empty list: slot 0 holds nothing
    auto a = list.Insert(-1, Tracked(1));
    list.Insert(-1, Tracked(2));
    EXPECT_TRUE(list.Erase(a.Index()));
    EXPECT_TRUE(list.Insert(a.Index(), Tracked(3)).IsEnd());
    EXPECT_TRUE(list.Insert(1000, Tracked(3)).IsEnd());
    EXPECT_FALSE(list.Erase(a.Index()));
    EXPECT_EQ(Values(list), (std::vector<int>{2}));
}

TEST_F(ListTest, CompactionPlacesElementsInListOrderAndTracksOne)
{
    List<Tracked> list;
    list.Rebuild(6, -1);
    // Occupy slots 0..5, then keep 3, 0, 5 in that list order.
    for (int i = 0; i < 6; ++i)
    {
        ASSERT_EQ(list.Insert(-1, Tracked(i)).Index(), i);
    }
    for (int i : {1, 2, 4})
    {
        list.Erase(i);
    }
    // Move 3 ahead of 0: erase and reinsert reuses the freed slot, so link by hand through inserts.
    list.Erase(3);
    auto three = list.Insert(0, Tracked(3));
    ASSERT_EQ(three.Index(), 3);
    EXPECT_EQ(Values(list), (std::vector<int>{3, 0, 5}));

    EXPECT_EQ(list.Rebuild(3, 5), 2);
    EXPECT_EQ(list.Capacity(), 3u);
    EXPECT_EQ(list.Head(), 0);
    EXPECT_EQ(list.Tail(), 2);
    EXPECT_EQ(list.FreeHead(), -1);
    EXPECT_EQ(Values(list), (std::vector<int>{3, 0, 5}));
    EXPECT_EQ(list.Begin().Value().Get(), 3);
    // Below the element count: refused, nothing changes.
    EXPECT_EQ(list.Rebuild(2, 0), -1);
    EXPECT_EQ(list.Capacity(), 3u);
    EXPECT_EQ(Tracked::live, 3);
}

TEST_F(ListTest, CopyMoveAndEmptyingDestroyEveryValueOnce)
{
    List<Tracked> list;
    for (int i = 0; i < 37; ++i)
    {
        list.Insert(i % 2 == 0 ? -1 : list.Head(), Tracked(i));
    }
    List<Tracked> copy(list);
    EXPECT_EQ(Values(copy), Values(list));
    EXPECT_EQ(Tracked::live, 74);
    List<Tracked> moved(std::move(copy));
    EXPECT_EQ(copy.Size(), 0u);
    list = moved;
    EXPECT_EQ(Values(list), Values(moved));
    list.Rebuild(0, -1);
    EXPECT_EQ(list.Size(), 0u);
    EXPECT_EQ(list.Head(), -1);
    EXPECT_EQ(Tracked::live, 37);
    EXPECT_EQ(list.Insert(-1, Tracked(1)).Index(), 0);
}

TEST_F(ListTest, FailedGrowthInsertsNothing)
{
    List<Tracked> list;
    list.Insert(-1, Tracked(1));
    list.Insert(-1, Tracked(2));
    impl::FailNextContainerAllocations(1);
    EXPECT_TRUE(list.Insert(-1, Tracked(3)).IsEnd());
    EXPECT_EQ(Values(list), (std::vector<int>{1, 2}));
    // The value may be an element of the list while it grows.
    EXPECT_FALSE(list.Insert(-1, list.Begin().Value()).IsEnd());
    EXPECT_EQ(Values(list), (std::vector<int>{1, 2, 1}));
}

TEST_F(ListTest, StringsKeepTheirReferencesAcrossRebuilds)
{
    String::GetEmpty(); // the empty text's permanent record is made on first use
    const std::uint32_t poolBefore = SharedStringTable::GetInstance().Size();
    {
        List<String> list;
        for (int i = 0; i < 20; ++i)
        {
            list.Insert(-1, String::Format("list-string-%d", i));
        }
        list.Rebuild(64, -1);
        list.Rebuild(20, -1);
        int i = 0;
        for (auto it = list.Begin(); it != list.End(); ++it, ++i)
        {
            EXPECT_EQ(it.Value(), String::Format("list-string-%d", i));
        }
    }
    EXPECT_EQ(SharedStringTable::GetInstance().Size(), poolBefore);
}

TEST_F(ListTest, OneBlockWhateverItsSize)
{
    const auto before = impl::GetContainerMemoryCounters();
    {
        List<Tracked> list;
        for (int i = 0; i < 1000; ++i)
        {
            list.Insert(-1, Tracked(i));
        }
        const auto during = impl::GetContainerMemoryCounters();
        EXPECT_EQ(during.live - before.live, 1);
        EXPECT_LE(during.allocations - before.allocations, 10u); // 2, 4, 8 ... 1024
    }
    EXPECT_EQ(impl::GetContainerMemoryCounters().live, before.live);
}
} // namespace
} // namespace zeb
