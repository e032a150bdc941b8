#pragma once
// One side's team AI state ("TEAMAI_H" for side 0, "TEAMAI_A" for side 1): the orders the team AI
// gives its eleven slots with their action logs, the side's attack direction and possession, its
// per-slot analysis, match level and the values the cursor manager reads. The team AI writes it
// once per tick; everything is indexed by field slot 0..10 (a slot above 10 in a query means 0).
// Regions the team AI alone interprets are only constructed here.
// Category "INFO", Copy block; the key is formatted by its owner and passed to Attach.
#include "Game/match/math/MatchMath.h"
#include "Game/match/registry/MoveRoute.h"
#include "Game/match/registry/RefBase.h"
#include "Game/match/registry/TeamAIRecords.h"
#include "Game/seam/MatchInput.h"
#include "Game/seam/Players.h"

#include <cstdint>

namespace match
{
namespace registry
{
struct TeamAIInfo
{
    // An order's action record; its kind setter keeps the rest.
    struct OrderAction
    {
        std::int32_t kind = 0;
        std::int32_t argument = 0;
        std::int32_t values[2] = {};
        std::uint8_t flags[2] = {};

        void SetKind(std::int32_t value) { kind = value; }
    };

    struct OrderEntry
    {
        math::Vector3 firstPoint;
        std::int32_t orderValue = 0;
        math::Vector3 secondPoint;
        std::uint8_t orderFlag = 0;
        OrderAction action;

        void Reset() { *this = OrderEntry(); }
    };

    // A count and up to 11 player indices, in order.
    struct SlotList
    {
        std::uint32_t count = 0;
        std::uint32_t players[11] = {255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255};

        // The count clamped to 11.
        std::uint32_t Count() const { return count < 11 ? count : 11; }
    };

    // The team's per-slot analysis.
    struct Analysis
    {
        struct PositionSwap
        {
            std::uint32_t slotA = 255;
            std::uint32_t slotB = 255;
            float time = 0.0f;
            std::uint8_t groupsSwapped = 0;
        };

        MoveRoute routes[11];
        // Who takes part in training and the shoot-out, in order; two lists of the team AI.
        SlotList participation;
        SlotList lists[2];
        // The role 0..10 of each slot in the team shape (0 the goalkeeper), its state and value.
        std::uint32_t roles[11] = {};
        std::int32_t states[11] = {};
        float values[11] = {};
        std::uint32_t slotIndices[11] = {255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255};
        std::uint32_t counts[2] = {10, 11};
        std::int32_t kinds[11] = {3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3};
        math::Vector3 points[2][11];
        // Position groups 0..9 (0 the goalkeeper): as the line-up set them, and as position swaps
        // exchange them.
        std::uint32_t initialPositionGroups[11] = {};
        std::uint32_t positionGroups[11] = {};
        std::uint8_t snapshotFlags[11] = {};
        math::Vector3 snapshotPoints[11];
        MoveRoute snapshotRoutes[11];
        TeamShape shape;
        PositionSwap swap;
    };

    struct TrailingRecord
    {
        std::uint8_t flags[4] = {};
        std::int32_t values35[11] = {35, 35, 35, 35, 35, 35, 35, 35, 35, 35, 35};
        std::int32_t valuesA[11] = {};
        std::uint32_t indices[11] = {255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255};
        std::int32_t valuesB[11] = {};
        std::int32_t valuesC[11] = {};
        std::uint32_t tailIndices[2] = {255, 255};
        std::int32_t tail[3] = {};
    };

    static const char* GetBlockName(std::uint32_t side);

