#include "zeb/reflection/string/String.h"
#include "zeb/kernel/container/HashMap.h"
#include "zeb/kernel/string/SharedStringTable.h"
#include "zeb/kernel/text/KernelString.h"
#include "zeb/reflection/container/Array.h"
#include "zeb/reflection/memory/ObjectMemoryOperator.h"
#include "zeb/reflection/string/ConstString.h"
#include "zeb/reflection/string/LoadDictionary.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace
{
using zeb::String;
using zeb::StringId;

// Minimal array with the engine array's Clear/PushBack/GetData/GetSize surface.
struct Pieces
{
    std::vector<String> items;
    void Clear() { items.clear(); }
    void PushBack(const String& s) { items.push_back(s); }
    const String* GetData() const { return items.data(); }
    std::size_t GetSize() const { return items.size(); }
};

// References held on the string's record, not counting the lookup's own.
std::int32_t CountOf(const String& s)
{
    auto& pool = zeb::SharedStringTable::GetInstance();
    const zeb::SharedStringRef ref = pool.Find(s.GetId());
    if (ref.record == nullptr)
    {
        return -1;
    }
    const std::int32_t count = ref.record->count - 1;
    pool.RemoveReference(ref.id, ref.record);
    return count;
}

TEST(EngineString, EmptyFormsShareOneRecord)
{
    const String fromEmptyText("");
    const String fromNull(static_cast<const char*>(nullptr));
    const String fromNullCounted(nullptr, 5);
    const String defaulted;
    const String& empty = String::GetEmpty();
    for (const String* s : {&fromEmptyText, &fromNull, &fromNullCounted, &defaulted})
    {
        EXPECT_EQ(s->CStr(), empty.CStr());
        EXPECT_EQ(s->GetLength(), 0u);
        EXPECT_STREQ(s->CStr(), "");
        EXPECT_EQ(s->GetId().value, zeb::kEmptyStringId);
        EXPECT_TRUE(*s == empty);
    }
}

TEST(EngineString, InterningSharesRecordsAndIdsAreTheNameHash)
{
    const String a("interned-text");
    const String b(std::string("interned-text").c_str());
    EXPECT_EQ(a.CStr(), b.CStr());
    EXPECT_EQ(a.GetId().value, zeb::HashString64("interned-text"));
    EXPECT_EQ(a.GetId().value >> 48, 0u);
    EXPECT_EQ(a.GetLength(), 13u);
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a == String("interned-texT"));
}

TEST(EngineString, KeysEngineHashMaps)
{
    zeb::HashMap<String, int> map;
    map.Insert(String("key-one"), 1);
    map.Insert(String("key-two"), 2);
    EXPECT_EQ(*map.FindValue(String("key-two")), 2);
    EXPECT_EQ(map.FindValue(String("key-three")), nullptr);
    EXPECT_FALSE(map.Insert(String("key-one"), 9).second);
    EXPECT_EQ(*map.FindValue(String("key-one")), 1);
}

TEST(EngineString, CountedConstructionCutsAtCountOrZero)
{
    struct Case
    {
        const char* text;
        std::size_t count;
        const char* expected;
    } cases[] = {{"abcdef", 3, "abc"}, {"abcdef", 10, "abcdef"}, {"ab\0cd", 5, "ab"}, {"abc", 0, ""}};
    for (const Case& c : cases)
    {
        const String s(c.text, c.count);
        EXPECT_STREQ(s.CStr(), c.expected);
        EXPECT_EQ(s.GetId(), StringId::FromText(c.expected));
        EXPECT_EQ(String(String::TextRef{c.text, c.count}), s);
    }
}

TEST(EngineString, ComparisonUsesOnly48Bits)
{
    EXPECT_TRUE(StringId(0x1234000000000001ULL) == StringId(0x0000000000000001ULL));
    EXPECT_FALSE(StringId(0x0000800000000001ULL) == StringId(0x0000000000000001ULL));
    String s("x");
    // The upper bits of a stored identifier never leak through assignment.
    String t;
    t = s;
    EXPECT_EQ(t.GetId().value >> 48, 0u);
}

TEST(EngineString, CopiesCountReferencesAndLastReleaseFreesTheRecord)
{
    const StringId id = StringId::FromText("refcount-probe-7");
    {
        String a("refcount-probe-7");
        EXPECT_EQ(CountOf(a), 1);
        {
            String b(a);
            String c;
            c = b;
            EXPECT_EQ(CountOf(a), 3);
        }
        EXPECT_EQ(CountOf(a), 1);
        a = a; // self-assignment keeps the record alive
        EXPECT_STREQ(a.CStr(), "refcount-probe-7");
        EXPECT_EQ(CountOf(a), 1);
    }
    EXPECT_EQ(zeb::SharedStringTable::GetInstance().Find(id).record, nullptr);
    EXPECT_STREQ(String::FromId(id).CStr(), "");
}

