#pragma once
// Small counters the analysis keeps per side and period (0, 1 the halves, 2, 3 extra time, 4 the
// shoot-out), per field slot and as two-deep histories, for the commentary conditions. Every adder
// ignores an index out of range; every reader answers a neutral value or a total. Counters are 16
// bits and wrap; totals are formed in 16 bits.
#include <cstdint>

namespace match
{
namespace analyze
{
struct SideHistory
{
    // The new triple becomes the newest; the newest moves to second place.
    void PushTriple(std::int32_t a, std::int32_t b, std::int32_t c);
    void PushSix(const std::int32_t (&values)[6]);
    // Index 0 newest, 1 previous; above 1 the newest (the index's low 8 bits count).
    const std::int32_t (&SixRecord(std::uint32_t index) const)[6];
    // Periods 0..3 (low 8 bits); others ignored.
    void AddHistoryCount(std::uint32_t period, std::int16_t n);

    std::int32_t triples[2][3] = {};
    std::int32_t sixes[2][6] = {};
    std::uint16_t periods[4] = {};
};

struct SideCounts
{
    // Periods 0..3 (low 8 bits); others ignored.
    void AddCountA(std::uint32_t period, std::int16_t n);
    void AddCountB(std::uint32_t period, std::int16_t n);
    void AddCountC(std::uint32_t period, std::int16_t n);
    // Periods 0..3, or the sum of the four for 4 and above.
    std::uint16_t CountA(std::uint32_t period) const;
    std::uint16_t CountB(std::uint32_t period) const;
    // Periods 0..4, columns 0..1; others ignored.
    void AddTableCount(std::uint32_t period, std::uint32_t column, std::int16_t n);
    // A cell; a column of 2 or more sums the period's two; a period of 5 or more sums periods 0..3.
    std::uint16_t TableCount(std::uint32_t period, std::uint32_t column) const;
    // Periods 0..4; others ignored.
    void AddCountD(std::uint32_t period, std::int16_t n);
    void AddCountE(std::uint32_t period, std::int16_t n);
    // Periods 0..4, or the sum of periods 0..3 for 5 and above.
    std::uint16_t CountD(std::uint32_t period) const;
    std::uint16_t CountE(std::uint32_t period) const;
    // Slots 0..10, or the sum of all eleven for 11 and above.
    std::uint16_t SlotCountF(std::uint32_t slot) const;
    std::uint16_t SlotCountG(std::uint32_t slot) const;

    std::uint16_t countA[4] = {};
    std::uint16_t countB[4] = {};
    std::uint16_t countC[4] = {};
    std::uint16_t table[5][2] = {};
    std::uint16_t countD[5] = {};
    std::uint16_t countE[5] = {};
    std::uint8_t slotF[11] = {};
    std::uint8_t slotG[11] = {};
    std::int32_t word = 3;
};

struct SidePair
{
    // Indices 0..2 (low 8 bits); others ignored.
    void AddPairCount(std::uint32_t index, std::int16_t n);
    // Indices 0..2; index 2's word above.
    std::uint16_t PairCount(std::uint32_t index) const;

    std::uint16_t words[4] = {};
};

// The teams' concept work area of the analysis block.
struct ConceptWork
{
    struct SideHead
    {
        std::int32_t values[2] = {};
        std::uint32_t player = 255;
        std::int32_t sideA = 2;
        std::uint32_t memberA = 255;
        std::int32_t sideB = 2;
        std::uint32_t memberB = 255;
        std::int32_t ten = 10;
        std::int32_t word = 0;
    };
    struct Shared
    {
        std::uint8_t bytes[2] = {};
        std::int32_t sides[2] = {2, 2};
        std::int32_t pairs[4][2] = {};
        std::int32_t area[8] = {};
    };
    struct SideTail
    {
        std::int32_t values[2] = {};
        std::uint16_t word = 0;
    };

    void Reset() { *this = ConceptWork(); }
    // Side above 1: side 0.
    SideHistory& SideHistoryRecord(std::uint32_t side) { return histories[side < 2 ? side : 0]; }
    SideCounts& SideCountsRecord(std::uint32_t side) { return counts[side < 2 ? side : 0]; }
    SidePair& SidePairRecord(std::uint32_t side) { return pairs[side < 2 ? side : 0]; }
    // False (or nothing) for a side above 1, a period above 4 or a bit above 10.
    bool FlagBit(std::uint32_t side, std::uint32_t period, std::uint32_t bit) const;
    void SetFlagBit(std::uint32_t side, std::uint32_t period, std::uint32_t bit, bool on);

    SideHead heads[2];
    std::uint16_t flagBits[2][5] = {};
    SideHistory histories[2];
    SideCounts counts[2];
    SidePair pairs[2];
    Shared shared;
    SideTail tails[2];
};

// The three-entry table after the work area.
struct EntryTable
{
    struct Entry
    {
        std::int32_t first = 0;
        std::int32_t value = 0;
        std::int32_t side = 2;
        std::uint8_t flag = 0;
    };

    // For an entry above 2: side 2, first and value 0.
    std::int32_t EntrySide(std::uint32_t entry) const { return entry < 3 ? entries[entry].side : 2; }
    std::int32_t EntryFirst(std::uint32_t entry) const { return entry < 3 ? entries[entry].first : 0; }
    std::int32_t EntryValue(std::uint32_t entry) const { return entry < 3 ? entries[entry].value : 0; }
    // Stored only for an entry below 3 and a side below 2.
    void SetEntry(std::uint32_t entry, std::int32_t side, std::int32_t value, std::uint8_t flag);

    Entry entries[3];
};
} // namespace analyze
} // namespace match
