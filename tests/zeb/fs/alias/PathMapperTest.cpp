#include "zeb/fs/alias/PathMapper.h"

#include "zeb/fs/path/FilePath.h"
#include "zeb/fs/path/SystemDirectories.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

using namespace zeb;
using namespace zeb::fs;

namespace
{
class PathMapperTest : public ::testing::Test
{
protected:
    void SetUp() override { table.Start(); }
    void TearDown() override { DestroySystemDirectories(); }

    using Convert = ErrorCode (PathMapper::*)(KernelString&) const;
    std::string Apply(Convert convert, const char* text, ErrorCode expected = kSuccess)
    {
        KernelString value(text);
        EXPECT_EQ((table.*convert)(value), expected) << text;
        return value.GetString();
    }
    // A relative text under the working base.
    static std::string Under(const char* relative)
    {
        FilePath path = GetWorkingBasePath();
        path.AppendComponent(relative);
        return path.GetText().GetString();
    }

    PathMapper table;
};
} // namespace

TEST_F(PathMapperTest, RelativeAliasOfAnAbsoluteTarget)
{
    table.Register("data", "D:/game/data");
    EXPECT_EQ(Apply(&PathMapper::ToTarget, "data/a.txt"), "D:/game/data/a.txt");
    EXPECT_EQ(Apply(&PathMapper::ToTarget, "data/x/"), "D:/game/data/x/");
    EXPECT_EQ(Apply(&PathMapper::ToTarget, "database/a.txt"), "database/a.txt");
    EXPECT_EQ(Apply(&PathMapper::ToAlias, "D:/game/data/a.txt"), "data/a.txt");
    // The same directory under the working base stands for the target too.
    EXPECT_EQ(Apply(&PathMapper::ResolveAbsolute, Under("data/f").c_str()), "D:/game/data/f");
    EXPECT_EQ(Apply(&PathMapper::Canonicalize, "data/f"), "D:/game/data/f");
    EXPECT_EQ(Apply(&PathMapper::Canonicalize, "D:/game/data/f"), "D:/game/data/f");

    const PathMapper::Map anchored = table.GetMap(PathMapper::kAnchoredAliases);
    EXPECT_EQ(anchored.at("data/"), "D:/game/data/");
    EXPECT_EQ(anchored.at("./data/"), "D:/game/data/");
}

TEST_F(PathMapperTest, RelativeAliasOfARelativeTarget)
{
    table.Register("a", "b");
    EXPECT_EQ(Apply(&PathMapper::ResolveAbsolute, Under("a/f").c_str()), Under("b/f"));
    EXPECT_EQ(Apply(&PathMapper::UnresolveAbsolute, Under("b/f").c_str()), Under("a/f"));
    EXPECT_EQ(Apply(&PathMapper::ResolveRelative, "a/f"), "b/f");
    EXPECT_EQ(Apply(&PathMapper::UnresolveRelative, "b/f"), "a/f");
    // Only the leading directory is the alias: names further in stay as they are.
    EXPECT_EQ(Apply(&PathMapper::ResolveRelative, "a/x/a/"), "b/x/a/");
    EXPECT_EQ(Apply(&PathMapper::ResolveRelative, "a/data/f"), "b/data/f");
    EXPECT_EQ(Apply(&PathMapper::ResolveRelative, "ab/f"), "ab/f");
}

TEST_F(PathMapperTest, AbsoluteAliasesAndChains)
{
    table.Register("/mnt/old", "/mnt/mid");
    table.Register("/mnt/mid", "/mnt/new");
    EXPECT_EQ(Apply(&PathMapper::ResolveAbsolute, "/mnt/old/f.bin"), "/mnt/new/f.bin");
    EXPECT_EQ(Apply(&PathMapper::UnresolveAbsolute, "/mnt/new/f.bin"), "/mnt/old/f.bin");
    KernelString once("/mnt/old/f.bin");
    EXPECT_TRUE(table.ApplyOnce(PathMapper::kAbsoluteAliases, once));
    EXPECT_EQ(once, "/mnt/mid/f.bin");
    // Of two keys that both begin the text, the first in byte order (the shorter) applies.
    table.Register("/mnt/deep/er", "/y");
    table.Register("/mnt/deep", "/x");
    EXPECT_EQ(Apply(&PathMapper::ResolveAbsolute, "/mnt/deep/er/f"), "/x/er/f");
    EXPECT_EQ(table.FindPrefix(PathMapper::kAbsoluteAliases, "/mnt/deep/er"), "/mnt/deep/");
    EXPECT_EQ(table.FindPrefix(PathMapper::kAbsoluteAliases, "/mnt/dee"), "");
    // An absolute alias of a relative target means nothing.
    table.Register("/mnt/x", "rel");
    EXPECT_EQ(Apply(&PathMapper::ResolveAbsolute, "/mnt/x/f"), "/mnt/x/f");
    // Setting a key again replaces its value.
    table.Register("/mnt/old", "/mnt/other");
    EXPECT_EQ(Apply(&PathMapper::ResolveAbsolute, "/mnt/old/f.bin"), "/mnt/other/f.bin");
}

