#pragma once
// The small fixed-size records team AI, team concepts and players keep in the shared blocks and in
// their own state: the key/member pair list and the per-slot assignment lists of a TEAMAI block,
// the default parameters of off-ball actions, tagged instruction records, a 324-bit flag set, and
// each player's action log with the classes of action kinds.
#include "Game/match/math/MatchMath.h"

#include <cstdint>

namespace match
{
namespace registry
{
struct TeamAIInfo;

// Up to six {key, memberA, memberB} entries; a free entry reads {0, 255, 255}.
struct PairList
{
    struct Entry
    {
        std::int32_t key = 0;
        std::int32_t memberA = 255;
        std::int32_t memberB = 255;
    };
    static constexpr std::int32_t kCapacity = 6;

    void Reset() { *this = PairList(); }
    // Appends {key, memberA, memberB}; false when full.
    bool Add(std::int32_t key, std::int32_t memberB, std::int32_t memberA);
    // A shared free entry above position 5.
    const Entry& GetEntry(std::uint32_t position) const;
    bool IsFull() const { return count > 5; }
    bool HasEntries() const { return count != 0; }
    bool ContainsKey(std::int32_t key) const;
    bool ContainsMember(std::int32_t member) const;
    // Remove every entry matching, moving the later ones down.
    void RemoveKey(std::int32_t key);
    void RemoveMember(std::int32_t member);
    void RemoveAt(std::uint32_t position);
    static bool IsValidEntry(const Entry& entry) { return entry.key != 0 && entry.memberA != 255 && entry.memberB != 255; }

    std::int32_t count = 0;
    Entry entries[kCapacity];

private:
    template <class Match> void RemoveIf(Match match);
};

// Up to ten members assigned to a field slot, each with a kind and a flag.
struct AssignmentList
{
    void Reset() { *this = AssignmentList(); }
    // The member's position when he is listed; else appends him and answers the old count. A
    // member above 21 (or a full list) is ignored (255).
    std::uint32_t Add(std::uint32_t member, std::int32_t kind, bool flag);
    std::uint32_t Member(std::uint32_t position) const { return position < count ? members[position] : 255; }
    std::int32_t Kind(std::uint32_t position) const { return position < count ? kinds[position] : 4; }
    bool Flag(std::uint32_t position) const { return position < count && flags[position] != 0; }
    std::uint32_t Count() const { return count; }

    std::int32_t members[10] = {255, 255, 255, 255, 255, 255, 255, 255, 255, 255};
    std::int32_t kinds[10] = {4, 4, 4, 4, 4, 4, 4, 4, 4, 4};
    std::uint8_t flags[10] = {};
    std::uint8_t byteA = 0;
    std::uint8_t count = 0;
    std::uint8_t byteB = 0;
    std::int32_t seven = 7;
    std::int32_t tail[3] = {};
};

// The per-kind parameters of an off-ball action.
struct ActionParameters
{
    std::int32_t words[4] = {};
    std::uint8_t bytes[4] = {};
};
// The defaults of an action kind: the space runs (26 to 29) read 0x10100 in their last word, the
// pass support (32) bytes 0, 1, 1 in its second word, anything else all zero.
void DefaultActionParameters(ActionParameters& record, std::int32_t actionKind);

// A tagged instruction a concept hands to a player: tag 0 with a byte, 1 alone, 2 with a point
// (x, z), 4 with a word.
struct InstructionRecord
{
    std::int32_t tag = 0;
    std::uint8_t byteArgument = 0;
    float x = 0.0f;
    float z = 0.0f;
    std::int32_t wordArgument = 0;
};
void SetTag0(InstructionRecord& record, std::uint8_t argument);
void SetTag1(InstructionRecord& record);
void SetTag2(InstructionRecord& record, float x, float z);
void SetTag4(InstructionRecord& record, std::int32_t argument);

// 324 flag bits and a count.
struct FlagSet
{
    static constexpr std::uint32_t kBits = 324;
    std::uint32_t words[11] = {};
    std::int16_t count = 0;

    void Clear() { *this = FlagSet(); }
    void SetCount(std::int16_t value) { count = value; }
    void Set(std::uint32_t bit)
    {
        if (bit < kBits)
            words[bit / 32] |= 1u << (bit % 32);
    }
    bool IsSet(std::uint32_t bit) const { return bit < kBits && (words[bit / 32] & (1u << (bit % 32))) != 0; }
};

inline void ClearFlagSet(FlagSet& set)
{
    set.Clear();
}
inline void SetFlagCount(FlagSet& set, std::int16_t value)
{
    set.SetCount(value);
}

// {0, 4, 0, -1}: the reset of a small record of the player data and the record block.
struct SmallRecord
{
    std::uint8_t flag = 0;
    std::int32_t kind = 4;
    std::int32_t value = 0;
    std::int32_t index = -1;

    void Reset() { *this = SmallRecord(); }
};
inline math::Vector3 PlanePoint(float x, float z)
{
    return {x, 0.0f, z};
}

// The last four distinct orders a player was given: kind, the tick it was given and the last tick
// it was still current.
class PlayerActionLog
{
public:
    struct Entry
    {
        std::int32_t kind = 0;
        std::uint32_t start = 0;
        std::uint32_t end = 0;
    };

    virtual ~PlayerActionLog() = default;

    // The same kind as the newest changes nothing; a second order in the same tick overwrites the
    // newest.
    void Record(std::int32_t kind, std::uint32_t tick);
    void Touch(std::uint32_t tick) { entries[newest].end = tick; }
    // Age 0 is the newest; ages wrap into 0..3.
    const Entry& GetByAge(std::uint32_t age) const;
    const Entry& Newest() const { return entries[newest]; }

    Entry entries[4];
    std::uint32_t newest = 0;
};
} // namespace registry

namespace ai
{
// Class 0..5 of an action kind (5 every kind not in a lower class).
std::uint32_t ActionKindClass(std::int32_t kind);
// The class, lowered to 2 for the slot's own ongoing order (a base position held by the order's
// first flag, or a pass support with a non-zero argument).
std::uint32_t ActionKindClassForSlot(std::int32_t kind, std::uint32_t player, const registry::TeamAIInfo& block);
// The slot class of the second kind is strictly lower than that of the first.
bool ActionClassIsLower(std::int32_t first, std::int32_t second, std::uint32_t player, const registry::TeamAIInfo& block);
// A level 0..9 to its group (0, 1, 3, 6, 9; 10 otherwise) and a group to its class (0..4).
std::int32_t GroupActionLevel(std::int32_t level);
std::int32_t ActionLevelClass(std::int32_t group);
} // namespace ai
} // namespace match
