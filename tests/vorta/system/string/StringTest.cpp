#include "vorta/system/string/String.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace
{
using vorta::String;
using vorta::StringPool;
using vorta::StringRecord;

// Like every unit that uses strings, this one keeps the pool started while it runs.
vorta::StringPoolGuard g_poolGuard;

// Constants as the program's static initialisers build them.
vorta::StringCell g_diffuseCell;
const String g_diffuseMap("DiffuseMap", 10, &g_diffuseCell, sizeof(g_diffuseCell));
const vorta::StringConstant g_boardIn("board_in01", 10);

std::uint32_t Len(const char* s)
{
    return static_cast<std::uint32_t>(std::strlen(s));
}

TEST(StringPool, StartsAndEndsAreCounted)
{
    EXPECT_TRUE(StringPool::IsRunning());
    EXPECT_EQ(StringPool::Initialize(), vorta::result::kAlreadyStarted);
    EXPECT_EQ(StringPool::Finalize(), vorta::result::kOk);
    EXPECT_TRUE(StringPool::IsRunning());
}

TEST(StringPool, ChecksumIsThePlainSumOfTheBytes)
{
    struct Case
    {
        std::string text;
        std::uint64_t expected;
    };
    std::string big(100000, '\xff');
    for (const Case& c : {Case{"", 0}, Case{"a", 97}, Case{"ab", 195}, Case{"ba", 195}, Case{"abc", 294},
                          Case{"\xff\x80\x01", 255 + 128 + 1}, Case{big, 255ull * 100000}})
    {
        EXPECT_EQ(StringPool::Checksum(c.text.data(), static_cast<std::uint32_t>(c.text.size())), c.expected);
        if (!c.text.empty())
        {
            EXPECT_EQ(String(c.text).GetChecksum(), c.expected);
        }
    }
}

TEST(String, EqualTextsShareOneCountedRecordUntilTheLastHolderGoes)
{
    const std::uint32_t before = StringPool::GetRecordCount();
    StringRecord* a = String::Intern("abc", 3);
    StringRecord* b = String::Intern("abcdef", 3); // only the first three bytes count
    EXPECT_EQ(a, b);
    EXPECT_EQ(a->count.load(), 2);
    EXPECT_EQ(a->flags.load(), 0u);
    EXPECT_EQ(a->length, 3u);
    EXPECT_STREQ(a->text, "abc"); // the pool's copy is terminated
    EXPECT_EQ(StringPool::GetRecordCount(), before + 1);
    String::Release(a);
    EXPECT_EQ(a->count.load(), 1);
    String::Release(b);
    EXPECT_EQ(StringPool::GetRecordCount(), before);

    {
        String s("abc");
        String copy = s;
        String assigned("other");
        assigned = copy;
        EXPECT_EQ(s.GetRecord()->count.load(), 3);
        assigned = assigned;
        String moved(std::move(copy));
        EXPECT_EQ(s.GetRecord()->count.load(), 3);
        EXPECT_TRUE(copy.IsEmpty());
        EXPECT_TRUE(moved == s);
    }
    EXPECT_EQ(StringPool::GetRecordCount(), before);
    EXPECT_TRUE(StringPool::CheckIntegrity());
}

TEST(String, SameChecksumAndLengthStillMakeTwoRecords)
{
    String ab("ab");
    String ba("ba");
    EXPECT_EQ(ab.GetChecksum(), ba.GetChecksum());
    EXPECT_NE(ab.GetRecord(), ba.GetRecord());
    EXPECT_FALSE(ab == ba);
    EXPECT_EQ(ab.View(), "ab");
    EXPECT_EQ(ba.View(), "ba");
}

TEST(String, EmptyTextsUseThePermanentEmptyRecordWithoutCounting)
{
    StringRecord* empty = String::GetDefault();
    const std::int32_t count = empty->count.load();
    EXPECT_EQ(String::Intern("anything", 0), empty);
    EXPECT_EQ(String::Intern(nullptr, 5), empty);
    for (const String& s : {String(), String(""), String(static_cast<const char*>(nullptr)), String("xyz", 0),
                            String(std::string_view())})
    {
        EXPECT_EQ(s.GetRecord(), empty);
        EXPECT_EQ(s.GetLength(), 0u);
        EXPECT_EQ(s.GetChecksum(), 0u);
    }
    EXPECT_EQ(String::Empty().GetRecord(), empty);
    EXPECT_EQ(empty->count.load(), count);
    EXPECT_NE(empty->flags.load() & StringRecord::kPermanent, 0u);
}

TEST(String, ConstantsArePermanentRecordsInTheirOwnCells)
{
    const StringRecord* diffuse = g_diffuseMap.GetRecord();
    EXPECT_EQ(static_cast<const void*>(diffuse), static_cast<const void*>(&g_diffuseCell));
    EXPECT_NE(diffuse->flags.load() & StringRecord::kPermanent, 0u);
    EXPECT_EQ(diffuse->count.load(), 2);
    EXPECT_EQ(g_diffuseMap.View(), "DiffuseMap");
    EXPECT_EQ(g_boardIn.Get().View(), "board_in01");

    // Interning the same text at run time finds the constant and counts nothing.
    {
        String runtime(std::string("Diffuse") + "Map");
        String copy = g_diffuseMap;
        EXPECT_EQ(runtime.GetRecord(), diffuse);
        EXPECT_EQ(copy.GetRecord(), diffuse);
    }
    EXPECT_EQ(diffuse->count.load(), 2);

    // A constant whose text already has a counted record shares that record and counts it.
    static vorta::StringCell cell;
    StringRecord* counted = String::Intern("sk_hand_l", 9);
    StringRecord* constant = String::InternRecord("sk_hand_l", 9, &cell, sizeof(cell));
    EXPECT_EQ(constant, counted);
    EXPECT_EQ(counted->count.load(), 2);
    String::Release(constant);
    String::Release(counted);

    // A cell too small for a node is not used: the text becomes an ordinary counted record.
    static vorta::StringCell small;
    StringRecord* fallback = String::InternRecord("HairColor", 9, &small, 48);
    EXPECT_NE(static_cast<void*>(fallback), static_cast<void*>(&small));
    EXPECT_EQ(fallback->flags.load(), 0u);
    EXPECT_EQ(fallback->count.load(), 1);
    String::Release(fallback);
    EXPECT_TRUE(StringPool::CheckIntegrity());
}

TEST(String, ComparisonsGoByLengthThenUnsignedBytes)
{
    const String s("abc");
    struct Case
    {
        const char* text;
        bool eq, le, ge;
    };
    for (const Case c : {Case{"abc", true, true, true}, Case{"abd", false, true, false},
                         Case{"abb", false, false, true}, Case{"zz", false, false, true},
                         Case{"aaaa", false, true, false}, Case{"ab\xff", false, true, false}})
    {
        EXPECT_EQ(s.Equals(c.text, Len(c.text)), c.eq) << c.text;
        EXPECT_EQ(s.NotEquals(c.text, Len(c.text)), !c.eq) << c.text;
        EXPECT_EQ(s.LessOrEqual(c.text, Len(c.text)), c.le) << c.text;
        EXPECT_EQ(s.GreaterOrEqual(c.text, Len(c.text)), c.ge) << c.text;
    }
}

TEST(String, ConcatJoinsInPlaceOnTheStackOrOnTheHeap)
{
    String s(std::string(40, 'a'));
    ASSERT_EQ(s.Concat(std::string(30, 'b').c_str(), 30), vorta::result::kOk);
    EXPECT_EQ(s.View(), std::string(40, 'a') + std::string(30, 'b'));
    EXPECT_EQ(s.GetLength(), 70u);

    String t("board_");
    ASSERT_EQ(t.Concat("in01", 4), vorta::result::kOk);
    EXPECT_EQ(t.GetRecord(), g_boardIn.Get().GetRecord());
    EXPECT_EQ(t.Concat("ignored", 0), vorta::result::kOk);
    EXPECT_EQ(t.View(), "board_in01");
    EXPECT_EQ(t.Concat(nullptr, 3), vorta::result::kNullArgument);
    EXPECT_EQ(t.View(), "board_in01");

    String e;
    ASSERT_EQ(e.Concat("x", 1), vorta::result::kOk);
    EXPECT_EQ(e.View(), "x");
    EXPECT_EQ(e.GetRecord()->count.load(), 1);
}

TEST(String, FormatTruncatesTo255Characters)
{
    String s;
    EXPECT_EQ(s.Format("%s_%03d", "kit", 7), vorta::result::kOk);
    EXPECT_EQ(s.View(), "kit_007");

    const std::string long300(300, 'q');
    EXPECT_EQ(s.Format("%s", long300.c_str()), vorta::result::kBufferTooSmall);
    EXPECT_EQ(s.View(), long300.substr(0, 255));

    EXPECT_EQ(s.Format("%s", ""), vorta::result::kOk);
    EXPECT_TRUE(s.IsEmpty());
}

TEST(String, ReplaceEveryOccurrenceLeftToRight)
{
    struct Case
    {
        const char* text;
        const char* search;
        const char* replacement;
        std::string expected;
    };
    std::string xyz30;
    for (int i = 0; i < 30; ++i)
    {
        xyz30 += "xyz";
    }
    const std::string a30(30, 'a');
    for (const Case& c : {
             Case{"pants/pants.png", "pants", "pants_007", "pants_007/pants_007.png"},
             Case{"x/x.x", "x", "x", "x/x.x"}, Case{"aaaa", "aa", "b", "bb"}, Case{"aaa", "aa", "b", "ba"},
             Case{"abc", "", "z", "abc"}, Case{"abc", "abcd", "z", "abc"}, Case{"abc", "b", "", "ac"},
             Case{"abc", "abc", "", ""}, Case{"no match", "zz", "y", "no match"},
             Case{a30.c_str(), "a", "xyz", xyz30}, // grows past the 64-byte stack buffer
         })
    {
        String s(c.text);
        ASSERT_EQ(s.Replace(c.search, c.replacement), vorta::result::kOk) << c.text;
        EXPECT_EQ(s.View(), c.expected) << c.text << " / " << c.search << " -> " << c.replacement;
    }
    String s("abc");
    EXPECT_EQ(s.Replace(nullptr, "x"), vorta::result::kNullArgument);
    EXPECT_EQ(s.View(), "abc");
}

TEST(String, SubStringClipsAtTheEndAndRefusesPositionsPastIt)
{
    const String s("abcde");
    EXPECT_EQ(s.SubString(3, 10).View(), "de");
    EXPECT_EQ(s.SubString(0, 2).View(), "ab");
    EXPECT_EQ(s.SubString(1, 0xFFFFFFFFu).View(), "bcde");
    EXPECT_TRUE(s.SubString(5, 1).IsEmpty());
    try
    {
        (void)s.SubString(6, 1);
        ADD_FAILURE() << "no exception";
    }
    catch (const vorta::base::EnumErrorCode& e)
    {
        EXPECT_EQ(e.GetCode(), 0x1000001u);
    }
    String out("kept");
    EXPECT_EQ(s.TrySubString(6, 1, out), vorta::result::kInvalidState);
    EXPECT_EQ(out.View(), "kept");
}

TEST(String, PathForms)
{
    struct Case
    {
        const char* path;
        const char* extension;
        const char* withoutExtension;
        const char* baseName;
    };
    for (const Case c : {
             Case{"dir.old/file", "", "dir.old/file", "file"},
             Case{"a/b.tar.gz", "gz", "a/b.tar", "b.tar"},
             Case{"a\\b.tar.gz", "gz", "a\\b.tar", "b.tar"},
             Case{"name.", "", "name", "name"},
             Case{".hidden", "hidden", "", ""},
             Case{"dir/", "", "dir/", ""},
             Case{"plain", "", "plain", "plain"},
             Case{"", "", "", ""},
         })
    {
        const String s(c.path);
        EXPECT_EQ(s.GetExtension().View(), c.extension) << c.path;
        EXPECT_EQ(s.RemoveExtension().View(), c.withoutExtension) << c.path;
        EXPECT_EQ(s.GetBaseName().View(), c.baseName) << c.path;
    }
}

TEST(StringConcurrency, EightThreadsInterningEqualTextsGetOneRecord)
{
    constexpr int kThreads = 8;
    const std::uint32_t before = StringPool::GetRecordCount();
    std::vector<String> strings(kThreads);
    std::atomic<int> ready{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        threads.emplace_back(
            [&, t]
            {
                // Each thread builds its own copy of the text, so only the pool can join them.
                const std::string text = std::string("hairTube") + "Shader";
                ready.fetch_add(1);
                while (ready.load() < kThreads)
                {
                }
                strings[t] = String(text);
            });
    }
    for (auto& th : threads)
    {
        th.join();
    }
    for (const String& s : strings)
    {
        EXPECT_EQ(s.GetRecord(), strings[0].GetRecord());
    }
    EXPECT_EQ(strings[0].GetRecord()->count.load(), kThreads);
    EXPECT_EQ(StringPool::GetRecordCount(), before + 1);
    strings.clear();
    EXPECT_EQ(StringPool::GetRecordCount(), before);
}

// Last releases race with interns of the same text on every round; under the sanitizers a record
// handed out while being removed shows up as a use after free, and otherwise as a wrong text.
TEST(StringConcurrency, LastReleaseRacingWithInternIsSafe)
{
    constexpr int kThreads = 8;
    constexpr int kRounds = 20000;
    const std::uint32_t before = StringPool::GetRecordCount();
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        threads.emplace_back(
            [&, t]
            {
                const std::string text = (t % 2 == 0) ? "EyeColor" : "EyeColorCenter";
                for (int i = 0; i < kRounds; ++i)
                {
                    String s(text);
                    String copy = s;
                    if (copy.View() != text)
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
    EXPECT_EQ(StringPool::GetRecordCount(), before);
    EXPECT_TRUE(StringPool::CheckIntegrity());
}

TEST(StringPool, ManyTextsKeepTheTreeOrderedAndBalanced)
{
    const std::uint32_t before = StringPool::GetRecordCount();
    std::mt19937 random(1234);
    std::vector<String> held(3000);
    for (int round = 0; round < 30000; ++round)
    {
        const std::size_t slot = random() % held.size();
        if (random() % 3 == 0)
        {
            held[slot] = String();
        }
        else
        {
            held[slot] = String("name_" + std::to_string(random() % 5000));
        }
        if (round % 5000 == 0)
        {
            ASSERT_TRUE(StringPool::CheckIntegrity()) << round;
        }
    }
    EXPECT_TRUE(StringPool::CheckIntegrity());
    for (const String& s : held)
    {
        if (!s.IsEmpty())
        {
            EXPECT_EQ(String(std::string(s.View())).GetRecord(), s.GetRecord());
        }
    }
    held.clear();
    EXPECT_EQ(StringPool::GetRecordCount(), before);
    EXPECT_TRUE(StringPool::CheckIntegrity());
}

TEST(StringPool, TextsBeyondTheTextHeapStayCorrect)
{
    const std::uint32_t before = StringPool::GetRecordCount();
    // 300 distinct texts of 1,000 bytes: more than twice the pool's own text heap.
    std::vector<String> held;
    for (int i = 0; i < 300; ++i)
    {
        std::string text(1000, static_cast<char>('A' + i % 26));
        text += std::to_string(i);
        held.emplace_back(text);
        ASSERT_EQ(held.back().View(), text) << i;
    }
    EXPECT_EQ(StringPool::GetRecordCount(), before + 300);
    held.clear();
    EXPECT_EQ(StringPool::GetRecordCount(), before);
    // The text heap has room again afterwards.
    String again(std::string(1000, 'z'));
    EXPECT_EQ(again.GetLength(), 1000u);
}

// Runs last in this file: ends the pool while strings are still held, then restarts it.
TEST(StringPoolEnd, StringsOutlivingThePoolStayValid)
{
    String survivor(std::string("survivor_") + "text");
    const StringRecord* record = survivor.GetRecord();
    ASSERT_EQ(record->count.load(), 1);

    // Drop every start this program holds: the guard's and the constants'.
    int starts = 0;
    while (StringPool::Finalize() == vorta::result::kOk)
    {
        ++starts;
        if (!StringPool::IsRunning())
        {
            break;
        }
    }
    ASSERT_FALSE(StringPool::IsRunning());
    EXPECT_NE(record->flags.load() & StringRecord::kPermanent, 0u);
    EXPECT_EQ(survivor.View(), "survivor_text");
    EXPECT_EQ(g_diffuseMap.View(), "DiffuseMap");
    {
        String copy = survivor; // permanent now: copies and releases touch nothing
    }

    for (int i = 0; i < starts; ++i)
    {
        StringPool::Initialize();
    }
    ASSERT_TRUE(StringPool::IsRunning());
    // The restarted pool builds new records; the old ones still compare equal by text.
    String fresh("survivor_text");
    EXPECT_TRUE(fresh == survivor);
    EXPECT_EQ(fresh.GetRecord()->count.load(), 1);
}
} // namespace
