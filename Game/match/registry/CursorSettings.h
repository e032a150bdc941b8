#pragma once
// The button layout records that map logical commands to pad buttons under one of two presets or
// a custom assignment, and the per-player snapshot record with its two-slot ring in which the team
// AI and the analysis keep their last two evaluations of all 22 players.
#include "Game/match/math/MatchMath.h"

#include <cstdint>

namespace match
{
namespace registry
{
struct ButtonLayout
{
    static constexpr std::uint32_t kSlots = 8;
    static constexpr std::uint32_t kNoButton = 18;

    ButtonLayout() { ResetLayout(); }
    void SetLayoutMode(std::uint8_t value);
    void SetPreset(std::uint8_t value);
    void SetCustomSlot(std::uint32_t row, std::uint32_t slot, std::uint8_t value);
    void ResetLayout();
    void CopyLayout(const ButtonLayout& source);
    // The pad button slot 0..7 (or fixed button) of a command kind; 18 for none.
    std::uint32_t ButtonForCommand(std::uint32_t kind) const;

    std::uint8_t layoutMode = 0;
    std::uint8_t preset = 0; // 0 preset A, 1 preset B, 2 custom
    std::uint8_t custom[2][kSlots] = {};
};

struct PlayerSnapshot
{
    struct Entry
    {
        std::int32_t player = 255;
        std::int32_t word = 0;
        math::Vector3 pointA;
        math::Vector3 pointB;
        float value = 0.0f;
        std::int32_t side = 2;
        std::int32_t last = 0;
    };
    static constexpr std::uint32_t kPlayers = 22;

    void ResetSnapshot() { *this = PlayerSnapshot(); }
    // Player indices above 21 are ignored.
    void SetEntryPlayer(std::uint32_t player, std::int32_t value);
    void SetEntryWord(std::uint32_t player, std::int32_t value);
    void SetEntryPointA(std::uint32_t player, const math::Vector3& value);
    void SetEntryPointB(std::uint32_t player, const math::Vector3& value);
    void SetEntryValue(std::uint32_t player, float value);
    void SetEntrySide(std::uint32_t player, std::int32_t value);
    void SetEntryLast(std::uint32_t player, std::int32_t value);
    void SetPointC(const math::Vector3& value) { pointC = value; }
    void SetPointD(const math::Vector3& value) { pointD = value; }

    std::uint16_t header = 0;
    Entry entries[kPlayers];
    math::Vector3 pointC;
    math::Vector3 pointD;
};

struct SnapshotRing
{
    void ResetRing() { *this = SnapshotRing(); }
    // Stores a copy in the next slot and returns its serial (never 0 or -1).
    std::int32_t PushSnapshot(const PlayerSnapshot& snapshot);
    // The slot holding that serial; null for serial 0 or when neither slot holds it.
    const PlayerSnapshot* FindSnapshot(std::int32_t serial) const;

    PlayerSnapshot slots[2];
    std::int32_t serials[2] = {};
    std::int32_t nextSerial = 1;
    std::int32_t nextSlot = 0;
};
} // namespace registry
} // namespace match
