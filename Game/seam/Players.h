#pragma once
// What the match's blocks need of the players, their data and the match core's character table,
// none of which is built yet: the player reference and the player data record the line-up holds,
// the team-shape record of the team AI block, and the character entries. Each carries only what
// the blocks' accessors read; the players code lays out the rest when it arrives, here, under the
// same names.
#include <cstdint>

namespace match
{
// {16-bit player id, the player's database record}; empty {-1, null}.
struct PlayerRef
{
    std::int16_t id = -1;
    const void* record = nullptr;

    bool IsEmpty() const { return id == -1 && record == nullptr; }
    friend bool operator==(const PlayerRef&, const PlayerRef&) = default;
};

// Position codes 0..12 refine the position groups 0..9: groups 2, 5 and 8 have a left and a right
// code, the others one.
std::uint32_t FirstPositionCodeOfGroup(std::uint32_t group);
std::uint32_t LastPositionCodeOfGroup(std::uint32_t group);

struct PlayerParams
{
    static constexpr std::uint32_t kPositions = 13;
    static constexpr std::uint32_t kAbilities = 55;
    static constexpr std::uint32_t kRatings = 16;

    // Whether he can play a position group 0..9 (groups with two codes accept either); false above 9.
    bool CanPlayPositionGroup(std::uint32_t group) const;
    std::uint8_t GetAbility(std::uint32_t ability) const { return ability < kAbilities ? abilities[ability] : 0; }
    bool HasPlayStyle(std::uint32_t bit) const { return bit < 32 && (playStyles & (1u << bit)) != 0; }
    // His rating for a kind (a role, a task); 0 for kinds he has no rating for.
    std::int32_t Rating(std::uint32_t kind) const { return kind < kRatings ? ratings[kind] : 0; }

    std::uint8_t aptitude[kPositions] = {};
    std::uint8_t abilities[kAbilities] = {};
    std::uint32_t playStyles = 0;
    std::uint8_t available = 1;
    std::uint8_t ratings[kRatings] = {};
};

struct PlayerData
{
    // Whether the reference names a player.
    bool IsValid() const { return ref.id >= 0; }
    void Reset() { *this = PlayerData(); }

    PlayerRef ref;
    PlayerParams params;
};

// A character entry of the match core's table of 24: the player it stands for, whether it is in
// use, its owner, and its engagement (state 0 with a target below 22 is engaged).
struct CharacterEntry
{
    std::uint32_t player = 255;
    std::uint8_t inUse = 0;
    std::uint8_t owner = 0;
    std::uint8_t state = 0;
    std::uint32_t target = 255;

    bool IsEngaged() const { return state == 0 && target < 22; }
};
constexpr std::uint32_t kCharacterEntries = 24;
// The first entry of the player; 24 when none or for an index above 21.
std::uint32_t FindCharacterEntry(const CharacterEntry (&table)[kCharacterEntries], std::uint32_t player);

// The team shape of a side as its team AI keeps it: how many players a group counts, the role a
// slot has in attack (kind 1) and defence (kind 2), by mode 0..3.
struct TeamShape
{
    static constexpr std::uint32_t kModes = 4;
    static constexpr std::uint32_t kGroups = 10;

    std::uint32_t CountInGroup(std::uint32_t group, std::uint32_t mode) const
    {
        return group < kGroups && mode < kModes ? groupCounts[mode][group] : 0;
    }
    std::uint32_t RoleOfSlot(std::uint32_t slot, std::uint32_t kind, std::uint32_t mode) const
    {
        return slot < 11 && kind >= 1 && kind <= 2 && mode < kModes ? roles[kind - 1][mode][slot] : 0;
    }
    // The rating of a member's parameters for a role.
    std::int32_t RateForRole(const PlayerParams& params, std::uint32_t role) const { return params.Rating(role); }

    std::uint8_t groupCounts[kModes][kGroups] = {};
    std::uint8_t roles[2][kModes][11] = {};
};
} // namespace match
