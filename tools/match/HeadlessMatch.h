#pragma once
// The headless match driver: plays one match of the sample teams on the real game loop with no
// window, sound or pads. It stands where the match-mode listener stands in the game: creates the
// reference table and the match, hands it the teams, steps its set-up machine each tick, starts
// and resumes it, answers its restart set-ups with the situation load and its pause requests with a
// resume, and tears it down at the end. What the missing subsystems would do on the pitch (a player
// taking a kick-off, the ball going out) it scripts as record events.
#include "vorta/system/Result.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace svtools
{
struct MatchDriverOptions
{
    // The progress controller's seed (the debug switch the driver sets).
    std::int32_t seed = 1;
    // Real minutes the match lasts (the match environment; the clock shows 90 minutes).
    float realMinutes = 0.2f;
    std::string teamsFile = "./Data/cpk_dat/common/match/team/sample_teams.bin";
    std::uint32_t homeTeam = 0;
    std::uint32_t awayTeam = 1;
    // Ticks a restart waits for its scripted taker.
    std::uint32_t takerDelay = 30;
    // The match-clock minute of the first half at which the ball is played out for a corner
    // (negative: never).
    float cornerMinute = 20.0f;
    // The minute of the second half's clock (each period's clock starts at 0) at which the home
    // side scores (negative: never).
    float goalMinute = 30.0f;
    // The most ticks the driver runs before giving up.
    std::uint32_t maxTicks = 40000;
    // The dispatcher's worker threads.
    std::uint32_t workerCount = 2;
    // Hash every block each tick.
    bool hashBlocks = true;
};

// One block's hash: its key (and category where a key has several) and the FNV-1a hash of its read
// copy.
struct BlockHash
{
    const char* name = "";
    std::uint64_t hash = 0;
};

// What the driver saw on one tick, after the tick.
struct MatchTickReport
{
    std::uint32_t tick = 0;
    std::int32_t setupStep = -1;
    std::uint32_t period = 0;
    std::uint32_t playState = 0;
    std::int32_t restartKind = 0;
    float clock = 0.0f;
    // MATCH/INFO's frame counter.
    std::uint32_t frame = 0;
    // Every block's hash, in the reference table's order, and their combined hash.
    std::vector<BlockHash> blocks;
    std::uint64_t blockHash = 0;
};

struct MatchDriverSummary
{
    vorta::Result result = 0;
    std::uint32_t ticks = 0;
    // The tick the set-up reached STEP_MAIN, the first kick-off, the end of the first half, the
    // second half's kick-off, the end of the match (0: never).
    std::uint32_t setupDoneTick = 0;
    std::uint32_t firstKickOffTick = 0;
    std::uint32_t halfTimeTick = 0;
    std::uint32_t secondHalfTick = 0;
    std::uint32_t matchOverTick = 0;
    // The distinct set-up steps walked, in order of their numbers.
    std::vector<std::int32_t> setupSteps;
    // Stoppages seen (play stopped from in play), restarts taken, situations loaded.
    std::uint32_t stoppages = 0;
    std::uint32_t restartsTaken = 0;
    std::uint32_t situationsLoaded = 0;
    std::uint32_t homeGoals = 0;
    std::uint32_t awayGoals = 0;
    // Progress lines, one per change of period, play state or restart.
    std::vector<std::string> log;
};

class MatchDriver
{
public:
    explicit MatchDriver(MatchDriverOptions options);
    ~MatchDriver();
    MatchDriver(const MatchDriver&) = delete;
    MatchDriver& operator=(const MatchDriver&) = delete;

    // Plays the match to its end (or maxTicks) and tears it down; onTick sees every tick.
    MatchDriverSummary Run(const std::function<void(const MatchTickReport&)>& onTick = {});

    // The root keys of the registry as the match ended and the match was torn down (for the
    // check that every match key is gone), and before the match started.
    const std::vector<std::string>& KeysBefore() const { return m_keysBefore; }
    const std::vector<std::string>& KeysAfter() const { return m_keysAfter; }

private:
    class ModeListener;

    MatchDriverOptions m_options;
    std::vector<std::string> m_keysBefore;
    std::vector<std::string> m_keysAfter;
};
} // namespace svtools
