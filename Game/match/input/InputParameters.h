#pragma once
// What the match receives of its teams and players: each side's team parameter and coach
// parameter (copied into the side's TEAMAI block at set-up), the description that asks a player
// for his model, the body description of edit previews, and the ability lookup with its game-mode
// rule.
#include <cstdint>

namespace match
{
namespace input
{
// A team's parameter record. Copying copies every member; the 14-bit field is copied without the
// two bits above it.
struct TeamParameter
{
    static constexpr std::uint32_t kSets = 3;
    static constexpr std::uint32_t kSlots = 11;
    static constexpr std::uint32_t kValues = 3;
    static constexpr std::uint32_t kNoRole = 13;

    TeamParameter() = default;
    TeamParameter(const TeamParameter& other) { *this = other; }
    TeamParameter& operator=(const TeamParameter& other);

    // Value `value` of line-up slot `slot` in formation set `set`; value 0 is the slot's position
    // role (0 the goalkeeper). 13 outside the table.
    std::int32_t GetFormationValue(std::uint32_t set, std::uint32_t slot, std::uint32_t value) const;
    std::int32_t GetPositionRole(std::uint32_t slot) const { return GetFormationValue(formationSet, slot, 0); }

    std::uint32_t formationSet = 0;
    std::int32_t formation[kSets][kSlots][kValues] = {};
    // Member id of the captain.
    std::int32_t captain = 0;
    // The formation's four numbers (defenders, then the lines in front of them), which choose the
    // kick-off situation; the two corner settings, which choose the corner situation.
    std::int32_t formationNumbers[4] = {4, 2, 3, 1};
    std::int32_t cornerSettings[2] = {5, 1};
    // Further parameters of the team AI, carried as they come.
    std::int32_t values[8] = {};
    std::int16_t shorts[4] = {};
    std::uint8_t bytes[8] = {};
    std::uint16_t packed14 : 14 = 0;
    std::uint16_t packedHigh : 2 = 0;
};

struct CoachParameter
{
    std::int32_t values[8] = {};
};
} // namespace input

// What asks a player for his model.
struct PlayerLoadDescription
{
    static constexpr std::uint8_t kFlagGoalkeeper = 1;
    static constexpr std::uint8_t kFlagAway = 2;

    std::int16_t modelKeyShort = -1;
    std::int32_t modelKeyWord = 0;
    float height = 180.0f;
    float bodySize = 0.0f;
    float build = 0.0f;
    std::uint8_t flags = 0;
    std::uint8_t tutorial = 0;
    std::uint8_t appearance[2] = {};
    std::uint8_t memberSetting = 0;
    char modelName[16] = {};
    std::uint8_t last = 0;
};

// A body description for edit previews.
struct BodyPreviewDescription
{
    float height = 180.0f;
    float build = 0.0f;
    float bodySize = 0.0f;
    std::uint8_t flags = 0;
};

struct PlayerAbility
{
    static constexpr std::uint32_t kCount = 55;
    static constexpr std::uint32_t kModeAbility = 23;
    // Entry `index` of the record (0 past its end); entry 23 only in game modes 15, 16, 26, 27, 35,
    // 36, 40 and 41, else 99 (also without a game status).
    static std::uint8_t Get(const std::uint8_t (&abilities)[kCount], std::uint32_t index);
};

// The record of a side in a per-side array; side 2 or more answers side 0.
template <class T, std::uint32_t N> T& GetSideRecord(T (&records)[N], std::uint32_t side)
{
    static_assert(N >= 2, "a per-side array");
    return records[side < 2 ? side : 0];
}
} // namespace match
