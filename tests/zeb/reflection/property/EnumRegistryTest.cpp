#include "zeb/reflection/property/EnumInfo.h"
#include "zeb/reflection/string/String.h"

#include <gtest/gtest.h>

using namespace zeb;

namespace
{
std::uint32_t IndexOfItem(const EnumInfo& e, const char* name)
{
    const auto* item = e.FindItem(name);
    return item != nullptr ? item->value : 0xFFFFFFFFu;
}
} // namespace

TEST(EnumItemTest, FlagItemsAreIndexedByTheirLowestBit)
{
    EnumInfo flags(EnumInfo::kFlags, "FlagsAC", 0);
    ASSERT_TRUE(flags.AddItem(1, "A"));
    ASSERT_TRUE(flags.AddItem(4, "C"));
    ASSERT_EQ(flags.GetItemCount(), 3u);
    EXPECT_STREQ(flags.GetItemName(0).CStr(), "A");
    EXPECT_STREQ(flags.GetItemName(1).CStr(), "");
    EXPECT_STREQ(flags.GetItemName(2).CStr(), "C");
    EXPECT_EQ(IndexOfItem(flags, "A"), 0u);
    EXPECT_EQ(IndexOfItem(flags, "C"), 2u);
    std::uint32_t value = 0;
    ASSERT_TRUE(flags.GetValue(HashString64("C"), value));
    EXPECT_EQ(value, 4u);
    EXPECT_FALSE(flags.GetValue(HashString64("B"), value));
    EXPECT_EQ(flags.FindItem("B"), nullptr);

    // Value 0 of a flags enumeration sits at index 32, behind empty names.
    ASSERT_TRUE(flags.AddItem(0, "None"));
    ASSERT_EQ(flags.GetItemCount(), 33u);
    EXPECT_STREQ(flags.GetItemName(31).CStr(), "");
    EXPECT_STREQ(flags.GetItemName(32).CStr(), "None");
    EXPECT_STREQ(flags.GetName(0).CStr(), "None");
}

TEST(EnumItemTest, PlainItemsRenameLowerIndexesAndKeepTheFirstIndexOfAName)
{
    EnumInfo plain(EnumInfo::kSwitch, "Plain", 2);
    plain.AddItem(0, "Zero");
    plain.AddItem(1, "One");
    plain.AddItem(3, "Three");
    EXPECT_EQ(plain.GetItemCount(), 4u);
    plain.AddItem(1, "Uno");
    EXPECT_STREQ(plain.GetItemName(1).CStr(), "Uno");
    EXPECT_EQ(IndexOfItem(plain, "Uno"), 1u);
    EXPECT_EQ(IndexOfItem(plain, "One"), 1u); // the item table keeps what it had
    plain.AddItem(2, "Zero");
    EXPECT_EQ(IndexOfItem(plain, "Zero"), 0u); // the first index of a name wins
    std::uint32_t value = 0;
    ASSERT_TRUE(plain.GetValue(HashString64("Three"), value));
    EXPECT_EQ(value, 3u);
}

TEST(EnumRegistryTest, PlaceholdersAreCompletedInPlace)
{
    EnumInfo* reserved = EnumRegistry::FindOrReserve("RegistryTestReserved");
    ASSERT_NE(reserved, nullptr);
    EXPECT_TRUE(reserved->IsPlaceholder());
    EXPECT_EQ(reserved->GetKind(), EnumInfo::kSwitch);
    EXPECT_EQ(EnumRegistry::FindOrReserve("RegistryTestReserved"), reserved);

    EnumInfo* declared = EnumRegistry::Create(EnumInfo::kFlags, "RegistryTestReserved", 4);
    EXPECT_EQ(declared, reserved);
    EXPECT_FALSE(declared->IsPlaceholder());
    EXPECT_EQ(declared->GetKind(), EnumInfo::kFlags);
    EXPECT_STREQ(declared->GetEnumName().CStr(), "RegistryTestReserved");

    // A declared enumeration is returned unchanged, kind included.
    EXPECT_EQ(EnumRegistry::Create(EnumInfo::kSwitch, "RegistryTestReserved", 8), declared);
    EXPECT_EQ(declared->GetKind(), EnumInfo::kFlags);

    EXPECT_EQ(EnumRegistry::Find("RegistryTestReserved"), declared);
    EXPECT_EQ(EnumRegistry::Find("RegistryTestAbsent"), nullptr);
    EnumInfo* fresh = EnumRegistry::Create(EnumInfo::kSwitch, "RegistryTestFresh", 3);
    ASSERT_NE(fresh, nullptr);
    EXPECT_FALSE(fresh->IsPlaceholder());
    EXPECT_EQ(EnumRegistry::Find(HashString64("RegistryTestFresh")), fresh);
}
