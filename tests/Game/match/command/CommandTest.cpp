#include "Game/match/registry/CommandInfo.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
namespace mr = match::registry;
using Bytes = std::vector<std::uint8_t>;

Bytes Pack(const mr::CommandSlots& slots, std::uint32_t playState = 2)
{
    std::uint8_t buffer[mr::kMaxPackedListSize] = {};
    std::size_t count = 0;
    EXPECT_EQ(mr::PackCommandList(slots, buffer, sizeof(buffer), count, playState), vorta::result::kOk);
    EXPECT_EQ(count, mr::PackedListSize(slots, playState));
    return Bytes(buffer, buffer + count);
}

// Every payload byte of the command's format set to a pattern of its kind.
mr::MatchCommand Patterned(std::uint32_t kind)
{
    mr::MatchCommand command;
    command.SetKind(kind);
    std::size_t size = 0;
    if (std::uint8_t* payload = command.Payload(command.GetFormat(), size))
        for (std::size_t i = 0; i < size; ++i)
            payload[i] = static_cast<std::uint8_t>(kind * 7 + i * 13 + 1);
    return command;
}

TEST(CommandKinds, TableRowsAndSizes)
{
    struct Row
    {
        std::uint32_t kind, format, size, slot;
        std::int32_t valueA, valueC;
    };
    const Row rows[] = {
        {0, 12, 1, 0, 0, 2},    {1, 10, 3, 0, 50, 1},   {7, 0, 1, 2, 64, 1},   {13, 5, 6, 0, 94, 0},
        {19, 9, 5, 0, 2, 0},    {46, 11, 6, 5, 0, 2},   {47, 0, 1, 3, 0, 2},   {48, 1, 2, 4, 0, 2},
        {68, 2, 4, 6, 0, 2},    {83, 2, 4, 6, 0, 2},    {87, 4, 11, 0, 22, 0}, {97, 6, 7, 0, 101, 0},
        {99, 7, 9, 0, 25, 0},   {100, 8, 5, 1, 118, 0}, {103, 1, 2, 9, 0, 2},  {106, 1, 2, 10, 0, 2},
        {109, 0, 1, 0, 0, 2},   {117, 8, 5, 8, 0, 2},   {118, 12, 1, 0, 0, 0},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.kind);
        EXPECT_EQ(mr::FormatOfKind(row.kind), row.format);
        EXPECT_EQ(mr::PackedSizeOfKind(row.kind), row.size);
        EXPECT_EQ(mr::SlotOfKind(row.kind), row.slot);
        EXPECT_EQ(mr::GetKindValue(row.kind), row.valueA);
        EXPECT_EQ(mr::GetKindValueC(row.kind), row.valueC);
    }
    mr::MatchCommand command;
    command.kindByte = 250;
    EXPECT_EQ(command.GetFormat(), 12u) << "a kind byte from 248 on is no command";
    EXPECT_EQ(command.GetPackedSize(), 1u);
    command.SetKindAndByte(0x80 | 48, 9);
    EXPECT_EQ(command.kindByte, 48) << "SetKind clears the last flag";
    EXPECT_EQ(command.GetFormat1(), 9);
}

TEST(CommandPacking, EmptyListIsOneByte)
{
    mr::CommandSlots slots;
    EXPECT_EQ(Pack(slots), Bytes{0x80});
    mr::CommandSlots read;
    read.commands[3].SetKind(47);
    std::size_t consumed = 0;
    const Bytes empty{0x80};
    ASSERT_EQ(mr::UnpackCommandList(read, empty.data(), empty.size(), consumed), vorta::result::kOk);
    EXPECT_EQ(consumed, 1u);
    for (const mr::MatchCommand& command : read.commands)
        EXPECT_TRUE(command == mr::MatchCommand());
}

