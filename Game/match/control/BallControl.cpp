#include "Game/match/control/BallControl.h"

#include "Game/match/main/BlockRoles.h"
#include "Game/match/main/MatchInfoRoles.h"
#include "Game/match/registry/MatchClock.h"
#include "Game/seam/MatchCameras.h"
#include "Game/seam/MatchDrawing.h"
#include "vorta/game/dispatcher/Allocation.h"

#include <atomic>
#include <cmath>

namespace match
{
namespace
{
constexpr vorta::heap::HeapId kMatchHeap{32};
constexpr std::uint32_t kNeeds[] = {0, 1, 7, 8, 9, 16, 18, 19, 21, 22, 23, 30};
std::atomic<BallControl*> g_ballControl{nullptr};
} // namespace

BallControl::BallControl()
{
    for (std::uint32_t kind : kNeeds)
        m_blocks.need.Set(kind);
    m_blocks.AttachFlagged(m_blocks.need);
    g_ballControl.store(this, std::memory_order_release);
}

BallControl::~BallControl()
{
    BallControl* self = this;
    g_ballControl.compare_exchange_strong(self, nullptr, std::memory_order_acq_rel);
    vorta::heap::ScopedHeap scope(vorta::heap::kAnyHeap);
    delete m_ball;
    GoalNet::Destroy(m_nets[0]);
    GoalNet::Destroy(m_nets[1]);
    m_blocks.Release();
}

BallControl* BallControl::GetCurrent()
{
    return g_ballControl.load(std::memory_order_acquire);
}

void BallControl::Prepare()
{
    if (m_ball == nullptr)
    {
        m_ball = vorta::game::impl::NewOnHeap<BallBody>(kMatchHeap, BallBody::kModeFree);
        if (m_ball != nullptr)
            m_ball->Start();
    }
    registry::RefTable* table = registry::RefTable::GetInstance();
    const registry::FieldInfo* field = table != nullptr ? table->field.Get() : nullptr;
    // Net 1 is the goal at negative x, net 0 the one at positive x.
    for (std::uint32_t side = 0; side < 2; ++side)
        if (m_nets[side] == nullptr)
            m_nets[side] = GoalNet::Create(side, field);
}

void BallControl::PlaceBall(float x, float y, float z)
{
    if (m_ball == nullptr)
        return;
    m_ball->Place({x, y, z}, math::Quaternion());
    m_ball->Refresh();
    if (m_active != 0)
        m_ball->UpdateView();
}

void BallControl::Exec(const match_system::DispatchContext&, float)
{
    if (m_ball == nullptr)
        return;
    m_blocks.Acquire();
    registry::MatchEnvRef envRef;
    const registry::MatchEnv* env = envRef.Get();
    bool actor = false;
    if (const registry::RecordInfo* record = m_blocks.recordInfo.GetCached())
        actor = record->GetLastEventActor().IsValid();
    m_ball->KeepPrevious();
    m_ball->Simulate(env != nullptr ? env->clockScale : 1.0f, actor);
    m_blocks.Release();
}

std::uint32_t BallControl::GoalStateFor(const registry::PitchDimensions& field, const math::Vector3& position,
                                        const math::Vector3& velocity, const math::Vector3& previous,
                                        std::uint32_t current)
{
    const float L = field.halfLength;
    if (std::fabs(position.x) > L + kBallRadius)
    {
        if (current != 0)
            return current;
        // The segment from where the ball was 2 / rate seconds ago: inside the goal mouth where
        // it crosses the goal line.
        const float back = 2.0f / static_cast<float>(GetLogicFrameRate());
        const math::Vector3 from{position.x - velocity.x * back, position.y - velocity.y * back,
                                 position.z - velocity.z * back};
        const float line = position.x > 0.0f ? L : -L;
        float t = 1.0f;
        if (position.x != from.x)
            t = (line - from.x) / (position.x - from.x);
        t = math::Clamp(t, 0.0f, 1.0f);
        const float z = from.z + (position.z - from.z) * t;
        const float y = from.y + (position.y - from.y) * t;
        const bool inside = std::fabs(z) < field.goalHalfWidth && y < field.crossbarHeight;
        return inside ? 1 : 2;
    }
    return std::fabs(previous.x) > L + kBallRadius ? current : 0;
}

void BallControl::UpdateGoalState()
{
    registry::RefTable* table = registry::RefTable::GetInstance();
    const registry::FieldInfo* field = table != nullptr ? table->field.Get() : nullptr;
    if (field == nullptr || m_ball == nullptr)
        return;
    const registry::PitchDimensions& d = field->dimensions;
    const std::uint32_t state = GoalStateFor(d, m_ball->GetPosition(), m_ball->GetVelocity(),
                                             m_ball->GetPreviousPosition(), m_ball->GetGoalState());
    m_ball->SetGoalState(state);
    GoalNet* net = m_nets[m_ball->GetPosition().x < 0.0f ? 1 : 0];
    m_netHit = false;
    GoalnetBall touched{m_ball->GetPosition(), m_ball->GetVelocity(), m_ball->GetSpin()};
    // Goal state 1 (in the goal) and 2 (outside it) are the net's inner and outer sheaves.
    if (net != nullptr && net->Collide(touched, state))
    {
        m_netHit = true;
        m_ball->SetState(touched.position, touched.velocity, touched.spin);
        const math::Vector3& p = m_ball->GetPosition();
        const bool underBar = p.y < d.crossbarHeight - kBallRadius;
        const bool inRoof = std::fabs(p.x) - d.halfLength < d.goalDepth;
        const bool beyondPost = std::fabs(p.z) > d.goalHalfWidth - kBallRadius;
        std::uint32_t kind = 0;
        if (state == 1)
            kind = underBar && inRoof ? 10 : (beyondPost && inRoof ? 9 : 11);
        else if (state == 2)
            kind = underBar && inRoof ? 7 : (beyondPost && inRoof ? 6 : 8);
        m_ball->SetNetContact(kind);
    }
}

void BallControl::Drive(const registry::MatchInfo& info)
{
    registry::TrainingWorkRef trainingRef;
    registry::StepupTutorialRef tutorialRef;
    const registry::TrainingWork* trainingBlock = trainingRef.Get();
    const registry::StepupTutorial* tutorial = tutorialRef.Get();
    const bool trainingPlaying = roles::TrainingActive(trainingBlock) && roles::TrainingPlayback(trainingBlock);
    const bool tutorialRuns = roles::LessonRunning(tutorial);
    // The tutorial's ball phase is the lesson asking for its ball.
    const bool tutorialBall = tutorialRuns && roles::LessonNeedsBall(*tutorial);

    // No player's ball external-force block is laid out yet: nobody touches the ball.
    m_ball->SetFree(m_ball->GetTouchByte() == 0);
    m_ball->SetToucher(255);

    std::uint32_t mode = BallBody::kModeFree;
    if (info::ParkFlag(info, 1) || trainingPlaying || tutorialBall || info::PlayState(info) == info::kRestartPending)
        mode = BallBody::kModePlaced;
    else if (m_ball->GetHolder() <= 21)
        mode = BallBody::kModeAttached;
    if (mode == BallBody::kModePlaced)
    {
        math::Vector3 spot;
        if (info::ParkFlag(info, 0) || info::ParkFlag(info, 1))
            spot = {0.0f, 0.0f, 50.0f};
        else if (roles::TrainingActive(trainingBlock))
            spot = roles::TrainingBallPosition(*trainingBlock);
        else if (!tutorialRuns)
            spot = info::RestartPosition(info);
        else
            spot = tutorial->lesson.GetCurrentBallStart();
        spot.y = kBallRadius;
        m_ball->Place(spot, math::Quaternion());
    }
    m_ball->Refresh();
    m_ball->SetMode(mode);
    m_ball->Update();
}

void BallControl::CommitRegistry(const match_system::DispatchContext&)
{
    if (m_ball == nullptr)
        return;
    m_blocks.Acquire();
    if (const registry::RecordInfo* record = m_blocks.recordInfo.GetCached())
        record::Receiver::DeliverEvents(*this, *record);
    m_active = 0;
    UpdateGoalState();

    registry::MatchInfoRef infoRef;
    registry::TrainingWorkRef trainingRef;
    registry::StepupTutorialRef tutorialRef;
    const registry::MatchInfo* info = infoRef.Get();
    if (info != nullptr)
    {
        const registry::TrainingWork* trainingBlock = trainingRef.Get();
        const registry::StepupTutorial* tutorial = tutorialRef.Get();
        const bool trainingPlaying = roles::TrainingActive(trainingBlock) && roles::TrainingPlayback(trainingBlock);
        const bool tutorialBall = roles::LessonRunning(tutorial) && roles::LessonNeedsBall(*tutorial);
        const std::uint32_t state = info::PlayState(*info);
        if (state == info::kInPlay)
        {
            if (!trainingPlaying && !tutorialBall)
                m_ball->Reset();
            if (info::ParkFlag(*info, 0) || trainingPlaying || tutorialBall)
            {
                m_active = 1;
                Drive(*info);
            }
            else if (info::ParkFlag(*info, 1))
            {
                m_active = 1;
                Drive(*info);
            }
        }
        else if (state == info::kRestartPending)
            Drive(*info);
        else if (state >= 20 && state <= 22)
        {
            m_active = 1;
            Drive(*info);
        }
        else if (trainingPlaying || tutorialBall)
        {
            m_active = 1;
            Drive(*info);
        }
    }

    // The ball's state in BALL/INFO.
    registry::BallInfoRef ballRef;
    if (registry::BallInfo* ball = ballRef.GetWrite())
    {
        ball->position = m_ball->GetPosition();
        ball->velocity = m_ball->GetVelocity();
        ballRef.RequestCommit();
    }
    ballRef.ClearWrite();
    m_blocks.Release();
}

void BallControl::ExecDraw()
{
    if (m_active != 0 && m_ball != nullptr)
        m_ball->UpdateView();
    if (m_nets[0] == nullptr || m_nets[1] == nullptr || m_ball == nullptr)
        return;
    // The players' net pushes read their ANIMEINFO body points, which the animation player fills;
    // none are filled yet.
    const math::Vector3& p = m_ball->GetPosition();
    const std::uint32_t side = p.x < 0.0f ? 1 : 0;
    if (m_netHit)
    {
        draw::GoalNet::ApplyContact(side, m_ball->GetGoalState(), p, kBallRadius, true);
        draw::GoalNet::Update(side, true);
    }
    // Away from both goals the nets would relax: the film nets keep no shape of their own between
    // ticks (each contact is worked out afresh), so there is nothing to relax.
}

void BallControl::Record(record::Writer*) {}

void BallControl::PreCollision()
{
    if (m_ball != nullptr)
        m_ball->PreCollision();
}

void BallControl::PostCollision()
{
    if (m_ball != nullptr)
        m_ball->PostCollision();
}

void BallControl::OnMessage1ff0001()
{
    m_blocks.Acquire();
    if (const registry::RecordInfo* record = m_blocks.recordInfo.GetCached())
        record::Receiver::DeliverEvents(*this, *record);
    m_blocks.Release();
}

void BallControl::Receive(const registry::RecordEvent& event)
{
    // The situation event with its ball flag: the ball goes where the SITUATION block says.
    if (event.kind != 18 || event.data[1] == 0 || m_ball == nullptr)
        return;
    registry::RefTable* table = registry::RefTable::GetInstance();
    const registry::SituationInfo* situation = table != nullptr ? table->situation.Get() : nullptr;
    if (situation != nullptr)
        m_ball->SetState(situation->ballPosition, situation->ballVelocity, {});
}
} // namespace match
