#include "zeb/reflection/container/StringMap.h"
#include "zeb/reflection/memory/ContainerMemory.h"

#include "Tracked.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zeb
{
namespace
{
using test::Tracked;

struct StringMapTest : ::testing::Test
{
    void SetUp() override
    {
        Tracked::live = 0;
        String::GetEmpty(); // the empty text's permanent record is made on first use
        poolBefore = SharedStringTable::GetInstance().Size();
    }
    void TearDown() override
    {
        impl::FailNextContainerAllocations(0);
        EXPECT_EQ(Tracked::live, 0);
        // Every key reference the maps took has been given back.
        EXPECT_EQ(SharedStringTable::GetInstance().Size(), poolBefore);
    }

    template <class T> static std::vector<std::string> Keys(const StringMap<T>& map)
    {
        std::vector<std::string> keys;
        for (auto it = map.Begin(); it != map.End(); ++it)
        {
            keys.emplace_back(it.Key().CStr());
        }
        return keys;
    }

    std::uint32_t poolBefore = 0;
};

TEST_F(StringMapTest, WalksInFirstInsertionOrderWhateverTheHashes)
{
    StringMap<int> map;
    EXPECT_TRUE(map.Insert(String("map-test-b"), 1, false));
    EXPECT_TRUE(map.Insert(String("map-test-a"), 2, false));
    EXPECT_TRUE(map.Insert(String("map-test-c"), 3, false));
    EXPECT_EQ(Keys(map), (std::vector<std::string>{"map-test-b", "map-test-a", "map-test-c"}));
    // Re-inserting keeps the first position.
    EXPECT_FALSE(map.Insert(String("map-test-b"), 9, true));
    EXPECT_EQ(Keys(map), (std::vector<std::string>{"map-test-b", "map-test-a", "map-test-c"}));
    EXPECT_EQ(map.Find(String("map-test-b")).Value(), 9);
}

TEST_F(StringMapTest, PresentKeyIsReplacedOnlyWhenAsked)
{
    StringMap<int> map;
    String key("map-test-key");
    EXPECT_TRUE(map.Insert(key, 1, false));
    EXPECT_FALSE(map.Insert(key, 2, false));
    EXPECT_EQ(map.Find(key).Value(), 1);
    EXPECT_FALSE(map.Insert(key, 3, true));
    EXPECT_EQ(map.Find(key).Value(), 3);
    EXPECT_EQ(map.Size(), 1u);
}

TEST_F(StringMapTest, GrowsTwoSlotsAtATimeWithTwiceAsManyBuckets)
{
    StringMap<int> map;
    map.Insert(String("g0"), 0, false);
    EXPECT_EQ(map.Capacity(), 2u);
    EXPECT_EQ(map.BucketCount(), 4u);
    map.Insert(String("g1"), 1, false);
    EXPECT_EQ(map.Capacity(), 2u);
    map.Insert(String("g2"), 2, false);
    EXPECT_EQ(map.Capacity(), 4u);
    EXPECT_EQ(map.BucketCount(), 8u);
    EXPECT_EQ(map.Head(), 0);
    EXPECT_EQ(map.Tail(), 2);
    EXPECT_EQ(map.FreeHead(), 3);
}

TEST_F(StringMapTest, FindOnMapWithoutBlocksIsEnd)
{
    StringMap<int> map;
    auto it = map.Find(String("anything"));
    EXPECT_TRUE(it.IsEnd());
    EXPECT_TRUE(it == map.End());
    EXPECT_FALSE(map.Remove(String("anything")));
}

TEST_F(StringMapTest, KeysAreComparedOnTheirLow48Bits)
{
    StringMap<int> map;
    String key("map-test-48");
    map.Insert(key, 5, false);
    const StringId widened(key.GetId().value | (0xBEEFULL << 48));
    auto it = map.Find(widened);
    ASSERT_FALSE(it.IsEnd());
    EXPECT_EQ(it.Value(), 5);
    EXPECT_TRUE(map.Find(StringId(key.GetId().value ^ 1)).IsEnd());
}

TEST_F(StringMapTest, NonTrivialValuesSurviveGrowthCopyMoveAndRemoval)
{
    {
        StringMap<Tracked> map;
        for (int i = 0; i < 50; ++i)
        {
            ASSERT_TRUE(map.Insert(String(("v" + std::to_string(i)).c_str()), Tracked(i), false));
        }
        EXPECT_EQ(Tracked::live, 50);
        for (int i = 0; i < 50; ++i)
        {
            auto it = map.Find(String(("v" + std::to_string(i)).c_str()));
            ASSERT_FALSE(it.IsEnd());
            EXPECT_EQ(it.Value().Get(), i);
            EXPECT_TRUE(it.Value().InPlace());
        }

        StringMap<Tracked> copy(map);
        EXPECT_EQ(Tracked::live, 100);
        EXPECT_EQ(Keys(copy), Keys(map));

        StringMap<Tracked> moved(std::move(copy));
        EXPECT_EQ(copy.Size(), 0u);
        EXPECT_EQ(Tracked::live, 100);

        // Removing most entries shrinks the blocks and keeps the order of the rest.
        for (int i = 0; i < 50; ++i)
        {
            if (i % 10 != 0)
            {
                ASSERT_TRUE(moved.Remove(String(("v" + std::to_string(i)).c_str())));
            }
        }
        EXPECT_EQ(moved.Size(), 5u);
        EXPECT_LT(moved.Capacity(), 50u);
        EXPECT_EQ(Keys(moved), (std::vector<std::string>{"v0", "v10", "v20", "v30", "v40"}));
        EXPECT_EQ(moved.Find(String("v30")).Value().Get(), 30);
        EXPECT_TRUE(moved.Insert(String("late"), Tracked(-1), false));
        EXPECT_EQ(Keys(moved).back(), "late");

        map = moved;
        EXPECT_EQ(Keys(map), Keys(moved));
        EXPECT_EQ(Tracked::live, 12);
    }
}

TEST_F(StringMapTest, InsertingAnEntryOfTheMapItselfAcrossGrowth)
{
    StringMap<Tracked> map;
    map.Insert(String("self-a"), Tracked(1), false);
    map.Insert(String("self-b"), Tracked(2), false);
    auto it = map.Find(String("self-a"));
    // Full: the insert grows the blocks the key and value come from.
    EXPECT_FALSE(map.Insert(it.Key(), it.Value(), false));
    auto b = map.Find(String("self-b"));
    String keyB(b.Key());
    EXPECT_TRUE(map.Insert(String("self-c"), b.Value(), false));
    EXPECT_EQ(map.Find(String("self-c")).Value().Get(), 2);
}

TEST_F(StringMapTest, FailedGrowthInsertsNothingAndKeepsTheMap)
{
    StringMap<Tracked> map;
    map.Insert(String("f0"), Tracked(0), false);
    map.Insert(String("f1"), Tracked(1), false);
    impl::FailNextContainerAllocations(1);
    EXPECT_FALSE(map.Insert(String("f2"), Tracked(2), false));
    EXPECT_EQ(map.Size(), 2u);
    EXPECT_EQ(map.Capacity(), 2u);
    EXPECT_TRUE(map.Find(String("f2")).IsEnd());
    EXPECT_FALSE(map.Rehash(1)); // below the entry count
    EXPECT_EQ(map.Capacity(), 2u);
    EXPECT_EQ(map.Find(String("f1")).Value().Get(), 1);
}

std::vector<std::string> KeysInOrder(const StringMap<int>& map)
{
    std::vector<std::string> keys;
    for (auto it = map.Begin(); it != map.End(); ++it)
        keys.emplace_back(it.Key().CStr());
    return keys;
}

TEST_F(StringMapTest, InsertBeforeThePositionsEntry)
{
    StringMap<int> map;
    map.Insert(String("a"), 1, false);
    map.Insert(String("c"), 3, false);
    // Full: the insertion grows the map, and the position still names "c" afterwards.
    EXPECT_TRUE(map.InsertBefore(map.Find(String("c")), String("b"), 2));
    EXPECT_EQ(KeysInOrder(map), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_TRUE(map.InsertBefore(map.Find(String("a")), String("first"), 0));
    EXPECT_TRUE(map.InsertBefore(map.End(), String("last"), 9));
    EXPECT_EQ(KeysInOrder(map), (std::vector<std::string>{"first", "a", "b", "c", "last"}));
    EXPECT_EQ(map.Find(String("first")).Value(), 0);

    // A present key takes the value where it is.
    EXPECT_FALSE(map.InsertBefore(map.Find(String("a")), String("c"), 30));
    EXPECT_EQ(map.Find(String("c")).Value(), 30);
    EXPECT_EQ(map.Size(), 5u);

    // A position whose entry is gone, or an entry of another map whose key this map lacks: appended.
    StringMap<int> other;
    other.Insert(String("elsewhere"), 1, false);
    EXPECT_TRUE(map.InsertBefore(other.Find(String("elsewhere")), String("x"), 10));
    const auto stale = map.Find(String("b"));
    map.Remove(String("b"));
    EXPECT_TRUE(map.InsertBefore(stale, String("y"), 11));
    EXPECT_EQ(KeysInOrder(map), (std::vector<std::string>{"first", "a", "c", "last", "x", "y"}));
    // An entry of another map whose key this map holds designates that key here.
    other.Insert(String("c"), 5, false);
    EXPECT_TRUE(map.InsertBefore(other.Find(String("c")), String("before-c"), 12));
    EXPECT_EQ(KeysInOrder(map), (std::vector<std::string>{"first", "a", "before-c", "c", "last", "x", "y"}));

    // Every entry is still found through its bucket.
    for (const char* key : {"first", "a", "before-c", "c", "last", "x", "y"})
        EXPECT_FALSE(map.Find(String(key)).IsEnd()) << key;
    EXPECT_EQ(map.GetOrDefault(String("x")), 10);
    EXPECT_EQ(map.GetOrDefault(String("absent")), 0);
    EXPECT_EQ(map.GetOrDefault(String("absent"), -5), -5);
}

TEST_F(StringMapTest, HoldsThreeBlocksWhateverItsSize)
{
    const auto before = impl::GetContainerMemoryCounters();
    {
        StringMap<Tracked> map(1000);
        for (int i = 0; i < 1000; ++i)
        {
            map.Insert(String(("n" + std::to_string(i)).c_str()), Tracked(i), false);
        }
        const auto during = impl::GetContainerMemoryCounters();
        EXPECT_EQ(during.live - before.live, 3);
        EXPECT_EQ(during.allocations - before.allocations, 3u);
    }
    EXPECT_EQ(impl::GetContainerMemoryCounters().live, before.live);
}
} // namespace
} // namespace zeb