    // Setters (slots 0..10, player indices 0..21; others are ignored).
    void SetMatchTick(std::uint32_t tick) { matchTick = tick; }
    void SetAttackReference(float heading) { attackReference = heading; }
    void SetAttackDirection(std::int8_t direction) { attackDirection = direction; }
    void SetInPossession(bool flag) { inPossession = flag ? 1 : 0; }
    void SetSlotWeight(std::uint32_t slot, float weight);
    void SetOrder(std::uint32_t slot, std::int32_t kind);
    void SetOrderWithRecord(std::uint32_t slot, std::int32_t kind, const OrderAction& record);
    void ClearOrder(std::uint32_t slot);
    void SetOrderValue(std::uint32_t slot, std::int32_t value);
    void SetOrderFlag(std::uint32_t slot, std::uint8_t value);
    void SetOrderFirstPoint(std::uint32_t slot, const math::Vector3& point);
    void SetOrderSecondPoint(std::uint32_t slot, const math::Vector3& point);
    static void ResetOrderEntry(OrderEntry& entry) { entry.Reset(); }
    void SetSlotTarget(std::uint32_t slot, std::uint32_t value);
    void SetSlotMark(std::uint32_t slot, std::uint32_t value);
    // slotPartner[slot] = partner; partnerValue[partner mod 11] = value (slot 0 above 21).
    void SetSlotPartner(std::uint32_t slot, std::uint32_t partner, std::int32_t value);
    void SetSlotLink(std::uint32_t slot, std::uint32_t value);
    std::uint32_t GetSlotLink(std::uint32_t slot) const { return slotLink[slot < 11 ? slot : 0]; }
    void SetHeldTeamState(std::int32_t value) { heldTeamState = value; }
    void SetTeamState(std::int32_t value) { teamState = value; }
    void SetEnteredTeamState(std::int32_t value) { enteredTeamState = value; }
    void SetKeyPlayer(std::uint32_t value) { keyPlayer = value; }
    void SetPendingKeyPlayer(std::uint32_t value) { pendingKeyPlayer = value; }
    void SetKeyPlayerSet(bool flag) { keyPlayerSet = flag ? 1 : 0; }
    std::uint32_t GetKeyPlayer() const { return keyPlayer; }
    bool IsEnteredStateNineOrTen() const { return enteredTeamState == 9 || enteredTeamState == 10; }
    void SetMatchLevel(std::int32_t level) { matchLevel = level; }
    // 0, 1, 3, 4 and 5 are stored; anything else stores 2.
    void SetMatchLevelClamped(std::int32_t level);
    void SetLowestLevelFlag(bool flag) { lowestLevelFlag = flag ? 1 : 0; }
    // 0 while the lowest-level flag is set.
    std::int32_t GetMatchLevel() const { return lowestLevelFlag != 0 ? 0 : matchLevel; }

    // The analysis. Slots 0..10; the setters ignore others, the getter reads slot 0 for them.
    void SetInitialPositionGroup(std::uint32_t slot, std::uint32_t group)
    {
        if (slot < 11)
            analysis.initialPositionGroups[slot] = group;
    }
    void SetPositionGroup(std::uint32_t slot, std::uint32_t group)
    {
        if (slot < 11)
            analysis.positionGroups[slot] = group;
    }
    std::uint32_t GetInitialPositionGroup(std::uint32_t slot) const
    {
        return analysis.initialPositionGroups[slot < 11 ? slot : 0];
    }
    void ClearSnapshotFlags()
    {
        for (std::uint8_t& flag : analysis.snapshotFlags)
            flag = 0;
    }
    void SetSlotSnapshot(std::uint32_t slot, const math::Vector3& point, const MoveRoute& route, bool copyRoute);
    void RestoreSlotSituation(std::uint32_t slot, bool flag);
    void StartPositionSwap(float time, std::uint32_t slotA, std::uint32_t slotB, bool swapGroups);
    bool IsPositionSwapPending() const { return analysis.swap.slotA <= 10 && analysis.swap.slotB <= 10; }
    void FinishPositionSwap();

    // Slot 0..10, or 255 for all eleven; other values do nothing.
    void ResetAssignments(std::uint32_t slot);
    void SetAssignments(std::uint32_t slot, const AssignmentList& source);
    // A shared empty list for a slot outside 0..10.
    const AssignmentList& Assignments(std::uint32_t slot) const;

    void CountEvent(std::uint32_t index);
    // Position 0..3 of the id, or -1.
    std::int32_t FindGroupId(std::uint32_t id) const;
    // Keeps the logs of the slots whose order the other block logged last, then touches every
    // newest entry with this block's tick.
    void CopyActionLogs(const TeamAIInfo& other);
    // Whether some slot's role differs from what the team shape gives it now.
    bool IsLineUpChanged() const;
    // Whether the player is among the side's leading attackers (through the reference table).
    static bool IsAmongLeading(std::uint32_t player);

