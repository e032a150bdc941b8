#pragma once
// Where the match stands in its game mode: the competition with its standings, fixtures and
// ranking lists, the two sides' records (strength, squad season records, tie rules, results) and
// the period scores that decide a tie. The game-mode layer fills it before kick-off; commentary,
// analysis, team AI and the overlay read it. Fields named only by position are the game-mode
// layer's; this layout fixes their order, widths and resets.
// Key "MODE", category "INFO", Pointer block.
#include "Game/match/registry/ModeRefs.h"
#include "Game/match/registry/RefBase.h"
#include "Game/match/registry/TieRule.h"

#include <cstdint>

namespace match
{
namespace registry
{
struct StandingEntry
{
    TeamRef team;
    std::uint8_t position = 255;
    std::uint8_t won = 0;
    std::uint8_t lost = 0;
    std::uint8_t drawn = 0;
    std::int32_t goalsFor = 0;
    std::int32_t goalsAgainst = 0;
    std::uint8_t mark = 255;
    std::int32_t remaining = 0;

    std::int32_t Points() const { return 3 * won + drawn; }
    void Reset() { *this = StandingEntry(); }
};

struct FixtureEntry
{
    std::int16_t a = -1;
    std::int16_t b = -1; // the second word; -1 unset
    std::uint8_t state = 0;
    std::uint8_t scores[2][5] = {};
    TeamRef home;
    TeamRef away;
    std::int32_t slot = 55;
    std::int32_t outcome = 3;
};

struct RankingEntry
{
    TeamRef team;
    ModePlayerRef player;
    std::uint16_t value = 255;
};

// Goals per side (home row, away row) and period (halves, extra-time halves, shoot-out).
struct PeriodScores
{
    std::uint16_t score = 0;
    std::uint8_t goals[2][5] = {};
    std::uint8_t counts[5] = {}; // 1: the period counts towards the total
    TeamRef teams[2];

    void Reset() { *this = PeriodScores(); }
};

struct StatisticGroup
{
    std::int32_t counters[5] = {};
    std::int32_t level = 10;
    std::int32_t tail[3] = {};
};

struct PlayerSeasonRecord
{
    ModePlayerRef player;
    std::int32_t word = 0;
    std::uint16_t halves[2] = {};
    std::uint8_t counters[44] = {};
    StatisticGroup groups[4];
    std::uint16_t tail[3] = {};

    void Reset() { *this = PlayerSeasonRecord(); }
};

struct SeasonResults
{
    static constexpr std::uint32_t kFixtures = 46;

    struct ListEntryA
    {
        std::int32_t first = 2;
        ModePlayerRef player;
        std::int32_t value = 5;
        std::uint8_t flag = 0;
    };
    struct ListEntryB
    {
        std::int32_t first = 2;
        ModePlayerRef player;
        std::int32_t word = 0;
        std::int32_t value = 5;
        std::uint8_t flag = 0;
    };
    struct ResultRow
    {
        std::int32_t outcome = 2;
        std::int32_t venue = 3;
        std::int32_t word = 0;
    };

    std::uint8_t head = 255;
    ModePlayerRef players[2];
    std::uint8_t flags[13] = {};
    std::uint16_t half = 0;
    std::uint8_t byte = 0;
    PeriodScores lastLegScores;
    ListEntryA listA[11];
    ListEntryB listB[11];
    TeamRef team;
    std::int32_t words[8] = {0, 5, 0, 255, 0, 0, 255, 0};
    ResultRow rows[kFixtures];
    ResultRow spareRow;

    void Reset() { *this = SeasonResults(); }
};

struct SideRecord
{
    static constexpr std::uint32_t kSquad = 32;

    SideRecord() = default;
    explicit SideRecord(std::uint32_t group) { team = TeamRef::Make(TeamRef::kNumberBits, group); }
    void Reset();

    std::uint8_t rating = 0;
    std::int32_t words[4] = {0, 255, 255, 0};
    TeamRef team;
    std::int32_t wordsB[4] = {};
    std::int32_t wordC = 3;
    std::int32_t wordD = 0xFFFF;
    std::int32_t wordsE[2] = {};
    std::uint16_t halfF = 0;
    std::uint8_t byteG = 3;
    std::uint8_t byteH = 2;
    std::uint16_t halfI = 1;
    std::uint8_t byteJ = 0;
    std::int32_t wordsK[4] = {};
    std::uint16_t halfL = 0;
    PlayerSeasonRecord players[kSquad];
    PlayerSeasonRecord sparePlayer;
    TieRule tieRules[8];
    TieRule sideTieRule;
    SeasonResults results;
    struct Summary
    {
        std::uint8_t bytes[13] = {};
        std::int16_t word = 0;
        TeamRef teams[2];
        std::uint8_t side = 2;
        std::uint8_t tail[4] = {};
    } summary;
};

// The criteria tail of a competition table set: the ranking criteria the standings are sorted by.
struct CriteriaTail
{
    static constexpr std::uint32_t kCriteria = 552;

    std::int16_t head = -1;
    std::uint8_t bytes[2] = {};
    std::int32_t criteria[kCriteria] = {};
    std::int32_t criteriaCount = 0;
    std::int32_t eight = 8;
    std::int32_t completion = 0; // first byte: seasonComplete

