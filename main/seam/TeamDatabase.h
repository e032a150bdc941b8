#pragma once
// What the team appearance readers need of the team and player database, and no more: team
// records found by id with the appearance fields they write, the player-appearance table and its
// finishing step. The database core is not built yet; this holds exactly those fields, and the
// first finishing step says once in the log that the rest is missing. This moves to the database
// core, under the same names, when it is written.
#include "main/id/PackedId.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace tmpdb
{
constexpr std::uint32_t kUniformSlotCount = 10;
constexpr std::uint32_t kUniformSlotSize = 8;
constexpr std::uint32_t kTeamColorCount = 4;
constexpr std::uint32_t kRawTeamColorCount = 2;
constexpr std::uint32_t kStadiumValueCount = 4;
constexpr std::uint32_t kPlayerAppearanceEntrySize = 68;

class Record
{
public:
    explicit Record(PackedId id) : m_id(id) {}
    PackedId GetId() const { return m_id; }

private:
    PackedId m_id;
};

struct Rgb
{
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    friend bool operator==(const Rgb& a, const Rgb& b)
    {
        return a.red == b.red && a.green == b.green && a.blue == b.blue;
    }
};

class TeamRecord : public Record
{
public:
    using Record::Record;

    std::uint8_t uniformSlots[kUniformSlotCount][kUniformSlotSize] = {};
    // Bits 0 to 3: palette colour i present; bits 4 and 5: raw colour i present.
    std::uint8_t colorPresent = 0;
    Rgb rawColors[kRawTeamColorCount];
    Rgb paletteColors[kTeamColorCount];
    std::uint8_t stadiumValues[kStadiumValueCount] = {};
};

// One player-appearance entry: the 32-bit appearance id (field 0) at offset 0, the 56 bytes of
// packed appearance data from offset 4.
struct PlayerAppearanceEntry
{
    static constexpr std::uint32_t kDataOffset = 4;
    static constexpr std::uint32_t kDataSize = 56;
    std::uint8_t bytes[kPlayerAppearanceEntrySize] = {};
};
static_assert(sizeof(PlayerAppearanceEntry) == kPlayerAppearanceEntrySize, "appearance entries are 68 bytes");

class Database
{
public:
    // Builds an empty team record under the id; the existing one when there is one already.
    TeamRecord& AddTeam(PackedId id);
    // The team record of the id, or null.
    TeamRecord* FindTeam(PackedId id);

    // The player-appearance table holds as many entries as the database built for it.
    void SetAppearanceCapacity(std::uint32_t count);
    std::uint32_t GetAppearanceCapacity() const { return static_cast<std::uint32_t>(m_appearances.size()); }
    // Entry i, or null past the table.
    PlayerAppearanceEntry* GetAppearanceEntry(std::uint32_t index);
    void FinishAppearance();
    bool IsAppearanceFinished() const { return m_appearanceFinished; }

private:
    std::map<std::uint32_t, std::unique_ptr<TeamRecord>> m_teams;
    std::vector<PlayerAppearanceEntry> m_appearances;
    bool m_appearanceFinished = false;
};

class Holder
{
public:
    explicit Holder(Database* database) : m_database(database) {}
    Database* GetDatabase() const { return m_database; }

private:
    Database* m_database;
};
} // namespace tmpdb
