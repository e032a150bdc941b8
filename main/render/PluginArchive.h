#pragma once
// The renderer plug-ins' file archive ("PluginFiles.bin"): a count, the offset of an entry table
// and per entry {data offset, data size, name offset}, every offset from the start of the archive.
// All words are 32-bit in the file's own byte order: a first word that reads 0x10000 or more as
// little-endian marks a big-endian file. Offsets of 0 mean no data or no name.
//
// Nothing here trusts the file: an entry whose table row, data or name does not lie inside the
// loaded bytes is treated as missing, and the header's faults are reported.
#include "main/data/ByteReader.h"

#include <cstdint>
#include <string_view>

namespace main
{
namespace render
{
constexpr std::uint32_t kPluginArchiveHeaderSize = 8;
constexpr std::uint32_t kPluginArchiveEntrySize = 12;

enum class PluginArchiveStatus
{
    kOk,
    kNoData,         // nothing loaded
    kTooShort,       // smaller than the 8-byte header
    kTableOutside,   // the entry table starts past the end
    kTableTruncated, // the table holds fewer rows than the count says
};
const char* DescribePluginArchiveStatus(PluginArchiveStatus status);

struct PluginArchiveEntry
{
    const std::uint8_t* data = nullptr; // null when the entry has no data
    std::uint32_t size = 0;
    std::string_view name;
    bool hasName = false;
};

class PluginArchive
{
public:
    // Takes a view of the loaded bytes (kept by the caller) and checks the header. A view with a
    // fault still answers: its entries are those whose rows lie inside the data.
    PluginArchiveStatus Parse(const void* data, std::uint64_t size);

    std::uint32_t GetDeclaredCount() const { return m_count; }
    // Rows that lie inside the data.
    std::uint32_t GetReadableCount() const { return m_readable; }
    data::ByteOrder GetByteOrder() const { return m_order; }

    // False when the row is missing or the entry's data or name does not fit.
    bool GetEntry(std::uint32_t index, PluginArchiveEntry& out) const;

    // The first entry (lowest index) whose name, after a '/', occurs in the requested name, so
    // "shader/foo.fx" finds "foo.fx" and a bare "foo.fx" finds nothing. Entries without a name and
    // entries that do not fit never match; an entry without data matches with null and size 0.
    // False, with null and 0, when nothing matches.
    bool Find(std::string_view requested, const void*& data, std::uint64_t& size) const;

private:
    data::ByteReader m_bytes;
    data::ByteOrder m_order = data::ByteOrder::kLittle;
    std::uint32_t m_count = 0;
    std::uint32_t m_table = 0;
    std::uint32_t m_readable = 0;
};
} // namespace render
} // namespace main
