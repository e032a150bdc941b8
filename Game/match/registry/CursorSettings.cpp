#include "Game/match/registry/CursorSettings.h"

#include "Game/match/registry/CursorInfo.h"

#include <cstring>

namespace match
{
namespace registry
{
namespace
{
// The highest valid value of each rule; rule 11 takes any.
constexpr std::uint8_t kRuleLimits[CursorInfo::Settings::kRules] = {3, 4, 4, 2, 2, 1, 1, 1, 2, 2, 1, 255};

constexpr std::uint8_t kPresets[2][2][ButtonLayout::kSlots] = {
    {{1, 3, 2, 0, 4, 6, 5, 7}, {1, 3, 2, 0, 7, 5, 4, 6}},
    {{2, 3, 1, 0, 4, 7, 5, 6}, {2, 3, 1, 0, 7, 6, 4, 5}},
};
constexpr std::uint8_t kZeroRows[2][ButtonLayout::kSlots] = {};

const std::uint8_t (*RowsOf(std::uint8_t preset, const std::uint8_t (&custom)[2][ButtonLayout::kSlots]))[ButtonLayout::kSlots]
{
    if (preset < 2)
        return kPresets[preset];
    return preset == 2 ? custom : kZeroRows;
}

template <class T> void SetEntry(PlayerSnapshot& snapshot, std::uint32_t player, T PlayerSnapshot::Entry::*field,
                                 const T& value)
{
    if (player < PlayerSnapshot::kPlayers)
        snapshot.entries[player].*field = value;
}
} // namespace

bool CursorInfo::Settings::IsValid(std::uint32_t rule, std::uint8_t value)
{
    return rule < kRules && value <= kRuleLimits[rule];
}

bool CursorInfo::Settings::SetRule(std::uint32_t rule, std::uint8_t value)
{
    if (!IsValid(rule, value))
        return false;
    rules[rule] = value;
    return true;
}

void CursorInfo::Settings::CopyRules(const Settings& source)
{
    for (std::uint32_t rule = 0; rule < kRules; ++rule)
        SetRule(rule, source.rules[rule]);
}

void ButtonLayout::SetLayoutMode(std::uint8_t value)
{
    if (value <= 2)
        layoutMode = value;
}

void ButtonLayout::SetPreset(std::uint8_t value)
{
    if (value <= 2)
        preset = value;
}

void ButtonLayout::SetCustomSlot(std::uint32_t row, std::uint32_t slot, std::uint8_t value)
{
    if (row < 2 && slot < kSlots)
        custom[row][slot] = value;
}

void ButtonLayout::ResetLayout()
{
    layoutMode = 0;
    preset = 0;
    std::memcpy(custom, kPresets[0], sizeof custom);
}

void ButtonLayout::CopyLayout(const ButtonLayout& source)
{
    SetLayoutMode(source.layoutMode);
    SetPreset(source.preset);
    std::uint8_t rows[2][kSlots];
    std::memcpy(rows, RowsOf(source.preset, source.custom), sizeof rows);
    std::memcpy(custom, rows, sizeof custom);
}

std::uint32_t ButtonLayout::ButtonForCommand(std::uint32_t kind) const
{
    struct Fixed
    {
        std::uint32_t kind, button;
    };
    static constexpr Fixed kFixed[] = {{0, 9},  {1, 8},  {2, 1},  {3, 2},   {4, 12},
                                       {5, 15}, {6, 13}, {7, 14}, {20, 10}, {21, 11}};
    for (const Fixed& f : kFixed)
        if (f.kind == kind)
            return f.button;
    if (kind < 8 || kind > 19)
        return kNoButton;
    static constexpr std::uint8_t kSought[12] = {4, 6, 5, 7, 0, 2, 3, 1, 0, 2, 3, 1};
    const std::uint32_t row = kind >= 16 ? 1 : 0;
    const std::uint8_t(*rows)[kSlots] = RowsOf(preset, custom);
    std::uint32_t found = kNoButton;
    for (std::uint32_t slot = 0; slot < kSlots; ++slot)
        if (rows[row][slot] == kSought[kind - 8])
            found = slot;
    return found;
}

void PlayerSnapshot::SetEntryPlayer(std::uint32_t player, std::int32_t value)
{
    SetEntry(*this, player, &Entry::player, value);
}

void PlayerSnapshot::SetEntryWord(std::uint32_t player, std::int32_t value)
{
    SetEntry(*this, player, &Entry::word, value);
}

void PlayerSnapshot::SetEntryPointA(std::uint32_t player, const math::Vector3& value)
{
    SetEntry(*this, player, &Entry::pointA, value);
}

void PlayerSnapshot::SetEntryPointB(std::uint32_t player, const math::Vector3& value)
{
    SetEntry(*this, player, &Entry::pointB, value);
}

void PlayerSnapshot::SetEntryValue(std::uint32_t player, float value)
{
    SetEntry(*this, player, &Entry::value, value);
}

void PlayerSnapshot::SetEntrySide(std::uint32_t player, std::int32_t value)
{
    SetEntry(*this, player, &Entry::side, value);
}

void PlayerSnapshot::SetEntryLast(std::uint32_t player, std::int32_t value)
{
    SetEntry(*this, player, &Entry::last, value);
}

std::int32_t SnapshotRing::PushSnapshot(const PlayerSnapshot& snapshot)
{
    const std::int32_t slot = nextSlot != 0 ? 1 : 0;
    const std::int32_t serial = nextSerial;
    slots[slot] = snapshot;
    serials[slot] = serial;
    nextSlot = slot ^ 1;
    // Serials skip 0 (an empty slot) and -1.
    nextSerial = serial == -2 ? 1 : serial + 1;
    return serial;
}

const PlayerSnapshot* SnapshotRing::FindSnapshot(std::int32_t serial) const
{
    if (serial == 0)
        return nullptr;
    for (std::uint32_t slot = 0; slot < 2; ++slot)
        if (serials[slot] == serial)
            return &slots[slot];
    return nullptr;
}
} // namespace registry
} // namespace match