TEST(EngineString, LiteralsAreNotCountedAndPinOrdinaryRecords)
{
    static const char kText[] = "literal-probe";
    const String lit(String::Literal, kText);
    EXPECT_EQ(lit.CStr(), kText); // the caller's pointer is kept
    {
        String copy(lit);
        EXPECT_EQ(copy.CStr(), kText);
    }
    EXPECT_EQ(String::MakeLiteral(kText).CStr(), kText);

    // The text is already pooled as an ordinary record: the literal pins it for the rest of the run.
    const StringId id = StringId::FromText("pinned-probe");
    {
        String ordinary("pinned-probe");
        String pinned = String::MakeLiteral("pinned-probe");
        EXPECT_EQ(pinned.CStr(), ordinary.CStr());
    }
    auto ref = zeb::SharedStringTable::GetInstance().Find(id);
    ASSERT_NE(ref.record, nullptr);
    zeb::SharedStringTable::GetInstance().RemoveReference(ref.id, ref.record);
}

TEST(EngineString, FromIdFindsPooledStrings)
{
    const String held("from-id-probe");
    const String found = String::FromId(held.GetId());
    EXPECT_EQ(found.CStr(), held.CStr());
    EXPECT_TRUE(String::FromId(StringId(0x123456789ULL)).IsEmpty());
}

TEST(EngineString, KernelStringConversions)
{
    zeb::KernelString k("kernel-text");
    const String s(k);
    EXPECT_STREQ(s.CStr(), "kernel-text");
    EXPECT_EQ(s.GetId().value, k.GetHash());
    const zeb::KernelString back = s.ToKernelString();
    EXPECT_EQ(back.GetString(), "kernel-text");
    EXPECT_EQ(back.GetCachedHash(), 0u);
    String t;
    t = k;
    EXPECT_EQ(t, s);
    t = static_cast<const char*>(nullptr);
    EXPECT_TRUE(t.IsEmpty());
    t = String::TextRef{"abcdef", 2};
    EXPECT_STREQ(t.CStr(), "ab");
}

TEST(EngineString, FormatSubStringFindAppend)
{
    EXPECT_STREQ(String::Format("%s-%d-%lld", "a", -3, 1234567890123LL).CStr(), "a--3-1234567890123");
    EXPECT_STREQ(String::Format("%f", 0.5).CStr(), "0.500000");
    // Outputs between the first buffer and the printer's limit succeed on the second attempt.
    const std::string long1500(1500, 'q');
    EXPECT_EQ(String::Format("%s", long1500.c_str()).GetLength(), 1500u);
    // Beyond the printer's limit the result is the empty string.
    const std::string long3000(3000, 'q');
    EXPECT_TRUE(String::Format("%s", long3000.c_str()).IsEmpty());
    EXPECT_TRUE(String::Format(nullptr).IsEmpty());

    const String s("hello, world");
    EXPECT_STREQ(s.SubString(7, 5).CStr(), "world");
    EXPECT_STREQ(s.SubString(7, 100).CStr(), "world");
    EXPECT_STREQ(s.SubString(12, 1).CStr(), "");
    EXPECT_STREQ(s.SubString(500, 1).CStr(), "");
    EXPECT_EQ(s.Find('o'), 4);
    EXPECT_EQ(s.Find('o', 5), 8);
    EXPECT_EQ(s.Find('z'), -1);
    EXPECT_EQ(s.Find('h', 100), -1);

    String a("ab");
    a.Append("cd").Append(String("ef")).Append('g').Append(static_cast<const char*>(nullptr));
    EXPECT_STREQ(a.CStr(), "abcdefg");
    EXPECT_EQ(a.GetId(), StringId::FromText("abcdefg"));
}

TEST(EngineString, SplitAndJoin)
{
    struct Case
    {
        const char* text;
        std::vector<std::string> pieces;
    } cases[] = {
        {"a,b", {"a", "b"}}, {"a,", {"a", ""}}, {"", {""}}, {"a,,b", {"a", "", "b"}}, {",", {"", ""}}};
    for (const Case& c : cases)
    {
        Pieces out;
        out.PushBack(String("stale"));
        String(c.text).Split(out, ',');
        ASSERT_EQ(out.items.size(), c.pieces.size()) << c.text;
        for (std::size_t i = 0; i < c.pieces.size(); ++i)
        {
            EXPECT_STREQ(out.items[i].CStr(), c.pieces[i].c_str());
        }
        EXPECT_STREQ(String::Join(out, String(",")).CStr(), c.text);
    }
    EXPECT_TRUE(String::Join(Pieces{}, String(",")).IsEmpty());
    const String parts[] = {"x", "y", "z"};
    EXPECT_STREQ(String::Join(parts, 3, String(" + ")).CStr(), "x + y + z");

    // The engine array grows by two slots at a time and is cleared first.
    zeb::Array<String> pieces;
    pieces.PushBack(String("stale"));
    String("p,q,r,s,t").Split(pieces, ',');
    ASSERT_EQ(pieces.Size(), 5u);
    EXPECT_STREQ(pieces[4].CStr(), "t");
    EXPECT_STREQ(String::Join(pieces, String("")).CStr(), "pqrst");
}

