#pragma once
// Records of the team appearance data files, all little-endian and packed without padding. The
// readers decode them here and the data tools encode them; neither casts bytes to these structs.
//
//   "UniColor.bin"          85 bytes: team word, entry count, ten entries of two words
//   "TeamColor.bin"         16 bytes: base team (16 bits), colour count, a spare byte, four RGB colours
//   "PlayerAppearance.bin"  60 bytes: appearance id, 56 bytes of packed appearance data
//   "StadiumEditParam.bin"  12 bytes: base team (32 bits), four 4-bit values in bytes 4, 5, 7 and 8
#include <cstdint>

namespace main
{
constexpr const char* kUniColorPath = "cpk_dat/common/character0/model/character/uniform/team/UniColor.bin";
constexpr const char* kTeamColorPath = "cpk_dat/common/etc/TeamColor.bin";
constexpr const char* kPlayerAppearancePath =
    "cpk_dat/common/character0/model/character/appearance/PlayerAppearance.bin";
constexpr const char* kStadiumEditParamPath = "cpk_dat/common/etc/StadiumEditParam.bin";

constexpr std::uint32_t kUniColorRecordSize = 85;
constexpr std::uint32_t kUniColorEntryCapacity = 10;
constexpr std::uint32_t kTeamColorRecordSize = 16;
constexpr std::uint32_t kTeamColorCapacity = 4;
constexpr std::uint32_t kPlayerAppearanceRecordSize = 60;
constexpr std::uint32_t kPlayerAppearanceDataSize = 56;
constexpr std::uint32_t kStadiumEditParamRecordSize = 12;
constexpr std::uint32_t kStadiumValueCount = 4;

// Word w: team id in bits 0 to 17; any of bits 18 to 31 marks an extension record.
// Entry word a: bits 0-3 kit part, bit 4 flag, bits 5-7 class selector, bits 8-15 pattern,
// bits 16-31 two data bytes; word b: four data bytes.
struct UniColorRecord
{
    std::uint32_t teamWord = 0;
    std::uint8_t entryCount = 0;
    std::uint32_t a[kUniColorEntryCapacity] = {};
    std::uint32_t b[kUniColorEntryCapacity] = {};

    std::uint32_t GetTeamId() const { return teamWord & 0x3FFFFu; }
    bool IsExtension() const { return (teamWord & ~0x3FFFFu) != 0; }
};
static_assert(4 + 1 + kUniColorEntryCapacity * 8 == kUniColorRecordSize, "UniColor records are 85 bytes");

constexpr std::uint32_t MakeUniColorWordA(std::uint32_t part, std::uint32_t flag, std::uint32_t selector,
                                          std::uint32_t pattern, std::uint32_t data16)
{
    return (part & 0xFu) | (flag & 1u) << 4 | (selector & 7u) << 5 | (pattern & 0xFFu) << 8 |
           (data16 & 0xFFFFu) << 16;
}

struct TeamColorRecord
{
    std::uint16_t baseTeamId = 0;
    std::uint8_t colorCount = 0; // values above 4 count as 4
    std::uint8_t spare = 0;
    std::uint8_t colors[kTeamColorCapacity][3] = {};
};
static_assert(2 + 1 + 1 + kTeamColorCapacity * 3 == kTeamColorRecordSize, "TeamColor records are 16 bytes");

struct PlayerAppearanceRecord
{
    std::uint32_t appearanceId = 0;
    std::uint8_t data[kPlayerAppearanceDataSize] = {};
};
static_assert(4 + kPlayerAppearanceDataSize == kPlayerAppearanceRecordSize,
              "PlayerAppearance records are 60 bytes");

struct StadiumEditParamRecord
{
    std::uint32_t baseTeamId = 0;
    std::uint8_t values[kStadiumValueCount] = {}; // low nibbles of bytes 4, 5, 7 and 8
};
constexpr std::uint32_t kStadiumValueOffsets[kStadiumValueCount] = {4, 5, 7, 8};
static_assert(kStadiumValueOffsets[kStadiumValueCount - 1] < kStadiumEditParamRecordSize,
              "StadiumEditParam values lie inside the 12-byte record");

// Decoders of one record; `bytes` holds at least the record's size.
UniColorRecord DecodeUniColorRecord(const std::uint8_t* bytes);
TeamColorRecord DecodeTeamColorRecord(const std::uint8_t* bytes);
PlayerAppearanceRecord DecodePlayerAppearanceRecord(const std::uint8_t* bytes);
StadiumEditParamRecord DecodeStadiumEditParamRecord(const std::uint8_t* bytes);
} // namespace main
