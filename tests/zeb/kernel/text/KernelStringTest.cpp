#include "zeb/kernel/text/KernelString.h"

#include "zeb/kernel/container/HashMap.h"
#include "zeb/kernel/string/StringId.h"
#include "zeb/kernel/text/FileLayerNames.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using zeb::KernelString;

std::vector<std::string> Texts(const std::vector<KernelString>& pieces)
{
    std::vector<std::string> out;
    for (const KernelString& p : pieces)
        out.push_back(p.GetString());
    return out;
}

TEST(KernelString, HashIsCachedAndClearedByEveryChange)
{
    KernelString s("name");
    EXPECT_EQ(s.GetCachedHash(), 0u);
    const std::uint64_t h = s.GetHash();
    EXPECT_EQ(h, zeb::HashString64("name"));
    EXPECT_EQ(s.GetCachedHash(), h);

    KernelString copy(s);
    EXPECT_EQ(copy.GetCachedHash(), h);
    KernelString assigned;
    assigned = s;
    EXPECT_EQ(assigned.GetCachedHash(), h);

    s += "x";
    EXPECT_EQ(s.GetCachedHash(), 0u);
    EXPECT_EQ(s.GetHash(), zeb::HashString64("namex"));

    // Every editing operation drops the cached value.
    const std::vector<void (*)(KernelString&)> edits = {
        [](KernelString& k) { k += 'c'; },
        [](KernelString& k) { k += KernelString("z"); },
        [](KernelString& k) { k.Append("ab", 1); },
        [](KernelString& k) { k = "other"; },
        [](KernelString& k) { k.Assign("abc", 2); },
        [](KernelString& k) { k.Clear(); },
        [](KernelString& k) { k.Erase(1); },
        [](KernelString& k) { k.ToUpper(); },
        [](KernelString& k) { k.Replace('a', 'b'); },
        [](KernelString& k) { k.ReplaceAll("m", "n"); },
        [](KernelString& k) { k.GetMutableText(); },
        [](KernelString& k) { k.Format("%d", 5); },
    };
    for (auto edit : edits)
    {
        KernelString k("name");
        k.ComputeHash();
        ASSERT_NE(k.GetCachedHash(), 0u);
        edit(k);
        EXPECT_EQ(k.GetCachedHash(), 0u);
        EXPECT_EQ(k.GetHash(), zeb::HashString64(k.GetText(), k.GetLength()));
    }

    // Replacing a character that does not occur keeps the hash.
    KernelString k("name");
    k.ComputeHash();
    k.Replace('q', 'r');
    EXPECT_EQ(k.GetCachedHash(), h);
}

TEST(KernelString, HashesLikeTheNameHashOfAnEqualText)
{
    // A part of a longer text hashes like the standalone text.
    const char* text = "hello world";
    KernelString part(text, 5);
    EXPECT_EQ(part.GetHash(), zeb::HashString64("hello"));
    EXPECT_EQ(KernelString().GetHash(), zeb::HashString64(""));
    EXPECT_EQ(zeb::HashKeyTraits<KernelString>::Hash(part), part.GetHash());
}

TEST(KernelString, ConstructionAndComparison)
{
    EXPECT_TRUE(KernelString().IsEmpty());
    EXPECT_TRUE(KernelString(nullptr).IsEmpty());
    EXPECT_TRUE(KernelString("abc", 0).IsEmpty());
    EXPECT_EQ(KernelString("abcdef", 3), KernelString("abc"));
    EXPECT_EQ(KernelString(std::string("xy")), "xy");
    EXPECT_TRUE(KernelString::GetEmpty().IsEmpty());
    EXPECT_EQ(&KernelString::GetEmpty(), &KernelString::GetEmpty());

    EXPECT_TRUE(KernelString("abc") == "abc");
    EXPECT_FALSE(KernelString("abc") == "abcd");
    EXPECT_FALSE(KernelString("abc") == static_cast<const char*>(nullptr));
    // Equal bytes with a different length are different strings.
    EXPECT_FALSE(KernelString("ab\0c", 4) == KernelString("ab"));

    EXPECT_TRUE(KernelString("ab") < KernelString("abc"));
    EXPECT_TRUE(KernelString("abc") < KernelString("abd"));
    EXPECT_FALSE(KernelString("b") < KernelString("abc"));

    KernelString path("Data/Textures/Grass.DDS");
    EXPECT_EQ(path.CompareNoCase("data/textures/grass.dds"), 0);
    EXPECT_EQ(path.CompareNoCase("textures/grass.dds", 5), 0);
    EXPECT_LT(path.CompareNoCase("a", 0), 0);
    EXPECT_GT(path.CompareNoCase("z", 0), 0);
    EXPECT_NE(path.CompareNoCase("x", 1000), 0); // past the end compares with the empty text

    EXPECT_TRUE(path.EndsWith(".DDS"));
    EXPECT_FALSE(path.EndsWith(".dds"));
    EXPECT_TRUE(path.EndsWith(""));
    EXPECT_FALSE(path.EndsWith(nullptr));
    EXPECT_FALSE(KernelString("ab").EndsWith("cab"));

    KernelString moved("moving");
    moved.ComputeHash();
    KernelString target(std::move(moved));
    EXPECT_EQ(target, "moving");
    EXPECT_NE(target.GetCachedHash(), 0u);
}

