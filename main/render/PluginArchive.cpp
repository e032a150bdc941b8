#include "main/render/PluginArchive.h"

#include <string>

namespace main
{
namespace render
{
const char* DescribePluginArchiveStatus(PluginArchiveStatus status)
{
    switch (status)
    {
    case PluginArchiveStatus::kOk:
        return "ok";
    case PluginArchiveStatus::kNoData:
        return "no data was loaded";
    case PluginArchiveStatus::kTooShort:
        return "the archive is shorter than its 8-byte header";
    case PluginArchiveStatus::kTableOutside:
        return "the entry table starts past the end of the archive";
    case PluginArchiveStatus::kTableTruncated:
        return "the entry table is cut short by the end of the archive";
    }
    return "unknown status";
}

PluginArchiveStatus PluginArchive::Parse(const void* data, std::uint64_t size)
{
    *this = PluginArchive();
    m_bytes = data::ByteReader(data, size);
    if (m_bytes.GetSize() == 0)
        return PluginArchiveStatus::kNoData;
    std::uint32_t first = 0;
    if (!m_bytes.ReadU32(0, data::ByteOrder::kLittle, first) ||
        !m_bytes.Contains(0, kPluginArchiveHeaderSize))
        return PluginArchiveStatus::kTooShort;
    m_order = first >= 0x10000u ? data::ByteOrder::kBig : data::ByteOrder::kLittle;
    m_bytes.ReadU32(0, m_order, m_count);
    m_bytes.ReadU32(4, m_order, m_table);
    if (m_count == 0)
        return PluginArchiveStatus::kOk;
    if (m_table >= m_bytes.GetSize())
        return PluginArchiveStatus::kTableOutside;
    const std::uint64_t rows = (m_bytes.GetSize() - m_table) / kPluginArchiveEntrySize;
    m_readable = rows < m_count ? static_cast<std::uint32_t>(rows) : m_count;
    return m_readable < m_count ? PluginArchiveStatus::kTableTruncated : PluginArchiveStatus::kOk;
}

bool PluginArchive::GetEntry(std::uint32_t index, PluginArchiveEntry& out) const
{
    out = PluginArchiveEntry();
    if (index >= m_readable)
        return false;
    const std::uint64_t row = m_table + static_cast<std::uint64_t>(index) * kPluginArchiveEntrySize;
    std::uint32_t dataOffset = 0;
    std::uint32_t dataSize = 0;
    std::uint32_t nameOffset = 0;
    if (!m_bytes.ReadU32(row, m_order, dataOffset) || !m_bytes.ReadU32(row + 4, m_order, dataSize) ||
        !m_bytes.ReadU32(row + 8, m_order, nameOffset))
        return false;
    if (dataOffset != 0)
    {
        if (!m_bytes.Contains(dataOffset, dataSize))
            return false;
        out.data = m_bytes.GetData() + dataOffset;
        out.size = dataSize;
    }
    if (nameOffset != 0)
    {
        if (!m_bytes.ReadTerminatedText(nameOffset, out.name))
            return false;
        out.hasName = true;
    }
    return true;
}

bool PluginArchive::Find(std::string_view requested, const void*& data, std::uint64_t& size) const
{
    data = nullptr;
    size = 0;
    std::string pattern;
    for (std::uint32_t i = 0; i < m_readable; ++i)
    {
        PluginArchiveEntry entry;
        if (!GetEntry(i, entry) || !entry.hasName)
            continue;
        pattern.assign(1, '/');
        pattern.append(entry.name);
        if (requested.rfind(pattern) == std::string_view::npos)
            continue;
        data = entry.data;
        size = entry.data ? entry.size : 0;
        return true;
    }
    return false;
}
} // namespace render
} // namespace main
