#include "Game/match/analyze/PeriodCounters.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
namespace ma = match::analyze;

TEST(PeriodCounters, CountersTotalsAndBounds)
{
    auto work = std::make_unique<ma::ConceptWork>();
    ma::SideCounts& counts = work->SideCountsRecord(1);
    EXPECT_EQ(&work->SideCountsRecord(7), &work->counts[0]) << "a side above 1 reads side 0";
    for (std::uint32_t period = 0; period < 4; ++period)
        counts.AddCountA(period, static_cast<std::int16_t>(period + 1));
    counts.AddCountA(4, 100);
    counts.AddCountA(0x104, 100); // low 8 bits: 4, ignored
    EXPECT_EQ(counts.CountA(2), 3);
    EXPECT_EQ(counts.CountA(4), 10) << "the four periods";
    counts.AddCountB(0x101, 6); // low 8 bits: period 1
    EXPECT_EQ(counts.CountB(1), 6);
    counts.AddCountD(4, 7);
    counts.AddCountD(1, 2);
    counts.AddCountD(5, 9);
    EXPECT_EQ(counts.CountD(4), 7) << "period 4 itself";
    EXPECT_EQ(counts.CountD(5), 2) << "periods 0..3";
    counts.AddCountE(0, -1);
    EXPECT_EQ(counts.CountE(0), 0xFFFF) << "16-bit counters wrap";
    counts.AddTableCount(1, 0, 3);
    counts.AddTableCount(1, 1, 4);
    counts.AddTableCount(4, 1, 50);
    counts.AddTableCount(2, 2, 99);
    EXPECT_EQ(counts.TableCount(1, 1), 4);
    EXPECT_EQ(counts.TableCount(1, 2), 7) << "both columns";
    EXPECT_EQ(counts.TableCount(5, 1), 4) << "periods 0..3 of the column";
    EXPECT_EQ(counts.TableCount(6, 9), 7);
    counts.slotF[3] = 200;
    counts.slotF[4] = 100;
    EXPECT_EQ(counts.SlotCountF(3), 200);
    EXPECT_EQ(counts.SlotCountF(11), 300) << "summed in 16 bits";

    ma::SidePair& pair = work->SidePairRecord(0);
    pair.AddPairCount(2, 5);
    pair.AddPairCount(3, 8);
    EXPECT_EQ(pair.PairCount(7), 5) << "index 2's word above 2";
    EXPECT_EQ(pair.words[3], 0);

    work->SetFlagBit(1, 4, 10, true);
    work->SetFlagBit(1, 4, 11, true);
    work->SetFlagBit(2, 0, 0, true);
    EXPECT_TRUE(work->FlagBit(1, 4, 10));
    EXPECT_EQ(work->flagBits[1][4], 1u << 10);
    EXPECT_FALSE(work->FlagBit(2, 0, 0));
    work->SetFlagBit(1, 4, 10, false);
    EXPECT_FALSE(work->FlagBit(1, 4, 10));
}

TEST(PeriodCounters, HistoriesAndEntries)
{
    ma::SideHistory history;
    history.PushTriple(1, 2, 3);
    history.PushTriple(4, 5, 6);
    EXPECT_EQ(history.triples[0][0], 4);
    EXPECT_EQ(history.triples[1][2], 3);
    history.PushSix({1, 1, 1, 1, 1, 1});
    history.PushSix({2, 2, 2, 2, 2, 2});
    EXPECT_EQ(history.SixRecord(1)[5], 1);
    EXPECT_EQ(history.SixRecord(0x101)[0], 1) << "low 8 bits";
    EXPECT_EQ(history.SixRecord(5)[0], 2) << "above 1: the newest";
    history.AddHistoryCount(3, 4);
    history.AddHistoryCount(4, 4);
    EXPECT_EQ(history.periods[3], 4);

    ma::EntryTable table;
    table.SetEntry(1, 0, 17, 1);
    table.SetEntry(1, 2, 99, 0);
    table.SetEntry(3, 1, 99, 0);
    EXPECT_EQ(table.EntrySide(1), 0);
    EXPECT_EQ(table.EntryValue(1), 17);
    EXPECT_EQ(table.EntrySide(3), 2);
    EXPECT_EQ(table.EntryFirst(3), 0);
}
} // namespace

#include "Game/match/math/VectorList.h"

namespace
{
TEST(VectorLists, SelectedAndNumberedEntries)
{
    match::VectorList<4> list;
    for (std::uint32_t n = 0; n < 4; ++n)
        list.vectors[n] = {static_cast<float>(n), 0.0f, 0.0f};
    list.selected = 2;
    EXPECT_EQ(list.Get(0).x, 1.0f) << "vector 1, not vector 0";
    EXPECT_EQ(list.Get(255).x, 2.0f);
    EXPECT_EQ(list.Get(9).x, 3.0f) << "past the end: the last";
    match::PositionHistory<3> history;
    history.own = {7.0f, 0.0f, 0.0f};
    history.vectors[0] = {8.0f, 0.0f, 0.0f};
    history.vectors[2] = {9.0f, 0.0f, 0.0f};
    EXPECT_EQ(history.GetSelected().x, 7.0f);
    history.selected = 1;
    EXPECT_EQ(history.GetSelected().x, 8.0f);
    history.selected = 200;
    EXPECT_EQ(history.GetSelected().x, 9.0f);
}
} // namespace
