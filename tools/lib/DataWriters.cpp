#include "tools/lib/DataWriters.h"

#include <cstring>
#include <stdexcept>

namespace svtools
{
namespace
{
void Put32(std::uint8_t* p, std::uint32_t v, bool bigEndian)
{
    for (int i = 0; i < 4; ++i)
        p[bigEndian ? 3 - i : i] = static_cast<std::uint8_t>(v >> (8 * i));
}

std::uint32_t Offset32(std::size_t offset)
{
    if (offset > 0xFFFFFFFFu)
        throw std::length_error("plug-in archive larger than 4 GiB");
    return static_cast<std::uint32_t>(offset);
}

template <typename Record, typename Encode>
Bytes WriteRecords(const std::vector<Record>& records, std::uint32_t size, Encode encode)
{
    Bytes out(records.size() * size);
    for (std::size_t i = 0; i < records.size(); ++i)
        encode(records[i], out.data() + i * size);
    return out;
}
} // namespace

Bytes WritePluginArchive(const std::vector<PluginFileEntry>& entries, bool bigEndian)
{
    const std::size_t table = 8;
    std::size_t cursor = table + entries.size() * 12;
    std::vector<std::size_t> nameOffsets(entries.size(), 0);
    for (std::size_t i = 0; i < entries.size(); ++i)
    {
        if (!entries[i].hasName)
            continue;
        nameOffsets[i] = cursor;
        cursor += entries[i].name.size() + 1;
    }
    std::vector<std::size_t> dataOffsets(entries.size(), 0);
    for (std::size_t i = 0; i < entries.size(); ++i)
    {
        if (!entries[i].hasData)
            continue;
        cursor = (cursor + 15) & ~std::size_t{15};
        dataOffsets[i] = cursor;
        cursor += entries[i].data.size();
    }
    Bytes out(cursor, 0);
    Put32(out.data(), Offset32(entries.size()), bigEndian);
    Put32(out.data() + 4, Offset32(table), bigEndian);
    for (std::size_t i = 0; i < entries.size(); ++i)
    {
        std::uint8_t* row = out.data() + table + 12 * i;
        Put32(row, Offset32(dataOffsets[i]), bigEndian);
        Put32(row + 4, Offset32(entries[i].hasData ? entries[i].data.size() : 0), bigEndian);
        Put32(row + 8, Offset32(nameOffsets[i]), bigEndian);
        if (entries[i].hasName)
            std::memcpy(out.data() + nameOffsets[i], entries[i].name.data(), entries[i].name.size());
        if (entries[i].hasData && !entries[i].data.empty())
            std::memcpy(out.data() + dataOffsets[i], entries[i].data.data(), entries[i].data.size());
    }
    return out;
}

void EncodeUniColorRecord(const main::UniColorRecord& record, std::uint8_t* out)
{
    Put32(out, record.teamWord, false);
    out[4] = record.entryCount;
    for (std::uint32_t j = 0; j < main::kUniColorEntryCapacity; ++j)
    {
        Put32(out + 5 + 8 * j, record.a[j], false);
        Put32(out + 9 + 8 * j, record.b[j], false);
    }
}

void EncodeTeamColorRecord(const main::TeamColorRecord& record, std::uint8_t* out)
{
    out[0] = static_cast<std::uint8_t>(record.baseTeamId);
    out[1] = static_cast<std::uint8_t>(record.baseTeamId >> 8);
    out[2] = record.colorCount;
    out[3] = record.spare;
    for (std::uint32_t i = 0; i < main::kTeamColorCapacity; ++i)
        std::memcpy(out + 4 + 3 * i, record.colors[i], 3);
}

void EncodePlayerAppearanceRecord(const main::PlayerAppearanceRecord& record, std::uint8_t* out)
{
    Put32(out, record.appearanceId, false);
    std::memcpy(out + 4, record.data, main::kPlayerAppearanceDataSize);
}

void EncodeStadiumEditParamRecord(const main::StadiumEditParamRecord& record, std::uint8_t* out)
{
    std::memset(out, 0, main::kStadiumEditParamRecordSize);
    Put32(out, record.baseTeamId, false);
    for (std::uint32_t i = 0; i < main::kStadiumValueCount; ++i)
        out[main::kStadiumValueOffsets[i]] = record.values[i] & 0xFu;
}

Bytes WriteUniColor(const std::vector<main::UniColorRecord>& records)
{
    return WriteRecords(records, main::kUniColorRecordSize, EncodeUniColorRecord);
}

Bytes WriteTeamColor(const std::vector<main::TeamColorRecord>& records)
{
    return WriteRecords(records, main::kTeamColorRecordSize, EncodeTeamColorRecord);
}

Bytes WritePlayerAppearance(const std::vector<main::PlayerAppearanceRecord>& records)
{
    return WriteRecords(records, main::kPlayerAppearanceRecordSize, EncodePlayerAppearanceRecord);
}

Bytes WriteStadiumEditParam(const std::vector<main::StadiumEditParamRecord>& records)
{
    return WriteRecords(records, main::kStadiumEditParamRecordSize, EncodeStadiumEditParamRecord);
}
} // namespace svtools
