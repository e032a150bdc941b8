#pragma once
// The fixed name lists of the match enumerations that decision trees, commentary conditions and the
// analysis read as text: one upper-case name per value, the value being the name's position. Names
// compare byte for byte (case matters). Two families of operations: the name of a value, and the
// answer converters that turn an answer node's text into a value.
#include <cstdint>

namespace match
{
namespace names
{
struct NameList
{
    const char* const* names;
    std::int32_t count;

    // The name of a value; "" outside 0..count-1, so a bad value never reads past the list.
    const char* Name(std::int32_t value) const;
    // The first of the first `searched` names equal to the text; -1 when none matches or the text
    // is null.
    std::int32_t Find(const char* text, std::int32_t searched) const;
    std::int32_t Find(const char* text) const { return Find(text, count); }
};

// The lists, named after their enumerations, with the value-type row of the decision trees that
// serves each (none where only a converter uses it).
namespace lists
{
extern const NameList Action; // 118 values, value-type row 10
extern const NameList DemoMain; // 6 values
extern const NameList MoveSpeed; // 7 values
extern const NameList MoveKind; // 4 values
extern const NameList DribbleKind; // 4 values
extern const NameList AnimeAction; // 89 values, value-type row 152
extern const NameList PadCommandKind; // 118 values
extern const NameList CoachAttackLevel; // 4 values
extern const NameList CoachSign; // 3 values
extern const NameList TorF; // 2 values
extern const NameList TeamRelation; // 2 values, value-type row 13
extern const NameList ContactForce; // 3 values, value-type row 100
extern const NameList PassTargetCondition; // 9 values, value-type row 174
extern const NameList PassResultSituation; // 10 values, value-type row 175
extern const NameList ShootSituation; // 23 values, value-type row 50
extern const NameList ShootResult; // 21 values, value-type row 180
extern const NameList ShootKind; // 24 values, value-type row 37
extern const NameList FeintKind; // 111 values, value-type row 29
extern const NameList ObjectHitKind; // 16 values, value-type row 27
extern const NameList KickSurface; // 7 values, value-type row 24
extern const NameList DemoEventKind; // 4 values, value-type row 123
extern const NameList GameModeKind; // 12 values, value-type row 61
extern const NameList ScoreType; // 6 values, value-type row 59
extern const NameList Difficulty; // 5 values, value-type row 110
extern const NameList PadId; // 36 values, value-type row 99
extern const NameList StickId; // 2 values, value-type row 101
extern const NameList RecordEventKind; // 54 values, value-type row 26
extern const NameList SceneResultKind; // 5 values, value-type row 139
extern const NameList MatchPhase; // 10 values, value-type row 15
extern const NameList MatchStatus; // 4 values, value-type row 19
extern const NameList RestartKind; // 8 values, value-type row 20
extern const NameList ScoreState; // 3 values, value-type row 57
extern const NameList AggregateKind; // 4 values, value-type row 58
extern const NameList MatchStage; // 12 values, value-type row 18
} // namespace lists

// The name of a value, one operation per list ("" outside the list).
const char* ActionName(std::int32_t value);
const char* DemoMainName(std::int32_t value);
const char* MoveSpeedName(std::int32_t value);
const char* MoveKindName(std::int32_t value);
const char* DribbleKindName(std::int32_t value);
const char* AnimeActionName(std::int32_t value);
const char* PadCommandKindName(std::int32_t value);
const char* CoachAttackLevelName(std::int32_t value);
const char* CoachSignName(std::int32_t value);
const char* TorFName(std::int32_t value);
const char* TeamRelationName(std::int32_t value);
const char* ContactForceName(std::int32_t value);
const char* PassTargetConditionName(std::int32_t value);
const char* PassResultSituationName(std::int32_t value);
const char* ShootSituationName(std::int32_t value);
const char* ShootResultName(std::int32_t value);
const char* ShootKindName(std::int32_t value);
const char* FeintKindName(std::int32_t value);
const char* ObjectHitKindName(std::int32_t value);
const char* KickSurfaceName(std::int32_t value);
const char* DemoEventKindName(std::int32_t value);
const char* GameModeKindName(std::int32_t value);
const char* ScoreTypeName(std::int32_t value);
const char* DifficultyName(std::int32_t value);
const char* PadIdName(std::int32_t value);
const char* StickIdName(std::int32_t value);
const char* RecordEventKindName(std::int32_t value);
const char* SceneResultKindName(std::int32_t value);
const char* MatchPhaseName(std::int32_t value);
const char* MatchStatusName(std::int32_t value);
const char* RestartKindName(std::int32_t value);
const char* ScoreStateName(std::int32_t value);
const char* AggregateKindName(std::int32_t value);
const char* MatchStageName(std::int32_t value);

// Answer converters: the position of the first matching name among the first names of the list;
// when none matches (an empty or null text included) a fallback: one past the last searched name
// for MoveSpeed, MoveKind, DribbleKind and TorF, which tells the caller nothing matched; the first
// value for the others, and the middle value "BALANCE" for CoachAttackLevel, whose "MAX" (like
// CoachSign's "COACH_SIGN_MAX") is never matched.
std::int32_t Action(const char* text);
std::int32_t DemoMain(const char* text);
std::int32_t MoveSpeed(const char* text);
std::int32_t MoveKind(const char* text);
std::int32_t DribbleKind(const char* text);
std::int32_t AnimeAction(const char* text);
std::int32_t PadCommandKind(const char* text);
std::int32_t CoachAttackLevel(const char* text);
std::int32_t CoachSign(const char* text);
std::int32_t TorF(const char* text);
} // namespace names
} // namespace match
