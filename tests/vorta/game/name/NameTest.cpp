#include "vorta/game/name/Name.h"
#include "vorta/system/string/String.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace
{
using vorta::game::Name;
using vorta::game::NamePool;
using vorta::game::TextRef;

class NamePoolTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(NamePool::IsRunning());
        ASSERT_EQ(NamePool::Initialize(), vorta::result::kOk);
    }
    void TearDown() override
    {
        EXPECT_EQ(NamePool::Finalize(), vorta::result::kOk);
        EXPECT_FALSE(NamePool::IsRunning());
    }
};

TEST(NamePoolStart, StartsAndEndsAreCounted)
{
    EXPECT_EQ(NamePool::Finalize(), vorta::result::kNotStarted);
    EXPECT_EQ(NamePool::Initialize(), vorta::result::kOk);
    EXPECT_EQ(NamePool::Initialize(), vorta::result::kAlreadyStarted);
    EXPECT_EQ(NamePool::Finalize(), vorta::result::kOk);
    EXPECT_TRUE(NamePool::IsRunning());
    EXPECT_EQ(NamePool::Finalize(), vorta::result::kOk);
    EXPECT_FALSE(NamePool::IsRunning());
    EXPECT_EQ(NamePool::Finalize(), vorta::result::kNotStarted);
}

TEST(NamePoolStart, NamesMadeWhileStoppedAreEmpty)
{
    Name n("START");
    EXPECT_TRUE(n.IsEmpty());
    EXPECT_EQ(n.GetRecord(), NamePool::GetEmptyRecord());
}

TEST(NameHash, WeighsEachByteByItsPositionPlusOneAsSigned)
{
    struct Case
    {
        const char* text;
        std::uint32_t expected;
    };
    for (const Case c : {Case{"", 0}, Case{"a", 97}, Case{"ab", 293}, Case{"ba", 292},
                         Case{"abc", 97 + 2 * 98 + 3 * 99}, Case{"\xff", 0xFFFFFFFFu}, Case{"a\xff", 95}})
    {
        EXPECT_EQ(NamePool::Hash(c.text, static_cast<std::uint32_t>(std::strlen(c.text))), c.expected)
            << c.text;
    }
}

TEST_F(NamePoolTest, EqualTextsShareOneCountedRecord)
{
    const vorta::game::NameRecord* record = nullptr;
    {
        Name a("START");
        Name b(TextRef("START"));
        record = a.GetRecord();
        EXPECT_EQ(b.GetRecord(), record);
        EXPECT_EQ(record->count.load(), 2);
        EXPECT_EQ(record->permanence, 0u);
        EXPECT_STREQ(a.GetText(), "START");
        EXPECT_EQ(a.GetLength(), 5u);
        EXPECT_EQ(NamePool::GetRecordCount(), 1u);

        Name c(a);
        EXPECT_EQ(record->count.load(), 3);
        Name d("LAST");
        d = c;
        EXPECT_EQ(record->count.load(), 4);
        EXPECT_EQ(NamePool::GetRecordCount(), 1u) << "LAST went with its only holder";
        d = d;
        EXPECT_EQ(record->count.load(), 4);
        Name e(std::move(d));
        EXPECT_EQ(record->count.load(), 4);
        EXPECT_TRUE(d.IsEmpty());
    }
    EXPECT_EQ(NamePool::GetRecordCount(), 0u);
    Name again("START");
    EXPECT_EQ(again.GetRecord()->count.load(), 1);
    EXPECT_EQ(NamePool::GetRecordCount(), 1u);
}

TEST_F(NamePoolTest, SameHashLengthAndBytesAreOneRecordNothingLessIs)
{
    Name ab("ab");
    Name ba("ba");
    EXPECT_NE(ab.GetRecord(), ba.GetRecord());
    EXPECT_EQ(ab.GetHash(), 293u);
    EXPECT_EQ(ba.GetHash(), 292u);
    EXPECT_TRUE(ba < ab);
    EXPECT_FALSE(ab < ba);
    EXPECT_FALSE(ab == ba);

    // Equal hash and length, different bytes: "ca" gives 99 + 2 * 97 = 293 like "ab".
    Name ca("ca");
    EXPECT_EQ(ca.GetHash(), ab.GetHash());
    EXPECT_NE(ca.GetRecord(), ab.GetRecord());
    EXPECT_TRUE(ab < ca); // same hash and length: bytes decide
    EXPECT_EQ(NamePool::GetRecordCount(), 3u);
}

TEST_F(NamePoolTest, AViewCountsOnlyItsLength)
{
    Name sta(TextRef("START", 3));
    Name plain("STA");
    EXPECT_EQ(sta.GetRecord(), plain.GetRecord());
    EXPECT_STREQ(sta.GetText(), "STA"); // the copy is terminated after the view
    EXPECT_EQ(sta.GetRecord()->count.load(), 2);

    const std::string s = "queue_in";
    EXPECT_EQ(Name(TextRef(s)).GetRecord(), Name("queue_in").GetRecord());
}

