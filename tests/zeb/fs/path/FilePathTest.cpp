#include "zeb/fs/path/FilePath.h"
#include "zeb/fs/path/SystemDirectories.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace zeb;
using namespace zeb::fs;

TEST(FilePathTest, SetTextMakesSeparatorsPortable)
{
    FilePath path("a\\b\\c.xml", 3);
    EXPECT_STREQ(path.CStr(), "a/b/c.xml");
    EXPECT_EQ(path.managerNumber, 3);
    path.SetText(nullptr);
    EXPECT_STREQ(path.CStr(), "");
    EXPECT_EQ(path.managerNumber, 0);
}

TEST(FilePathTest, AppendComponentJoinsWithOneSeparator)
{
    struct Case
    {
        const char* start;
        const char* component;
        const char* expected;
    };
    const Case cases[] = {
        {"a", "b", "a/b"},  {"a/", "b", "a/b"}, {"a/", "/b", "a/b"},
        {"a", "/b", "a/b"}, {"", "b", "b"},     {"/", "b", "/b"},
    };
    for (const Case& c : cases)
    {
        FilePath path(c.start);
        path.AppendComponent(c.component);
        EXPECT_STREQ(path.CStr(), c.expected) << c.start << " + " << c.component;
    }
}

TEST(FilePathTest, SplitAndRebuild)
{
    FilePath path("/a//b/c/");
    const std::vector<KernelString> parts = path.Split();
    ASSERT_EQ(parts.size(), 4u);
    EXPECT_EQ(parts[0], "/");
    EXPECT_EQ(parts[1], "a");
    EXPECT_EQ(parts[3], "c");
    FilePath rebuilt;
    rebuilt.managerNumber = 5;
    rebuilt.SetFromComponents(parts);
    EXPECT_STREQ(rebuilt.CStr(), "/a/b/c");
    EXPECT_EQ(rebuilt.managerNumber, 0);
}

TEST(FilePathTest, Normalize)
{
    struct Case
    {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"/..", ""},
        {"../../a", "../../a"},
        {"c:/x/../y", "C:/y"},
        {"a/./b.xml", "a/b.xml"},
        {"a/c/../b.xml", "a/b.xml"},
        {"a/b/../../../c", "../c"},
        {"a/b/", "a/b/"}, // nothing to fold: left exactly as it is
        {"/x/./y/", "/x/y"},
    };
    for (const Case& c : cases)
    {
        FilePath path(c.text);
        path.Normalize();
        EXPECT_STREQ(path.CStr(), c.expected) << c.text;
    }
}

TEST(FilePathTest, EqualsAndSameRoot)
{
    EXPECT_TRUE(FilePath("c:/a").Equals(FilePath("C:/a")));
    EXPECT_FALSE(FilePath("c:/a").Equals(FilePath("d:/a")));
    EXPECT_TRUE(FilePath("./a/b").Equals(FilePath("a/b")));
    EXPECT_FALSE(FilePath("a/b").Equals(FilePath("A/b")));
    EXPECT_TRUE(FilePath("a").Equals(FilePath("a")));
    EXPECT_FALSE(FilePath(".").Equals(FilePath("./")));
    EXPECT_TRUE(SameRoot("c:", "C:"));
    EXPECT_TRUE(SameRoot("x", "x"));
    EXPECT_FALSE(SameRoot("c", "C"));
}

TEST(FilePathTest, MakeRelativeAndAbsolute)
{
    FilePath path("c:/a/b");
    EXPECT_EQ(path.MakeRelative(FilePath("C:/a/c")), kPathOk);
    EXPECT_STREQ(path.CStr(), "../b");

    path.SetText("c:/a");
    EXPECT_EQ(path.MakeRelative(FilePath("d:/a")), kPathNotApplicable);
    EXPECT_STREQ(path.CStr(), "c:/a");

    path.SetText("/w/x/y");
    EXPECT_EQ(path.MakeRelative(FilePath("/w/x/y")), kPathOk);
    EXPECT_STREQ(path.CStr(), ".");

    path.SetText("x/../y/./z");
    EXPECT_EQ(path.MakeAbsolute(FilePath("/w/b/")), kPathOk);
    EXPECT_STREQ(path.CStr(), "/w/b/y/z");

    path.SetText("c:/abs");
    path.MakeAbsolute(FilePath("/w"));
    EXPECT_STREQ(path.CStr(), "c:/abs");
}

