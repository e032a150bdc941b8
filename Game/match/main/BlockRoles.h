#pragma once
// The roles the match core reads and writes in the shared blocks besides MATCH/INFO (whose roles
// are in MatchInfoRoles.h): which field of CURSOR, ORDER, TEAMAI, TRAINING, STEPUP_TUTORIAL and
// BALL stands for what the core calls it. One place, so every part of the core agrees
// (docs/MatchCore.md lists them).
#include "Game/match/registry/BallInfo.h"
#include "Game/match/registry/CursorInfo.h"
#include "Game/match/registry/FieldInfo.h"
#include "Game/match/registry/MatchInfo.h"
#include "Game/match/registry/OrderInfo.h"
#include "Game/match/registry/PlayerInfo.h"
#include "Game/match/registry/StepupTutorial.h"
#include "Game/match/registry/TeamAIInfo.h"
#include "Game/match/registry/TrainingWork.h"

#include <cstdint>

namespace match
{
namespace roles
{
// ---- CURSOR ----------------------------------------------------------------------------------

using Cursor = registry::CursorInfo::Cursor;

// 0 home, 1 no side, 2 away.
inline std::uint8_t SideByte(const Cursor& c) { return c.sideCode; }
inline bool TeamFlag(const Cursor& c) { return c.spareBytes[0] != 0; }
inline std::uint8_t& TeamFlag(Cursor& c) { return c.spareBytes[0]; }
inline bool ThirdFlag(const Cursor& c) { return c.spareBytes[1] != 0; }
inline std::uint32_t PadIndex(const Cursor& c) { return static_cast<std::uint32_t>(c.userIndex); }
inline std::uint32_t ControlledPlayer(const Cursor& c) { return c.player; }
inline bool OnlineOwnerFlag(const Cursor& c) { return c.setupWordA != -1; }
inline std::int32_t OnlineOwnerId(const Cursor& c) { return c.setupWordB; }
inline bool IsExcluded(const Cursor& c) { return c.disabled != 0 || c.released != 0; }

// A cursor that controls no player and no team, seated at a pad (or owned online, or flagged).
inline bool IsFreeCursor(const Cursor& c)
{
    return c.player > 21 && !TeamFlag(c) && (PadIndex(c) < 24 || OnlineOwnerFlag(c) || ThirdFlag(c));
}
// A player, a team or free, and not excluded.
inline bool TakesPart(const Cursor& c)
{
    return (c.player <= 21 || TeamFlag(c) || IsFreeCursor(c)) && !IsExcluded(c);
}
// The first cursor controlling the player slot; 24 when none or for a slot above 21.
inline std::uint32_t FindCursorOfSlot(const registry::CursorInfo& cursors, std::uint32_t slot)
{
    if (slot > 21)
        return registry::CursorInfo::kNoCursor;
    for (std::uint32_t i = 0; i < registry::CursorInfo::kCursors; ++i)
        if (cursors.cursors[i].player == slot)
            return i;
    return registry::CursorInfo::kNoCursor;
}
inline bool IsSlotControlled(const registry::CursorInfo& cursors, std::uint32_t slot)
{
    return FindCursorOfSlot(cursors, slot) < registry::CursorInfo::kNoCursor;
}
// The pause marker, set with the saved assignment of every cursor.
inline bool IsPaused(const registry::CursorInfo& cursors) { return cursors.pkCursorFlag != 0; }
inline void SaveCursors(registry::CursorInfo& cursors)
{
    for (std::uint32_t i = 0; i < registry::CursorInfo::kCursors; ++i)
        cursors.snapshots[i].player = cursors.cursors[i].player;
    cursors.pkCursorFlag = 1;
}

// ---- player INFO ---------------------------------------------------------------------------------
// The player logic keeps what the match core reads of a player in his status record: the action
// code (17 carries an action type) with its heading, the action type and its flag, the pending
// action code with its heading, the pair flag, a stored heading with its set flag, the previous
// and current state bytes, and the ready, model-ready and preferred flags.
namespace player_word
{
constexpr std::uint32_t kAction = 0;
constexpr std::uint32_t kActionHeading = 1;
constexpr std::uint32_t kActionType = 2;
constexpr std::uint32_t kActionTypeFlag = 3;
constexpr std::uint32_t kPendingAction = 4;
constexpr std::uint32_t kPendingHeading = 5;
constexpr std::uint32_t kPairFlag = 6;
constexpr std::uint32_t kStoredHeading = 7;
constexpr std::uint32_t kStoredHeadingSet = 8;
constexpr std::uint32_t kStates = 9;
constexpr std::uint32_t kFlags = 10;
} // namespace player_word

inline float StatusFloat(const registry::PlayerInfo& p, std::uint32_t word)
{
    float value;
    static_assert(sizeof value == sizeof p.status.words[0], "a status word holds a float");
    __builtin_memcpy(&value, &p.status.words[word], sizeof value);
    return value;
}
inline std::int32_t ActionCode(const registry::PlayerInfo& p) { return static_cast<std::int32_t>(p.status.words[player_word::kAction]); }
inline float ActionHeading(const registry::PlayerInfo& p) { return StatusFloat(p, player_word::kActionHeading); }
inline std::int32_t ActionType(const registry::PlayerInfo& p) { return static_cast<std::int32_t>(p.status.words[player_word::kActionType]); }
inline bool ActionTypeFlag(const registry::PlayerInfo& p) { return (p.status.words[player_word::kActionTypeFlag] & 0xFFu) != 0; }
inline std::int32_t PendingAction(const registry::PlayerInfo& p) { return static_cast<std::int32_t>(p.status.words[player_word::kPendingAction]); }
inline float PendingHeading(const registry::PlayerInfo& p) { return StatusFloat(p, player_word::kPendingHeading); }
inline bool PairFlag(const registry::PlayerInfo& p) { return (p.status.words[player_word::kPairFlag] & 0xFFu) != 0; }
inline float StoredHeading(const registry::PlayerInfo& p) { return StatusFloat(p, player_word::kStoredHeading); }
inline bool StoredHeadingSet(const registry::PlayerInfo& p) { return (p.status.words[player_word::kStoredHeadingSet] & 0xFFu) != 0; }
inline std::uint8_t PreviousState(const registry::PlayerInfo& p) { return static_cast<std::uint8_t>(p.status.words[player_word::kStates]); }
inline std::uint8_t CurrentState(const registry::PlayerInfo& p) { return static_cast<std::uint8_t>(p.status.words[player_word::kStates] >> 8); }
inline bool IsReady(const registry::PlayerInfo& p) { return (p.status.words[player_word::kFlags] & 1u) != 0; }
inline bool IsModelReady(const registry::PlayerInfo& p) { return (p.status.words[player_word::kFlags] & 2u) != 0; }
inline bool IsPreferred(const registry::PlayerInfo& p) { return (p.status.words[player_word::kFlags] & 4u) != 0; }
// Parameter byte n of the player.
inline std::uint8_t Parameter(const registry::PlayerInfo& p, std::uint32_t n) { return n < registry::PlayerInfo::kAbilityCount ? p.abilities[n] : 0; }

// ---- ORDER -------------------------------------------------------------------------------------

using MemberData = registry::OrderInfo::MemberData;

// The cards of a member: yellow in the caution byte, red in the status record's second word.
inline std::uint8_t& YellowCards(MemberData& m) { return m.cautions; }
inline std::uint32_t& RedCards(MemberData& m) { return m.status.words[1]; }
// Absent: the status record's first word is not 0; inactive: the second byte of the record.
inline bool IsAbsent(const MemberData& m) { return m.status.words[0] != 0; }
inline bool IsInactive(const MemberData& m) { return m.state != 0; }
inline std::uint32_t MemberState(const MemberData& m) { return m.state; }
// The injury: its time (seconds of match clock), its period and its value.
inline std::uint32_t& InjuryTime(MemberData& m) { return m.status.words[2]; }
inline std::uint32_t& InjuryPeriod(MemberData& m) { return m.status.words[3]; }
inline std::uint32_t& InjuryValue(MemberData& m) { return m.status.words[4]; }
// The latest booking: its period, kind (1 a caution) and the match clock (sixtieths) it came at.
inline std::uint32_t& BookingPeriod(MemberData& m) { return m.status.words[5]; }
inline std::uint32_t& BookingKind(MemberData& m) { return m.status.words[6]; }
inline std::uint32_t& BookingTime(MemberData& m) { return m.status.words[7]; }
// The per-state value and the time value match control keeps for the statistics.
inline std::uint32_t& StateValue(MemberData& m) { return m.status.words[8]; }
inline std::uint32_t& TimeValue(MemberData& m) { return m.status.words[9]; }
inline std::uint32_t& LessonByte(MemberData& m) { return m.status.words[10]; }
inline std::uint32_t& LastFlag(MemberData& m) { return m.status.words[11]; }

// ---- TEAMAI ------------------------------------------------------------------------------------

inline std::uint32_t ChaserSlot(const registry::TeamAIInfo& t) { return t.headerIndices[0]; }
inline std::uint32_t PositionGroup(const registry::TeamAIInfo& t, std::uint32_t slot)
{
    return t.analysis.positionGroups[slot < 11 ? slot : 0];
}
inline std::uint32_t SetPieceTaker(const registry::TeamAIInfo& t) { return t.scalars.indexA; }
inline std::uint32_t GoalKickChoice(const registry::TeamAIInfo& t) { return static_cast<std::uint32_t>(t.scalars.wordD); }
// The side's throw-in takers in order.
inline const registry::TeamAIInfo::SlotList& ThrowInList(const registry::TeamAIInfo& t) { return t.analysis.lists[0]; }
// The exclusion entry of a slot (its player is not counted as the side's first active player).
inline bool IsSlotExcluded(const registry::TeamAIInfo& t, std::uint32_t slot)
{
    return t.slotFlagsA[slot < 11 ? slot : 0] != 0;
}
// The exclusion test of the team talk: a word of the team record and one of its flag bytes.
inline bool TeamRecordExcludes(const registry::TeamAIInfo& t) { return t.scalars.wordE != 0 && t.scalars.flagE != 0; }
// The situation data: the per-slot snapshots of the analysis.
inline void ClearSituationData(registry::TeamAIInfo& t)
{
    for (std::uint8_t& flag : t.analysis.snapshotFlags)
        flag = 0;
}
inline void SetSituationPlayer(registry::TeamAIInfo& t, std::uint32_t slot, const math::Vector3& position,
                               const MoveRoute& route, bool routeFlag)
{
    t.SetSlotSnapshot(slot, position, route, routeFlag);
}

// The side's goalkeeper on the pitch: the first field slot whose player is present and whose
// analysed position group is 0 (255 none, or without a TEAMAI block), and his player index.
std::uint32_t FindFirstActiveSlot(std::uint32_t side, const registry::MatchInfo& info,
                                  const registry::TeamAIInfo* team);
std::uint32_t GetFirstActivePlayerIndex(std::uint32_t side, const registry::MatchInfo& info,
                                        const registry::TeamAIInfo* team);

// ---- TRAINING ----------------------------------------------------------------------------------

inline bool TrainingActive(const registry::TrainingWork* t) { return t != nullptr && t->IsActive(); }
// The started byte: the control word's high byte.
inline bool TrainingStarted(const registry::TrainingWork* t) { return t != nullptr && (t->control >> 8) != 0; }
inline void ClearTrainingStarted(registry::TrainingWork& t) { t.SetControlByte(0); }
inline std::int32_t TrainingSecondWord(const registry::TrainingWork& t) { return t.mode; }
inline void TrainingValues(const registry::TrainingWork& t, std::uint32_t (&out)[2])
{
    out[0] = static_cast<std::uint32_t>(t.flagA);
    out[1] = static_cast<std::uint32_t>(t.flagB);
}
inline bool TrainingPlayback(const registry::TrainingWork* t) { return t != nullptr && t->tableByte != 0; }
inline const math::Vector3& TrainingBallPosition(const registry::TrainingWork& t) { return t.pointB; }
inline void SetTrainingRestartPoint(registry::TrainingWork& t, const math::Vector3& point) { t.SetPointA(point); }

// ---- STEPUP_TUTORIAL ---------------------------------------------------------------------------

inline bool LessonRunning(const registry::StepupTutorial* s) { return s != nullptr && s->HasLesson(); }
inline std::uint32_t LessonNumber(const registry::StepupTutorial& s) { return static_cast<std::uint32_t>(s.lessonKind); }
inline bool LessonFinished(const registry::StepupTutorial& s) { return s.flagA != 0; }
inline bool LessonStartReported(const registry::StepupTutorial& s) { return s.flagB != 0; }
inline std::uint8_t& LessonInputSeen(registry::StepupTutorial& s) { return s.flagC; }
inline bool LessonIgnoresInput(const registry::StepupTutorial& s) { return s.flagD != 0; }
inline std::int32_t& LessonResult(registry::StepupTutorial& s) { return s.valueA; }
inline std::int32_t& LessonCounter(registry::StepupTutorial& s) { return s.achievedCount; }
inline std::int32_t& LessonReady(registry::StepupTutorial& s) { return s.valueB; }
inline std::uint8_t& LessonPlaced(registry::StepupTutorial& s) { return s.flagE; }
inline bool LessonNeedsBall(const registry::StepupTutorial& s) { return s.flagF != 0; }
inline bool LessonWantsAbilities(const registry::StepupTutorial& s) { return s.flagG != 0; }
// 1 big panels, 3 small panels, other values none.
inline std::int32_t PanelLayout(const registry::StepupTutorial& s) { return s.valueK; }
inline bool IsTargetCleared(const registry::StepupTutorial& s, std::uint32_t target) { return s.GetPanelFlag(target) != 0; }

// ---- BALL and FIELD ----------------------------------------------------------------------------

// The ball state word (4: the quick-restart tests' state) and the first flag bit.
inline std::uint32_t BallState(const registry::BallInfo& b) { return b.status; }
inline bool BallFirstFlag(const registry::BallInfo& b) { return (b.contact.flags & 1u) != 0; }
} // namespace roles
} // namespace match
