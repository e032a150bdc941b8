#include "zeb/kernel/string/SharedStringTable.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace
{
using zeb::SharedStringTable;

TEST(SharedStringTable, InterningTwiceSharesOneRecordUntilBothAreReleased)
{
    SharedStringTable& pool = SharedStringTable::GetInstance();
    const char* text = "pool-twice";
    const zeb::SharedStringRef a = pool.Intern(text, 10);
    const zeb::SharedStringRef b = pool.Intern(text, 10);
    ASSERT_NE(a.record, nullptr);
    EXPECT_EQ(a.record, b.record);
    EXPECT_EQ(a.record->count, 2);
    EXPECT_NE(a.record->text, text); // ordinary records own a copy
    EXPECT_STREQ(a.record->text, text);
    EXPECT_EQ(a.record->length, 10u);

    pool.RemoveReference(a.id, a.record);
    EXPECT_EQ(pool.Find(a.id).record, b.record);
    pool.RemoveReference(b.id, b.record); // the Find's reference
    pool.RemoveReference(b.id, b.record);
    EXPECT_EQ(pool.Find(a.id).record, nullptr);

    const zeb::SharedStringRef c = pool.Intern(text, 10);
    ASSERT_NE(c.record, nullptr);
    EXPECT_EQ(c.record->count, 1);
    pool.RemoveReference(c.id, c.record);
}

TEST(SharedStringTable, CountedInternCopiesExactlyTheGivenCharacters)
{
    SharedStringTable& pool = SharedStringTable::GetInstance();
    const zeb::SharedStringRef r = pool.Intern("prefix-and-more", 6);
    EXPECT_STREQ(r.record->text, "prefix");
    EXPECT_EQ(r.id, zeb::StringId::FromText("prefix"));
    pool.RemoveReference(r.id, r.record);
}

TEST(SharedStringTable, LiteralRecordsAreNeitherCopiedNorCounted)
{
    SharedStringTable& pool = SharedStringTable::GetInstance();
    static const char literal[] = "pool-literal";
    const zeb::SharedStringRef r = pool.Intern(literal, 12, SharedStringTable::kModeLiteral);
    EXPECT_EQ(r.record->text, literal);
    EXPECT_EQ(r.record->count, 2);
    EXPECT_NE(r.record->permanent, 0);
    for (int i = 0; i < 5; ++i)
    {
        pool.RemoveReference(r.id, r.record);
    }
    EXPECT_EQ(pool.Intern(literal, 12, SharedStringTable::kModeLiteral).record, r.record);
    EXPECT_EQ(r.record->count, 2);
    EXPECT_EQ(pool.Find(r.id).record, r.record);
}

TEST(SharedStringTable, LiteralAfterOrdinaryReturnsTheOrdinaryRecord)
{
    SharedStringTable& pool = SharedStringTable::GetInstance();
    static const char literal[] = "pool-ordinary-first";
    const zeb::SharedStringRef ordinary = pool.Intern(literal, 19);
    const zeb::SharedStringRef lit = pool.Intern(literal, 19, SharedStringTable::kModeLiteral);
    EXPECT_EQ(lit.record, ordinary.record);
    EXPECT_EQ(ordinary.record->permanent, 0);
    EXPECT_EQ(ordinary.record->count, 2);
    pool.RemoveReference(lit.id, lit.record);
    pool.RemoveReference(ordinary.id, ordinary.record);
}

TEST(SharedStringTable, EmptyLiteralIsNeverCounted)
{
    SharedStringTable& pool = SharedStringTable::GetInstance();
    const zeb::SharedStringRef empty = pool.Intern("", 0, SharedStringTable::kModeLiteral);
    EXPECT_EQ(empty.id.value, zeb::kEmptyStringId);
    const std::int32_t before = empty.record->count;
    pool.RemoveReference(empty.id, empty.record);
    pool.RemoveReference(empty.id, empty.record);
    EXPECT_EQ(empty.record->count, before);
    EXPECT_EQ(pool.Intern(nullptr, 5).record, empty.record); // a null text is the empty text
}

TEST(SharedStringTable, FindOfAnUnknownIdentifierIsEmpty)
{
    const zeb::SharedStringRef r =
        SharedStringTable::GetInstance().Find(zeb::StringId::FromText("never-pooled"));
    EXPECT_EQ(r.record, nullptr);
}

TEST(SharedStringTable, ConcurrentInternAndReleaseKeepCountsConsistent)
{
    SharedStringTable& pool = SharedStringTable::GetInstance();
    const std::uint32_t before = pool.Size();
    constexpr int kThreads = 4;
    constexpr int kRounds = 3000;
    std::vector<std::thread> threads;
    std::atomic<int> mismatches{0};
    for (int t = 0; t < kThreads; ++t)
    {
        threads.emplace_back(
            [&pool, &mismatches, t]
            {
                for (int i = 0; i < kRounds; ++i)
                {
                    // A few shared names contended by every thread, and one private to this thread.
                    const std::string name = "race-" + std::to_string(i % 7);
                    const std::string mine = "own-" + std::to_string(t) + "-" + std::to_string(i % 5);
                    const zeb::SharedStringRef a =
                        pool.Intern(name.c_str(), static_cast<std::uint32_t>(name.size()));
                    const zeb::SharedStringRef b =
                        pool.Intern(mine.c_str(), static_cast<std::uint32_t>(mine.size()));
                    if (std::string(a.record->text) != name || std::string(b.record->text) != mine)
                    {
                        ++mismatches;
                    }
                    const zeb::SharedStringRef again = pool.Find(a.id);
                    if (again.record == nullptr || std::string(again.record->text) != name)
                    {
                        ++mismatches;
                    }
                    pool.RemoveReference(again.id, again.record);
                    pool.RemoveReference(b.id, b.record);
                    pool.RemoveReference(a.id, a.record);
                }
            });
    }
    for (std::thread& t : threads)
    {
        t.join();
    }
    EXPECT_EQ(mismatches.load(), 0);
    EXPECT_EQ(pool.Size(), before); // every ordinary record was removed again
}
} // namespace
