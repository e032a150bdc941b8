#include "main/appearance/AppearanceRecords.h"

#include "main/data/ByteReader.h"

#include <cstring>

namespace main
{
namespace
{
std::uint32_t Le32(const std::uint8_t* p)
{
    return data::ByteReader::Load32(p, data::ByteOrder::kLittle);
}
} // namespace

UniColorRecord DecodeUniColorRecord(const std::uint8_t* bytes)
{
    UniColorRecord record;
    record.teamWord = Le32(bytes);
    record.entryCount = bytes[4];
    for (std::uint32_t j = 0; j < kUniColorEntryCapacity; ++j)
    {
        record.a[j] = Le32(bytes + 5 + 8 * j);
        record.b[j] = Le32(bytes + 9 + 8 * j);
    }
    return record;
}

TeamColorRecord DecodeTeamColorRecord(const std::uint8_t* bytes)
{
    TeamColorRecord record;
    record.baseTeamId = data::ByteReader::Load16LE(bytes);
    record.colorCount = bytes[2];
    record.spare = bytes[3];
    for (std::uint32_t i = 0; i < kTeamColorCapacity; ++i)
        std::memcpy(record.colors[i], bytes + 4 + 3 * i, 3);
    return record;
}

PlayerAppearanceRecord DecodePlayerAppearanceRecord(const std::uint8_t* bytes)
{
    PlayerAppearanceRecord record;
    record.appearanceId = Le32(bytes);
    std::memcpy(record.data, bytes + 4, kPlayerAppearanceDataSize);
    return record;
}

StadiumEditParamRecord DecodeStadiumEditParamRecord(const std::uint8_t* bytes)
{
    StadiumEditParamRecord record;
    record.baseTeamId = Le32(bytes);
    for (std::uint32_t i = 0; i < kStadiumValueCount; ++i)
        record.values[i] = bytes[kStadiumValueOffsets[i]] & 0xFu;
    return record;
}
} // namespace main
