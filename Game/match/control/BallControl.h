#pragma once
// The match object that owns the ball of a match and the two goal nets, and decides each tick in
// which mode the ball is driven: freely simulated, attached to a player, or placed at a spot.
#include "Game/match/main/ObjectInterface.h"
#include "Game/match/main/RecordReceiver.h"
#include "Game/match/registry/RefTable.h"
#include "Game/seam/BallPhysics.h"
#include "Game/match/control/GoalNet.h"

#include <cstdint>

namespace match
{
// The state a retry restores into ball control.
struct BallControlRetryWork
{
    std::uint32_t value = 0;
};

class BallControl : public BallControlRetryWork, public match_system::ObjectInterface, public record::Receiver
{
public:
    static constexpr float kBallRadius = 0.10868593f;

    BallControl();
    ~BallControl() override;
    static BallControl* GetCurrent();

    // The ball body (mode 1, started) and the goal nets from FIELD/INFO.
    void Prepare();
    // Places the ball with the identity rotation.
    void PlaceBall(float x, float y, float z);

    void Exec(const match_system::DispatchContext& context, float dt) override;
    void CommitRegistry(const match_system::DispatchContext& context) override;
    void ExecDraw() override;
    void Record(record::Writer* writer) override;
    void PreCollision() override;
    void PostCollision() override;
    void OnMessage105000c() override {}
    void OnMessage105000e() override {}
    void SetDrawState(std::uint32_t) override {}
    void OnMessage1ff0001() override;
    void Receive(const registry::RecordEvent& event) override;

    BallBody* GetBall() const { return m_ball; }
    bool IsActive() const { return m_active != 0; }

    // Goal state of the ball from its position and the previous tick's (0 in play, 1 in the goal,
    // 2 behind the line outside it), with the goal mouth of the field.
    static std::uint32_t GoalStateFor(const registry::PitchDimensions& field, const math::Vector3& position,
                                      const math::Vector3& velocity, const math::Vector3& previous,
                                      std::uint32_t current);

private:
    void UpdateGoalState();
    void Drive(const registry::MatchInfo& info);

    std::uint8_t m_active = 0;
    BallBody* m_ball = nullptr;
    GoalNet* m_nets[2] = {};
    bool m_netHit = false;
    registry::PointerRefSet m_blocks;
};
} // namespace match
