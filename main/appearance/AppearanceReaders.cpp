#include "main/appearance/AppearanceReaders.h"

#include "main/appearance/AppearanceRecords.h"
#include "main/data/DataLog.h"
#include "main/id/PackedId.h"
#include "main/seam/EditData.h"
#include "main/seam/GameServices.h"
#include "main/seam/TeamDatabase.h"

#include <cstring>
#include <vector>

namespace main
{
namespace
{
constexpr std::uint32_t kUniformSlotPatternLimit = 24;
constexpr std::uint32_t kUniColorExtraClass = 7;
// Base teams whose uniforms load only with full online access.
constexpr std::uint32_t kOnlineOnlyTeams[] = {52, 58};
constexpr std::int32_t kFullOnlineAccess = 2;
constexpr std::uint8_t kSlotOccupiedBits = 0x06; // bit 1: extension-written, bit 2: base-written

// The file's whole records, or none when the call itself is unusable; logs what it drops.
tmpdb::Database* CheckInput(const char* module, tmpdb::Holder* holder, const void* data, std::uint64_t size,
                            std::uint32_t recordSize, std::uint64_t& records)
{
    records = 0;
    tmpdb::Database* database = holder ? holder->GetDatabase() : nullptr;
    if (!database)
    {
        data::Log(module, "no database to read into; file ignored");
        return nullptr;
    }
    if (!data && size != 0)
    {
        data::Log(module, "no data for a file of %llu bytes; file ignored",
                  static_cast<unsigned long long>(size));
        return nullptr;
    }
    records = size / recordSize;
    if (size % recordSize != 0)
        data::Log(module, "%llu bytes after the last whole %u-byte record ignored",
                  static_cast<unsigned long long>(size % recordSize), recordSize);
    return database;
}

// The distinct team records of variants 0 to 6 of a base team that pass the caller's test.
template <typename Accept>
std::vector<tmpdb::TeamRecord*> CollectVariants(tmpdb::Database& database, std::uint32_t baseTeamId,
                                                Accept accept)
{
    std::vector<tmpdb::TeamRecord*> found;
    for (std::uint32_t v = 0; v < teamid::kVariantCount; ++v)
    {
        // Base ids wider than a team id would wrap onto another team: they find nothing.
        if (baseTeamId > PackedId::kHighMax)
            break;
        const std::uint32_t searched = teamid::MakeVariant(baseTeamId, v);
        tmpdb::TeamRecord* record = database.FindTeam(teamid::MakeRecordId(searched));
        if (!record || !accept(*record, searched))
            continue;
        bool seen = false;
        for (tmpdb::TeamRecord* r : found)
            seen = seen || r == record;
        if (!seen)
            found.push_back(record);
    }
    return found;
}
} // namespace

std::uint8_t ToPaletteChannel(std::uint8_t channel)
{
    return static_cast<std::uint8_t>(static_cast<int>(static_cast<float>(channel) / 255.0f * 189.0f + 30.0f));
}

void ReadUniColor(tmpdb::Holder* holder, const void* data, std::uint64_t size)
{
    std::uint64_t records = 0;
    tmpdb::Database* database = CheckInput("UniColor", holder, data, size, kUniColorRecordSize, records);
    if (!database)
        return;
    const bool fullAccess = sys::GetOnlineAccessLevel() == kFullOnlineAccess;
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    for (std::uint64_t r = 0; r < records; ++r)
    {
        const UniColorRecord record = DecodeUniColorRecord(bytes + r * kUniColorRecordSize);
        const std::uint32_t t = record.GetTeamId();
        tmpdb::TeamRecord* team = database->FindTeam(teamid::MakeRecordId(t));
        if (!team || team->GetId().GetHighField() != t)
            continue;
        const bool extension = record.IsExtension();
        if (!extension && !fullAccess)
        {
            bool skipped = false;
            for (std::uint32_t base : kOnlineOnlyTeams)
                skipped = skipped || teamid::GetBase(t) == base;
            if (skipped)
                continue;
        }
        const std::uint32_t defaultClass = teamid::GetVariant(t);
        // Entries are read only from inside the record: a count above ten does not reach into the
        // next record.
        const std::uint32_t entries =
            record.entryCount < kUniColorEntryCapacity ? record.entryCount : kUniColorEntryCapacity;
        std::uint32_t s = 0;
        for (std::uint32_t j = 0; j < entries && s < tmpdb::kUniformSlotCount; ++j)
        {
            const std::uint32_t a = record.a[j];
            const std::uint32_t b = record.b[j];
            std::uint8_t* slot = team->uniformSlots[s];
            if (extension && (slot[1] & kSlotOccupiedBits) != 0)
                continue;
            const std::uint32_t kitClass = ((a >> 5) & 7u) == 1 ? kUniColorExtraClass : defaultClass;
            const std::uint32_t part = a & 0xFu;
            const std::uint32_t flag = (a >> 4) & 1u;
            slot[0] = static_cast<std::uint8_t>((kitClass & 0xFu) | part << 4);
            slot[1] = static_cast<std::uint8_t>((slot[1] & ~1u) | flag);
            const std::uint32_t pattern = (a >> 8) & 0xFFu;
            if (pattern < kUniformSlotPatternLimit)
                slot[1] = static_cast<std::uint8_t>((slot[1] & 0x07u) | pattern << 3);
            slot[2] = static_cast<std::uint8_t>(a >> 16);
            slot[3] = static_cast<std::uint8_t>(a >> 24);
            for (std::uint32_t i = 0; i < 4; ++i)
                slot[4 + i] = static_cast<std::uint8_t>(b >> (8 * i));
            slot[1] = static_cast<std::uint8_t>(slot[1] & ~0x02u);
            if (!extension)
                slot[1] = static_cast<std::uint8_t>(slot[1] | 0x04u);
            ++s;
        }
    }
}

void ReadTeamColor(tmpdb::Holder* holder, const void* data, std::uint64_t size)
{
    std::uint64_t records = 0;
    tmpdb::Database* database = CheckInput("TeamColor", holder, data, size, kTeamColorRecordSize, records);
    if (!database)
        return;
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    for (std::uint64_t r = 0; r < records; ++r)
    {
        const TeamColorRecord record = DecodeTeamColorRecord(bytes + r * kTeamColorRecordSize);
        const std::uint32_t base = record.baseTeamId;
        const auto teams = CollectVariants(*database, base,
                                           [base](const tmpdb::TeamRecord& team, std::uint32_t)
                                           { return teamid::GetBase(team.GetId().GetHighField()) == base; });
        const std::uint32_t count =
            record.colorCount < kTeamColorCapacity ? record.colorCount : kTeamColorCapacity;
        for (tmpdb::TeamRecord* team : teams)
        {
            for (std::uint32_t i = 0; i < count; ++i)
            {
                const std::uint8_t* c = record.colors[i];
                if (i < tmpdb::kRawTeamColorCount)
                {
                    team->colorPresent = static_cast<std::uint8_t>(team->colorPresent | 1u << (4 + i));
                    team->rawColors[i] = tmpdb::Rgb{c[0], c[1], c[2]};
                }
                team->colorPresent = static_cast<std::uint8_t>(team->colorPresent | 1u << i);
                team->paletteColors[i] =
                    tmpdb::Rgb{ToPaletteChannel(c[0]), ToPaletteChannel(c[1]), ToPaletteChannel(c[2])};
            }
        }
    }
}

void ReadPlayerAppearance(tmpdb::Holder* holder, const void* data, std::uint64_t size)
{
    std::uint64_t records = 0;
    tmpdb::Database* database =
        CheckInput("PlayerAppearance", holder, data, size, kPlayerAppearanceRecordSize, records);
    if (!database)
        return;
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    for (std::uint64_t i = 0; i < records; ++i)
    {
        tmpdb::PlayerAppearanceEntry* entry =
            i <= 0xFFFFFFFFu ? database->GetAppearanceEntry(static_cast<std::uint32_t>(i)) : nullptr;
        if (!entry)
        {
            data::Log("PlayerAppearance",
                      "%llu records do not fit the database's %u appearance entries; "
                      "the rest are ignored",
                      static_cast<unsigned long long>(records), database->GetAppearanceCapacity());
            break;
        }
        const PlayerAppearanceRecord record =
            DecodePlayerAppearanceRecord(bytes + i * kPlayerAppearanceRecordSize);
        std::memcpy(entry->bytes + tmpdb::PlayerAppearanceEntry::kDataOffset, record.data,
                    tmpdb::PlayerAppearanceEntry::kDataSize);
        SetPlayerAppearanceField(entry->bytes, 0, 121);
        SetPlayerAppearanceField(entry->bytes, 0, 122);
        SetPlayerAppearanceField(entry->bytes, record.appearanceId, 0);
    }
    database->FinishAppearance();
}

void ReadStadiumEditParam(tmpdb::Holder* holder, const void* data, std::uint64_t size)
{
    std::uint64_t records = 0;
    tmpdb::Database* database =
        CheckInput("StadiumEditParam", holder, data, size, kStadiumEditParamRecordSize, records);
    if (!database)
        return;
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    for (std::uint64_t r = 0; r < records; ++r)
    {
        const StadiumEditParamRecord record =
            DecodeStadiumEditParamRecord(bytes + r * kStadiumEditParamRecordSize);
        const auto teams = CollectVariants(*database, record.baseTeamId,
                                           [](const tmpdb::TeamRecord& team, std::uint32_t searched)
                                           { return team.GetId().GetHighField() == searched; });
        for (tmpdb::TeamRecord* team : teams)
            for (std::uint32_t i = 0; i < kStadiumValueCount; ++i)
                team->stadiumValues[i] = record.values[i] & 0xFu;
    }
}

bool SetPlayerAppearanceField(void* entry, std::uint32_t value, std::uint32_t fieldId)
{
    if (!entry)
        return false;
    edit::FieldDescriptor descriptor;
    if (!edit::FindPlayerAppearanceFieldDescriptor(entry, &descriptor, fieldId) || !descriptor.setter)
        return false;
    if (value < descriptor.minimum || value > descriptor.maximum)
        return false;
    return descriptor.setter(entry, &value);
}

void SetUniformSlotPattern(std::uint8_t* slotTable, std::uint32_t slotIndex, std::uint32_t pattern)
{
    if (!slotTable || slotIndex >= tmpdb::kUniformSlotCount || pattern >= kUniformSlotPatternLimit)
        return;
    std::uint8_t& second = slotTable[slotIndex * tmpdb::kUniformSlotSize + 1];
    second = static_cast<std::uint8_t>((second & 0x07u) | pattern << 3);
}
} // namespace main
