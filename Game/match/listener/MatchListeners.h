#pragma once
// The match's members of the game loop. Each listener holds a group of match objects and, on the
// per-tick message, calls one operation of every object of its group; the other messages go to
// other object operations or to the listener's parallel listener, which keeps the listener's run
// state (started, resumed, held, enabled). One process-wide run flag, recomputed once per tick by
// the command listener before any object category runs, tells every listener of the tick whether
// the match simulation runs.
#include "Game/match/main/ObjectInterface.h"
#include "Game/match/registry/RefTable.h"
#include "Game/seam/MatchAnalysis.h"
#include "Game/seam/MatchCameras.h"
#include "vorta/game/dispatcher/Listener.h"

#include <cstdint>

namespace match
{
class RecordControl;

class ParallelListener
{
public:
    static constexpr std::uint8_t kStarted = 0x1;
    static constexpr std::uint8_t kResumed = 0x2;
    static constexpr std::uint8_t kHeld = 0x4;

    explicit ParallelListener(std::int32_t priority_ = 0) : priority(priority_) {}
    virtual ~ParallelListener() = default;

    // The process-wide run flag.
    virtual bool IsRunning() const;
    // Started and enabled.
    virtual bool IsStarted() const;
    // Started and resumed, not held, enabled.
    bool IsActive() const;

    // The listener controls and the match's run messages; 1 when the owner asked to be removed.
    std::int32_t HandleMessage(vorta::game::Listener* owner, const vorta::game::Context& context,
                               const vorta::game::MessageRecord& message);
    // The command listener's, once per tick: 1 when the retry hook does not hold the match, the
    // online layer does not hold the tick and this listener is active; otherwise 0.
    void UpdateRunFlag();

    static bool GetRunFlag();
    static void SetRunFlag(bool running);

    std::uint8_t enabled = 1;
    std::uint8_t aux = 0;
    std::int32_t priority;
    std::uint8_t flags = 0;
};

// The listeners that hold objects.
class ObjectListener : public vorta::game::Listener
{
public:
    ObjectListener();
    // Deletes the parallel listener, then lets go of the objects (last first).
    ~ObjectListener() override;

    std::int32_t Execute(const vorta::game::Context& context, const vorta::game::MessageRecord& message) override;
    // Takes a reference and appends; null is ignored.
    virtual void AddObject(match_system::ObjectInterface* object);
    virtual void Run(const vorta::game::Context& context) = 0;

    // Gives the listener its own parallel listener (heap 32); false when it cannot be made.
    bool CreateParallelListener(std::int32_t priority);
    ParallelListener* GetParallelListener() const { return m_parallel; }
    match_system::ObjectList& GetObjects() { return m_objects; }

protected:
    bool IsRunning() const;
    std::int32_t ToParallel(const vorta::game::Context& context, const vorta::game::MessageRecord& message);

    ParallelListener* m_parallel = nullptr;
    match_system::ObjectList m_objects;
};

// "exec", "anime", "anime_end": Exec of every object with dt while running, ExecSerial otherwise,
// and the match's messages to the objects.
class ExecListener : public ObjectListener
{
public:
    ExecListener();
    std::int32_t Execute(const vorta::game::Context& context, const vorta::game::MessageRecord& message) override;
    void Run(const vorta::game::Context& context) override;
    // MATCH/ENV's time scale over the float frame rate.
    float ComputeDt();

private:
    registry::MatchEnvRef m_env;
};

class PreCollisionListener final : public ObjectListener
{
public:
    PreCollisionListener();
    // The draw side's pre-collision step, every object's, then the collision world's step by dt.
    void Run(const vorta::game::Context& context) override;

private:
    registry::MatchEnvRef m_env;
};

class PostCollisionListener final : public ObjectListener
{
public:
    PostCollisionListener();
    void Run(const vorta::game::Context& context) override;
};

class ExecDrawListener final : public ObjectListener
{
public:
    ExecDrawListener();
    // The tick while running, or the forced draw while not.
    std::int32_t Execute(const vorta::game::Context& context, const vorta::game::MessageRecord& message) override;
    void Run(const vorta::game::Context& context) override;
};

// "commit_registry": the objects publish, then the core blocks are copied write over read and the
// reference table caches the tick's read records again.
class CommitRegistryListener final : public ObjectListener
{
public:
    CommitRegistryListener();
    ~CommitRegistryListener() override;
    void Run(const vorta::game::Context& context) override;

private:
    void AttachAll();
    template <class F> void ForEachBlock(F&& f);