TEST_F(NamePoolTest, EmptyTextsUseTheUncountedEmptyRecord)
{
    const auto* empty = NamePool::GetEmptyRecord();
    for (const Name& n : {Name(), Name(static_cast<const char*>(nullptr)), Name(""),
                          Name(TextRef(nullptr, 5)), Name(TextRef("abc", 0))})
    {
        EXPECT_EQ(n.GetRecord(), empty);
        EXPECT_TRUE(n.IsEmpty());
        EXPECT_STREQ(n.GetText(), "");
    }
    Name a;
    Name b(a);
    a = b;
    EXPECT_EQ(empty->count.load(), 0);
    EXPECT_EQ(NamePool::GetRecordCount(), 0u);
    EXPECT_TRUE(Name() == Name(""));
}

TEST_F(NamePoolTest, ConcurrentInterningOfEqualTextsYieldsOneRecord)
{
    constexpr int kThreads = 8;
    std::vector<Name> names(kThreads);
    std::atomic<int> ready{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        threads.emplace_back(
            [&, t]
            {
                ready.fetch_add(1);
                while (ready.load() < kThreads)
                {
                }
                names[t] = Name("collision");
            });
    }
    for (auto& th : threads)
    {
        th.join();
    }
    for (const Name& n : names)
    {
        EXPECT_EQ(n.GetRecord(), names[0].GetRecord());
    }
    EXPECT_EQ(names[0].GetRecord()->count.load(), kThreads);
    EXPECT_EQ(NamePool::GetRecordCount(), 1u);
    names.clear();
    EXPECT_EQ(NamePool::GetRecordCount(), 0u);
}

// Threads keep dropping the last holder of a name while others intern the same text: an intern
// must never receive a record that a concurrent last release is removing (the sanitizer build
// turns such a slip into a use-after-free report).
TEST_F(NamePoolTest, LastReleaseRacingWithInternIsSafe)
{
    constexpr int kThreads = 8;
    constexpr int kRounds = 20000;
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        threads.emplace_back(
            [&, t]
            {
                const char* text = (t % 2 == 0) ? "draw" : "draw_2d";
                for (int i = 0; i < kRounds; ++i)
                {
                    Name n(text);
                    Name copy = n;
                    if (std::strcmp(copy.GetText(), text) != 0)
                    {
                        wrong.fetch_add(1);
                    }
                }
            });
    }
    for (auto& th : threads)
    {
        th.join();
    }
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_EQ(NamePool::GetRecordCount(), 0u);
}

TEST_F(NamePoolTest, PoolIsSeparateFromFrameworkStrings)
{
    vorta::StringPoolGuard strings;
    const std::uint32_t stringRecords = vorta::StringPool::GetRecordCount();
    Name name("START");
    EXPECT_EQ(vorta::StringPool::GetRecordCount(), stringRecords);
    {
        vorta::String text("START");
        EXPECT_EQ(NamePool::GetRecordCount(), 1u);
        EXPECT_EQ(name.GetRecord()->count.load(), 1);
        EXPECT_NE(static_cast<const void*>(text.GetRecord()), static_cast<const void*>(name.GetRecord()));
        EXPECT_NE(static_cast<const void*>(text.GetText()), static_cast<const void*>(name.GetText()));
        EXPECT_EQ(vorta::StringPool::GetRecordCount(), stringRecords + 1);
    }
    // Dropping the framework string leaves the name untouched, and the other way round.
    EXPECT_EQ(vorta::StringPool::GetRecordCount(), stringRecords);
    EXPECT_STREQ(name.GetText(), "START");
    EXPECT_EQ(NamePool::GetRecordCount(), 1u);
}

TEST(NamePoolEnd, NamesOutlivingThePoolStayReadableAndAreFreedByTheirLastRelease)
{
    ASSERT_EQ(NamePool::Initialize(), vorta::result::kOk);
    Name survivor("collision");
    Name copy = survivor;
    ASSERT_EQ(NamePool::Finalize(), vorta::result::kOk);
    EXPECT_STREQ(survivor.GetText(), "collision");
    EXPECT_EQ(survivor.GetRecord()->count.load(), 2);

    // A restarted pool does not hand out the orphan.
    ASSERT_EQ(NamePool::Initialize(), vorta::result::kOk);
    Name fresh("collision");
    EXPECT_NE(fresh.GetRecord(), survivor.GetRecord());
    copy = Name(); // the orphan's releases work while another pool runs...
    ASSERT_EQ(NamePool::Finalize(), vorta::result::kOk);
    // ...and after it has ended; the sanitizer build checks that both records are freed once.
}
} // namespace
