#pragma once
// The kind-specific data of the record block's event entries for goals, fouls, balls out of play,
// restarts and forfeited games, built from the match state by the record observers; the period
// index of an entry; and the search for the team-mate's touch that set up a player's possession.
// The data area is the entry's 21 data words followed by its 56 tail words, filled word by word in
// the order below; a compact position is one word (x in the low, z in the high 16 bits, 1/16 m),
// a player one {side, member} word pair.
#include "Game/match/registry/RecordInfo.h"

#include <cstdint>

namespace match
{
namespace registry
{
struct AnalyzeInfo;
struct BallInfo;
} // namespace registry

namespace record
{
// The blocks an observer builds its entries from; any may be missing.
struct ObserverBlocks
{
    const registry::BallInfo* ball = nullptr;
    const registry::RecordInfo* record = nullptr;
    const registry::AnalyzeInfo* analysis = nullptr;
};

// Word positions of the data area.
namespace area
{
constexpr std::uint32_t kWords = registry::RecordEvent::kDataWords + registry::RecordEvent::kTailWords;
// Goal data.
constexpr std::uint32_t kGoalShotPosition = 0;
constexpr std::uint32_t kGoalBallPosition = 1;
constexpr std::uint32_t kGoalScoringTouch = 2;
constexpr std::uint32_t kGoalTouchBefore = 23;
constexpr std::uint32_t kGoalSourceTouch = 44;
constexpr std::uint32_t kGoalDistance = 65;
constexpr std::uint32_t kGoalPlayers = 66;
constexpr std::uint32_t kGoalSourcePosition = 72;
// The pair record's first word: the scoring side, which the record block's goal lists read.
constexpr std::uint32_t kGoalSide = 73;
// Byte 0 the shot flag (the record block's has-shot flag), byte 1 the four concept flags as bits.
constexpr std::uint32_t kGoalFlags = 74;
// The first two words of the concept record (the area ends there).
constexpr std::uint32_t kGoalConcept = 75;
} // namespace area

// The area's word n (0..76); 0 outside.
std::uint32_t AreaWord(const registry::RecordEvent& entry, std::uint32_t n);
void SetAreaWord(registry::RecordEvent& entry, std::uint32_t n, std::uint32_t value);
std::uint32_t PackPosition(const math::Vector3& point);
math::Vector3 UnpackPosition(std::uint32_t word);

// 0 first half, 1 second half, 2 and 3 the extra-time halves, 4 the shoot-out, 5 anything else.
std::uint32_t PeriodIndexOfPhase(const registry::RecordEvent& entry);
void FillForfeitData(registry::RecordEvent& entry, const registry::MatchInfo& source);
// `passed` is the restart observer's own three words.
void FillRestartData(registry::RecordEvent& entry, const registry::MatchInfo& source, const std::int32_t (&passed)[3]);
void FillFoulData(registry::RecordEvent& entry, const ObserverBlocks& observer, const registry::MatchInfo& source);
void FillOutOfPlayData(registry::RecordEvent& entry, const ObserverBlocks& observer,
                       const registry::MatchInfo& source);
void FillGoalData(registry::RecordEvent& entry, const ObserverBlocks& observer, const registry::MatchInfo& source);
// The team-mate's touch before the player's possession (which must begin with a touch of kind 5).
bool FindPassOrigin(BallTouchRecord& out, const registry::RecordInfo& block, const TeamMemberId& player);
} // namespace record
} // namespace match