TEST(KernelString, Search)
{
    const KernelString s("a/b/c.d");
    EXPECT_EQ(s.Find('/'), 1);
    EXPECT_EQ(s.Find('/', 2), 3);
    EXPECT_EQ(s.Find('x'), KernelString::kNotFound);
    EXPECT_EQ(s.Find('/', 100), KernelString::kNotFound);
    EXPECT_EQ(s.RFind('/'), 3);
    EXPECT_EQ(s.RFind('/', 2), 1);
    EXPECT_EQ(s.RFind("/b"), 1);
    EXPECT_EQ(s.RFind("zz"), KernelString::kNotFound);
    EXPECT_EQ(s.FindFirstOf("./"), 1);
    EXPECT_EQ(s.FindLastOf("./"), 5);
    EXPECT_EQ(s.FindLastOf("./", 4), 3);
    EXPECT_EQ(s.FindFirstOf("xyz"), KernelString::kNotFound);
    EXPECT_EQ(s.At(4), 'c');
}

TEST(KernelString, Editing)
{
    KernelString s("ab");
    s += "cd";
    s += KernelString("ef");
    s += 'g';
    s.Append("hij", 2);
    EXPECT_EQ(s, "abcdefghi");
    s.Erase(4);
    EXPECT_EQ(s, "abcd");
    s.Erase(10);
    EXPECT_EQ(s, "abcd");
    s.ToUpper();
    EXPECT_EQ(s, "ABCD");

    KernelString path("a\\b\\c");
    path.Replace('\\', '/');
    EXPECT_EQ(path, "a/b/c");

    struct
    {
        const char* text;
        const char* find;
        const char* with;
        const char* expected;
    } cases[] = {
        {"aaaa", "aa", "aaa", "aaaaaa"}, // replacements are not searched again
        {"one two one", "one", "1", "1 two 1"},
        {"abc", "abc", "", ""},
        {"abc", "x", "y", "abc"},
        {"abc", "", "y", "abc"}, // an empty search text changes nothing
        {"abc", "b", nullptr, "ac"},
    };
    for (const auto& c : cases)
    {
        KernelString k(c.text);
        k.ReplaceAll(c.find, c.with);
        EXPECT_EQ(k, c.expected) << c.text << " / " << c.find;
    }
}

TEST(KernelString, SubString)
{
    const KernelString s("hello");
    EXPECT_EQ(s.SubString(3, 10), "lo");
    EXPECT_EQ(s.SubString(1, 3), "ell");
    EXPECT_EQ(s.SubString(2), "llo");
    EXPECT_TRUE(s.SubString(5).IsEmpty());
    EXPECT_TRUE(s.SubString(6).IsEmpty());
    EXPECT_TRUE(s.SubString(100, 2).IsEmpty());
}

TEST(KernelString, Split)
{
    struct
    {
        const char* text;
        bool skipEmpty;
        std::vector<std::string> expected;
    } cases[] = {
        {"a;b;;c", false, {"a", "b", "", "c"}},
        {"a;b;;c", true, {"a", "b", "c"}},
        {"a;b;", false, {"a", "b"}},
        {";a", false, {"", "a"}},
        {";a", true, {"a"}},
        {"abc", false, {}},
        {"", false, {}},
        {";", false, {""}},
        {"a,b;c", false, {"a", "b", "c"}},
    };
    for (const auto& c : cases)
    {
        std::vector<KernelString> pieces{KernelString("stale")};
        const std::size_t n = KernelString(c.text).Split(";,", pieces, c.skipEmpty);
        EXPECT_EQ(n, pieces.size());
        EXPECT_EQ(Texts(pieces), c.expected) << c.text << " skip " << c.skipEmpty;
    }
    std::vector<KernelString> pieces;
    EXPECT_EQ(KernelString("a;b").Split(nullptr, pieces, false), 0u);
}

