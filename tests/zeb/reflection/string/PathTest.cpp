#include "zeb/reflection/string/Path.h"
#include "zeb/kernel/text/KernelString.h"
#include "zeb/reflection/memory/ObjectMemoryOperator.h"
#include "zeb/reflection/string/LoadDictionary.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{
using zeb::Path;
using zeb::SharedPathPool;
using zeb::String;

// A path with an extension index, not a real pool entry: the index selects ".gz" of the first table.
zeb::PathId WithIndex(zeb::PathId id, std::uint64_t table, std::uint64_t index)
{
    return id | (table << 63) | (index << zeb::kPathExtensionIndexShift);
}

TEST(EnginePath, EmptyPath)
{
    const Path& empty = Path::GetEmpty();
    EXPECT_EQ(empty.GetId(), 0x0000B8A0BF169F98ULL);
    EXPECT_TRUE(empty.IsEmpty());
    EXPECT_TRUE(Path("").IsEmpty());
    EXPECT_TRUE(Path(static_cast<const char*>(nullptr)).IsEmpty());
    EXPECT_TRUE(Path().GetText().IsEmpty());
    // A copy of the empty path holds nothing; destroying it does nothing.
    const std::size_t before = SharedPathPool::GetInstance().Size();
    {
        Path copy(empty);
        Path assigned("will-be-replaced/by-empty");
        assigned = empty;
        EXPECT_TRUE(assigned.IsEmpty());
    }
    EXPECT_EQ(SharedPathPool::GetInstance().Size(), before);
}

TEST(EnginePath, EqualityUsesAll64Bits)
{
    Path p;
    p.StoreBareId(WithIndex(0x0000B8A0BF169F98ULL, 1, 5));
    EXPECT_FALSE(p.IsEmpty());
    EXPECT_FALSE(p == Path::GetEmpty());

    const Path a("data/one.txt");
    const Path b(String("data/one.txt"));
    const Path c(zeb::KernelString("data/one.txt"));
    const Path d("data/one.txt", 3); // the count is not used
    EXPECT_TRUE(a == b && b == c && c == d);
    EXPECT_FALSE(a == Path("data/two.txt"));
}

TEST(EnginePath, TextsAndReferences)
{
    const std::size_t before = SharedPathPool::GetInstance().Size();
    {
        Path a("dir/sub/file.name.ext");
        EXPECT_EQ(a.GetText().GetString(), "dir/sub/file.name.ext");
        EXPECT_EQ(a.GetLength(), 21u);
        EXPECT_STREQ(a.ToString().CStr(), "dir/sub/file.name.ext");
        EXPECT_EQ(a.GetTextHash(), zeb::HashString64("dir/sub/file.name.ext"));
        EXPECT_EQ(SharedPathPool::GetInstance().Size(), before + 1);

        Path b(a);
        Path c;
        c = b;
        c = c;
        a.Append(".bak");
        EXPECT_EQ(a.GetText().GetString(), "dir/sub/file.name.ext.bak");
        EXPECT_EQ(c.GetText().GetString(), "dir/sub/file.name.ext");
        EXPECT_EQ(SharedPathPool::GetInstance().Size(), before + 2);

        const Path found = Path::FromId(c.GetId());
        EXPECT_EQ(found.GetText().GetString(), "dir/sub/file.name.ext");
        EXPECT_TRUE(found == c);
        // The dictionary is keyed by the whole identifier, extension bits included.
        EXPECT_TRUE(Path::FromId(c.GetId() | (7ULL << zeb::kPathExtensionIndexShift)).IsEmpty());
        EXPECT_TRUE(Path::FromId(0x1111).IsEmpty());

        c = "other/text";
        EXPECT_EQ(c.GetText().GetString(), "other/text");
    }
    EXPECT_EQ(SharedPathPool::GetInstance().Size(), before);
}

TEST(EnginePath, BaseNameAndExtensionFromText)
{
    struct Case
    {
        const char* text;
        const char* base;
        const char* extension;
    } cases[] = {
        {"/a/b/file.tar.gz", "file", "gz"},
        {"file", "file", ""},
        {"dir.x/name", "name", ""},
        {"name", "name", ""},
        {"a/.hidden", "", "hidden"},
        {"", "", ""},
        {"dir/", "", ""},
    };
    for (const Case& c : cases)
    {
        const Path p(c.text);
        EXPECT_STREQ(p.GetBaseName().CStr(), c.base) << c.text;
        EXPECT_STREQ(p.GetExtension().CStr(), c.extension) << c.text;
    }
}

TEST(EnginePath, RestoreFromDictionary)
{
    zeb::StringDictionary dictionary;
    const Path original("restored/path.xml");
    dictionary.AddPathText(original.GetId(), original.GetText());

    Path p("held/before.bin");
    p.StoreBareId(original.GetId());
    p.RestoreFromDictionary(dictionary);
    EXPECT_TRUE(p == original);
    EXPECT_EQ(p.GetText().GetString(), "restored/path.xml");

    Path missing;
    missing.StoreBareId(0x999);
    missing.RestoreFromDictionary(dictionary);
    EXPECT_TRUE(missing.IsEmpty());
}

TEST(EnginePath, TextRecordResolve)
{
    zeb::PathTextRecord record(zeb::KernelString("/Assets/thing.xml"));
    EXPECT_EQ(record.capacity, 256u);
    EXPECT_FALSE(record.isResolved);
    EXPECT_EQ(record.Resolve(), zeb::kSuccess);
    EXPECT_TRUE(record.isResolved);
    EXPECT_EQ(record.resolved.GetString(), "/Assets/thing.xml");
}

