#include "zeb/fio/PathString.h"

#include <gtest/gtest.h>

#include <string>

using namespace zeb;
using namespace zeb::fio;

TEST(PathStringTest, AbsoluteTexts)
{
    struct Case
    {
        const char* text;
        bool absolute;
    };
    const Case cases[] = {
        {"/a", true},   {"\\a", true}, {"c:", true},   {"c:/x", true}, {"abc:def", true}, {"c", false},
        {"./a", false}, {".", false},  {"a/b", false}, {"", false},    {nullptr, false},  {".:x", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsAbsolute(c.text), c.absolute) << (c.text != nullptr ? c.text : "(null)");
}

TEST(PathStringTest, SeparatorQueries)
{
    EXPECT_TRUE(IsNetworkPath("//host/x"));
    EXPECT_TRUE(IsNetworkPath("\\/host"));
    EXPECT_FALSE(IsNetworkPath("/x"));
    EXPECT_FALSE(IsNetworkPath(nullptr));
    EXPECT_TRUE(IsCurrentDirectory("./"));
    EXPECT_FALSE(IsCurrentDirectory("./a"));
    EXPECT_TRUE(IsParentDirectory(".."));
    EXPECT_TRUE(IsParentDirectory("../"));
    EXPECT_FALSE(IsParentDirectory("..."));
    EXPECT_FALSE(StartsWithSeparator(nullptr));
    EXPECT_FALSE(EndsWithSeparator(""));
    EXPECT_TRUE(EndsWithSeparator("a\\"));
}

TEST(PathStringTest, Extractors)
{
    struct Case
    {
        const char* path;
        const char* extension;
        const char* fileName;
        const char* directory;
        const char* stem;
        const char* fullExtension;
    };
    const Case cases[] = {
        {"dir.d/file", ".d/file", "file", "dir.d", "file", ""},
        {"x/a.b.c", ".c", "a.b.c", "x", "a", ".b.c"},
        {"a.b.c", ".c", "a.b.c", "", "a", ".b.c"},
        {"/root.txt", ".txt", "root.txt", "", "root", ".txt"},
        {"a/b/", "", "", "a/b", "", ""},
        {"a\\b\\c.x", ".x", "c.x", "a\\b", "c", ".x"},
        // With a '/' present the last '/' decides, even when a '\\' follows it.
        {"a/b\\c.x", ".x", "b\\c.x", "a", "b\\c", ".x"},
        {"", "", "", "", "", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(GetExtension(c.path).GetString(), c.extension);
        EXPECT_EQ(GetFileName(c.path).GetString(), c.fileName);
        EXPECT_EQ(GetDirectory(c.path).GetString(), c.directory);
        EXPECT_EQ(GetStem(c.path).GetString(), c.stem);
        EXPECT_EQ(GetFullExtension(c.path).GetString(), c.fullExtension);

        const PathString path(c.path);
        EXPECT_EQ(std::string(GetStem(path).CStr()), c.stem);
        EXPECT_EQ(GetDirectory(path).GetBackslashStyle(), 0);
    }
}

TEST(PathStringTest, SeparatorStyleAndAppend)
{
    PathString empty;
    empty.AppendSeparator();
    EXPECT_STREQ(empty.CStr(), "/");

    PathString native;
    native.ToNativeSeparators();
    native.AppendSeparator();
    EXPECT_STREQ(native.CStr(), "\\");

    PathString path("a/b");
    path.ToNativeSeparators();
    EXPECT_STREQ(path.CStr(), "a\\b");
    EXPECT_EQ(path.GetBackslashStyle(), 1);
    path.AppendSeparator();
    EXPECT_STREQ(path.CStr(), "a\\b\\");
    path.ToPortableSeparators();
    EXPECT_STREQ(path.CStr(), "a/b/");
    path.AppendSeparator(); // already ends with one
    EXPECT_STREQ(path.CStr(), "a/b/");

    path.ToBackslashesPortableStyle();
    EXPECT_STREQ(path.CStr(), "a\\b\\");
    EXPECT_EQ(path.GetBackslashStyle(), 0);

    path.RemoveTrailingSeparator();
    EXPECT_STREQ(path.CStr(), "a\\b");
    path.RemoveLastComponent();
    EXPECT_STREQ(path.CStr(), "a");
    path.RemoveLastComponent(); // no separator left
    EXPECT_STREQ(path.CStr(), "a");
}

TEST(PathStringTest, ChangesClearTheCachedHashAndMarkDirty)
{
    PathString path("a/b");
    const std::uint64_t before = path.GetText().GetHash();
    path.Append("c");
    EXPECT_EQ(path.GetText().GetCachedHash(), 0u);
    EXPECT_NE(path.GetText().GetHash(), before);
    EXPECT_EQ(path.IsDirty(), 1);
}

TEST(PathStringTest, WideFormRoundTrip)
{
    PathString path("d\xC3\xA9j\xC3\xA0/\xE6\x97\xA5.txt");
    path.RefreshWide();
    EXPECT_EQ(path.GetWide(), u"d\u00e9j\u00e0/\u65e5.txt");

    PathString built;
    built.AppendWide(u"x\\y");
    built.AppendWide(u"\\\u00e9");
    built.AppendWide(nullptr);
    EXPECT_STREQ(built.CStr(), "x/y/\xC3\xA9");
    EXPECT_EQ(built.GetBackslashStyle(), 0);
}