TEST_F(PathMapperTest, LoopsStopWithAnErrorAndLeaveTheText)
{
    table.Register("p", "q");
    table.Register("q", "p");
    EXPECT_EQ(Apply(&PathMapper::ResolveRelative, "p/f", kFioInvalidArgument), "p/f");
    // A target that starts with its own alias grows the text on every pass.
    table.Register("g", "g/g");
    EXPECT_EQ(Apply(&PathMapper::ResolveRelative, "g/f", kFioInvalidArgument), "g/f");
    EXPECT_EQ(Apply(&PathMapper::ToTarget, "g/f", kFioInvalidArgument), "g/f");
    EXPECT_EQ(Apply(&PathMapper::Canonicalize, "p/f", kFioInvalidArgument), "p/f");

    PathMapper& shared = PathMapper::Get();
    shared.Start();
    shared.Register("g", "g/g");
    FilePath path("g/f", 3);
    EXPECT_EQ(ApplyRelativeToAbsolute(path), kFioInvalidArgument);
    EXPECT_EQ(path.GetText(), "g/f");
    EXPECT_EQ(path.managerNumber, 0);
    shared.Stop();
}

TEST_F(PathMapperTest, UnsuitableRegistrationsAreIgnored)
{
    table.Register("same", "same");
    table.Register("", "/t");
    table.Register("a", nullptr);
    table.Register("up", "../../etc");
    table.Register("../esc", "/t");
    table.RegisterRealPath("/proj", "relative");
    table.RegisterRealPath("relative", "/proj");
    table.Add("/abs", "/dir");
    for (std::uint32_t map = 0; map < PathMapper::kMapCount; ++map)
        EXPECT_TRUE(table.GetMap(static_cast<PathMapper::MapId>(map)).empty()) << map;
    EXPECT_EQ(Apply(&PathMapper::ToTarget, "up/passwd"), "up/passwd");
}

TEST_F(PathMapperTest, AddJoinsTheDirectory)
{
    table.Add("movie", "C:/assets");
    EXPECT_EQ(table.GetMap(PathMapper::kAnchoredAliases).at("movie/"), "C:/assets/movie/");
    EXPECT_EQ(Apply(&PathMapper::ToTarget, "movie/intro.bik"), "C:/assets/movie/intro.bik");
}

TEST_F(PathMapperTest, RealPaths)
{
    table.RegisterRealPath("c:/proj", "/host/proj");
    EXPECT_TRUE(table.IsRealPathAlias("C:/proj/src/a.lua"));
    EXPECT_TRUE(table.IsRealPathAlias("C:/proj"));
    EXPECT_FALSE(table.IsRealPathAlias("C:/project/a"));
    EXPECT_TRUE(table.IsRealPathTarget("/host/proj/a"));
    EXPECT_EQ(Apply(&PathMapper::ToRealPath, "C:/proj/a.state"), "/host/proj/a.state");
    EXPECT_EQ(Apply(&PathMapper::Canonicalize, "/host/proj/a"), "C:/proj/a");

    // An absolute alias in front of the real path is undone first.
    table.Register("/view", "C:/proj");
    EXPECT_EQ(Apply(&PathMapper::ToRealPath, "C:/proj/b"), "/host/proj/b");
    EXPECT_EQ(Apply(&PathMapper::ToRealPath, "/elsewhere/b"), "/elsewhere/b");
}

TEST(PathMapperLifecycle, RegistrationsWaitForStartAndStopEmpties)
{
    PathMapper table;
    table.Register("x", "/one");
    table.Register("x", "/two");
    table.RegisterRealPath("/r", "/real");
    EXPECT_EQ(table.GetPendingCount(), 3u);
    EXPECT_TRUE(table.GetMap(PathMapper::kAnchoredAliases).empty());

    table.Start();
    EXPECT_TRUE(table.IsStarted());
    EXPECT_EQ(table.GetPendingCount(), 0u);
    KernelString text("x/f");
    EXPECT_EQ(table.ToTarget(text), kSuccess);
    EXPECT_EQ(text, "/two/f"); // in the order of the calls
    EXPECT_TRUE(table.IsRealPathAlias("/r/a"));

    table.Stop();
    EXPECT_FALSE(table.IsStarted());
    for (std::uint32_t map = 0; map < PathMapper::kMapCount; ++map)
        EXPECT_TRUE(table.GetMap(static_cast<PathMapper::MapId>(map)).empty()) << map;
    EXPECT_EQ(table.GetPendingCount(), 0u);
    DestroySystemDirectories();
}

TEST_F(PathMapperTest, FilePathFormsResetTheManagerNumber)
{
    table.Register("data", "/game/data");
    // The forms work on the process-wide table.
    PathMapper& shared = PathMapper::Get();
    shared.Start();
    shared.Register("data", "/game/data");

    FilePath relative("data/a", 5);
    EXPECT_EQ(ApplyRelativeToAbsolute(relative), kSuccess);
    EXPECT_EQ(relative.GetText(), "/game/data/a");
    EXPECT_EQ(relative.managerNumber, 0);

    FilePath absolute("/game/data/a", 5);
    EXPECT_EQ(ApplyAbsoluteToRelative(absolute), kSuccess);
    EXPECT_EQ(absolute.GetText(), "data/a");

    FilePath canonical("data/a", 5);
    EXPECT_EQ(ApplyPostResolution(canonical), kSuccess);
    EXPECT_EQ(canonical.GetText(), "/game/data/a");
    EXPECT_EQ(canonical.managerNumber, 0);
    shared.Stop();
}

TEST_F(PathMapperTest, LookupsWhileRegistering)
{
    table.Register("base", "/root/base");
    std::vector<std::thread> readers;
    for (int reader = 0; reader < 3; ++reader)
    {
        readers.emplace_back(
            [this]
            {
                for (int i = 0; i < 2000; ++i)
                {
                    KernelString text("base/f");
                    EXPECT_EQ(table.ToTarget(text), kSuccess);
                    EXPECT_EQ(text, "/root/base/f");
                }
            });
    }
    for (int i = 0; i < 500; ++i)
        table.Register(("extra" + std::to_string(i)).c_str(), "/root/extra");
    for (std::thread& reader : readers)
        reader.join();
}