    ParallelListener m_embedded;
    registry::MatchEnvRef m_env;
    registry::MatchInfoRef m_info;
    registry::BallInfoRef m_ball;
    registry::DemoInfoRef m_demo;
    registry::TeamAIInfoRef m_teamAI[2];
    registry::OrderInfoRef m_order[2];
    registry::AnimeInfoRef m_anime[registry::kCharacterCount];
    registry::PlayerMoveRef m_move[registry::kCharacterCount];
    registry::PlayerInfoRef m_player[registry::kPlayerCount];
};

// "collision": the collision manager's read-back of simulated poses.
class CollisionListener final : public vorta::game::Listener
{
public:
    CollisionListener();
    ~CollisionListener() override;
    std::int32_t Execute(const vorta::game::Context& context, const vorta::game::MessageRecord& message) override;
    bool CreateParallelListener(std::int32_t priority);

private:
    ParallelListener* m_parallel = nullptr;
};

// "record_replay" (before the record-replay listener): films the match.
class CameraListener final : public vorta::game::Listener
{
public:
    explicit CameraListener(std::int32_t priority);
    std::int32_t Execute(const vorta::game::Context& context, const vorta::game::MessageRecord& message) override;
    ParallelListener& GetParallelListener() { return m_parallel; }
    std::uint32_t GetCountdown() const { return m_countdown; }

private:
    void Update(const vorta::game::Context& context);
    bool IsDemoRunning();

    ParallelListener m_parallel;
    CameraDirector m_director;
    registry::CameraInfoRef m_camera;
    registry::DemoInfoRef m_demo;
    std::uint32_t m_countdown = 0;
};

// "analyze": drives the record control.
class RecordListener final : public vorta::game::Listener
{
public:
    explicit RecordListener(std::int32_t priority);
    ~RecordListener() override;
    std::int32_t Execute(const vorta::game::Context& context, const vorta::game::MessageRecord& message) override;

    // One reference each; a second attempt keeps the first.
    void TakeRecordControl(RecordControl* control);
    void TakeBallControl(match_system::ObjectInterface* ball);
    bool IsRecordingAll() const { return m_recordAll != 0; }
    bool IsRecording() const { return m_recording != 0; }
    ParallelListener& GetParallelListener() { return m_parallel; }

private:
    ParallelListener m_parallel;
    RecordControl* m_control = nullptr;
    match_system::ObjectInterface* m_ball = nullptr;
    std::uint8_t m_recordAll = 0;
    std::uint8_t m_recording = 0;
};

// "match_begin": the reference table's handles attached and their read records cached, every tick.
class BeginListener final : public vorta::game::Listener
{
public:
    explicit BeginListener(std::int32_t priority);
    std::int32_t Execute(const vorta::game::Context& context, const vorta::game::MessageRecord& message) override;
    ParallelListener& GetParallelListener() { return m_parallel; }

private:
    ParallelListener m_parallel;
};

// "match_end": the analysis step and the render frame time, then the cached read records dropped.
class EndListener final : public vorta::game::Listener
{
public:
    explicit EndListener(std::int32_t priority);
    std::int32_t Execute(const vorta::game::Context& context, const vorta::game::MessageRecord& message) override;
    ParallelListener& GetParallelListener() { return m_parallel; }
    float GetAccumulatedTime() const { return m_time; }

private:
    void Update();

    ParallelListener m_parallel;
    registry::PointerRefSet m_blocks;
    AnalyzeStep m_step;
    registry::MatchEnvRef m_env;
    float m_time = 0.0f;
};

// MATCH/ENV's time scale over the float frame rate (the scale alone when the block is missing).
float ComputeMatchDt(registry::MatchEnvRef& env);
} // namespace match
