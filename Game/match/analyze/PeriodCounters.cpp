#include "Game/match/analyze/PeriodCounters.h"

#include <cstring>

namespace match
{
namespace analyze
{
namespace
{
// Adds in 16 bits; the counter wraps.
void Add16(std::uint16_t& counter, std::int16_t n)
{
    counter = static_cast<std::uint16_t>(counter + static_cast<std::uint16_t>(n));
}

std::uint16_t Sum4(const std::uint16_t* counters)
{
    std::uint16_t sum = 0;
    for (std::uint32_t n = 0; n < 4; ++n)
        sum = static_cast<std::uint16_t>(sum + counters[n]);
    return sum;
}

std::uint16_t SlotSum(const std::uint8_t (&slots)[11], std::uint32_t slot)
{
    if (slot < 11)
        return slots[slot];
    std::uint16_t sum = 0;
    for (std::uint8_t count : slots)
        sum = static_cast<std::uint16_t>(sum + count);
    return sum;
}

std::uint32_t Low8(std::uint32_t value)
{
    return value & 0xFFu;
}
} // namespace

void SideHistory::PushTriple(std::int32_t a, std::int32_t b, std::int32_t c)
{
    std::memcpy(triples[1], triples[0], sizeof triples[0]);
    triples[0][0] = a;
    triples[0][1] = b;
    triples[0][2] = c;
}

void SideHistory::PushSix(const std::int32_t (&values)[6])
{
    std::memcpy(sixes[1], sixes[0], sizeof sixes[0]);
    std::memcpy(sixes[0], values, sizeof sixes[0]);
}

const std::int32_t (&SideHistory::SixRecord(std::uint32_t index) const)[6]
{
    return sixes[Low8(index) == 1 ? 1 : 0];
}

void SideHistory::AddHistoryCount(std::uint32_t period, std::int16_t n)
{
    if (Low8(period) < 4)
        Add16(periods[Low8(period)], n);
}

void SideCounts::AddCountA(std::uint32_t period, std::int16_t n)
{
    if (Low8(period) < 4)
        Add16(countA[Low8(period)], n);
}

void SideCounts::AddCountB(std::uint32_t period, std::int16_t n)
{
    if (Low8(period) < 4)
        Add16(countB[Low8(period)], n);
}

void SideCounts::AddCountC(std::uint32_t period, std::int16_t n)
{
    if (Low8(period) < 4)
        Add16(countC[Low8(period)], n);
}

std::uint16_t SideCounts::CountA(std::uint32_t period) const
{
    return Low8(period) < 4 ? countA[Low8(period)] : Sum4(countA);
}

std::uint16_t SideCounts::CountB(std::uint32_t period) const
{
    return Low8(period) < 4 ? countB[Low8(period)] : Sum4(countB);
}

void SideCounts::AddTableCount(std::uint32_t period, std::uint32_t column, std::int16_t n)
{
    if (period < 5 && Low8(column) < 2)
        Add16(table[period][Low8(column)], n);
}

std::uint16_t SideCounts::TableCount(std::uint32_t period, std::uint32_t column) const
{
    const std::uint32_t col = Low8(column);
    auto cell = [this, col](std::uint32_t p)
    { return col < 2 ? table[p][col] : static_cast<std::uint16_t>(table[p][0] + table[p][1]); };
    if (period < 5)
        return cell(period);
    std::uint16_t sum = 0;
    for (std::uint32_t p = 0; p < 4; ++p)
        sum = static_cast<std::uint16_t>(sum + cell(p));
    return sum;
}

void SideCounts::AddCountD(std::uint32_t period, std::int16_t n)
{
    if (period < 5)
        Add16(countD[period], n);
}

void SideCounts::AddCountE(std::uint32_t period, std::int16_t n)
{
    if (period < 5)
        Add16(countE[period], n);
}

std::uint16_t SideCounts::CountD(std::uint32_t period) const
{
    return period < 5 ? countD[period] : Sum4(countD);
}

std::uint16_t SideCounts::CountE(std::uint32_t period) const
{
    return period < 5 ? countE[period] : Sum4(countE);
}

std::uint16_t SideCounts::SlotCountF(std::uint32_t slot) const
{
    return SlotSum(slotF, slot);
}

std::uint16_t SideCounts::SlotCountG(std::uint32_t slot) const
{
    return SlotSum(slotG, slot);
}

void SidePair::AddPairCount(std::uint32_t index, std::int16_t n)
{
    if (Low8(index) < 3)
        Add16(words[Low8(index)], n);
}

std::uint16_t SidePair::PairCount(std::uint32_t index) const
{
    return words[Low8(index) < 3 ? Low8(index) : 2];
}

bool ConceptWork::FlagBit(std::uint32_t side, std::uint32_t period, std::uint32_t bit) const
{
    if (side > 1 || period > 4 || bit > 10)
        return false;
    return (flagBits[side][period] & (1u << bit)) != 0;
}

void ConceptWork::SetFlagBit(std::uint32_t side, std::uint32_t period, std::uint32_t bit, bool on)
{
    if (side > 1 || period > 4 || bit > 10)
        return;
    const std::uint16_t mask = static_cast<std::uint16_t>(1u << bit);
    flagBits[side][period] = static_cast<std::uint16_t>(on ? flagBits[side][period] | mask : flagBits[side][period] & ~mask);
}

void EntryTable::SetEntry(std::uint32_t entry, std::int32_t side, std::int32_t value, std::uint8_t flag)
{
    if (entry >= 3 || side < 0 || side >= 2)
        return;
    entries[entry].side = side;
    entries[entry].value = value;
    entries[entry].flag = flag;
}
} // namespace analyze
} // namespace match
