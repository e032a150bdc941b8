// The path dictionary behind zeb::Path: identifiers from normalised texts, one directory text per
// directory, and the early-path hand-over when the extension lists are built while other threads
// make and drop paths.
#include "zeb/kernel/string/StringId.h"
#include "zeb/reflection/string/Path.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{
using zeb::Path;
using zeb::SharedPathPool;

SharedPathPool& Pool()
{
    return SharedPathPool::GetInstance();
}

TEST(PathDictionary, EquivalentSpellingsAreOnePath)
{
    const Path plain("a/b.xml");
    for (const char* text : {"a/./b.xml", "a/c/../b.xml", "a\\b.xml", "./a/b.xml"})
    {
        const Path other(text);
        EXPECT_TRUE(other == plain) << text;
        EXPECT_EQ(other.GetText().GetString(), "a/b.xml") << text;
    }
    EXPECT_EQ(Pool().ComputePathId(zeb::KernelString("a/c/../b.xml")), plain.GetId());
    EXPECT_EQ(Path("c:/x/../y").GetText().GetString(), "C:/y");
    EXPECT_TRUE(Path("/..").IsEmpty());
}

TEST(PathDictionary, TrailingSeparatorsAndRootedNames)
{
    const Path folder("a/b/");
    const Path folded("a/./b/");
    const Path file("a/b");
    EXPECT_FALSE(folder == file);
    // "a/b/" is hashed as "a/b//" (nothing to normalise), "a/./b/" as "a/b/": both read back "a/b/".
    EXPECT_EQ(folder.GetId(), zeb::HashString64("a/b//"));
    EXPECT_EQ(folded.GetId(), zeb::HashString64("a/b/"));
    EXPECT_EQ(folder.GetText().GetString(), "a/b/");
    EXPECT_EQ(folded.GetText().GetString(), "a/b/");
    EXPECT_TRUE(Path("a\\b\\") == folder);
    // A name under the root keeps its root.
    EXPECT_EQ(Path("/top.lua").GetText().GetString(), "/top.lua");
    EXPECT_EQ(Path("/").GetText().GetString(), "/");
}

TEST(PathDictionary, EachDirectoryTextIsStoredOnce)
{
    const std::size_t paths = Pool().Size();
    const std::size_t directories = Pool().DirectoryCount();
    {
        const Path a("once/one/a.bin");
        const Path b("once/one/b.bin");
        const Path c("once/two/c.bin");
        const Path again("once/one/../one/a.bin");
        EXPECT_EQ(Pool().Size(), paths + 3);
        EXPECT_EQ(Pool().DirectoryCount(), directories + 2);
        EXPECT_EQ(b.GetText().GetString(), "once/one/b.bin");
    }
    // The last entry under a directory takes its text with it.
    EXPECT_EQ(Pool().Size(), paths);
    EXPECT_EQ(Pool().DirectoryCount(), directories);
}

TEST(PathDictionary, DirectoriesMeetingOnOneKeyKeepTheirOwnTexts)
{
    // The low 32 bits of the name hashes of these two directory texts are equal (0xbf6f573a).
    ASSERT_EQ(static_cast<std::uint32_t>(zeb::HashString64("dir38745")),
              static_cast<std::uint32_t>(zeb::HashString64("dir68508")));
    const std::size_t directories = Pool().DirectoryCount();
    {
        const Path first("dir38745/file.bin");
        const Path second("dir68508/file.bin");
        const Path third("dir68508/other.bin");
        EXPECT_EQ(first.GetText().GetString(), "dir38745/file.bin");
        EXPECT_EQ(second.GetText().GetString(), "dir68508/file.bin");
        EXPECT_EQ(third.GetText().GetString(), "dir68508/other.bin");
        EXPECT_EQ(Pool().DirectoryCount(), directories + 2);
    }
    EXPECT_EQ(Pool().DirectoryCount(), directories);
}

// Runs last: it builds the lists, which fixes them for the process.
TEST(PathDictionaryZLast, ListBuildsRacingPathsMissNoneAndTouchNoFreedPath)
{
    ASSERT_FALSE(Pool().IsReady());
    constexpr int kThreads = 4;
    constexpr int kRounds = 10;
    constexpr int kEarly = 2000;
    for (int round = 0; round < kRounds; ++round)
    {
        std::atomic<int> prepared{0};
        std::atomic<bool> building{false};
        std::atomic<bool> built{false};
        std::vector<std::vector<std::unique_ptr<Path>>> kept(kThreads);
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t)
        {
            threads.emplace_back(
                [&, t]
                {
                    // Early paths, dropped while the lists are being built.
                    std::vector<std::unique_ptr<Path>> early;
                    for (int i = 0; i < kEarly; ++i)
                    {
                        const std::string text = "race/" + std::to_string(t) + "/early" + std::to_string(i) + ".xml";
                        early.push_back(std::make_unique<Path>(text.c_str()));
                    }
                    prepared.fetch_add(1);
                    while (!building.load())
                        std::this_thread::yield();
                    for (int i = 0; !built.load() || i < 50; ++i)
                    {
                        if (!early.empty())
                            early.pop_back();
                        const std::string text = "race/" + std::to_string(t) + "/" + std::to_string(i % 16) + ".xml";
                        auto path = std::make_unique<Path>(text.c_str());
                        if (i % 3 == 0)
                            kept[t].push_back(std::move(path));
                    }
                });
        }
        while (prepared.load() < kThreads)
            std::this_thread::yield();
        building.store(true);
        Pool().BuildExtensionTables({".xml"}, {});
        built.store(true);
        for (auto& thread : threads)
            thread.join();
        // Every path alive carries the extension's place, whenever it was made.
        for (int t = 0; t < kThreads; ++t)
        {
            for (const auto& path : kept[t])
            {
                ASSERT_EQ(path->GetId() & zeb::kPathExtensionIndexMask, 1ULL << zeb::kPathExtensionIndexShift)
                    << path->GetText().GetString() << " in round " << round;
                ASSERT_EQ(path->GetText().GetString().substr(0, 5), "race/");
            }
        }
        kept.clear();
        EXPECT_EQ(Pool().Shutdown(), 0u);
        EXPECT_FALSE(Pool().HasMaps());
    }
}
} // namespace
