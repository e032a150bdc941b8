#pragma once
// The player command lists: 48 command entries (the 22 players, the 2 teams, the 24 free cursors),
// each a row of 11 command records and a flag word, then a byte per cursor and the per-cursor
// tables the command builder keeps. Only what the match core reads is laid out here: a record's
// state byte (the command kind in its low seven bits; 248 and above no command) and its value
// byte, with room for the payload the player commands carry.
// Key "COMMAND", category "PLAYER", Pointer block.
#include "Game/match/registry/RefBase.h"

#include <cstdint>

namespace match
{
namespace registry
{
struct CommandInfo
{
    static constexpr std::uint32_t kEntries = 48;
    static constexpr std::uint32_t kRecords = 11;
    static constexpr std::uint32_t kCursors = 24;
    // The request records of an entry.
    static constexpr std::uint32_t kAnswerRecord = 0;
    static constexpr std::uint32_t kPauseRecord = 1;
    static constexpr std::uint32_t kEmotionRecord = 6;

    struct Record
    {
        std::uint8_t state = 0;
        std::uint8_t value = 0;
        std::uint8_t spare[2] = {};
        std::uint32_t payload = 0;
    };

    struct Entry
    {
        Record records[kRecords];
        std::uint32_t flag = 0;

        // Clears the first `count` records (11 at the most) and the flag word.
        void Reset(std::uint32_t count);
    };

    CommandInfo() { Reset(true); }

    // Every entry reset with 11; with the flag, the per-cursor bytes set to 1, the two tables after
    // them to 0 and the per-cursor words to 255.
    void Reset(bool withCursorTables);

    // Whether a state byte holds a command: at most 247, with its low seven bits not all 0.
    static bool IsStateSet(std::uint8_t state) { return state <= 247 && (state & 0x7F) != 0; }
    // Whether a record holds a command; false outside the block.
    bool IsRecordSet(std::uint32_t entry, std::uint32_t record) const;
    const Record* GetRecord(std::uint32_t entry, std::uint32_t record) const
    {
        return entry < kEntries && record < kRecords ? &entries[entry].records[record] : nullptr;
    }

    Entry entries[kEntries];
    std::uint8_t cursorBytes[kCursors];
    std::uint8_t cursorTableA[kCursors];
    std::uint8_t cursorTableB[kCursors];
    std::uint32_t cursorWords[kCursors];
};
static_assert(sizeof(CommandInfo::Record) == 8);

// An element of a per-cursor table; an index above 23 answers element 23.
template <class T> T& GetClampedEntry(T (&table)[CommandInfo::kCursors], std::uint32_t index)
{
    return table[index < CommandInfo::kCursors ? index : CommandInfo::kCursors - 1];
}

class CommandInfoRef : public ReferencePointer<CommandInfo>
{
public:
    const char* GetName() const override { return "COMMAND"; }
    const char* GetCategory() const override { return "PLAYER"; }
};
} // namespace registry
} // namespace match