    bool SeasonComplete() const { return (completion & 0xFF) != 0; }
};

// Standings, fixtures and criteria of one competition of the season.
struct CompetitionTables
{
    static constexpr std::uint32_t kRows = 24;
    static constexpr std::uint32_t kFixtures = 576;

    StandingEntry standingsA[kRows];
    StandingEntry standingsB[kRows];
    StandingEntry spareStanding;
    FixtureEntry fixtures[kFixtures];
    FixtureEntry spareFixture;
    CriteriaTail criteria;

    void Reset();
};

struct CompetitionRecord
{
    std::uint16_t competitionId = 0;
    std::uint16_t half = 0;
    std::int32_t word = 0;
    std::uint16_t halfB = 0x600;
    std::uint8_t byte = 0;
    // The current competition: standings A and B, spare standing, then the pair bytes and lists.
    StandingEntry standingsA[CompetitionTables::kRows];
    StandingEntry standingsB[CompetitionTables::kRows];
    StandingEntry spareStanding;
    std::uint8_t pair[2] = {255, 0};
    RankingEntry rankings[2][10];
    std::int32_t wordB = 0;
    // The eighth byte is tieStage, the twelfth awayGoalsRule, the thirteenth extraTimeAwayGoals.
    std::uint8_t rules[16] = {};
    TeamRef team;
    ModePlayerRef player;
    std::uint8_t pairB[2] = {255, 0};
    FixtureEntry fixtures[CompetitionTables::kFixtures];
    FixtureEntry spareFixture;
    CriteriaTail criteria;
    // The other competition of the season.
    std::int32_t secondWord = 0;
    CompetitionTables second;

    std::uint8_t TieStage() const { return rules[7]; }
    std::uint8_t AwayGoalsRule() const { return rules[11]; }
    std::uint8_t ExtraTimeAwayGoals() const { return rules[12]; }
    void Reset();
};

struct ModeInfo
{
    static constexpr std::uint32_t kNoSlot = 32;

    ModeInfo();
    void Reset();

    std::uint32_t GetCompetitionId() const { return competition.competitionId < 159 ? competition.competitionId : 0; }
    // 159 stands for the current competition.
    bool CompetitionIsA(std::uint32_t id) const;
    bool CompetitionIsB(std::uint32_t id) const;
    bool CompetitionIsC(std::uint32_t id) const;
    bool CompetitionIsD(std::uint32_t id) const;
    bool InCompetitionBand() const;
    bool IsFirstLeg() const { return flags13[1] == 1; }
    bool IsSecondLeg() const { return flags13[1] == 2; }
    bool HasTieStage() const { return competition.TieStage() == 1; }
    static std::uint32_t PeriodScore(const PeriodScores& scores, std::uint32_t side, std::uint32_t period);
    static std::uint32_t TieWinner(const PeriodScores& scores);
    std::uint32_t FirstLegGoals(std::uint32_t side) const;
    TeamRef SideTeam(std::uint32_t side) const;
    std::uint8_t SideRating(std::uint32_t side) const { return side < 2 ? sides[side].rating : 0; }
    float SideStars(std::uint32_t side) const;
    bool IsStrongSide(std::uint32_t side) const;
    bool IsWeakSide(std::uint32_t side) const;
    bool IsClearlyStronger(std::uint32_t side) const;
    bool IsClearlyWeaker(std::uint32_t side) const;
    std::uint32_t FindPlayerSlot(std::uint32_t side, const ModePlayerRef& player) const;
    const PlayerSeasonRecord& PlayerRecord(std::uint32_t side, const ModePlayerRef& player) const;
    std::int32_t SeasonOutcome(std::uint32_t side, std::uint32_t fixture) const;
    std::int32_t SeasonVenue(std::uint32_t side, std::uint32_t fixture) const;
    const StandingEntry& StandingOf(std::uint32_t side) const;
    std::uint32_t LastLegSideOf(std::uint32_t side) const;
    std::uint32_t LastLegOutcome(std::uint32_t side) const;
    std::uint32_t LastLegScore(std::uint32_t side, bool opponent, std::uint32_t period) const;

    std::uint8_t modeCategory = 0;
    std::uint8_t words[4] = {};
    std::int32_t sideCount = 2;
    TeamRef focusTeam;
    ModePlayerRef focusPlayer;
    std::int32_t focusIndex = -1;
    std::uint8_t flagA = 0;
    std::uint16_t flagB = 0;
    CompetitionRecord competition;
    std::uint8_t flags13[13] = {}; // the second is legKind: 0 single, 1 first leg, 2 second leg
    std::uint8_t periodCount = 4;
    PeriodScores firstLegScores;
    SideRecord sides[2] = {SideRecord(100), SideRecord(200)};
    std::uint8_t tailFlag = 0;
    std::uint8_t standingOverride[2] = {};
    std::uint8_t tailFlagB = 0;
    StandingEntry overrideStanding[2];
};

// Stars of a team rating 1..255; 0 for a rating of 0.
float StarsOfRating(std::uint8_t rating);

class ModeInfoRef : public ReferencePointer<ModeInfo>
{
public:
    const char* GetName() const override { return "MODE"; }
    const char* GetCategory() const override { return InfoCategory(); }
};
} // namespace registry
} // namespace match
