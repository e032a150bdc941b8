#include "zeb/fs/path/PathIdText.h"

#include <gtest/gtest.h>

using namespace zeb;
using namespace zeb::fs;

TEST(PathIdTextTest, EquivalentSpellingsHashTheSameText)
{
    const char* spellings[] = {"a/b.xml", "a/./b.xml", "a/c/../b.xml", "a\\b.xml"};
    for (const char* text : spellings)
        EXPECT_EQ(MakePathIdText(text).hashed, "a/b.xml") << text;
}

TEST(PathIdTextTest, TrailingSeparatorsAndExtensions)
{
    EXPECT_EQ(MakePathIdText("a/b/").hashed, "a/b//");
    EXPECT_EQ(MakePathIdText("a/./b/").hashed, "a/b/");
    EXPECT_NE(MakePathIdText("a/b").hashed, MakePathIdText("a/b/").hashed);

    const PathIdText model = MakePathIdText("dir/sub/model.mesh.xml");
    EXPECT_EQ(model.fullExtension, ".mesh.xml");
    EXPECT_EQ(model.stemmed, "dir/sub/model");
    const PathIdText bare = MakePathIdText("file.lua");
    EXPECT_EQ(bare.stemmed, "file");
    EXPECT_EQ(MakePathIdText("/top.lua").stemmed, "top");
}
