#pragma once
// The penalty shoot-out: whose turn it is, the round, the goals, both kick orders, the recent
// results and each kick's record, the two goalkeepers and the seats that steer the kicker and the
// keeper. A round is one kick by each team; the turn (0 or 1) says whether the first- or the
// second-kicking side of the round kicks, so the kicking side is turn XOR the first side.
// Key "PKMATCH", category "WORK", Copy block.
#include "Game/match/math/MatchMath.h"
#include "Game/match/registry/CursorInfo.h"
#include "Game/match/registry/RefBase.h"

#include <cstdint>

namespace match
{
namespace registry
{
struct FieldInfo;

struct PkMatch
{
    struct Kick
    {
        std::uint8_t finished = 0;
        std::uint8_t scored = 0;
        std::uint8_t flagA = 0;
        std::uint8_t flagB = 0;
        // 1 when flag B was set after flag A.
        std::uint8_t aAfterB = 0;
        std::uint8_t outcomes[5] = {};
    };

    PkMatch() = default;
    // Every field to its reset value (the current kick and the records included).
    void Reset() { *this = PkMatch(); }

    void SetState(std::int32_t value);
    void SetKickPhase(std::int32_t value);
    void SetFlagA(bool flag);
    void SetFlagB(bool flag);
    // Outcome n is 1..5.
    void SetOutcome(std::uint32_t n, bool flag);
    void SetOutcome1(bool flag) { SetOutcome(1, flag); }
    void SetOutcome2(bool flag) { SetOutcome(2, flag); }
    void SetOutcome3(bool flag) { SetOutcome(3, flag); }
    void SetOutcome4(bool flag) { SetOutcome(4, flag); }
    void SetOutcome5(bool flag) { SetOutcome(5, flag); }
    std::uint8_t GetFlagA() const { return current.flagA; }
    std::uint8_t GetFlagB() const { return current.flagB; }
    std::uint8_t GetOutcome1() const { return current.outcomes[0]; }
    std::uint8_t GetOutcome5() const { return current.outcomes[4]; }
    void SetKickResult(bool scoredFlag);
    void SetKickFinished(std::uint8_t value);
    void StoreKickRecord();
    bool GetKickRecord(Kick& out, std::uint32_t turnIndex, std::uint32_t round) const;
    // The other team's latest finished kick n rounds back.
    bool GetPreviousKick(Kick& out, std::uint32_t n) const;
    void AddGoal();
    std::int32_t GetGoals(std::uint32_t side) const { return side < 2 ? goals[side] : 0; }
    std::int32_t GetFirstTeamGoals() const;
    std::int32_t GetSecondTeamGoals() const;
    std::uint32_t GetKickNumber() const { return rounds * 2 + static_cast<std::uint32_t>(turn); }
    bool IsAwayKicking() const;
    bool IsHomeKicking() const { return !IsAwayKicking(); }
    // Out of range: the first entry is read, a write is ignored.
    std::uint32_t GetKickerMember(std::uint32_t turnIndex, std::uint32_t orderIndex) const;
    void SetKickerMember(std::uint32_t turnIndex, std::uint32_t orderIndex, std::uint32_t member);
    std::uint32_t GetKickerCount() const { return kickerCount; }
    std::int32_t GetFirstSide() const { return firstSide; }
    void SetFirstSide(std::int32_t side);
    bool IsFirstSideHome() const { return firstSide == 0; }
    void SetShootOutFlag() { shootOutFlag = 1; }
    std::uint8_t GetShootOutFlag() const { return shootOutFlag; }
    std::uint32_t GetKickerCursor() const { return kickerCursor; }
    std::uint32_t GetKeeperCursor() const { return keeperCursor; }
    void StartWaitTicks();
    void CountWaitTicks();
    std::int32_t GetWaitTicks() const { return waitTicks; }
    bool IsDecided() const;
    bool IsDecidedIfScored() const;
    // Player indices through the ORDER blocks of the reference table; 255 without them.
    std::uint32_t GetKicker() const;
    std::uint32_t GetKeeper() const;
    bool IsWaitingKeeper(std::uint32_t player) const;
    bool IsUninvolved(std::uint32_t player) const;
    bool HasFixedPlace(std::uint32_t player) const;
    // Where everyone waits (who: a player index, 22 or 23); false without the FIELD block.
    bool GetWaitingPosition(std::uint32_t who, math::Vector3& out) const;
    void NextKick();
    // Both kick orders and keepers from the presence flags and participation lists.
    void BuildKickOrder();
    // The kicker and keeper seats: advancing (to the next usable seat of a side), not advancing,
    // or from the cursor block of the reference table.
    void AssignCursors(const CursorInfo& cursors, bool advance);
    void AssignCursors(bool advance);
    void UpdateCursorSlots(const CursorInfo& cursors, bool recompute);

    std::int32_t state = 0;
    // 0 waiting, 1 under way, 2 scored, 3 not scored.
    std::int32_t kickPhase = 0;
    std::uint8_t changed = 0;
    std::uint32_t rounds = 0;
    std::uint32_t orderIndex = 0;
    std::int32_t turn = 0;
    std::int32_t goals[2] = {};
    Kick current;
    Kick records[2][11];
    std::uint32_t kickOrder[2][11] = {{255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255},
                                      {255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255}};
    std::uint32_t kickerCount = 0;
    std::int32_t firstSide = 0;
    std::uint8_t shootOutFlag = 0;
    std::uint32_t homeKeeper = 255;
    std::uint32_t awayKeeper = 255;
    std::uint32_t kickerCursor = CursorInfo::kNoCursor;
    std::uint32_t keeperCursor = CursorInfo::kNoCursor;
    std::uint32_t sideCursors[2] = {CursorInfo::kNoCursor, CursorInfo::kNoCursor};
    // 1 scored, 2 missed, 0 none, by turn at rounds mod 5.
    std::int32_t lastFive[2][5] = {};
    std::int32_t waitTicks = 0;

private:
    std::uint32_t KickingSide() const;
    static bool Decided(std::uint32_t rounds, std::int32_t turn, std::int32_t first, std::int32_t second);
};

// The shoot-out's fixed places from a FIELD block: (-(P + 4), 0, W - 5), (-L, 0, -G) and (-L, 0, 0);
// zero without a block.
math::Vector3 PkRefereePoint(const FieldInfo* field);
math::Vector3 PkLinesmanPoint(const FieldInfo* field);
math::Vector3 PkGoalPoint(const FieldInfo* field);

class PkMatchRef : public ReferenceCopy<PkMatch>
{
public:
    const char* GetName() const override { return "PKMATCH"; }
    const char* GetCategory() const override { return WorkCategory(); }
};
} // namespace registry
} // namespace match
