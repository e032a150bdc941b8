#include "Game/match/registry/CommandInfo.h"

#include "Game/match/registry/BlockReads.h"

#include <array>
#include <cstring>

namespace match
{
namespace registry
{
namespace
{
struct KindRow
{
    std::int32_t valueA = 0;
    std::uint8_t format = 0;
    std::uint8_t valueC = 0;
    std::uint8_t slot = 0;
};

struct Range
{
    std::uint32_t first;
    std::uint32_t last;
};

template <std::size_t N, class F> constexpr void ForRanges(const Range (&ranges)[N], F&& f)
{
    for (const Range& range : ranges)
        for (std::uint32_t kind = range.first; kind <= range.last; ++kind)
            f(kind);
}

constexpr std::array<KindRow, kCommandKinds> BuildKindTable()
{
    std::array<KindRow, kCommandKinds> rows{};
    const auto format = [&rows](std::uint8_t f) { return [&rows, f](std::uint32_t kind) { rows[kind].format = f; }; };
    constexpr Range format1[] = {{6, 6}, {15, 18}, {31, 31}, {48, 54}, {103, 103}, {106, 107}};
    constexpr Range format2[] = {{11, 11}, {23, 23}, {33, 33}, {55, 79}, {82, 83}, {102, 102}, {104, 105}};
    constexpr Range format3[] = {{80, 81}, {84, 86}, {88, 88}, {90, 92}, {98, 98}};
    constexpr Range format4[] = {{87, 87}, {89, 89}};
    constexpr Range format5[] = {{13, 13}, {93, 96}};
    constexpr Range format6[] = {{97, 97}};
    constexpr Range format7[] = {{99, 99}};
    constexpr Range format8[] = {{100, 101}, {117, 117}};
    constexpr Range format9[] = {{19, 19}};
    constexpr Range format10[] = {{1, 4}, {10, 10}, {14, 14}};
    constexpr Range format11[] = {{46, 46}};
    ForRanges(format1, format(1));
    ForRanges(format2, format(2));
    ForRanges(format3, format(3));
    ForRanges(format4, format(4));
    ForRanges(format5, format(5));
    ForRanges(format6, format(6));
    ForRanges(format7, format(7));
    ForRanges(format8, format(8));
    ForRanges(format9, format(9));
    ForRanges(format10, format(10));
    ForRanges(format11, format(11));
    rows[0].format = 12;

    struct ValueA
    {
        Range kinds;
        std::int32_t value;
    };
    constexpr ValueA valuesA[] = {
        {{1, 1}, 50},   {{2, 3}, 51},    {{4, 4}, 58},    {{5, 5}, 59},    {{6, 6}, 54},    {{7, 7}, 64},
        {{26, 27}, 64}, {{10, 10}, 89},  {{11, 11}, 7},   {{13, 13}, 94},  {{14, 14}, 34},  {{19, 19}, 2},
        {{55, 64}, 2},  {{21, 21}, 8},   {{22, 22}, 9},   {{23, 23}, 65},  {{24, 24}, 79},  {{25, 25}, 86},
        {{28, 28}, 75}, {{29, 29}, 84},  {{32, 32}, 83},  {{41, 42}, 83},  {{51, 51}, 81},  {{65, 65}, 82},
        {{66, 66}, 99}, {{67, 67}, 53},  {{73, 79}, 3},   {{80, 80}, 69},  {{81, 81}, 72},  {{82, 82}, 85},
        {{84, 84}, 16}, {{94, 94}, 16},  {{85, 85}, 20},  {{92, 92}, 20},  {{95, 95}, 20},  {{86, 87}, 22},
        {{96, 96}, 22}, {{88, 89}, 23},  {{90, 90}, 17},  {{91, 91}, 19},  {{93, 93}, 92},  {{97, 97}, 101},
        {{98, 98}, 24}, {{99, 99}, 25},  {{100, 101}, 118}, {{102, 102}, 107}};
    for (const ValueA& entry : valuesA)
        for (std::uint32_t kind = entry.kinds.first; kind <= entry.kinds.last; ++kind)
            rows[kind].valueA = entry.value;

    constexpr Range valueC1[] = {{1, 9},   {26, 30}, {34, 34}, {44, 45}, {51, 53}, {64, 65},
                                 {67, 67}, {80, 82}, {104, 104}};
    constexpr Range valueC2[] = {{0, 0},   {11, 12}, {21, 23}, {35, 35}, {41, 42},  {46, 48},  {50, 50},
                                 {55, 63}, {66, 66}, {68, 69}, {83, 83}, {102, 103}, {106, 117}};
    ForRanges(valueC1, [&rows](std::uint32_t kind) { rows[kind].valueC = 1; });
    ForRanges(valueC2, [&rows](std::uint32_t kind) { rows[kind].valueC = 2; });

    const auto slot = [&rows](std::uint8_t s) { return [&rows, s](std::uint32_t kind) { rows[kind].slot = s; }; };
    constexpr Range slot1[] = {{8, 9}, {14, 18}, {20, 20}, {33, 45}, {70, 72}, {100, 101}, {104, 105}};
    constexpr Range slot2[] = {{7, 7}, {51, 52}};
    constexpr Range slot6[] = {{68, 69}, {83, 83}};
    constexpr Range slot7[] = {{50, 50}, {53, 53}};
    constexpr Range slot8[] = {{108, 108}, {110, 117}};
    ForRanges(slot1, slot(1));
    ForRanges(slot2, slot(2));
    ForRanges(slot6, slot(6));
    ForRanges(slot7, slot(7));
    ForRanges(slot8, slot(8));
    rows[46].slot = 5;
    rows[47].slot = 3;
    rows[48].slot = 4;
    rows[103].slot = 9;
    rows[106].slot = 10;
    return rows;
}

constexpr std::array<KindRow, kCommandKinds> kKinds = BuildKindTable();
constexpr std::uint8_t kPackedSizes[13] = {1, 2, 4, 10, 11, 6, 7, 9, 5, 5, 3, 6, 1};

static_assert(kKinds[46].format == 11 && kKinds[1].format == 10 && kKinds[99].format == 7, "kind formats");
static_assert(kKinds[83].slot == 6 && kKinds[117].slot == 8 && kKinds[109].slot == 0, "kind slots");

std::uint8_t Ratio8(float r)
{
    return static_cast<std::uint8_t>(static_cast<std::int32_t>(r * 127.0f));
}

std::uint32_t Ratio7(float r)
{
    return static_cast<std::uint32_t>(static_cast<std::int32_t>(r * 127.0f)) & 0x7Fu;
}

std::uint16_t Count16(float a)
{
    return static_cast<std::uint16_t>(static_cast<std::int32_t>(a));
}

std::int16_t Centi16(float c)
{
    return static_cast<std::int16_t>(static_cast<std::int32_t>(c * 100.0f));
}

void Put16(std::uint8_t* at, std::uint16_t v)
{
    at[0] = static_cast<std::uint8_t>(v);
    at[1] = static_cast<std::uint8_t>(v >> 8);
}

void Put32(std::uint8_t* at, std::uint32_t v)
{
    for (std::uint32_t i = 0; i < 4; ++i)
        at[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

std::uint16_t Get16(const std::uint8_t* at)
{
    return static_cast<std::uint16_t>(at[0] | (at[1] << 8));
}

std::uint32_t Get32(const std::uint8_t* at)
{
    return static_cast<std::uint32_t>(at[0]) | (static_cast<std::uint32_t>(at[1]) << 8) |
           (static_cast<std::uint32_t>(at[2]) << 16) | (static_cast<std::uint32_t>(at[3]) << 24);
}

float FromRatio(std::uint32_t stored)
{
    return static_cast<float>(stored) / 127.0f;
}

float FromCenti(std::uint16_t stored)
{
    return static_cast<float>(static_cast<std::int16_t>(stored)) / 100.0f;
}

bool Counts(const MatchCommand& command, std::uint32_t slot, std::uint32_t playState)
{
    return command.kindByte < kNoCommandByte && (command.kindByte & 0x7F) != 0 && !(slot == 9 && playState == 1);
}

std::uint32_t PlayStateOfTick()
{
    const MatchInfo* info = ReadMatchInfo();
    return info != nullptr ? info->situation : 1;
}
} // namespace

std::int32_t GetKindValue(std::uint32_t kind)
{
    return kind < kCommandKinds ? kKinds[kind].valueA : 0;
}

std::int32_t GetKindValueC(std::uint32_t kind)
{
    return kind < kCommandKinds ? kKinds[kind].valueC : 0;
}

std::uint32_t FormatOfKind(std::uint32_t kind)
{
    return kind < kCommandKinds ? kKinds[kind].format : 12;
}

std::uint32_t PackedSizeOfFormat(std::uint32_t format)
{
    return format < 13 ? kPackedSizes[format] : 1;
}

std::uint32_t PackedSizeOfKind(std::uint32_t kind)
{
    return PackedSizeOfFormat(FormatOfKind(kind));
}

std::uint32_t SlotOfKind(std::uint32_t kind)
{
    return kind < kCommandKinds ? kKinds[kind].slot : 0;
}

void MatchCommand::SetKindAndByte(std::uint32_t kind, std::uint8_t byte)
{
    SetKind(kind);
    format1[0] = byte;
}

std::uint32_t MatchCommand::GetFormat() const
{
    return kindByte >= kNoCommandByte ? 12 : FormatOfKind(kindByte & 0x7Fu);
}

std::uint32_t MatchCommand::GetPackedSize() const
{
    return PackedSizeOfFormat(GetFormat());
}

const std::uint8_t* MatchCommand::Payload(std::uint32_t format, std::size_t& size) const
{
    switch (format)
    {
    case 1: size = sizeof(format1); return format1;
    case 2: size = sizeof(format2); return format2;
    case 3: size = sizeof(format3); return format3;
    case 4: size = sizeof(format4); return format4;
    case 5: size = sizeof(format5); return format5;
    case 6: size = sizeof(format6); return format6;
    case 7: size = sizeof(format7); return format7;
    case 8: size = sizeof(format8); return format8;
    case 9: size = sizeof(format9); return format9;
    case 10: size = sizeof(format10); return format10;
    case 11: size = sizeof(format11); return format11;
    default: size = 0; return nullptr;
    }
}

std::uint8_t* MatchCommand::Payload(std::uint32_t format, std::size_t& size)
{
    return const_cast<std::uint8_t*>(static_cast<const MatchCommand&>(*this).Payload(format, size));
}

void MatchCommand::SetFormat1(std::uint32_t kind, std::uint8_t byte)
{
    SetKindAndByte(kind, byte);
}

void MatchCommand::SetFormat2(std::uint32_t kind, float a, float r, std::uint8_t b)
{
    SetKind(kind);
    const std::uint32_t packed = (static_cast<std::uint32_t>(static_cast<std::int32_t>(a)) & 0x1FFu) |
                                 (Ratio7(r) << 9) | (static_cast<std::uint32_t>(b) << 16);
    format2[0] = static_cast<std::uint8_t>(packed);
    format2[1] = static_cast<std::uint8_t>(packed >> 8);
    format2[2] = static_cast<std::uint8_t>(packed >> 16);
}

void MatchCommand::SetFormat3(std::uint32_t kind, float a, float r1, float r2, std::uint8_t b, float c, float r3,
                              std::uint8_t d)
{
    SetKind(kind);
    Put16(format3, Count16(a));
    format3[2] = Ratio8(r1);
    format3[3] = Ratio8(r2);
    format3[4] = b;
    Put16(format3 + 5, Count16(c));
    format3[7] = Ratio8(r3);
    format3[8] = d;
}

void MatchCommand::SetFormat4(std::uint32_t kind, float r, float c1, float c2, float c3, std::uint8_t b,
                              std::uint8_t e, std::uint8_t g)
{
    SetKind(kind);
    format4[0] = Ratio8(r);
    Put16(format4 + 1, static_cast<std::uint16_t>(Centi16(c1)));
    Put16(format4 + 3, static_cast<std::uint16_t>(Centi16(c2)));
    Put16(format4 + 5, static_cast<std::uint16_t>(Centi16(c3)));
    format4[7] = e;
    format4[8] = b;
    format4[9] = static_cast<std::uint8_t>(g & 0x7F);
}

void MatchCommand::SetFormat5(std::uint32_t kind, float a, float r, std::uint8_t b, std::uint8_t c)
{
    SetKind(kind);
    Put16(format5, Count16(a));
    format5[2] = Ratio8(r);
    format5[3] = b;
    format5[4] = c;
}

void MatchCommand::SetFormat6(std::uint32_t kind, float r, float c1, float c2, std::uint8_t b)
{
    SetKind(kind);
    format6[0] = Ratio8(r);
    Put16(format6 + 1, static_cast<std::uint16_t>(Centi16(c1)));
    Put16(format6 + 3, static_cast<std::uint16_t>(Centi16(c2)));
    format6[5] = b;
}

void MatchCommand::SetFormat7(std::uint32_t kind, float a, float r, std::uint8_t b, bool flag, std::uint8_t d,
                              std::uint8_t e)
{
    SetKind(kind);
    Put32(format7, static_cast<std::uint32_t>(static_cast<std::int64_t>(a)));
    format7[4] = Ratio8(r);
    format7[5] = b;
    format7[6] = static_cast<std::uint8_t>((flag ? 1u : 0u) | ((e & 0x7Fu) << 1));
    format7[7] = d;
}

void MatchCommand::SetFormat8(std::uint32_t kind, std::uint8_t b, float a, float r, bool flag)
{
    SetKind(kind);
    Put16(format8, Count16(a));
    format8[2] = Ratio8(r);
    format8[3] = static_cast<std::uint8_t>((b & 0x7Fu) | (flag ? 0x80u : 0u));
}

void MatchCommand::SetFormat9(std::uint32_t kind, float a, float r, std::uint8_t b, std::uint8_t c)
{
    SetKind(kind);
    const std::uint32_t packed = (static_cast<std::uint32_t>(static_cast<std::int32_t>(a)) & 0x1FFu) |
                                 (Ratio7(r) << 9) | (static_cast<std::uint32_t>(b) << 16) |
                                 (static_cast<std::uint32_t>(c) << 24);
    Put32(format9, packed);
}

void MatchCommand::SetFormat10(std::uint32_t kind, std::uint8_t b)
{
    SetKind(kind);
    format10[1] = b;
}

void MatchCommand::SetFormat11(std::uint32_t kind, std::uint8_t value2, bool flagA, bool flagB, std::uint8_t value5,
                               const CursorInfo::Settings& settings)
{
    SetKind(kind);
    const std::uint8_t* rules = settings.rules;
    std::uint32_t packed = (value2 & 0x3u) | (flagA ? 0x4u : 0u) | (flagB ? 0x8u : 0u) |
                           (static_cast<std::uint32_t>(value5 & 0x1Fu) << 4) |
                           (static_cast<std::uint32_t>(rules[0] & 0x7u) << 9) |
                           (static_cast<std::uint32_t>(rules[1] & 0x7u) << 12) |
                           (static_cast<std::uint32_t>(rules[2] & 0x7u) << 15);
    for (std::uint32_t i = 0; i < 7; ++i)
        packed |= static_cast<std::uint32_t>(rules[3 + i] & 0x3u) << (18 + 2 * i);
    Put32(format11, packed);
    format11[4] = static_cast<std::uint8_t>((rules[10] & 0x3u) | ((rules[11] & 0x3u) << 2));
}

void MatchCommand::SetValue(std::uint32_t kind, std::int32_t v)
{
    SetKind(kind);
    value = v;
}

MatchCommand::Format2 MatchCommand::GetFormat2() const
{
    const std::uint32_t packed = format2[0] | (format2[1] << 8) | (static_cast<std::uint32_t>(format2[2]) << 16);
    return {static_cast<float>(packed & 0x1FFu), FromRatio((packed >> 9) & 0x7Fu),
            static_cast<std::uint8_t>(packed >> 16)};
}

MatchCommand::Format3 MatchCommand::GetFormat3() const
{
    return {static_cast<float>(Get16(format3)), FromRatio(format3[2]), FromRatio(format3[3]), format3[4],
            static_cast<float>(Get16(format3 + 5)), FromRatio(format3[7]), format3[8]};
}

MatchCommand::Format4 MatchCommand::GetFormat4() const
{
    return {FromRatio(format4[0]), FromCenti(Get16(format4 + 1)), FromCenti(Get16(format4 + 3)),
            FromCenti(Get16(format4 + 5)), format4[8], format4[7], static_cast<std::uint8_t>(format4[9] & 0x7F)};
}

MatchCommand::Format5 MatchCommand::GetFormat5() const
{
    return {static_cast<float>(Get16(format5)), FromRatio(format5[2]), format5[3], format5[4]};
}

MatchCommand::Format6 MatchCommand::GetFormat6() const
{
    return {FromRatio(format6[0]), FromCenti(Get16(format6 + 1)), FromCenti(Get16(format6 + 3)), format6[5]};
}

MatchCommand::Format7 MatchCommand::GetFormat7() const
{
    if (GetFormat() != 7)
        return {};
    return {static_cast<float>(static_cast<std::int32_t>(Get32(format7))), FromRatio(format7[4]), format7[5],
            (format7[6] & 1u) != 0, format7[7], static_cast<std::uint8_t>(format7[6] >> 1)};
}

MatchCommand::Format8 MatchCommand::GetFormat8() const
{
    return {static_cast<std::uint8_t>(format8[3] & 0x7F), static_cast<float>(Get16(format8)), FromRatio(format8[2]),
            (format8[3] & 0x80u) != 0};
}

MatchCommand::Format9 MatchCommand::GetFormat9() const
{
    const std::uint32_t packed = Get32(format9);
    return {static_cast<float>(packed & 0x1FFu), FromRatio((packed >> 9) & 0x7Fu),
            static_cast<std::uint8_t>(packed >> 16), static_cast<std::uint8_t>(packed >> 24)};
}

MatchCommand::Format11 MatchCommand::GetFormat11() const
{
    const std::uint32_t packed = Get32(format11);
    Format11 out;
    out.value2 = static_cast<std::uint8_t>(packed & 0x3u);
    out.flagA = (packed & 0x4u) != 0;
    out.flagB = (packed & 0x8u) != 0;
    out.value5 = static_cast<std::uint8_t>((packed >> 4) & 0x1Fu);
    std::uint8_t* rules = out.settings.rules;
    rules[0] = static_cast<std::uint8_t>((packed >> 9) & 0x7u);
    rules[1] = static_cast<std::uint8_t>((packed >> 12) & 0x7u);
    rules[2] = static_cast<std::uint8_t>((packed >> 15) & 0x7u);
    for (std::uint32_t i = 0; i < 7; ++i)
        rules[3 + i] = static_cast<std::uint8_t>((packed >> (18 + 2 * i)) & 0x3u);
    rules[10] = static_cast<std::uint8_t>(format11[4] & 0x3u);
    rules[11] = static_cast<std::uint8_t>((format11[4] >> 2) & 0x3u);
    return out;
}

std::uint32_t MatchCommand::StickDirection() const
{
    return (format2[0] | (format2[1] << 8)) & 0x1FFu;
}

float MatchCommand::StickStrength() const
{
    return FromRatio(static_cast<std::uint32_t>(format2[1] >> 1) & 0x7Fu);
}

void CommandSlots::ClearSlots(std::uint32_t n)
{
    if (n < kSlots)
        commands[n].Clear();
    else if (n == kSlots)
        for (MatchCommand& command : commands)
            command.Clear();
}

CommandSlots* CommandInfo::GetPlayerSlots(std::uint32_t player)
{
    return player <= 21 ? &receivers[player] : nullptr;
}

const CommandSlots* CommandInfo::GetPlayerSlots(std::uint32_t player) const
{
    return player <= 21 ? &receivers[player] : nullptr;
}

const CommandSlots* CommandInfo::GetCursorSlots(std::uint32_t cursor, const CursorInfo* cursors) const
{
    if (cursors == nullptr || cursor >= CursorInfo::kCursors)
        return nullptr;
    const CursorInfo::Cursor& record = cursors->cursors[cursor];
    if (record.player <= 21)
        return &receivers[record.player];
    if (record.disabled != 0)
        return &receivers[record.sideCode == 0 ? kHomeTeam : kAwayTeam];
    if (record.IsWaiting())
        return &receivers[kFirstCursor + cursor];
    return nullptr;
}

CommandSlots* CommandInfo::GetCursorSlots(std::uint32_t cursor, const CursorInfo* cursors)
{
    return const_cast<CommandSlots*>(static_cast<const CommandInfo&>(*this).GetCursorSlots(cursor, cursors));
}

const CommandSlots* CommandInfo::FindSideFirstPlayerSlots(std::uint32_t side, const CursorInfo* cursors) const
{
    if (cursors == nullptr)
        return nullptr;
    for (const CursorInfo::Cursor& record : cursors->cursors)
        if (record.player <= 21 && (record.player > 10 ? 1u : 0u) == side)
            return &receivers[record.player];
    return nullptr;
}

const CommandSlots* CommandInfo::FindSideTeamSlots(std::uint32_t side, const CursorInfo* cursors) const
{
    if (cursors == nullptr || side > 1)
        return nullptr;
    for (const CursorInfo::Cursor& record : cursors->cursors)
        if (record.disabled != 0 && record.SideIndex() == side)
            return &receivers[kHomeTeam + side];
    return nullptr;
}

void CommandInfo::SetCursorValueA(std::uint32_t cursor, std::uint8_t v)
{
    if (cursor < CursorInfo::kCursors)
        cursorValueA[cursor] = v;
}

std::uint8_t CommandInfo::GetCursorValueA(std::uint32_t cursor) const
{
    return cursor < CursorInfo::kCursors ? cursorValueA[cursor] : 0;
}

void CommandInfo::SetCursorValuesBC(std::uint32_t cursor, std::uint8_t b, std::uint8_t c)
{
    if (cursor >= CursorInfo::kCursors)
        return;
    cursorValueB[cursor] = b;
    cursorValueC[cursor] = c;
}

std::uint8_t CommandInfo::GetCursorValueB(std::uint32_t cursor) const
{
    return cursor < CursorInfo::kCursors ? cursorValueB[cursor] : 0;
}

std::uint8_t CommandInfo::GetCursorValueC(std::uint32_t cursor) const
{
    return cursor < CursorInfo::kCursors ? cursorValueC[cursor] : 0;
}

void CommandInfo::SetCursorPlayer(std::uint32_t cursor, std::int32_t player)
{
    if (cursor < CursorInfo::kCursors)
        cursorPlayer[cursor] = player;
}

bool CommandInfo::HasCursorPlayer(std::uint32_t cursor) const
{
    return cursor < CursorInfo::kCursors && static_cast<std::uint32_t>(cursorPlayer[cursor]) <= 21;
}

std::size_t PackedListSize(const CommandSlots& slots, std::uint32_t playState)
{
    std::size_t size = 0;
    for (std::uint32_t s = 0; s < CommandSlots::kSlots; ++s)
        if (Counts(slots.commands[s], s, playState))
            size += slots.commands[s].GetPackedSize();
    return size != 0 ? size : slots.commands[0].GetPackedSize();
}

vorta::Result PackCommandList(const CommandSlots& slots, std::uint8_t* out, std::size_t capacity, std::size_t& count,
                              std::uint32_t playState)
{
    std::uint32_t used[CommandSlots::kSlots];
    std::uint32_t n = 0;
    std::size_t size = 0;
    for (std::uint32_t s = 0; s < CommandSlots::kSlots; ++s)
        if (Counts(slots.commands[s], s, playState))
        {
            used[n++] = s;
            size += slots.commands[s].GetPackedSize();
        }
    if (n == 0)
        size = 1;
    if (out == nullptr || capacity < size)
        return vorta::result::kBufferTooSmall;
    if (n == 0)
    {
        out[0] = kLastCommandFlag;
        count += 1;
        return vorta::result::kOk;
    }
    std::size_t at = 0;
    for (std::uint32_t i = 0; i < n; ++i)
    {
        MatchCommand command = slots.commands[used[i]];
        command.kindByte &= 0x7F;
        if (i + 1 == n)
            command.kindByte |= kLastCommandFlag;
        out[at++] = command.kindByte;
        std::size_t payloadSize = 0;
        if (const std::uint8_t* payload = command.Payload(command.GetFormat(), payloadSize))
        {
            std::memcpy(out + at, payload, payloadSize);
            at += payloadSize;
        }
    }
    count += at;
    return vorta::result::kOk;
}

vorta::Result PackCommandList(const CommandSlots& slots, std::uint8_t* out, std::size_t capacity, std::size_t& count)
{
    return PackCommandList(slots, out, capacity, count, PlayStateOfTick());
}

vorta::Result UnpackCommandList(CommandSlots& slots, const std::uint8_t* in, std::size_t size, std::size_t& consumed)
{
    consumed = 0;
    CommandSlots read;
    read.word = slots.word;
    std::size_t at = 0;
    for (std::uint32_t stored = 0;;)
    {
        if (in == nullptr || at >= size)
            return kCommandListTruncated;
        MatchCommand command;
        command.kindByte = in[at++];
        std::size_t payloadSize = 0;
        if (std::uint8_t* payload = command.Payload(command.GetFormat(), payloadSize))
        {
            if (size - at < payloadSize)
                return kCommandListTruncated;
            std::memcpy(payload, in + at, payloadSize);
            at += payloadSize;
        }
        if (command.kindByte >= kNoCommandByte || (command.kindByte & 0x7F) == 0)
            break;
        // A list holds one command per slot at most; a twelfth is never packed.
        if (++stored > CommandSlots::kSlots)
            return kCommandListOversized;
        read.commands[SlotOfKind(command.kindByte & 0x7Fu)] = command;
        if (command.IsLast())
            break;
    }
    slots = read;
    consumed = at;
    return vorta::result::kOk;
}

vorta::Result UnpackCommandPacket(CommandSlots& slots, const std::uint8_t* in, std::size_t size)
{
    CommandSlots read = slots;
    std::size_t consumed = 0;
    const vorta::Result result = UnpackCommandList(read, in, size, consumed);
    if (result != vorta::result::kOk)
        return result;
    if (consumed != size)
        return kCommandListOversized;
    slots = read;
    return vorta::result::kOk;
}
} // namespace registry
} // namespace match
