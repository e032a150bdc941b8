#pragma once
// What the match's blocks need of the players, their data and the match core's character table,
// none of which is built yet: the player reference and the player data record the line-up holds,
// the team-shape record of the team AI block, and the character entries. Each carries only what
// the blocks' accessors read; the players code lays out the rest when it arrives, here, under the
// same names.
#include "Game/match/input/InputParameters.h"
#include "Game/match/main/ObjectInterface.h"
#include "Game/match/registry/CommandInfo.h"
#include "Game/seam/MatchDrawing.h"

#include <cstdint>

namespace match
{
namespace registry
{
class PointerRefSet;
} // namespace registry

namespace output
{
struct TeamResultData;
// The goals of a team in a period 0 to 4 (the halves, the extra-time halves, the shoot-out); 5 or
// more gives the sum of periods 0 to 3. The statistics routines keep the goals as the first value
// of each period record.
std::uint32_t GetGoals(const TeamResultData& team, std::uint32_t period);
} // namespace output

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

// What a player's model is asked with: its key, the body, the member setting and the name.
struct PlayerAppearance
{
    std::int16_t modelKeyShort = -1;
    std::int32_t modelKeyWord = 0;
    float height = 180.0f; // centimetres
    float build = 0.0f;
    std::uint8_t memberSetting = 0;
    char modelName[16] = {};
};

struct PlayerData
{
    // Whether the reference names a player.
    bool IsValid() const { return ref.id >= 0; }
    void Reset() { *this = PlayerData(); }

    PlayerRef ref;
    PlayerParams params;
    PlayerAppearance appearance;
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

// ---- the match objects of players, referees and commands (not built) ---------------------------
// A player, a referee and the command builder are match objects whose simulation is not built:
// they take part in the listeners' calls, keep what they are given (a model description, a
// captain mark) and otherwise do nothing; the command builder builds no commands.
class Player : public match_system::ObjectInterface
{
public:
    struct ModelKey
    {
        std::int16_t shortPart = -1;
        std::int32_t wordPart = 0;
        friend bool operator==(const ModelKey&, const ModelKey&) = default;
    };

    // A prepared player (heap 32); the caller takes one reference.
    static Player* Create(std::uint32_t side, std::uint32_t slot);
    Player(std::uint32_t side, std::uint32_t slot) : m_side(side), m_slot(slot) {}

    const ModelKey& GetModelKey() const { return m_modelKey; }
    bool HasModel() const { return !(m_modelKey == ModelKey{}); }
    void ReleaseModel() { m_modelKey = ModelKey{}; }
    void ApplyLoadDescription(const PlayerLoadDescription& description);
    const PlayerLoadDescription& GetLoadDescription() const { return m_description; }
    void SetCaptain(bool flag) { m_captain = flag; }
    bool IsCaptain() const { return m_captain; }
    // After ORDER marks the player's line-up slot as changed.
    void RefreshMember(registry::PointerRefSet& blocks) { (void)blocks; ++m_refreshes; }
    // After a reload: the captain mark again and the player's state.
    void ReapplyCaptainAndRefresh() { ++m_refreshes; }
    // For the match-mode listener: state 4 and the related values cleared.
    void ResetState() { m_state = 4; }
    std::uint32_t GetState() const { return m_state; }
    std::uint32_t GetSide() const { return m_side; }
    std::uint32_t GetSlot() const { return m_slot; }
    std::uint32_t GetRefreshCount() const { return m_refreshes; }

private:
    std::uint32_t m_side;
    std::uint32_t m_slot;
    ModelKey m_modelKey;
    PlayerLoadDescription m_description;
    bool m_captain = false;
    std::uint32_t m_state = 0;
    std::uint32_t m_refreshes = 0;
};

namespace referee
{
// The referee (index 0) or a linesman (1, 2) from its description (heap 32); null on failure.
match_system::ObjectInterface* CreateOfficial(std::uint32_t index, const draw::RefereeDescription& description);
} // namespace referee

// The command builder: per tick it would turn pads into the commands of the controlled players,
// teams and free cursors and run the AI of the others.
class Command : public match_system::ObjectInterface
{
public:
    // 0 full pad-or-AI sources, 1 dummy sources.
    void CreateSources(std::uint32_t kind) { m_sourceKind = kind; }
    void BeginBuild() { m_building = true; }
    void Build(float cameraValue, std::int32_t cameraKind);
    void EndBuild() { m_building = false; }
    // The idle tick: an empty record into each input history.
    void IdleTick() { ++m_idleTicks; }
    bool IsBuilding() const { return m_building; }
    std::uint32_t GetIdleTicks() const { return m_idleTicks; }
    std::uint32_t GetBuildCount() const { return m_builds; }
    registry::CommandInfo& GetCommandBlock() { return m_block; }

private:
    registry::CommandInfo m_block;
    std::uint32_t m_sourceKind = 0;
    bool m_building = false;
    std::uint32_t m_idleTicks = 0;
    std::uint32_t m_builds = 0;
};
} // namespace match
