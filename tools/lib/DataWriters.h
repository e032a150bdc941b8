#pragma once
// Writers of the game's binary data files, used by the data tool and by the round-trip tests.
// Each writes field by field in the format's byte order; the record layouts are shared with the
// game's readers through their record headers.
#include "main/appearance/AppearanceRecords.h"

#include <cstdint>
#include <string>
#include <vector>

namespace svtools
{
using Bytes = std::vector<std::uint8_t>;

struct PluginFileEntry
{
    std::string name; // plain file name, the last component of the path the plug-ins ask for
    Bytes data;
    bool hasName = true; // false writes name offset 0
    bool hasData = true; // false writes data offset 0
};

// Header {count, table offset}, the table of {data offset, size, name offset}, the names, then
// the data aligned to 16 bytes; every word in the chosen byte order.
Bytes WritePluginArchive(const std::vector<PluginFileEntry>& entries, bool bigEndian);

void EncodeUniColorRecord(const main::UniColorRecord& record, std::uint8_t* out);
void EncodeTeamColorRecord(const main::TeamColorRecord& record, std::uint8_t* out);
void EncodePlayerAppearanceRecord(const main::PlayerAppearanceRecord& record, std::uint8_t* out);
void EncodeStadiumEditParamRecord(const main::StadiumEditParamRecord& record, std::uint8_t* out);

Bytes WriteUniColor(const std::vector<main::UniColorRecord>& records);
Bytes WriteTeamColor(const std::vector<main::TeamColorRecord>& records);
Bytes WritePlayerAppearance(const std::vector<main::PlayerAppearanceRecord>& records);
Bytes WriteStadiumEditParam(const std::vector<main::StadiumEditParamRecord>& records);
} // namespace svtools