TEST(KernelString, Format)
{
    KernelString s("old");
    EXPECT_TRUE(s.Format("%s-%d", "id", 42));
    EXPECT_EQ(s, "id-42");
    EXPECT_TRUE(s.Format(""));
    EXPECT_TRUE(s.IsEmpty());

    // 1,024 to 2,047 characters need the second attempt.
    const std::string longText(1500, 'x');
    EXPECT_TRUE(s.Format("%s", longText.c_str()));
    EXPECT_EQ(s.GetString(), longText);

    // Beyond the printer's limit the string keeps its previous text.
    s = "keep";
    const std::string tooLong(3000, 'y');
    EXPECT_FALSE(s.Format("%s", tooLong.c_str()));
    EXPECT_EQ(s, "keep");
}

TEST(KernelString, WideConversion)
{
    std::u16string wide(u"stale");
    EXPECT_EQ(KernelString().ToWide(wide), 0);
    EXPECT_TRUE(wide.empty());

    const KernelString text("gr\xC3\xBC\xC3\x9F dich \xF0\x9F\x98\x80"); // "grüß dich 😀"
    ASSERT_EQ(text.ToWide(wide), 0);
    EXPECT_EQ(wide, u"gr\u00FC\u00DF dich \U0001F600");

    KernelString back("stale");
    back.ComputeHash();
    ASSERT_EQ(KernelString::FromWide(wide, back), 0);
    EXPECT_EQ(back, text);
    EXPECT_EQ(back.GetCachedHash(), 0u);

    EXPECT_EQ(KernelString::FromWide(u"", back), 0);
    EXPECT_TRUE(back.IsEmpty());

    // Long texts go through the heap buffers.
    std::string longUtf8;
    for (int i = 0; i < 400; ++i)
        longUtf8 += "\xC3\xA9"; // é
    ASSERT_EQ(KernelString(longUtf8).ToWide(wide), 0);
    EXPECT_EQ(wide, std::u16string(400, u'\u00E9'));
    ASSERT_EQ(KernelString::FromWide(wide, back), 0);
    EXPECT_EQ(back.GetString(), longUtf8);
}
} // namespace

namespace
{
TEST(KernelString, FileLayerNames)
{
    EXPECT_EQ(zeb::filenames::AssetRoot(), "/Assets/");
    EXPECT_EQ(zeb::filenames::DriveRoot(), "Z:/");
    EXPECT_EQ(zeb::filenames::Workspace(), "workspace");
    EXPECT_EQ(zeb::filenames::Public(), "public");
    EXPECT_EQ(zeb::filenames::Convert(), "convert");
    EXPECT_EQ(zeb::filenames::Develop(), "develop");
    EXPECT_EQ(zeb::filenames::Release(), "release");
    EXPECT_EQ(&zeb::filenames::Release(), &zeb::filenames::Release());
}
} // namespace

namespace
{
TEST(KernelString, KeysTheKernelHashMaps)
{
    zeb::HashMap<KernelString, int> map;
    map.Insert(KernelString("alpha"), 1);
    map.Insert(KernelString("beta"), 2);
    KernelString key("al");
    key += "pha";
    ASSERT_NE(map.FindValue(key), nullptr);
    EXPECT_EQ(*map.FindValue(key), 1);
    EXPECT_EQ(map.FindValue(KernelString("gamma")), nullptr);
    // A C text meets an equal kernel string through the same name hash.
    const char* text = "beta";
    auto it = map.FindComparable(text, zeb::HashString64(text));
    ASSERT_NE(it, map.end());

    zeb::HashSet<KernelString> set;
    EXPECT_TRUE(set.Insert(KernelString("x")));
    EXPECT_FALSE(set.Insert(KernelString("x")));
    EXPECT_TRUE(set.Contains(KernelString("x")));
}
} // namespace
