#pragma once
// What the match core needs of match analysis, records and tutorials, and no more. These are not
// built: the analysis and its end-of-tick step analyse nothing; the play recorder observes no
// events (it only empties the record block's tick index at the start of its tick, so each tick's
// readers see the events of that tick alone); the training code's steps finish at once, its hooks
// do nothing and it never wants a replay, a demo or a restart of its own (said once in the log).
// The queries use the analysis's linear prediction of a moving character and its speed.
// This moves to the analysis, records and training, under the same names, when they are written.
#include "Game/match/registry/MatchClock.h"
#include "Game/match/registry/PlayerMove.h"
#include "Game/match/registry/RefTable.h"
#include "vorta/game/dispatcher/Context.h"

#include <cstdint>

namespace match
{
struct MovingObject
{
    // position + velocity x frames.
    static math::Vector3 PredictLinearPosition(const registry::PlayerMove& move, float frames)
    {
        return {move.position.x + move.velocity.x * frames, move.position.y + move.velocity.y * frames,
                move.position.z + move.velocity.z * frames};
    }
    // The length of the per-tick velocity in km/h.
    static float GetSpeedKmh(const registry::PlayerMove& move)
    {
        return math::Length3(move.velocity) * GetFramesPerSecond() * 3.6f;
    }
};

// The match analysis ("ANALYZE"), owned by the record control.
class Analyze
{
public:
    Analyze();
    void Update(const vorta::game::Context& context);
};

// The end listener's analysis step.
class AnalyzeStep
{
public:
    AnalyzeStep() = default;
    void Setup();
    void Step();
};

class MatchProgress;

// The training, challenge and shoot-out code of the progress controller.
namespace training
{
// Steps 34 to 50 and 53 to 58: true when finished.
bool RunStep(MatchProgress& progress, std::uint32_t code, bool skipSignal);
// Whether a presentation is skipped, from the tick's skip signal.
bool SkipDecision(MatchProgress& progress, bool skipSignal);
void DemoTick(MatchProgress& progress);
void DemoCheck(MatchProgress& progress);
void StartHook(MatchProgress& progress);
// Places the restart MATCH/INFO's restart record holds.
void PlaceRestart(MatchProgress& progress);
// Step 19: applies the set-piece option word to MATCH/INFO's restart record.
void PlaceWall(MatchProgress& progress);
void GoalHook(MatchProgress& progress);
bool WantsReplay(MatchProgress& progress);
void RequestReplay(MatchProgress& progress);
bool SecondReplayHook(MatchProgress& progress);
// Whether the training code names the free kick's taker.
bool NamesTaker(MatchProgress& progress);
// The demo scene of an end-of-match presentation (0 none).
std::uint32_t ChooseDemo(MatchProgress& progress);
void PlayHook(MatchProgress& progress);
void Judge(MatchProgress& progress);
void SetupDemoRequests(MatchProgress& progress, bool withReplay);
// A throw-in's own restart of the training code: true when it ran.
bool OwnRestartHook(MatchProgress& progress);
void PresentationHook(MatchProgress& progress, bool skipSignal);
// The restart slots computed again; false when unchanged or not computed.
bool RecomputeRestartSlots(MatchProgress& progress, std::uint32_t (&slots)[2]);
} // namespace training

namespace record
{
// The play recorder, owned by the record control.
class Record
{
public:
    Record() = default;
    void Start();
    // Empties the record block's tick index: a new tick's events start.
    void Tick(registry::PointerRefSet& blocks);
    void RecordFull(registry::PointerRefSet& blocks);
    void RecordPartial(registry::PointerRefSet& blocks);
    void OnStartMessage();
    void On105000d();
    void On105000e();
};
} // namespace record
} // namespace match

#include "Game/match/math/Random.h"

#include <cstdint>

namespace match
{
// The match's demo director as the shoot-out's demo choice sees it. The director proper (its step
// script, its own search, turning demo codes into parts and playing them) belongs to the match
// analysis and is not built: here it is the record the choice reads and writes, a queue that
// keeps what it is given, and a search that finds nothing.
class DemoDirector
{
public:
    static constexpr std::uint32_t kQueueCapacity = 32;
    static constexpr std::uint32_t kHumans = 25;

    // A queued part: its code and, for the parts that carry one, its participant.
    struct Part
    {
        std::uint32_t code = 0;
        std::uint8_t side = 2;
        std::uint8_t slot = 255;
    };

    // Appends a part; false when the queue is full.
    bool Queue(std::uint32_t code);
    // Hands the queue on to be played (nothing plays it yet).
    void HandOver() { ++handOvers; }
    // The director's own search for the shoot-out's end step; false: nothing found.
    bool Search(std::int32_t& found) const;

    std::uint32_t currentCode = 0;
    std::uint32_t demoCounter = 0;
    std::uint32_t decidedKick = 0;
    std::uint32_t lastKick = 0;
    std::uint8_t kickFlag = 1;
    std::int32_t searchResult = -1;
    math::Random random;
    Part queue[kQueueCapacity];
    std::uint32_t queueCount = 0;
    std::uint32_t handOvers = 0;
    // The humans taking part in the demo.
    std::uint8_t takingPart[kHumans] = {};
    std::uint8_t flags[3] = {};
};
} // namespace match

namespace math
{
// The width from heading b round to heading a: a wrapped once, minus b, plus 360 when negative.
inline float HeadingDifference(float a, float b)
{
    const float difference = WrapHeading(a) - b;
    return difference < 0.0f ? difference + 360.0f : difference;
}
} // namespace math