TEST(EngineString, RestoreFromDictionary)
{
    zeb::StringDictionary dictionary;
    dictionary.AddString(String("restored-name"));

    String s("something-else");
    s.StoreBareId(StringId::FromText("restored-name").value);
    s.RestoreFromDictionary(dictionary);
    EXPECT_STREQ(s.CStr(), "restored-name");

    String missing;
    missing.StoreBareId(0x42);
    EXPECT_STREQ(missing.CStr(), ""); // a bare identifier reads as the empty text
    missing.RestoreFromDictionary(dictionary);
    EXPECT_TRUE(missing == String::GetEmpty());
}

TEST(EngineString, MemoryOperatorCopiesDestroysAssigns)
{
    const zeb::ObjectMemoryOperatorT<String> op;
    alignas(String) unsigned char raw[sizeof(String)];
    const String source("operator-probe");
    EXPECT_EQ(op.CopyConstruct(nullptr, &source), nullptr);
    auto* made = static_cast<String*>(op.CopyConstruct(raw, &source));
    EXPECT_EQ(CountOf(source), 2);
    const String other("operator-other");
    op.Assign(made, &other);
    EXPECT_EQ(CountOf(source), 1);
    EXPECT_EQ(*made, other);
    op.Destruct(made);
    EXPECT_EQ(CountOf(other), 1);
}

TEST(EngineString, ConcurrentCopiesKeepCountsExact)
{
    const String shared("threaded-probe");
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
    {
        threads.emplace_back(
            [&shared, t]
            {
                for (int i = 0; i < 20000; ++i)
                {
                    String copy(shared);
                    String fresh(("threaded-" + std::to_string((i + t) % 16)).c_str());
                    copy = fresh;
                }
            });
    }
    for (auto& th : threads)
    {
        th.join();
    }
    EXPECT_EQ(CountOf(shared), 1);
    EXPECT_EQ(zeb::SharedStringTable::GetInstance().Find(StringId::FromText("threaded-3")).record, nullptr);
}

TEST(EngineConstString, OwnedAndLiteralForms)
{
    const zeb::ConstString& empty = zeb::ConstString::GetEmpty();
    EXPECT_STREQ(empty.CStr(), "");
    EXPECT_EQ(empty.GetHash(), zeb::kEmptyStringId);
    EXPECT_FALSE(empty.OwnsText());

    EXPECT_STREQ(zeb::ConstString::GetZero().CStr(), "0");
    EXPECT_EQ(zeb::ConstString::GetZero().GetHash(), zeb::HashString64("0"));

    static const char kLit[] = "const-literal";
    zeb::ConstString lit(zeb::ConstString::Literal, kLit);
    zeb::ConstString owned("const-owned");
    EXPECT_TRUE(owned.OwnsText());

    zeb::ConstString copy(owned);
    EXPECT_NE(copy.CStr(), owned.CStr());
    EXPECT_STREQ(copy.CStr(), "const-owned");
    EXPECT_EQ(copy, owned);

    copy = lit;
    EXPECT_EQ(copy.CStr(), kLit);
    EXPECT_FALSE(copy.OwnsText());
    copy = owned;
    copy = copy; // self-assignment must not read freed text
    EXPECT_STREQ(copy.CStr(), "const-owned");
}

TEST(EngineConstString, RestoreFromDictionary)
{
    zeb::StringDictionary dictionary;
    dictionary.AddString(String("dictionary-const"));
    zeb::ConstString c(zeb::ConstString::Literal, "dictionary-const");
    c.RestoreFromDictionary(dictionary);
    EXPECT_TRUE(c.OwnsText());
    EXPECT_STREQ(c.CStr(), "dictionary-const");
    zeb::ConstString absent("not-in-dictionary");
    absent.RestoreFromDictionary(dictionary);
    EXPECT_STREQ(absent.CStr(), "");
    EXPECT_EQ(absent.GetHash(), zeb::kEmptyStringId);
}
} // namespace
