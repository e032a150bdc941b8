#include "zeb/kernel/container/HashMap.h"
#include "zeb/kernel/string/StringId.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
using IntMap = zeb::HashMap<std::uint32_t, int>;

TEST(HashMap, CapacityPicksTheFirstStepThatHoldsIt)
{
    const std::pair<std::uint32_t, std::uint32_t> cases[] = {
        {0, 32}, {31, 32}, {32, 128}, {127, 128}, {128, 256}, {200000, 131072}, {131071, 131072}};
    for (auto [capacity, buckets] : cases)
    {
        IntMap map(capacity);
        EXPECT_EQ(map.BucketCount(), buckets) << capacity;
    }
}

TEST(HashMap, GrowsOneStepWhenAnInsertFindsMoreElementsThanBuckets)
{
    IntMap map;
    for (std::uint32_t i = 0; i < 33; ++i)
    {
        map.Insert(i, static_cast<int>(i));
    }
    EXPECT_EQ(map.Size(), 33u);
    EXPECT_EQ(map.BucketCount(), 32u); // the 33rd went in without growing

    // The next attempt grows first, even though the key is already there.
    auto [value, inserted] = map.Insert(5u, 500);
    EXPECT_FALSE(inserted);
    EXPECT_EQ(*value, 5); // an existing key keeps its value
    EXPECT_EQ(map.BucketCount(), 128u);

    for (std::uint32_t i = 33; i < 129; ++i)
    {
        map.Insert(i, static_cast<int>(i));
    }
    EXPECT_EQ(map.BucketCount(), 128u);
    map.Insert(1000u, 1);
    EXPECT_EQ(map.BucketCount(), 256u);
    for (std::uint32_t i = 0; i < 129; ++i)
    {
        ASSERT_NE(map.FindValue(i), nullptr);
        EXPECT_EQ(*map.FindValue(i), static_cast<int>(i));
    }
}

TEST(HashMap, ShrinksWhenBelowAQuarterOfItsBuckets)
{
    IntMap map(255); // 256 buckets
    for (std::uint32_t i = 0; i < 64; ++i)
    {
        map.Insert(i, 0);
    }
    EXPECT_EQ(map.BucketCount(), 256u);
    EXPECT_EQ(map.Erase(0u), 1);
    EXPECT_EQ(map.Size(), 63u);
    EXPECT_EQ(map.BucketCount(), 128u);
    for (std::uint32_t i = 1; i < 64; ++i)
    {
        EXPECT_TRUE(map.Contains(i));
    }
}

TEST(HashMap, FixedSizeNeverChangesItsBucketCount)
{
    IntMap map(0, zeb::HashMapBase::kFixedSize);
    for (std::uint32_t i = 0; i < 1000; ++i)
    {
        map.Insert(i, static_cast<int>(i));
    }
    EXPECT_EQ(map.BucketCount(), 32u);
    for (std::uint32_t i = 0; i < 1000; ++i)
    {
        EXPECT_EQ(map.Erase(i), 1);
    }
    EXPECT_EQ(map.BucketCount(), 32u);
    EXPECT_TRUE(map.IsEmpty());
}

