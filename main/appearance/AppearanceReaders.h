#pragma once
// The readers of the team appearance data files that the database holder calls at start-up with a
// whole file in memory. Each writes into records the database has already built: a record whose
// team is not in the database is skipped, and a short final record is ignored (and logged).
#include <cstdint>

namespace tmpdb
{
class Holder;
}

namespace main
{
void ReadUniColor(tmpdb::Holder* holder, const void* data, std::uint64_t size);
void ReadTeamColor(tmpdb::Holder* holder, const void* data, std::uint64_t size);
void ReadPlayerAppearance(tmpdb::Holder* holder, const void* data, std::uint64_t size);
void ReadStadiumEditParam(tmpdb::Holder* holder, const void* data, std::uint64_t size);

// Sets one field of a player-appearance entry through its descriptor: true when the descriptor
// exists, has a setter, the value lies in its range (inclusive, unsigned) and the setter agrees.
bool SetPlayerAppearanceField(void* entry, std::uint32_t value, std::uint32_t fieldId);

// Stores a kit pattern in bits 3 to 7 of a uniform slot's second byte (bits 0 to 2 kept) when the
// slot is one of the ten (8 bytes each) and the pattern below 24; otherwise nothing.
void SetUniformSlotPattern(std::uint8_t* slotTable, std::uint32_t slotIndex, std::uint32_t pattern);

// The palette form of a team colour channel: 0 becomes 30, 255 becomes 219.
std::uint8_t ToPaletteChannel(std::uint8_t channel);
} // namespace main