    std::uint32_t slotValueA[11] = {255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255};
    // The player index the team AI suggests for the side's cursor.
    std::uint32_t suggestedCursorPlayer = 255;
    // The first header index is the side's chaser of a loose ball.
    std::uint32_t headerIndices[4] = {255, 255, 0, 255};
    std::uint8_t headerBytes[2] = {1, 6};
    PairList pairs;
    struct Scalars
    {
        std::uint32_t indexA = 255;
        std::uint16_t wordA = 0;
        std::uint8_t flagA = 0;
        std::uint32_t indexB = 255;
        std::uint8_t flagsB[2] = {};
        std::uint16_t wordB = 0;
        std::uint32_t indexC = 255;
        float value = -1.0f;
        std::uint16_t wordC = 0;
        std::uint32_t indexD = 255;
        std::int32_t wordD = 1;
        std::uint8_t flagE = 0;
        std::int32_t wordE = 0;
        std::uint8_t flagF = 0;
        std::int32_t wordF = 0;
    } scalars;
    std::uint32_t matchTick = 0;
    std::int32_t wordTick = 3;
    float slotWeight[11] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    float attackReference = 90.0f;
    std::int8_t attackDirection = 1;
    std::uint8_t inPossession = 1;
    std::uint32_t possessionIndices[2] = {255, 255};
    std::int32_t possessionWords[3] = {};
    OrderEntry orders[11];
    std::uint32_t slotValueB[11] = {255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255};
    std::uint32_t slotTarget[11] = {255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255};
    math::Vector3 slotVector[11];
    std::uint8_t slotFlagsA[11] = {};
    std::uint8_t slotFlagsB[11] = {};
    std::uint8_t slotFlagsC[11] = {};
    std::uint32_t slotMark[11] = {255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255};
    std::uint32_t slotPartner[11] = {255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255};
    std::int32_t partnerValue[11] = {};
    std::int32_t slotValueC[11] = {};
    // Non-zero when the slot's player is a full candidate for a cursor switch, and when automatic
    // switching may move a cursor to him (the first present slot with 0 is the side's goalkeeper
    // for the cursors).
    std::int32_t cursorCandidate[11] = {};
    std::int32_t cursorSelectable[11] = {};
    // Three flag bytes of the team AI; the first keeps a level-2 event from raising the chance.
    std::uint8_t teamFlags[3] = {};
    std::uint8_t stateBytes[2] = {4, 1};
    std::int32_t heldTeamState = 0;
    std::int32_t teamState = 0;
    std::uint32_t keyPlayer = 255;
    std::uint32_t pendingKeyPlayer = 255;
    std::uint8_t keyPlayerSet = 0;
    std::uint8_t stateFlags[3] = {};
    std::int32_t enteredTeamState = 0;
    std::int32_t wordState = 3;
    std::uint8_t flagState = 0;
    SmallRecord stateRecord;
    std::int32_t wordAssign = 3;
    AssignmentList assignments[11];
    std::int32_t wordLink = 0;
    std::uint32_t slotLink[11] = {255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255};
    Analysis analysis;
    input::TeamParameter teamParameter;
    input::CoachParameter coachParameter;
    // The side's computer difficulty 0..5 (beginner .. superstar).
    std::int32_t matchLevel = 5;
    std::uint8_t lowestLevelFlag = 0;
    std::int32_t currentAction[11] = {};
    PlayerActionLog actionLogs[11];
    std::int32_t levelWords[2] = {3, 5};
    std::int32_t slotCount[11] = {5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5};
    std::int32_t countWords[3] = {};
    std::uint32_t groupIds[4] = {255, 255, 255, 255};
    std::uint32_t groupIndex = 255;
    SmallRecord smallRecords[4];
    std::uint32_t eventIndex = 255;
    std::int32_t eventWord = 0;
    std::uint32_t eventCounters[14] = {};
    std::int32_t eventWords[3] = {};
    TrailingRecord trailing;
    std::uint8_t trailingFlag = 1;
    std::uint32_t trailingIndices[2] = {255, 255};
    std::int32_t slotValueD[11] = {};
    std::uint16_t lastWord = 0;
};

class TeamAIInfoRef : public ReferenceCopy<TeamAIInfo>
{
public:
    const char* GetCategory() const override { return InfoCategory(); }
};
} // namespace registry

namespace ai
{
// The slot's position group (0 the goalkeeper); slot 0's above 10.
inline std::uint32_t GetElevenSlotEntry(const registry::TeamAIInfo& team, std::uint32_t slot)
{
    return team.analysis.positionGroups[slot < 11 ? slot : 0];
}
// The value of slot 0..10 of an 11-slot table; 255 from slot 11 on.
inline std::uint32_t GetSlotValue(const std::uint32_t (&table)[11], std::uint32_t slot)
{
    return slot < 11 ? table[slot] : 255;
}
} // namespace ai
} // namespace match