TEST(CommandPacking, TwoCommandsByteForByte)
{
    mr::CommandSlots slots;
    slots.commands[0].SetFormat10(1, 0x5A);
    slots.commands[0].format10[0] = 0x11;
    mr::CursorInfo::Settings settings;
    for (std::uint8_t i = 0; i < 12; ++i)
        settings.rules[i] = static_cast<std::uint8_t>(i < 3 ? (i + 5) % 8 : (i % 4));
    slots.commands[5].SetFormat11(46, 2, true, false, 17, settings);
    slots.commands[5].value = 1234;

    // kind 1 (format 10): kind, p0, p1; kind 46 (format 11) with the last flag: kind, p0..p4.
    const std::uint32_t word = 2u | 0x4u | (17u << 4) | (5u << 9) | (6u << 12) | (7u << 15) | (3u << 18) |
                               (0u << 20) | (1u << 22) | (2u << 24) | (3u << 26) | (0u << 28) | (1u << 30);
    const Bytes expected{1,    0x11, 0x5A, 0x80 | 46, static_cast<std::uint8_t>(word), static_cast<std::uint8_t>(word >> 8),
                         static_cast<std::uint8_t>(word >> 16), static_cast<std::uint8_t>(word >> 24),
                         static_cast<std::uint8_t>(2 | (3 << 2))};
    const Bytes packed = Pack(slots);
    EXPECT_EQ(packed, expected);

    mr::CommandSlots read;
    ASSERT_EQ(mr::UnpackCommandPacket(read, packed.data(), packed.size()), vorta::result::kOk);
    EXPECT_EQ(read.commands[0].GetFormat10(), 0x5A);
    const mr::MatchCommand::Format11 f = read.commands[5].GetFormat11();
    EXPECT_EQ(f.value2, 2);
    EXPECT_TRUE(f.flagA);
    EXPECT_FALSE(f.flagB);
    EXPECT_EQ(f.value5, 17);
    for (std::uint32_t i = 0; i < 12; ++i)
        EXPECT_EQ(f.settings.rules[i], settings.rules[i]) << i;
    EXPECT_EQ(read.commands[5].GetValue(), 0) << "the 32-bit value is never packed";
    EXPECT_TRUE(read.commands[5].IsLast());
}

TEST(CommandPacking, EveryKindRoundTripsInEverySlot)
{
    for (std::uint32_t kind = 1; kind < mr::kCommandKinds; ++kind)
    {
        SCOPED_TRACE(kind);
        mr::CommandSlots slots;
        mr::MatchCommand& command = slots.commands[mr::SlotOfKind(kind)];
        command = Patterned(kind);
        const Bytes packed = Pack(slots);
        ASSERT_EQ(packed.size(), mr::PackedSizeOfKind(kind));
        EXPECT_EQ(packed[0], 0x80 | kind);
        mr::CommandSlots read;
        ASSERT_EQ(mr::UnpackCommandPacket(read, packed.data(), packed.size()), vorta::result::kOk);
        mr::MatchCommand expected = command;
        expected.kindByte |= mr::kLastCommandFlag;
        EXPECT_TRUE(read.commands[mr::SlotOfKind(kind)] == expected);
    }
}

TEST(CommandPacking, SlotsOfEverySeatPackAndUnpackEqual)
{
    auto block = std::make_unique<mr::CommandInfo>();
    std::uint32_t kind = 1;
    for (mr::CommandSlots& receiver : block->receivers)
        for (std::uint32_t n = 0; n < 3; ++n, kind = kind % 117 + 1)
            receiver.commands[mr::SlotOfKind(kind)] = Patterned(kind);
    Bytes wire;
    for (const mr::CommandSlots& receiver : block->receivers)
    {
        const Bytes list = Pack(receiver);
        wire.insert(wire.end(), list.begin(), list.end());
    }
    auto read = std::make_unique<mr::CommandInfo>();
    std::size_t at = 0;
    for (std::uint32_t r = 0; r < mr::CommandInfo::kReceivers; ++r)
    {
        std::size_t consumed = 0;
        ASSERT_EQ(mr::UnpackCommandList(read->receivers[r], wire.data() + at, wire.size() - at, consumed),
                  vorta::result::kOk);
        at += consumed;
        EXPECT_EQ(Pack(read->receivers[r]), Pack(block->receivers[r])) << "receiver " << r;
    }
    EXPECT_EQ(at, wire.size());
}