TEST(EnginePath, MemoryOperator)
{
    const zeb::ObjectMemoryOperatorT<Path> op;
    alignas(Path) unsigned char raw[sizeof(Path)];
    const Path source("operator/path");
    auto* made = static_cast<Path*>(op.CopyConstruct(raw, &source));
    EXPECT_TRUE(*made == source);
    const Path other("operator/other");
    op.Assign(made, &other);
    EXPECT_TRUE(*made == other);
    op.Destruct(made);
    EXPECT_EQ(other.GetText().GetString(), "operator/other");
}

TEST(EnginePath, ConcurrentPathsKeepThePoolConsistent)
{
    const std::size_t before = SharedPathPool::GetInstance().Size();
    const Path shared("threads/shared.bin");
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
    {
        threads.emplace_back(
            [&shared, t]
            {
                for (int i = 0; i < 5000; ++i)
                {
                    Path fromText(("threads/" + std::to_string((i + t) % 8) + ".bin").c_str());
                    Path copy(shared);
                    copy = fromText;
                }
            });
    }
    for (auto& th : threads)
    {
        th.join();
    }
    EXPECT_EQ(SharedPathPool::GetInstance().Size(), before + 1);
    EXPECT_EQ(shared.GetText().GetString(), "threads/shared.bin");
}

// The extension lists are fixed by the first build in a process, so the early-path life cycle is one
// test that runs last in this program.
TEST(EnginePathZLast, EarlyPathsAreReinternedWhenExtensionTablesAreBuilt)
{
    SharedPathPool& pool = SharedPathPool::GetInstance();
    ASSERT_FALSE(pool.IsReady());

    auto early = std::make_unique<Path>("early/file.tar.gz");
    auto earlyGone = std::make_unique<Path>("early/gone.gz");
    Path copied(*early); // copies do not register
    const zeb::PathId plainId = early->GetId();
    EXPECT_EQ(plainId, zeb::HashString64("early/file.tar.gz"));
    earlyGone.reset(); // unregisters
    {
        // Registered from its text, then emptied: destroying it must still take it off the list.
        Path emptied("early/emptied.xml");
        emptied = Path::GetEmpty();
    }

    // The full extension (from the first dot of the file name) is looked up.
    pool.BuildExtensionTables({".xml", ".tar.gz"}, {".dds"});
    ASSERT_TRUE(pool.IsReady());

    // A listed extension leaves the hashed text and goes into the top bits.
    const zeb::PathId indexed = WithIndex(zeb::HashString64("early/file"), 0, 2);
    EXPECT_EQ(early->GetId(), indexed);
    EXPECT_EQ(copied.GetId(), plainId);
    EXPECT_FALSE(*early == copied); // all 64 bits take part
    EXPECT_EQ(early->GetText().GetString(), "early/file.tar.gz");
    EXPECT_EQ(copied.GetText().GetString(), "early/file.tar.gz");
    EXPECT_STREQ(early->GetExtension().CStr(), "gz");

    const Path later("late/./tex.dds");
    EXPECT_EQ(later.GetId(), WithIndex(zeb::HashString64("late/tex"), 1, 1));
    EXPECT_EQ(later.GetText().GetString(), "late/tex.dds");
    EXPECT_STREQ(later.GetExtension().CStr(), "dds");
    EXPECT_EQ(Path("late/readme").GetId(), zeb::HashString64("late/readme"));
    EXPECT_EQ(Path("late/readme.txt").GetId(), zeb::HashString64("late/readme.txt"));
    // ".gz" alone is not the full extension of "a.tar.gz", nor ".xml" that of "b.mesh.xml".
    EXPECT_EQ(Path("late/b.mesh.xml").GetId(), zeb::HashString64("late/b.mesh.xml"));

    // An index outside its table falls back to the text.
    Path outside("late/x.tga");
    EXPECT_STREQ(outside.GetExtension().CStr(), "tga");
    EXPECT_TRUE(pool.GetExtension(WithIndex(0, 0, 100)).IsEmpty());
    EXPECT_TRUE(pool.GetExtension(WithIndex(0, 1, 0)).IsEmpty());

    // A second build changes nothing.
    pool.BuildExtensionTables({".other"}, {});
    EXPECT_EQ(Path("late/tex.dds").GetId(), later.GetId());

    // A stop clears the flag but keeps the lists: paths made meanwhile register again and the next
    // build re-interns them to the same identifiers; paths held across the stop keep their entries.
    EXPECT_GT(pool.Shutdown(), 0u);
    EXPECT_FALSE(pool.IsReady());
    EXPECT_TRUE(pool.HasMaps());
    auto meanwhile = std::make_unique<Path>("stopped/scene.xml");
    EXPECT_EQ(meanwhile->GetId(), WithIndex(zeb::HashString64("stopped/scene"), 0, 1));
    EXPECT_EQ(later.GetText().GetString(), "late/tex.dds");
    pool.BuildExtensionTables({".other"}, {});
    EXPECT_TRUE(pool.IsReady());
    EXPECT_EQ(meanwhile->GetId(), WithIndex(zeb::HashString64("stopped/scene"), 0, 1));
    EXPECT_EQ(meanwhile->GetText().GetString(), "stopped/scene.xml");
}
} // namespace
