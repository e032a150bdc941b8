#pragma once
// The record of what has happened in the match: every event the record observers detect (ball
// touches, passes, shots, fouls, goals, restarts, phase changes, ...) is appended as a fixed-size
// entry, and the commentary, analysis, team and player AI, the overlay and the match end read it
// back. It also holds the match statistics record.
// Key "RECORD", category "INFO", Pointer block.
//
// Every list is a ring: a count of valid elements (saturating at the capacity) and the index of the
// newest; a push advances the index (wrapping) and writes there, so the n-th most recent element is
// at index - n. Accessors never answer null: a missing entry is the shared empty entry (kind 54).
#include "Game/match/output/MatchOutputStats.h"
#include "Game/match/registry/BallTouchRecord.h"
#include "Game/match/registry/RefBase.h"
#include "Game/match/registry/TeamMemberId.h"

#include <cstdint>

namespace match
{
namespace registry
{
struct MatchInfo;

struct RecordEvent
{
    static constexpr std::int32_t kNoKind = 54;
    static constexpr std::int32_t kNoPeriod = 10;
    static constexpr std::uint32_t kDataWords = 21;
    static constexpr std::uint32_t kTailWords = 56;
    // Words of a goal's tail: the scoring side and (low byte) whether a shot led to it.
    static constexpr std::uint32_t kGoalSideWord = 52;
    static constexpr std::uint32_t kGoalHasShotWord = 53;

    // An entry with no event (kind 54, period 10), the rest zero.
    static RecordEvent Fresh();
    // A started minute counts as the next one: whole clock / 3600, plus 1 when (clock / 60) mod 60
    // is not zero.
    static std::int32_t MinuteOfClock(float clock);
    // Both time stamps from the block's tick, the minute from its clock and the period from its phase.
    void Stamp(const MatchInfo& info);

    BallTouchRecord GetTouch() const { return BallTouchRecord::FromWords(data); }
    void SetTouch(const BallTouchRecord& touch) { touch.ToWords(data); }
    bool IsEmpty() const { return kind == kNoKind; }

    std::int32_t kind = 0;
    std::int32_t stamp1 = 0;
    std::int32_t stamp2 = 0;
    std::int32_t minute = 0;
    std::int32_t period = 0;
    std::uint32_t data[kDataWords] = {};
    std::uint32_t tail[kTailWords] = {};
};

// A ring of N elements.
template <class T, std::uint32_t N> struct RecordRing
{
    std::uint32_t count = 0;
    std::uint32_t index = 0;
    T items[N] = {};

    // The index written.
    std::uint32_t Push(const T& item)
    {
        if (count < N)
            ++count;
        index = index + 1 < N ? index + 1 : 0;
        items[index] = item;
        return index;
    }
    // The n-th most recent element; null when n >= count.
    const T* Recent(std::uint32_t n) const { return n < count ? &items[Position(n)] : nullptr; }
    T* Recent(std::uint32_t n) { return n < count ? &items[Position(n)] : nullptr; }
    std::uint32_t Position(std::uint32_t n) const
    {
        const std::int64_t at = static_cast<std::int64_t>(index) - static_cast<std::int64_t>(n % N);
        return static_cast<std::uint32_t>(at < 0 ? at + N : at);
    }
    void Clear() { *this = RecordRing(); }
};

struct RecordIndex
{
    std::int32_t list = 0; // 9: the overflow list (or, in the goal index, the scoring side)
    std::uint16_t position = 0;
    std::uint16_t unused = 0;
};

struct GoalPair
{
    RecordEvent goal;
    RecordEvent shot;
};

struct RecordInfo
{
    static constexpr std::uint32_t kEventLists = 9;
    static constexpr std::uint32_t kOverflowList = 9;
    static constexpr std::uint32_t kEventKinds = 54;

    // The list of an event kind: 0 ball touches, 1 ball keeps, 2 shots, 3 cuts, 4 fouls, 5
    // restarts, 6 member changes, 7 sub-concepts, 9 (overflow) every other kind; goals have their
    // own lists.
    static std::uint32_t ListOfKind(std::int32_t kind);
    // The one shared empty entry.
    static const RecordEvent& EmptyEntry();

    RecordInfo();

