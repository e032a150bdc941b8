#pragma once
// What the match needs of the team AI, and no more: the AI context a caller hands the match's
// queries (with the analysis values they use), each side's team AI, the referee-side judgement of
// the progress controller and the demo director. A context that nobody filled answers as an empty
// analysis would (no holder, no candidates, lines on the centre line, no predicted event, nobody
// paired). The team AI is not built: the teams
// think nothing, and the demo director only keeps its demo type and id and answers the length of a
// presentation from its table. The judgement does the least a referee must for a match to go on:
// it awards the first kick-off, ends each period when the match clock reaches its length, and turns
// the record events of the match (a ball played out, a foul, a goal) into the restart they call
// for; it sees nothing of the play itself. This moves to the team AI, under the same names, when
// it is written.
#include "Game/match/math/Random.h"
#include "Game/match/progress/ProgressView.h"
#include "Game/match/registry/MatchInfo.h"
#include "Game/match/registry/RecordInfo.h"
#include "Game/match/registry/RefTable.h"

#include <cstdint>

namespace match
{
namespace ai
{
struct Context
{
    // The player the analysis holds as current (the one on the ball), and its fallback; 255 none.
    std::uint32_t holder = 255;
    std::uint32_t fallbackHolder = 255;
    // Per player: the analysed heading (degrees) and squared distance value.
    float headings[22] = {};
    float distances[22] = {};
    // Per side the three candidates the analysis lists (player indices, 255 none).
    std::uint32_t candidates[2][3] = {{255, 255, 255}, {255, 255, 255}};
    // Per side five line values (x positions), numbered 1 to 5.
    float lines[2][5] = {};

    // The event the analysis predicts: active while `active` is set; flag bit 0x10 withdraws it.
    struct PredictedEvent
    {
        bool active = false;
        std::uint32_t flags = 0;
        std::uint32_t kind = 0;
        std::int32_t tick = 0;
        float point[3] = {};
    } predictedEvent;
    // The two flags the helpers read while the ball is in play.
    bool inPlayFlags[2] = {};
    // Per player: 25 pairs of 32-bit values (one per side), then the paired player of each side
    // (255 none).
    struct PairEntry
    {
        std::uint32_t pairs[25][2] = {};
        std::uint32_t paired[2] = {255, 255};
    };
    PairEntry pairTable[22];

    // The analysis's line x and its players ordered along each attack direction (index 0 for +1,
    // 1 for -1; 255 ends a list).
    float lineX = 0.0f;
    std::uint32_t orderedPlayers[2][22] = {{255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255,
                                            255, 255, 255, 255, 255, 255, 255},
                                           {255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255,
                                            255, 255, 255, 255, 255, 255, 255}};
    // Per side and slot the three order markers of the analysis.
    std::uint8_t markers[2][11][3] = {};
    // The team's slot targets: per slot a base point, a reference point, a count and the blended
    // target, with one blend rate.
    struct SlotTarget
    {
        float base[3] = {};
        float reference[3] = {};
        std::int32_t count = 0;
        float target[3] = {};
    };
    SlotTarget slotTargets[11];
    float blendRate = 0.0f;

    // Line n (1..5) of a side; 0 outside.
    float Line(std::uint32_t side, std::uint32_t n) const { return side < 2 && n >= 1 && n <= 5 ? lines[side][n - 1] : 0.0f; }
};

// The record events the judgement turns into restarts: a goal (its tail names the scoring side) and
// a ball played out (data word 0 the side to restart, word 1 the restart kind 2 to 4, words 2 and
// 3 where, as a compact position).
constexpr std::int32_t kEventGoal = 31;
constexpr std::int32_t kEventOutOfPlay = 36;
math::Vector3 CompactPosition(const std::uint32_t* data, std::uint32_t word);
void StoreCompactPosition(const math::Vector3& position, std::uint32_t* data, std::uint32_t word);

// The judgement: the restart record, the foul record and the taker record, laid out as in
// MATCH/INFO.
struct JudgeRecord
{
    registry::MatchInfo::KindRecord restart;
    registry::MatchInfo::IndexRecord foul;
    registry::MatchInfo::PairRecord taker;

    void Reset()
    {
        restart.Reset();
        foul.Reset();
        taker.Reset();
    }
};

class Judge
{
public:
    enum class Mode
    {
        kFirst,       // before the first kick-off (and in training)
        kInPlay,      // the ball in play
        kRestartWait, // waiting for a restart to be taken
        kLesson,      // a step-up tutorial lesson
    };

    void BeginFrame(JudgeRecord* record, const ProgressView* view);
    void Run(Mode mode, std::int32_t modeValue = 0);
    void HandleRecordEvent(const registry::RecordEvent& event);
    void EndFrame();

    // The mode value of the first mode.
    std::int32_t GetModeValue() const { return 0; }

    // The event notice (a highlight the overlay shows) and its end; never raised here.
    bool HasNotice() const { return false; }
    const std::int32_t* GetNoticeValues() const { return m_noticeValues; }
    void ClearNotice() {}
    bool HasNoticeEnd() const { return false; }
    void ClearNoticeEnd() {}

    // The injured player (255 none).
    std::uint32_t GetInjuredPlayer() const { return m_injured; }
    void ClearInjuredPlayer() { m_injured = 255; }

    // The length of a period of the match clock (sixtieths of a second) and whether it has run.
    static float PeriodEnd(std::uint32_t period);

private:
    void Award(std::int32_t kind, std::int32_t side, const math::Vector3& position, std::int32_t cause);

    JudgeRecord* m_record = nullptr;
    const ProgressView* m_view = nullptr;
    // A stoppage a record event called for, awarded at the next in-play judgement.
    bool m_pending = false;
    registry::MatchInfo::KindRecord m_pendingRestart;
    std::int32_t m_kickOffSide = 0;
    std::uint32_t m_injured = 255;
    std::int32_t m_noticeValues[6] = {};
};

class DemoDirector
{
public:
    // Its own generator (id 2); Seed sets its channel 2 as the controller's.
    DemoDirector() = default;
    void Seed(std::uint32_t seed) { random.state[2] = seed; }

    void Update(const ProgressView& view);
    void RecordStoppage(const ProgressView& view);
    void Clear();
    // 1 restart, 2 end of a period, 3 goal, 4 free kick, 5 penalty kick.
    void SetDemoType(std::uint32_t type) { m_type = type; }
    std::uint32_t GetDemoType() const { return m_type; }
    void SetDemoId(std::uint32_t id) { m_id = id; }
    std::uint32_t GetDemoId() const { return m_id; }
    // Seconds the current demo type presents: 0, 1.5, 7, 8, 5, 3 for types 0 to 5.
    float GetDuration() const;

    math::GameRandom random{2};

private:
    std::uint32_t m_type = 0;
    std::uint32_t m_id = 0;
};

class Team
{
public:
    explicit Team(std::uint32_t side) : m_side(side) {}
    void BindBlocks(registry::PointerRefSet& blocks);
    void Tick(registry::PointerRefSet& blocks, registry::TeamAIInfo* block);
    std::uint32_t GetSide() const { return m_side; }

private:
    std::uint32_t m_side;
};
} // namespace ai
} // namespace match

namespace match
{
namespace registry
{
class PointerRefSet;
} // namespace registry

namespace ai
{
// The team AI's late-chase predicate: late in the match, the side on the ball and trailing, so every
// player of it becomes a full candidate of the cursor searches. Until the team AI is built it
// never holds, and says so once in the log.
bool IsLateChase(const registry::PointerRefSet* blocks, std::uint32_t side);
} // namespace ai
} // namespace match
