#include "main/render/PluginArchive.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace
{
using main::render::PluginArchive;
using main::render::PluginArchiveStatus;
using Bytes = std::vector<std::uint8_t>;

// Hand-built archives, written word by word so that the layout under test is explicit.
class ArchiveBytes
{
public:
    explicit ArchiveBytes(bool bigEndian = false) : m_big(bigEndian) {}
    ArchiveBytes& Word(std::uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            m_bytes.push_back(static_cast<std::uint8_t>(v >> (8 * (m_big ? 3 - i : i))));
        return *this;
    }
    ArchiveBytes& Text(const char* text, bool terminate = true)
    {
        m_bytes.insert(m_bytes.end(), text, text + std::strlen(text) + (terminate ? 1 : 0));
        return *this;
    }
    std::uint32_t Size() const { return static_cast<std::uint32_t>(m_bytes.size()); }
    const Bytes& Get() const { return m_bytes; }

private:
    bool m_big;
    Bytes m_bytes;
};

std::string Found(const PluginArchive& archive, const char* name)
{
    const void* data = reinterpret_cast<const void*>(1);
    std::uint64_t size = 99;
    const bool found = archive.Find(name, data, size);
    if (!found)
    {
        EXPECT_EQ(data, nullptr);
        EXPECT_EQ(size, 0u);
        return "<none>";
    }
    if (!data)
        return size == 0 ? "<empty>" : "<bad>";
    return std::string(static_cast<const char*>(data), static_cast<std::size_t>(size));
}

// Three entries: foo.fx "AAA", bar.fx "BB", an entry whose name "x.fx" also occurs in "bx.fx".
Bytes ThreeEntries(bool bigEndian)
{
    ArchiveBytes a(bigEndian);
    // header 8, table 36 -> names at 44: "foo.fx\0" (44..50), "o.fx\0" (51..55), "bar.fx\0" (56..62)
    // data at 63: "AAA", 66: "BB", 68: "C"
    a.Word(3).Word(8);
    a.Word(63).Word(3).Word(44);
    a.Word(68).Word(1).Word(51);
    a.Word(66).Word(2).Word(56);
    a.Text("foo.fx").Text("o.fx").Text("bar.fx").Text("AAA", false).Text("BB", false).Text("C", false);
    return a.Get();
}

TEST(PluginArchiveTest, FindsEntriesByTheNameAfterASlash)
{
    PluginArchive archive;
    const Bytes bytes = ThreeEntries(false);
    ASSERT_EQ(archive.Parse(bytes.data(), bytes.size()), PluginArchiveStatus::kOk);
    EXPECT_EQ(archive.GetByteOrder(), main::data::ByteOrder::kLittle);
    EXPECT_EQ(Found(archive, "shader/foo.fx"), "AAA");
    EXPECT_EQ(Found(archive, "a/b/c/bar.fx"), "BB");
    // The pattern is "/" + name: a bare name matches nothing.
    EXPECT_EQ(Found(archive, "foo.fx"), "<none>");
    EXPECT_EQ(Found(archive, "shader/baz.fx"), "<none>");
    EXPECT_EQ(Found(archive, ""), "<none>");
    // Both "/foo.fx" (entry 0) and "/o.fx" (entry 1) occur; the lower index wins.
    EXPECT_EQ(Found(archive, "x/foo.fx/o.fx"), "AAA");
    EXPECT_EQ(Found(archive, "dir/o.fx"), "C");
}

TEST(PluginArchiveTest, BigEndianArchivesAreRecognisedByTheirFirstWord)
{
    const Bytes bytes = ThreeEntries(true);
    ASSERT_EQ(bytes[0], 0x00);
    ASSERT_EQ(bytes[3], 0x03); // first word read as little-endian: 0x03000000
    PluginArchive archive;
    ASSERT_EQ(archive.Parse(bytes.data(), bytes.size()), PluginArchiveStatus::kOk);
    EXPECT_EQ(archive.GetByteOrder(), main::data::ByteOrder::kBig);
    EXPECT_EQ(archive.GetDeclaredCount(), 3u);
    EXPECT_EQ(Found(archive, "shader/foo.fx"), "AAA");
    EXPECT_EQ(Found(archive, "shader/bar.fx"), "BB");
}

TEST(PluginArchiveTest, EntriesWithoutNameOrDataAndAnEmptyArchive)
{
    ArchiveBytes a;
    // entry 0: no name (never matches); entry 1: name "n.bin", no data
    a.Word(2).Word(8);
    a.Word(38).Word(3).Word(0);
    a.Word(0).Word(4).Word(32);
    a.Text("n.bin").Text("ZZZ", false); // name at 32, entry 0's data at 38
    PluginArchive archive;
    ASSERT_EQ(archive.Parse(a.Get().data(), a.Size()), PluginArchiveStatus::kOk);
    // A named entry without data matches with null and size 0, never null with a size.
    EXPECT_EQ(Found(archive, "dir/n.bin"), "<empty>");

    ArchiveBytes empty;
    empty.Word(0).Word(0);
    ASSERT_EQ(archive.Parse(empty.Get().data(), empty.Size()), PluginArchiveStatus::kOk);
    EXPECT_EQ(Found(archive, "dir/n.bin"), "<none>");
}

struct MalformedCase
{
    const char* what;
    Bytes bytes;
    PluginArchiveStatus status;
    const char* request;
    const char* expected;
};

// One good entry "g.fx" -> "GOOD" preceded by one damaged entry, so each case shows both that the
// damage is contained and that the rest of the archive still answers.
Bytes WithDamagedEntry(std::uint32_t dataOffset, std::uint32_t dataSize, std::uint32_t nameOffset)
{
    ArchiveBytes a;
    // table at 8 (2 rows: 8..31), "d.fx\0" at 32, "g.fx\0" at 37, "GOOD" at 42
    a.Word(2).Word(8);
    a.Word(dataOffset).Word(dataSize).Word(nameOffset);
    a.Word(42).Word(4).Word(37);
    a.Text("d.fx").Text("g.fx").Text("GOOD", false);
    return a.Get();
}

TEST(PluginArchiveTest, DamagedArchivesAreContainedAndReported)
{
    const auto header = [](std::uint32_t count, std::uint32_t table, std::size_t pad)
    {
        ArchiveBytes a;
        a.Word(count).Word(table);
        Bytes b = a.Get();
        b.resize(b.size() + pad, 0);
        return b;
    };
    Bytes unterminated = WithDamagedEntry(42, 4, 37);
    unterminated.back() = 'D';
    // Name "GOOD" without its terminator at the very end.
    ArchiveBytes tail;
    tail.Word(1).Word(8).Word(0).Word(0).Word(20).Text("t.fx", false);

    const MalformedCase cases[] = {
        {"empty", {}, PluginArchiveStatus::kNoData, "a/g.fx", "<none>"},
        {"three bytes", {1, 0, 0}, PluginArchiveStatus::kTooShort, "a/g.fx", "<none>"},
        {"seven bytes", {1, 0, 0, 0, 8, 0, 0}, PluginArchiveStatus::kTooShort, "a/g.fx", "<none>"},
        {"table past the end", header(1, 1000, 4), PluginArchiveStatus::kTableOutside, "a/g.fx", "<none>"},
        {"table offset wraps", header(1, 0xFFFFFFF8, 4), PluginArchiveStatus::kTableOutside, "a/g.fx",
         "<none>"},
        {"count past the end", header(0xFFFF, 8, 12), PluginArchiveStatus::kTableTruncated, "a/g.fx",
         "<none>"},
        {"data past the end", WithDamagedEntry(42, 100, 32), PluginArchiveStatus::kOk, "a/d.fx", "<none>"},
        {"data offset past the end", WithDamagedEntry(5000, 1, 32), PluginArchiveStatus::kOk, "a/d.fx",
         "<none>"},
        {"data offset and size wrap", WithDamagedEntry(0xFFFFFFF0, 0x20, 32), PluginArchiveStatus::kOk,
         "a/d.fx", "<none>"},
        {"name past the end", WithDamagedEntry(42, 4, 5000), PluginArchiveStatus::kOk, "a/g.fx", "GOOD"},
        {"damaged entry leaves the next one", WithDamagedEntry(0xFFFFFFF0, 0x20, 32),
         PluginArchiveStatus::kOk, "a/g.fx", "GOOD"},
        {"unterminated last name", tail.Get(), PluginArchiveStatus::kOk, "a/t.fx", "<none>"},
    };
    for (const MalformedCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        PluginArchive archive;
        EXPECT_EQ(archive.Parse(c.bytes.empty() ? nullptr : c.bytes.data(), c.bytes.size()), c.status);
        EXPECT_EQ(Found(archive, c.request), c.expected);
        EXPECT_STRNE(main::render::DescribePluginArchiveStatus(c.status), "unknown status");
    }
    // A table cut short keeps the rows that fit.
    ArchiveBytes cut;
    cut.Word(5).Word(8).Word(20).Word(1).Word(21).Text("X", false).Text("c.fx");
    PluginArchive archive;
    EXPECT_EQ(archive.Parse(cut.Get().data(), cut.Size()), PluginArchiveStatus::kTableTruncated);
    EXPECT_EQ(archive.GetReadableCount(), 1u);
    EXPECT_EQ(Found(archive, "a/c.fx"), "X");
}
} // namespace