    void AddEvent(const RecordEvent& entry);
    // The newest ball keep lasts one tick more; a ball touch of touch kind 6 in this tick counts
    // in it too. Nothing while no keep is listed.
    void UpdateLatestKeep();
    void ClearRecentEvents() { tickIndex.Clear(); }
    std::uint32_t GetRecentEventCount() const { return tickIndex.count; }
    const RecordEvent& GetRecentEventAny(std::uint32_t n) const;
    // Walking this tick's events from the newest, the (count + 1)-th of that kind.
    const RecordEvent& FindRecentEventOfKind(std::int32_t kind, std::uint32_t count) const;
    void SaveRecentEvents();
    void RestoreRecentEvents();
    const RecordEvent& GetEvent(std::uint32_t list, std::uint32_t n) const;
    std::uint32_t GetEventCount(std::uint32_t list) const { return list < kEventLists ? eventLists[list].count : 0; }
    // All zero for a kind that never occurred; the empty entry above 53.
    const RecordEvent& GetLatestEventOfKind(std::int32_t kind) const;
    // n = 0: the current ball touch; else the n-th most recent ball touch, empty when there is none.
    BallTouchRecord GetRecentEventData(std::uint32_t n) const;
    // The receiver of the current touch when it is a kick of the kick group; {2, 255} otherwise.
    TeamMemberId GetCurrentEventActor() const;
    // The keeper, duration and touch ticks of the n-th most recent ball keep.
    TeamMemberId GetRecentEventActor(std::uint32_t n) const;
    std::int32_t GetRecentEventValue(std::uint32_t n) const;
    std::int32_t GetRecentEventTouchCount(std::uint32_t n) const;
    std::uint32_t GetGoalCount() const { return goalIndex.count; }
    const RecordEvent& GetGoal(std::uint32_t n) const;
    const RecordEvent& GetGoalShot(std::uint32_t n) const;
    // The side must be 0 or 1; any other reads side 1's list.
    const RecordEvent& GetTeamGoal(std::uint32_t side, std::uint32_t n) const;
    const RecordEvent& GetTeamGoalShot(std::uint32_t side, std::uint32_t n) const;
    output::StatsMatchInfo& GetTeamRecords() { return stats; }
    const output::StatsMatchInfo& GetTeamRecords() const { return stats; }
    const BallTouchRecord& GetLastEvent() const { return lastPlayerTouch; }
    TeamMemberId GetLastEventActor() const;
    // Counters 0 dribble attacks, 1 short, 2 middle-range and 3 long shots; a counter at
    // 0xFFFFFFFF stays there; out of range is ignored (read as 0).
    void CountUniqueStat(std::uint32_t side, std::uint32_t member, std::uint32_t counter);
    std::uint32_t GetUniqueStat(std::uint32_t side, std::uint32_t member, std::uint32_t counter) const;

    std::uint32_t uniqueStats[2][32][4] = {};
    std::uint32_t analysisArea[303] = {};
    std::uint8_t analysisFlag = 0;
    std::int32_t analysisValues[3] = {};
    RecordRing<RecordEvent, 8> eventLists[kEventLists];
    RecordRing<RecordEvent, 64> overflow;
    RecordRing<RecordEvent, 1> latest[kEventKinds];
    RecordRing<RecordIndex, 64> tickIndex;
    RecordRing<RecordIndex, 64> savedTickIndex;
    RecordRing<GoalPair, 99> teamGoals[2];
    RecordRing<RecordIndex, 198> goalIndex;
    output::StatsMatchInfo stats;
    struct Sample
    {
        math::Vector3 players[22];
        float values[3] = {};
    };
    Sample samples[18];
    std::uint8_t sampleCount = 0;
    BallTouchRecord currentTouch;
    BallTouchRecord lastPlayerTouch;
    std::uint32_t playerSamples[22][5] = {};

private:
    const RecordEvent& Resolve(const RecordIndex& at) const;
    const GoalPair* GoalPairAt(std::uint32_t n) const;
};

class RecordInfoRef : public ReferencePointer<RecordInfo>
{
public:
    const char* GetName() const override { return "RECORD"; }
    const char* GetCategory() const override { return InfoCategory(); }
};
} // namespace registry
} // namespace match