TEST(FilePathTest, TextTests)
{
    EXPECT_TRUE(HasUpdateSuffix("a/b.xml.u"));
    EXPECT_FALSE(HasUpdateSuffix("a/b.u.xml"));
    EXPECT_FALSE(HasUpdateSuffix("u"));
    EXPECT_TRUE(IsHostPath("/home/x"));
    EXPECT_FALSE(IsHostPath("/Assets/x"));
    EXPECT_FALSE(IsHostPath("rel/x"));
    EXPECT_FALSE(IsProjectPath("c:/x")); // no project roots are registered
    EXPECT_TRUE(IsPlainRelative("a/b.c"));
    EXPECT_FALSE(IsPlainRelative("a/../b"));
    EXPECT_FALSE(IsPlainRelative("c:x"));
    EXPECT_TRUE(ClimbsAboveStart("../a"));
    EXPECT_TRUE(ClimbsAboveStart("a/../../b"));
    EXPECT_FALSE(ClimbsAboveStart("a/../b/./c"));
}

TEST(SystemDirectoriesTest, SlotsFromTheSystem)
{
    DestroySystemDirectories();
    EXPECT_STREQ(GetAssetRootPath().CStr(), "z:/");
    EXPECT_STREQ(GetRootCopyPath().CStr(), "z:/");

    char buffer[4096];
    ASSERT_NE(getcwd(buffer, sizeof(buffer)), nullptr);
    std::string current = buffer;
    if (current.back() != '/')
        current += '/';
    EXPECT_EQ(GetCurrentDirectoryPath().GetText().GetString(), current);
    EXPECT_EQ(GetWorkingBasePath().GetText().GetString(), current);

    const std::string engineTemporary = GetTemporaryEnginePath().GetText().GetString();
    EXPECT_EQ(engineTemporary.substr(engineTemporary.size() - 4), "/zeb");
    EXPECT_EQ(GetDocumentsPath().GetText().GetString().back(), '/');

    SetAssetRoot("/data\\root");
    EXPECT_STREQ(GetAssetRootPath().CStr(), "/data/root");
    EXPECT_STREQ(GetRootCopyPath().CStr(), "/data/root");
    EXPECT_EQ(GetAssetRootText(), "/data/root");
    // An empty root keeps the last root text for mapping.
    SetAssetRoot("");
    EXPECT_STREQ(GetAssetRootPath().CStr(), "");
    EXPECT_EQ(GetAssetRootText(), "/data/root");
    DestroySystemDirectories();
}

TEST(SystemDirectoriesTest, ANewAssetRootWhileOtherThreadsReadTheSlots)
{
    DestroySystemDirectories();
    const std::string first = "/roots/first-with-a-long-enough-name-to-live-on-the-heap";
    const std::string second = "/roots/second-with-a-long-enough-name-to-live-on-the-heap";
    std::atomic<bool> stop{false};
    std::atomic<int> torn{0};
    std::vector<std::thread> readers;
    for (int t = 0; t < 3; ++t)
        readers.emplace_back(
            [&]
            {
                while (!stop.load())
                {
                    const std::string root = GetAssetRootPath().GetText().GetString();
                    const std::string copy = GetRootCopyPath().GetText().GetString();
                    for (const std::string* text : {&root, &copy})
                        if (*text != first && *text != second && *text != "z:/")
                            torn.fetch_add(1);
                    (void)GetWorkingBasePath();
                    (void)GetTemporaryEnginePath();
                }
            });
    for (int i = 0; i < 2000; ++i)
    {
        SetAssetRoot((i % 2 == 0 ? first : second).c_str());
        if (i % 100 == 99)
            DestroySystemDirectories(); // the next reader makes the table again
    }
    stop.store(true);
    for (std::thread& reader : readers)
        reader.join();
    EXPECT_EQ(torn.load(), 0);
    DestroySystemDirectories();
}
