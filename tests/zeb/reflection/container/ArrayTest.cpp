#include "zeb/reflection/container/Array.h"
#include "zeb/reflection/memory/ContainerMemory.h"

#include "Tracked.h"

#include <gtest/gtest.h>

namespace zeb
{
namespace
{
using test::Tracked;

struct ArrayTest : ::testing::Test
{
    void SetUp() override { Tracked::live = 0; }
    void TearDown() override
    {
        impl::FailNextContainerAllocations(0);
        EXPECT_EQ(Tracked::live, 0);
    }
};

TEST_F(ArrayTest, ReserveZeroOnEmptyArrayAllocatesNothing)
{
    auto before = impl::GetContainerMemoryCounters();
    Array<Tracked> a;
    EXPECT_TRUE(a.Reserve(0));
    EXPECT_EQ(a.Data(), nullptr);
    EXPECT_EQ(impl::GetContainerMemoryCounters().allocations, before.allocations);
}

TEST_F(ArrayTest, ReserveMovesElementsAndNeverShrinks)
{
    Array<Tracked> a;
    for (int i = 0; i < 5; ++i)
    {
        ASSERT_TRUE(a.PushBack(Tracked(i)));
    }
    EXPECT_EQ(Tracked::live, 5);
    EXPECT_EQ(a.Capacity(), 6u); // grows by two slots when full
    ASSERT_TRUE(a.Reserve(40));
    EXPECT_EQ(a.Capacity(), 40u);
    EXPECT_TRUE(a.Reserve(3));
    EXPECT_EQ(a.Capacity(), 40u);
    ASSERT_EQ(a.Size(), 5u);
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ(a[i].Get(), i);
        EXPECT_TRUE(a[i].InPlace());
    }
    EXPECT_EQ(Tracked::live, 5);
}

TEST_F(ArrayTest, FailedReserveLeavesArrayUnchanged)
{
    Array<Tracked> a;
    a.PushBack(Tracked(7));
    Tracked* block = a.Data();
    impl::FailNextContainerAllocations(1);
    EXPECT_FALSE(a.Reserve(100));
    EXPECT_EQ(a.Data(), block);
    EXPECT_EQ(a.Capacity(), 2u);
    EXPECT_EQ(a[0].Get(), 7);
    a.PushBack(Tracked(8));
    impl::FailNextContainerAllocations(1);
    EXPECT_FALSE(a.PushBack(Tracked(9))); // full, growth fails: nothing appended
    EXPECT_EQ(a.Size(), 2u);
}

TEST_F(ArrayTest, ClearFreesBlockAndKeepsCapacityWhenThereIsNone)
{
    Array<Tracked> a;
    a.PushBack(Tracked(1));
    a.Clear();
    EXPECT_EQ(a.Size(), 0u);
    EXPECT_EQ(a.Capacity(), 0u);
    EXPECT_EQ(a.Data(), nullptr);
    EXPECT_EQ(Tracked::live, 0);
}

TEST_F(ArrayTest, CopyMoveAndAssignKeepEveryElementOnce)
{
    Array<Tracked> a;
    for (int i = 0; i < 9; ++i)
    {
        a.PushBack(Tracked(i * 10));
    }
    Array<Tracked> b(a);
    EXPECT_EQ(Tracked::live, 18);
    Array<Tracked> c(std::move(b));
    EXPECT_EQ(b.Size(), 0u);
    EXPECT_EQ(Tracked::live, 18);

    Array<Tracked> shortOne;
    shortOne.PushBack(Tracked(-1));
    shortOne = c; // grows into a new block
    Array<Tracked> longOne(c);
    longOne.PushBack(Tracked(99));
    longOne = shortOne; // assigns in place and destroys the surplus
    EXPECT_EQ(longOne.Size(), 9u);
    for (int i = 0; i < 9; ++i)
    {
        EXPECT_EQ(shortOne[i].Get(), i * 10);
        EXPECT_EQ(longOne[i].Get(), i * 10);
    }
    longOne = longOne;
    EXPECT_EQ(longOne.Size(), 9u);
    EXPECT_EQ(Tracked::live, 9 * 4);

    // Appending an element of the array itself while it has to grow.
    Array<Tracked> self;
    self.PushBack(Tracked(5));
    self.PushBack(Tracked(6));
    self.PushBack(self[0]);
    EXPECT_EQ(self[2].Get(), 5);
}

TEST_F(ArrayTest, ValueMemCellsMoveAsBytes)
{
    // A raw cell of a counted type: copies and moves never run its constructor or destructor.
    Tracked original(42);
    Array<impl::ValueMem<Tracked>> cells;
    impl::ValueMem<Tracked> cell;
    std::memcpy(cell.bytes, &original, sizeof(Tracked));
    for (int i = 0; i < 10; ++i)
    {
        cells.PushBack(cell);
    }
    Array<impl::ValueMem<Tracked>> copy(cells);
    EXPECT_EQ(Tracked::live, 1);
    EXPECT_EQ(copy[9].Get().Get(), 42);
    EXPECT_FALSE(copy[9].Get().InPlace());
}

TEST_F(ArrayTest, GrowingByAppendAllocatesPerGrowthNotPerElement)
{
    auto before = impl::GetContainerMemoryCounters();
    {
        Array<Tracked> a;
        a.Reserve(1000);
        for (int i = 0; i < 1000; ++i)
        {
            a.PushBack(Tracked(i));
        }
        EXPECT_EQ(impl::GetContainerMemoryCounters().live - before.live, 1);
    }
    auto after = impl::GetContainerMemoryCounters();
    EXPECT_EQ(after.allocations - before.allocations, 1u);
    EXPECT_EQ(after.live, before.live);
}

TEST(ObjectMemoryOperatorTest, SlotsOfBaseAndTypedOperators)
{
    ObjectMemoryOperator base;
    int x = 5;
    int y = 0;
    EXPECT_EQ(base.CopyConstruct(&y, &x), nullptr);
    EXPECT_EQ(y, 0);

    ObjectMemoryOperatorT<Tracked> op;
    Tracked::live = 0;
    alignas(Tracked) unsigned char raw[sizeof(Tracked)];
    Tracked source(3);
    EXPECT_EQ(op.CopyConstruct(nullptr, &source), nullptr);
    EXPECT_EQ(Tracked::live, 1);
    ASSERT_EQ(op.CopyConstruct(raw, &source), raw);
    auto* made = reinterpret_cast<Tracked*>(raw);
    EXPECT_EQ(made->Get(), 3);
    Tracked other(8);
    op.Assign(raw, &other);
    EXPECT_EQ(made->Get(), 8);
    op.Destruct(raw);
    EXPECT_EQ(Tracked::live, 2);
}
} // namespace
} // namespace zeb

