#pragma once
// What the match tells the rest of the game when it ends: per-team and per-player counters by
// period, position heat maps, the goal, card and member-change lists, per-user figures and a few
// match-wide values. One record lives in the record block and is filled during the match; a second,
// process-wide one receives a copy at the end and outlives the match for the result screens, the
// flow processes, the season simulation and the online flow.
#include "vorta/system/thread/CriticalSection.h"

#include <cstdint>

namespace match
{
namespace output
{
// 14 rows of 10 cells, row by row, and the total of all counts.
struct StatsHeatMap
{
    static constexpr std::uint32_t kRows = 14;
    static constexpr std::uint32_t kColumns = 10;
    std::uint16_t cells[kRows * kColumns] = {};
    std::uint16_t total = 0;

    void Clear() { *this = StatsHeatMap(); }
    // Adds one to a cell and to the total; cells outside the map are ignored.
    void Count(std::uint32_t row, std::uint32_t column);
};
// The count of a cell over the map's total; 0 for an empty map or a cell outside it.
float GetCellShare(const StatsHeatMap& map, std::uint32_t row, std::uint32_t column);
// Time band 0..9 of a minute in a period: 0, 1, 2 (first half by quarter hours), 3, 4, 5 (second
// half, at 60 and 75), 6 and 7 the extra-time halves, 8 the shoot-out, 9 no band.
std::uint32_t GetMinuteBand(std::uint8_t minute, std::uint32_t period);

// The statistics routines keep these counters per period (0..5: the halves, the extra-time halves,
// the shoot-out and the whole match).
constexpr std::uint32_t kStatPeriods = 6;
constexpr std::uint32_t kStatCounters = 32;

struct PlayerResultData
{
    void Reset();
    // The statistics routines' own reset: the counters and the trailing values.
    void ResetMember();

    std::uint16_t memberId = 0xFFFF;
    std::uint16_t unused = 0;
    std::int32_t word = 0;
    std::int32_t counters[kStatPeriods][kStatCounters] = {};
    StatsHeatMap heatMaps[6];
    float accumulator = 0.0f;
    std::int32_t trailing[4] = {};
};

struct PeriodRecord
{
    // The statistics routines' own reset: the period values.
    void Reset();

    std::int32_t values[16] = {};
    StatsHeatMap heatMaps[3];
};

struct TeamResultData
{
    TeamResultData() { ResetCounters(); }
    // Counters zero, the team field -1, period records and heat maps cleared, every player record
    // reset, then the statistics routines' team reset with the side.
    void Reset(std::uint32_t newSide);
    // The statistics routines' team reset: stores the side (0, 1, 2 none), resets the period
    // values and counters.
    void ResetSide(std::uint32_t newSide);
    std::int32_t GetTeamField() const;

    std::uint32_t side = 2;
    // Its low 14 bits hold the team number.
    std::int32_t team = -1;
    std::int32_t counters[18] = {};
    PeriodRecord periods[6];
    PlayerResultData players[32];
    std::int32_t tail[3] = {};

private:
    void ResetCounters();
};

struct StatsUserInfo
{
    virtual ~StatsUserInfo() = default;
    void Reset()
    {
        values[0] = values[1] = values[2] = values[3] = 0;
        heatMap.Clear();
    }

    std::int32_t values[4] = {};
    StatsHeatMap heatMap;
};

struct GoalRecord
{
    std::int32_t side = 2;
    std::int32_t period = 5;
    std::uint8_t minute = 255;
    std::int32_t scorer = 255;
    std::int32_t assist = 255;
    std::uint32_t values[7] = {};
    std::int32_t words[2] = {};
    std::int16_t shortValue = 0;
    std::uint8_t byteValue = 0;
};

struct CardRecord
{
    std::int32_t side = 2;
    std::int32_t period = 5;
    std::uint8_t minute = 255;
    std::int32_t member = 255;
    std::uint8_t flag = 0;
};

struct MemberChangeRecord
{
    std::int32_t side = 2;
    std::int32_t period = 5;
    std::uint8_t minute = 255;
    std::int32_t memberOut = 255;
    std::int32_t memberIn = 255;
};

class StatsMatchInfo
{
public:
    static constexpr std::uint32_t kGoalCapacity = 198;
    static constexpr std::uint32_t kGoalLimit = 197;
    static constexpr std::uint32_t kCardCapacity = 40;
    static constexpr std::uint32_t kCardLimit = 39;
    static constexpr std::uint32_t kMemberChangeCapacity = 12;

    StatsMatchInfo();
    virtual ~StatsMatchInfo() = default;
    StatsMatchInfo(const StatsMatchInfo&) = delete;
    StatsMatchInfo& operator=(const StatsMatchInfo&) = delete;

    // The statistics routines' reset of the whole record.
    void Reset();
    // Every field from the source.
    void Copy(const StatsMatchInfo& source);

    // The index of the stored record; 255 when the list is full (goals after 197, cards after 39,
    // member changes after 12).
    std::uint8_t AppendGoal(const GoalRecord& record);
    std::uint8_t AppendCard(const CardRecord& record);
    std::uint8_t AppendMemberChange(const MemberChangeRecord& record);

    // Bit n set when period n (0..4) has been reached; the current period is the highest set bit,
    // 5 when none.
    void MarkPeriod(std::uint32_t period);
    std::uint32_t GetCurrentPeriod() const;
    // A side's goals in a period 0..4 (5: periods 0 to 3) counted from the goal list, at most
    // 255; 0 for a side other than 0 or 1.
    std::uint32_t GetGoals(std::uint32_t side, std::uint32_t period) const;

    TeamResultData teams[2];
    StatsUserInfo users[24];
    std::int32_t valueA = -1;
    std::int32_t valueB = 65535;
    std::uint8_t periodFlags = 0;
    std::uint8_t matchByte = 0;
    std::int32_t valueC = 0;
    std::int32_t valueD = 2;
    std::int16_t valueE = 0;
    GoalRecord goals[kGoalCapacity];
    std::uint8_t halfBytes[3] = {255, 255, 255};
    std::uint8_t goalCount = 0;
    CardRecord cards[kCardCapacity];
    std::uint8_t cardCount = 0;
    MemberChangeRecord memberChanges[kMemberChangeCapacity];
    std::uint8_t memberChangeCount = 0;
    std::int32_t valueF = 2;
    std::int32_t sideValues[2] = {};
};

// The process-wide copy, allocated from heap 32, with a lock around the copy into it.
class MatchOutputStats
{
public:
    // An instance exists afterwards (the first one is kept); false when it cannot be allocated.
    static bool Create();
    // False when there is none.
    static bool Destroy();
    static MatchOutputStats* Get();
    // The record copied from the source under the instance's lock.
    void SetStats(const StatsMatchInfo& source);

    virtual ~MatchOutputStats() = default;
    StatsMatchInfo stats;

private:
    vorta::CriticalSection m_lock;
};
} // namespace output
} // namespace match