TEST(HashMap, KeysSharingLowHashBitsAreToldApart)
{
    zeb::HashMap<zeb::StringId, int> map;
    const zeb::StringId a(0x0000'1111'2222'3333ULL);
    const zeb::StringId b(0x0000'9999'2222'3333ULL); // same low 32 bits: same chain at any size
    map.Insert(a, 1);
    map.Insert(b, 2);
    EXPECT_EQ(*map.FindValue(a), 1);
    EXPECT_EQ(*map.FindValue(b), 2);
    EXPECT_EQ(map.Erase(a), 1);
    EXPECT_EQ(map.FindValue(a), nullptr);
    EXPECT_EQ(*map.FindValue(b), 2);
    // Identifiers compare on 48 bits: stray upper bits find the same key.
    EXPECT_EQ(*map.FindValue(zeb::StringId(0xABCD'9999'2222'3333ULL)), 2);
}

TEST(HashMap, EraseOfAnAbsentKeyChangesNothing)
{
    IntMap map;
    map.Insert(1u, 1);
    EXPECT_EQ(map.Erase(2u), 0);
    EXPECT_EQ(map.Size(), 1u);
}

TEST(HashMap, IterationFollowsInsertionOrder)
{
    IntMap map;
    const std::uint32_t keys[] = {900, 3, 77, 1024, 5, 64};
    for (std::uint32_t k : keys)
    {
        map.Insert(k, static_cast<int>(k) * 2);
    }
    map.Erase(77u);
    std::vector<std::uint32_t> seen;
    for (auto it = map.begin(); it != map.end(); ++it)
    {
        seen.push_back(it.Key());
        EXPECT_EQ(it.Value(), static_cast<int>(it.Key()) * 2);
    }
    EXPECT_EQ(seen, (std::vector<std::uint32_t>{900, 3, 1024, 5, 64}));
}

TEST(HashMap, AgreesWithAStandardMapUnderRandomOperations)
{
    zeb::HashMap<unsigned long long, std::string> map;
    std::map<unsigned long long, std::string> reference;
    std::mt19937_64 rng(42);
    for (int step = 0; step < 20000; ++step)
    {
        const unsigned long long key = rng() % 3000;
        if (rng() % 3 == 0)
        {
            EXPECT_EQ(map.Erase(key), static_cast<int>(reference.erase(key)));
        }
        else
        {
            const std::string value = std::to_string(key * 7);
            const bool expected = reference.emplace(key, value).second;
            EXPECT_EQ(map.Insert(key, value).second, expected);
        }
    }
    ASSERT_EQ(map.Size(), reference.size());
    for (const auto& [key, value] : reference)
    {
        const std::string* found = map.FindValue(key);
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(*found, value);
    }
    EXPECT_LE(map.FreeNodeCount(), 32u);
}

TEST(HashMap, ReleasedNodesAreKeptOnlyUpToTheLimit)
{
    IntMap map(0, 0, 32);
    for (std::uint32_t i = 0; i < 16; ++i)
    {
        map.Insert(i, 0);
    }
    EXPECT_EQ(map.FreeNodeCount(), 16u); // the rest of the first pool step
    for (std::uint32_t i = 0; i < 16; ++i)
    {
        map.Erase(i);
    }
    // Over the keep limit (an eighth of the elements), each release frees one node: the pool
    // does not grow while elements leave.
    EXPECT_EQ(map.FreeNodeCount(), 16u);
    for (std::uint32_t i = 0; i < 100; ++i)
    {
        map.Insert(i, 0);
    }
    for (std::uint32_t i = 0; i < 100; ++i)
    {
        map.Erase(i);
    }
    EXPECT_LE(map.FreeNodeCount(), 28u);
    map.Insert(1u, 1);
    map.Clear(0);
    EXPECT_EQ(map.FreeNodeCount(), 0u);
    EXPECT_TRUE(map.IsEmpty());
    EXPECT_FALSE(map.Contains(1u));
}

TEST(HashMap, ValuesOwningMemoryAreDestroyed)
{
    auto counter = std::make_shared<int>(0);
    {
        zeb::HashMap<std::uint32_t, std::shared_ptr<int>> map;
        for (std::uint32_t i = 0; i < 100; ++i)
        {
            map.Insert(i, counter);
        }
        EXPECT_EQ(counter.use_count(), 101);
        for (std::uint32_t i = 0; i < 50; ++i)
        {
            map.Erase(i);
        }
        EXPECT_EQ(counter.use_count(), 51);
        map.Clear(10);
        EXPECT_EQ(counter.use_count(), 1);
        map.Insert(7u, counter);
    }
    EXPECT_EQ(counter.use_count(), 1);
}

struct Name
{
    std::string text;
    bool operator==(const Name& o) const { return text == o.text; }
    bool operator==(const char* o) const { return text == o; }
};

struct NameTraits
{
    static std::uint64_t Hash(const Name& n) { return zeb::HashString64(n.text.c_str()); }
};

TEST(HashMap, FindsByAComparableKeyType)
{
    zeb::HashMap<Name, int, NameTraits> map;
    map.Insert(Name{"alpha"}, 1);
    map.Insert(Name{"beta"}, 2);
    auto it = map.FindComparable("beta", zeb::HashString64("beta"));
    ASSERT_NE(it, map.end());
    EXPECT_EQ(it.Value(), 2);
    EXPECT_EQ(map.FindComparable("gamma", zeb::HashString64("gamma")), map.end());
}

TEST(HashSet, InsertContainsErase)
{
    zeb::HashSet<std::uint32_t> set;
    EXPECT_TRUE(set.Insert(4));
    EXPECT_FALSE(set.Insert(4));
    EXPECT_TRUE(set.Contains(4));
    EXPECT_EQ(set.Erase(4u), 1);
    EXPECT_FALSE(set.Contains(4));
}

TEST(AddressSet, HashesAddressesShiftedByThree)
{
    int objects[4] = {};
    zeb::AddressSet<int> set;
    for (int& o : objects)
    {
        EXPECT_TRUE(set.Insert(&o));
    }
    EXPECT_EQ(set.Size(), 4u);
    EXPECT_TRUE(set.Contains(&objects[2]));
    EXPECT_EQ(zeb::HashKeyTraits<int*>::Hash(reinterpret_cast<int*>(0x1000)), 0x200u);
    // Arithmetic shift: the top bit spreads.
    EXPECT_EQ(zeb::HashKeyTraits<int*>::Hash(reinterpret_cast<int*>(0x8000000000000000ULL)),
              0xF000000000000000ULL);
}

TEST(HashKey, IntegerKeysHashByTheirFirstWord)
{
    EXPECT_EQ(zeb::HashKeyTraits<unsigned long long>::Hash(0x1234567890ULL), 0x34567890u);
    EXPECT_EQ(zeb::HashKeyTraits<std::uint32_t>::Hash(0xFFFFFFFFu), 0xFFFFFFFFu);
    EXPECT_EQ(zeb::HashKeyTraits<zeb::StringId>::Hash(zeb::StringId(0xABCDEF0123456789ULL)),
              0xABCDEF0123456789ULL);
}
} // namespace

namespace
{
int g_liveValues = 0;
bool g_throwOnCopy = false;

// Counts its live instances; a copy throws while asked to.
struct Counted
{
    Counted() { ++g_liveValues; }
    Counted(const Counted&)
    {
        if (g_throwOnCopy)
            throw std::runtime_error("copy");
        ++g_liveValues;
    }
    ~Counted() { --g_liveValues; }
};

struct ThrowingKey
{
    std::uint32_t value = 0;
    static inline bool throwOnCopy = false;
    explicit ThrowingKey(std::uint32_t v) : value(v) {}
    ThrowingKey(const ThrowingKey& other) : value(other.value)
    {
        if (throwOnCopy)
            throw std::runtime_error("key copy");
    }
    bool operator==(const ThrowingKey& o) const { return value == o.value; }
};

struct ThrowingKeyTraits
{
    static std::uint64_t Hash(const ThrowingKey& k) { return k.value; }
};
} // namespace

TEST(HashMap, AnInsertWhoseCopyThrowsLeavesTheMapAsItWas)
{
    g_liveValues = 0;
    {
        zeb::HashMap<ThrowingKey, Counted, ThrowingKeyTraits> map(0, 0, 4);
        const Counted value;
        map.Insert(ThrowingKey(1), value);
        const std::uint32_t freeNodes = map.FreeNodeCount();
        EXPECT_EQ(g_liveValues, 2);

        // The value's copy throws: no node is lost, nothing is counted.
        g_throwOnCopy = true;
        EXPECT_THROW(map.Insert(ThrowingKey(2), value), std::runtime_error);
        g_throwOnCopy = false;
        EXPECT_EQ(map.Size(), 1u);
        EXPECT_EQ(map.FreeNodeCount(), freeNodes);
        EXPECT_EQ(g_liveValues, 2);

        // The key's copy throws after the value was made: the value is destroyed.
        ThrowingKey::throwOnCopy = true;
        const ThrowingKey three(3);
        EXPECT_THROW(map.Insert(three, value), std::runtime_error);
        ThrowingKey::throwOnCopy = false;
        EXPECT_EQ(map.Size(), 1u);
        EXPECT_EQ(map.FreeNodeCount(), freeNodes);
        EXPECT_EQ(g_liveValues, 2);
        EXPECT_FALSE(map.Contains(ThrowingKey(3)));

        // And the map goes on working.
        map.Insert(ThrowingKey(3), value);
        EXPECT_EQ(map.Size(), 2u);
        EXPECT_EQ(g_liveValues, 3);
    }
    EXPECT_EQ(g_liveValues, 0);
}