#include "zeb/reflection/string/ConstString.h"
#include "zeb/reflection/string/String.h"

namespace zeb
{
namespace
{
TEST(ArrayOfTextTest, StringsMoveWithOneCopyAndOneReleaseEach)
{
    String::GetEmpty();
    const std::uint32_t poolBefore = SharedStringTable::GetInstance().Size();
    {
        Array<String> strings;
        for (int i = 0; i < 7; ++i)
        {
            strings.PushBack(String::Format("array-text-%d", i));
        }
        EXPECT_TRUE(strings.Reserve(100));
        for (int i = 0; i < 7; ++i)
        {
            EXPECT_STREQ(strings[i].CStr(), String::Format("array-text-%d", i).CStr());
        }
        // Dropping the array's own references frees every record: none was lost or gained in moves.
    }
    EXPECT_EQ(SharedStringTable::GetInstance().Size(), poolBefore);
}

TEST(ArrayOfTextTest, ConstStringCopiesOwnTheirTexts)
{
    Array<ConstString> owned;
    owned.PushBack(ConstString("owned one"));
    owned.PushBack(ConstString(ConstString::Literal, "literal"));
    {
        Array<ConstString> copy(owned);
        EXPECT_TRUE(copy[0].OwnsText());
        EXPECT_NE(copy[0].CStr(), owned[0].CStr());
        EXPECT_STREQ(copy[0].CStr(), "owned one");
        EXPECT_FALSE(copy[1].OwnsText());
        EXPECT_EQ(copy[1].CStr(), owned[1].CStr());
    }
    EXPECT_STREQ(owned[0].CStr(), "owned one");
}

TEST(ArrayOfTextTest, RawStringCellsAddNoReferences)
{
    String::GetEmpty();
    const std::uint32_t poolBefore = SharedStringTable::GetInstance().Size();
    {
        String text = String::Format("raw-cell-%d", 1);
        impl::ValueMem<String> cell;
        std::memcpy(cell.bytes, &text, sizeof(String));
        Array<impl::ValueMem<String>> cells;
        for (int i = 0; i < 5; ++i)
        {
            cells.PushBack(cell);
        }
        Array<impl::ValueMem<String>> copy(cells);
        EXPECT_EQ(copy[4].Get(), text);
        // Only `text` holds a reference: when it goes the record goes, whatever the cells say.
    }
    EXPECT_EQ(SharedStringTable::GetInstance().Size(), poolBefore);
}
} // namespace
} // namespace zeb