TEST(CommandPacking, SlotNineInPlayAndSameSlotOverwrite)
{
    mr::CommandSlots slots;
    slots.commands[9].SetFormat1(103, 4);
    EXPECT_EQ(Pack(slots, 1), Bytes{0x80}) << "slot 9 is not sent while the ball is in play";
    EXPECT_EQ(Pack(slots, 2), (Bytes{0x80 | 103, 4}));

    // Two commands of slot 6 (kinds 68 and 69): the later one stays.
    const Bytes twice{68, 1, 2, 3, 0x80 | 69, 4, 5, 6};
    mr::CommandSlots read;
    ASSERT_EQ(mr::UnpackCommandPacket(read, twice.data(), twice.size()), vorta::result::kOk);
    EXPECT_EQ(read.commands[6].GetKind(), 69u);
    EXPECT_EQ(read.commands[6].format2[0], 4);
}

TEST(CommandPacking, RefusalsLeaveTheSlotsAlone)
{
    mr::CommandSlots slots;
    slots.commands[0].SetFormat4(87, 0.5f, 1.25f, -2.5f, 3.0f, 7, 8, 9);
    slots.commands[1].SetFormat8(100, 3, 300.0f, 1.0f, true);
    const Bytes packed = Pack(slots);
    ASSERT_EQ(packed.size(), 11u + 5u);

    mr::CommandSlots target;
    target.commands[2].SetKind(7);
    const mr::CommandSlots before = target;
    for (std::size_t cut = 0; cut < packed.size(); ++cut)
    {
        std::size_t consumed = 99;
        EXPECT_EQ(mr::UnpackCommandList(target, packed.data(), cut, consumed), mr::kCommandListTruncated) << cut;
        EXPECT_EQ(consumed, 0u);
        EXPECT_TRUE(target == before);
    }
    Bytes longer = packed;
    longer.push_back(0x80);
    EXPECT_EQ(mr::UnpackCommandPacket(target, longer.data(), longer.size()), mr::kCommandListOversized);
    EXPECT_TRUE(target == before);

    Bytes twelve(12, 5); // twelve one-byte commands, none marked last
    EXPECT_EQ(mr::UnpackCommandPacket(target, twelve.data(), twelve.size()), mr::kCommandListOversized);
    twelve[10] |= 0x80;
    twelve.resize(11);
    EXPECT_EQ(mr::UnpackCommandPacket(target, twelve.data(), twelve.size()), vorta::result::kOk);

    std::uint8_t small[4];
    std::size_t count = 0;
    EXPECT_EQ(mr::PackCommandList(slots, small, sizeof(small), count, 2), vorta::result::kBufferTooSmall);
    EXPECT_EQ(count, 0u);
}

TEST(CommandPayloads, EncodersAndDecoders)
{
    mr::MatchCommand command;
    command.SetFormat2(83, 300.0f, 0.5f, 1);
    EXPECT_EQ(command.StickDirection(), 300u);
    EXPECT_NEAR(command.StickStrength(), 63.0f / 127.0f, 1e-6f);
    EXPECT_EQ(command.StickFlag(), 1);
    const std::uint32_t word = 300u | (63u << 9) | (1u << 16);
    EXPECT_EQ(command.format2[0], static_cast<std::uint8_t>(word));
    EXPECT_EQ(command.format2[1], static_cast<std::uint8_t>(word >> 8));

    command.SetFormat3(80, 1000.0f, 1.0f, 0.25f, 9, 40000.0f, 0.0f, 3);
    const mr::MatchCommand::Format3 f3 = command.GetFormat3();
    EXPECT_EQ(f3.a, 1000.0f);
    EXPECT_EQ(f3.r1, 1.0f);
    EXPECT_NEAR(f3.r2, 31.0f / 127.0f, 1e-6f);
    EXPECT_EQ(f3.c, 40000.0f);
    EXPECT_EQ(f3.d, 3);

    command.SetFormat4(87, 0.5f, 1.25f, -2.5f, 3.0f, 7, 8, 200);
    const mr::MatchCommand::Format4 f4 = command.GetFormat4();
    EXPECT_EQ(f4.c1, 1.25f);
    EXPECT_EQ(f4.c2, -2.5f);
    EXPECT_EQ(f4.b, 7);
    EXPECT_EQ(f4.e, 8);
    EXPECT_EQ(f4.g, 200 & 0x7F);

    command.SetFormat7(99, -5.0f, 1.0f, 2, true, 4, 100);
    mr::MatchCommand::Format7 f7 = command.GetFormat7();
    EXPECT_EQ(f7.a, -5.0f);
    EXPECT_TRUE(f7.flag);
    EXPECT_EQ(f7.e, 100);
    EXPECT_EQ(f7.d, 4);
    command.SetKind(98);
    f7 = command.GetFormat7();
    EXPECT_EQ(f7.a, 0.0f) << "zeros unless the format is 7";

    command.SetFormat9(19, 511.0f, 1.0f, 0xAB, 0xCD);
    const mr::MatchCommand::Format9 f9 = command.GetFormat9();
    EXPECT_EQ(f9.a, 511.0f);
    EXPECT_EQ(f9.r, 1.0f);
    EXPECT_EQ(f9.b, 0xAB);
    EXPECT_EQ(f9.c, 0xCD);
}

