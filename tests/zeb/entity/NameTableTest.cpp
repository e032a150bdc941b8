#include "zeb/entity/NameTable.h"
#include "zeb/kernel/container/HashMap.h"
#include "zeb/kernel/string/StringId.h"
#include "zeb/kernel/text/KernelString.h"

#include <gtest/gtest.h>

using namespace zeb;

TEST(NameTableTest, KeepsInsertionOrderAndTheFirstEntryOfAHash)
{
    NameTable<int> table(4);
    EXPECT_TRUE(table.Insert(ConstString(ConstString::Literal, "beta"), 2));
    EXPECT_TRUE(table.Insert(ConstString(ConstString::Literal, "alpha"), 1));
    EXPECT_FALSE(table.Insert(ConstString(ConstString::Literal, "beta"), 99));
    ASSERT_EQ(table.Size(), 2u);
    EXPECT_STREQ(table.At(0).name.CStr(), "beta");
    EXPECT_EQ(table.At(0).value, 2);
    EXPECT_EQ(table.Find(HashString64("alpha")), 1);
    EXPECT_EQ(table.Find(HashString64("gamma")), NameTable<int>::kNone);

    // FindOrInsert answers the existing value or appends a zero one.
    table.FindOrInsert(ConstString(ConstString::Literal, "alpha")) = 10;
    EXPECT_EQ(table.At(1).value, 10);
    EXPECT_EQ(table.FindOrInsert(ConstString(ConstString::Literal, "gamma")), 0);
    EXPECT_EQ(table.Size(), 3u);
    table.Clear();
    EXPECT_TRUE(table.IsEmpty());
    EXPECT_EQ(table.Find(HashString64("beta")), NameTable<int>::kNone);
}

TEST(NameTableTest, ComparesAllSixtyFourBitsOfTheHash)
{
    // A name table indexes by the full hash value: entries whose hashes differ only above bit 47
    // are distinct entries (names made from texts never differ there, hashes clear those bits).
    NameTable<int> table;
    ConstString a(ConstString::Literal, "same");
    EXPECT_TRUE(table.Insert(a, 1));
    EXPECT_NE(table.Find(a.GetHash()), NameTable<int>::kNone);
    EXPECT_EQ(table.Find(a.GetHash() | (1ULL << 60)), NameTable<int>::kNone);
}

TEST(EngineHashMapTest, StringIdKeysCompareOnFortyEightBits)
{
    HashMap<StringId, int> map;
    const StringId key(0x0000123456789ABCULL);
    const StringId sameLow48(0xFFFF123456789ABCULL);
    EXPECT_TRUE(map.Insert(key, 5).second);
    EXPECT_FALSE(map.Insert(StringId(0x0000123456789ABCULL), 6).second);
    // The hash is the id itself, so look up with the stored key's hash and the other key's bits.
    EXPECT_NE(map.FindHashed(sameLow48, key.value), map.end());
    EXPECT_EQ(*map.FindValue(key), 5);
}

TEST(EngineHashMapTest, PathDictionaryHashesTheLowWordAndFindsTexts)
{
    HashMap<unsigned long long, KernelString> paths;
    paths.Insert(0x1111222233334444ULL, KernelString("a/b.txt"));
    paths.Insert(0x9999222233334444ULL, KernelString("c/d.txt")); // same low word, other key
    EXPECT_EQ(paths.Size(), 2u);
    EXPECT_STREQ(paths.FindValue(0x1111222233334444ULL)->GetText(), "a/b.txt");
    EXPECT_STREQ(paths.FindValue(0x9999222233334444ULL)->GetText(), "c/d.txt");
    EXPECT_EQ(paths.FindValue(0x2ULL), nullptr);
}

TEST(EngineHashMapTest, RecyclingKeepsFewFreeNodes)
{
    // Removals push nodes onto the free list, which is trimmed to the smaller of 32 and an eighth
    // of the element count.
    struct Case
    {
        std::uint32_t elements;
        std::uint32_t removals;
        std::uint32_t maxFree;
    };
    for (const Case c : {Case{96, 10, 12}, Case{1100, 100, 32}})
    {
        SCOPED_TRACE(c.elements);
        HashMap<unsigned long long, int> map(c.elements, 0, 1);
        for (unsigned long long k = 0; k < c.elements; ++k)
        {
            map.Insert(k, static_cast<int>(k));
        }
        ASSERT_EQ(map.FreeNodeCount(), 0u);
        for (unsigned long long k = 0; k < c.removals; ++k)
        {
            EXPECT_EQ(map.Erase(k), 1);
            EXPECT_LE(map.FreeNodeCount(), c.maxFree);
        }
        EXPECT_GT(map.FreeNodeCount(), 0u);
        // Freed nodes are reused before new ones are allocated.
        const std::uint32_t free = map.FreeNodeCount();
        map.Insert(5000ULL, 1);
        EXPECT_EQ(map.FreeNodeCount(), free - 1);
    }
}
