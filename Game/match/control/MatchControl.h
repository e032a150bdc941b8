#pragma once
// The match's bookkeeping objects. Match control owns the progress controller and publishes what
// it decides into the shared blocks (MATCH/INFO, CURSOR, ORDER, DEMO, the cloth judge); Main runs
// the scene thread's job and draws the match's random numbers; Sub runs the two team AIs and the
// cursor manager.
#include "Game/match/main/ObjectInterface.h"
#include "Game/match/main/RandomControl.h"
#include "Game/match/main/RecordReceiver.h"
#include "Game/match/progress/MatchProgress.h"
#include "Game/match/progress/ProgressView.h"
#include "Game/match/registry/RefTable.h"
#include "Game/match/cursor/CursorManager.h"
#include "Game/match/sound/TeamEmotion.h"
#include "Game/seam/TeamAI.h"

namespace match
{
class MatchControl : public MatchControlRetryWork, public match_system::ObjectInterface, public record::Receiver
{
public:
    // Binds MATCH/INFO, CURSOR, CLOTH_JUDGE, ORDER_H, ORDER_A and DEMO and every per-frame block.
    MatchControl();
    ~MatchControl() override;
    static MatchControl* GetCurrent();

    // The progress controller (heap 32), then the blocks acquired; false when it cannot be made.
    bool CreateProgress();
    MatchProgress* GetProgress() const { return m_progress; }

    void Exec(const match_system::DispatchContext& context, float dt) override;
    void ExecDraw() override;
    void Record(record::Writer* writer) override;
    void PreCollision() override;
    void PostCollision() override;
    void OnMessage(const match_system::DispatchContext& context, const vorta::game::MessageRecord& message) override;
    void OnMessage1ff0001() override;
    void Receive(const registry::RecordEvent& event) override;

    // One tick of the progress controller and the publication of its decision.
    void Control(const match_system::DispatchContext& context);

    // The decision of the last tick (for the driver and tests).
    const MatchProgressOutput& GetLastDecision() const { return m_lastDecision; }

private:
    void Publish(MatchProgressOutput& decision, registry::MatchInfo& info);
    void PublishCards(const MatchProgressOutput& decision);
    void PublishLineUp(const MatchProgressOutput& decision);
    void RunLessonSlot(bool pre);

    MatchProgress* m_progress = nullptr;
    TeamEmotion m_teamEmotion;
    std::uint8_t m_cornerEventSeen = 0;
    registry::MatchInfoRef m_matchInfo;
    registry::CursorInfoRef m_cursor;
    registry::ClothJudgeInfoRef m_clothJudge;
    registry::OrderInfoRef m_order[2];
    registry::DemoInfoRef m_demoInfo;
    registry::PointerRefSet m_blocks;
    MatchProgressOutput m_lastDecision;
};

class Main : public match_system::ObjectInterface
{
public:
    Main();
    ~Main() override;
    static Main* GetCurrent();
    // The random control (heap 32) with its first draw published.
    bool CreateRandomControl();
    RandomControl* GetRandomControl() const { return m_randomControl; }
    void Exec(const match_system::DispatchContext& context, float dt) override;

private:
    RandomControl* m_randomControl = nullptr;
};

// The state a retry restores into Sub.
struct SubRetryWork
{
    std::uint32_t value = 0;
};

class Sub : public SubRetryWork, public match_system::ObjectInterface
{
public:
    Sub();
    ~Sub() override;
    static Sub* GetCurrent();
    void Exec(const match_system::DispatchContext& context, float dt) override;
    void OnMessage1050001() override {}

private:
    ai::Team* m_teams[2] = {};
    CursorManager* m_cursorManager = nullptr;
    registry::PointerRefSet m_blocks;
    registry::CursorInfoRef m_cursor;
    registry::TeamAIInfoRef m_teamAI[2];
};
} // namespace match