TEST(CommandBlock, ReceiversOfSeats)
{
    auto block = std::make_unique<mr::CommandInfo>();
    auto cursors = std::make_unique<mr::CursorInfo>();
    cursors->cursors[0].player = 4;
    cursors->cursors[1].disabled = 1;
    cursors->cursors[1].sideCode = 2;
    cursors->cursors[2].userIndex = 2;
    cursors->cursors[3].sideCode = 0;
    EXPECT_EQ(block->GetCursorSlots(0, cursors.get()), &block->receivers[4]);
    EXPECT_EQ(block->GetCursorSlots(1, cursors.get()), &block->receivers[23]) << "a disabled seat: its team";
    EXPECT_EQ(block->GetCursorSlots(2, cursors.get()), &block->receivers[26]) << "a waiting seat: its own";
    EXPECT_EQ(block->GetCursorSlots(3, cursors.get()), nullptr);
    EXPECT_EQ(block->GetCursorSlots(24, cursors.get()), nullptr);
    EXPECT_EQ(block->GetCursorSlots(0, nullptr), nullptr);
    EXPECT_EQ(block->GetPlayerSlots(22), nullptr);
    EXPECT_EQ(block->FindSideFirstPlayerSlots(0, cursors.get()), &block->receivers[4]);
    EXPECT_EQ(block->FindSideFirstPlayerSlots(1, cursors.get()), nullptr);
    EXPECT_EQ(block->FindSideTeamSlots(1, cursors.get()), &block->receivers[23]);
    EXPECT_EQ(block->FindSideTeamSlots(0, cursors.get()), nullptr);

    block->SetCursorValueA(280, 9); // 280 mod 256 = 24: beyond the seats
    EXPECT_EQ(block->GetCursorValueA(24), 0);
    block->SetCursorValuesBC(5, 1, 2);
    EXPECT_EQ(block->GetCursorValueB(5), 1);
    EXPECT_EQ(block->GetCursorValueC(5), 2);
    EXPECT_FALSE(block->HasCursorPlayer(5));
    block->SetCursorPlayer(5, 21);
    EXPECT_TRUE(block->HasCursorPlayer(5));
    block->SetCursorPlayer(5, 22);
    EXPECT_FALSE(block->HasCursorPlayer(5));

    mr::CommandSlots& slots = block->receivers[0];
    slots.commands[4].SetKind(48);
    slots.commands[7].SetKind(50);
    slots.ClearSlots(4);
    EXPECT_TRUE(slots.commands[4].IsEmpty());
    EXPECT_FALSE(slots.commands[7].IsEmpty());
    slots.ClearSlots(12);
    EXPECT_FALSE(slots.commands[7].IsEmpty());
    slots.ClearSlots(11);
    EXPECT_TRUE(slots.commands[7].IsEmpty());
}
} // namespace
