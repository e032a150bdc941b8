#include "Game/match/listener/MatchListeners.h"

#include "Game/match/collision/CollisionManager.h"
#include "Game/match/control/RecordControl.h"
#include "Game/match/main/MatchMessages.h"
#include "Game/match/registry/MatchClock.h"
#include "Game/seam/MatchDrawing.h"
#include "Game/seam/MatchRetry.h"
#include "Game/seam/MatchSound.h"
#include "Game/match/registry/OnlineInterface.h"
#include "Game/seam/RenderCommands.h"
#include "vorta/game/dispatcher/Allocation.h"
#include "vorta/game/dispatcher/Dispatcher.h"

#include <atomic>

namespace match
{
namespace
{
constexpr vorta::heap::HeapId kMatchHeap{32};
std::atomic<std::uint8_t> g_runFlag{0};

bool IsOffline()
{
    return !registry::online::GetInterface()->IsOnlineMatch();
}
} // namespace

// ---- parallel listener -----------------------------------------------------------------------

bool ParallelListener::IsRunning() const
{
    return GetRunFlag();
}

bool ParallelListener::IsStarted() const
{
    return (flags & kStarted) != 0 && enabled != 0;
}

bool ParallelListener::IsActive() const
{
    return (flags & (kStarted | kResumed | kHeld)) == (kStarted | kResumed) && enabled != 0;
}

std::int32_t ParallelListener::HandleMessage(vorta::game::Listener* owner, const vorta::game::Context& context,
                                             const vorta::game::MessageRecord& message)
{
    switch (message.kind)
    {
    case message::kEnable:
        enabled = message.PayloadSize() > 0 ? *static_cast<const std::uint8_t*>(message.Payload()) : 0;
        return 0;
    case message::kRemove:
        if (context.dispatcher != nullptr && owner != nullptr)
            context.dispatcher->RemoveListener(owner, static_cast<std::uint32_t>(priority));
        enabled = 0;
        return 1;
    case message::kReset:
        aux = 0;
        return 0;
    case message::kStart:
        flags |= kStarted;
        return 0;
    case message::kStop:
        flags &= static_cast<std::uint8_t>(~kStarted);
        return 0;
    case message::kResume:
        flags |= kResumed;
        return 0;
    case message::kSuspend:
        flags &= static_cast<std::uint8_t>(~kResumed);
        return 0;
    case message::kHold:
        flags |= kHeld;
        return 0;
    case message::kRelease:
        flags &= static_cast<std::uint8_t>(~kHeld);
        return 0;
    default:
        return 0;
    }
}

void ParallelListener::UpdateRunFlag()
{
    const bool running = !registry::retry::GetInterface().IsHolding() &&
                         !registry::online::GetInterface()->IsFrameHeld(1) && IsActive();
    SetRunFlag(running);
}

bool ParallelListener::GetRunFlag()
{
    return g_runFlag.load(std::memory_order_acquire) != 0;
}

void ParallelListener::SetRunFlag(bool running)
{
    g_runFlag.store(running ? 1 : 0, std::memory_order_release);
}

float ComputeMatchDt(registry::MatchEnvRef& env)
{
    const registry::MatchEnv* block = env.Get();
    const float scale = block != nullptr ? block->clockScale : 1.0f;
    env.ClearCache();
    return scale / GetFramesPerSecond();
}

// ---- object listeners ------------------------------------------------------------------------

ObjectListener::ObjectListener()
{
    SetName(vorta::game::TextRef("MatchObjectListener"));
}

ObjectListener::~ObjectListener()
{
    vorta::game::impl::DeleteAnyHeap(m_parallel);
    m_parallel = nullptr;
    m_objects.Clear();
}

bool ObjectListener::CreateParallelListener(std::int32_t priority)
{
    if (m_parallel == nullptr)
        m_parallel = vorta::game::impl::NewOnHeap<ParallelListener>(kMatchHeap, priority);
    return m_parallel != nullptr;
}

void ObjectListener::AddObject(match_system::ObjectInterface* object)
{
    m_objects.Add(object);
}

bool ObjectListener::IsRunning() const
{
    return m_parallel != nullptr ? m_parallel->IsRunning() : ParallelListener::GetRunFlag();
}

std::int32_t ObjectListener::ToParallel(const vorta::game::Context& context, const vorta::game::MessageRecord& message)
{
    return m_parallel != nullptr ? m_parallel->HandleMessage(this, context, message) : 0;
}

std::int32_t ObjectListener::Execute(const vorta::game::Context& context, const vorta::game::MessageRecord& message)
{
    if (message.kind == message::kTick)
    {
        if (IsRunning())
            Run(context);
        return 0;
    }
    return ToParallel(context, message);
}

ExecListener::ExecListener()
{
    SetName(vorta::game::TextRef("MatchExecListener"));
}

float ExecListener::ComputeDt()
{
    return ComputeMatchDt(m_env);
}

void ExecListener::Run(const vorta::game::Context& context)
{
    m_objects.CallExec(context, ComputeDt());
}

std::int32_t ExecListener::Execute(const vorta::game::Context& context, const vorta::game::MessageRecord& message)
{
    const bool running = IsRunning();
    const float dt = message.kind == message::kTick && running ? ComputeDt() : 0.0f;
    if (match_system::RouteExecMessage(m_objects, context, message, running, dt) ==
        match_system::ExecRouting::kToParallelHook)
        return ToParallel(context, message);
    return 0;
}

PreCollisionListener::PreCollisionListener()
{
    SetName(vorta::game::TextRef("PreCollisionListener"));
}

void PreCollisionListener::Run(const vorta::game::Context&)
{
    if (draw::MatchDrawObject* drawObject = draw::MatchDrawObject::GetCurrent())
        drawObject->PreCollision();
    m_objects.CallPreCollision();
    if (collision::Manager* manager = collision::Manager::GetInstance())
        manager->Step(ComputeMatchDt(m_env));
}

PostCollisionListener::PostCollisionListener()
{
    SetName(vorta::game::TextRef("PostCollisionListener"));
}

void PostCollisionListener::Run(const vorta::game::Context&)
{
    m_objects.CallPostCollision();
}

ExecDrawListener::ExecDrawListener()
{
    SetName(vorta::game::TextRef("ExecDrawListener"));
}

void ExecDrawListener::Run(const vorta::game::Context&)
{
    m_objects.CallExecDraw();
}

std::int32_t ExecDrawListener::Execute(const vorta::game::Context& context, const vorta::game::MessageRecord& message)
{
    if (message.kind == message::kForcedDraw)
    {
        if (!IsRunning())
            Run(context);
        return 0;
    }
    return ObjectListener::Execute(context, message);
}

// ---- commit listener -------------------------------------------------------------------------

CommitRegistryListener::CommitRegistryListener() : m_embedded(0)
{
    SetName(vorta::game::TextRef("CommitRegistryListener"));
    m_parallel = &m_embedded;
    AttachAll();
}

CommitRegistryListener::~CommitRegistryListener()
{
    // The parallel listener is a member, not the base's to delete.
    m_parallel = nullptr;
}

template <class F> void CommitRegistryListener::ForEachBlock(F&& f)
{
    f(m_info, "MATCH", "INFO");
    f(m_ball, "BALL", "INFO");
    f(m_demo, "DEMO", "INFO");
    char key[32];
    for (std::uint32_t side = 0; side < 2; ++side)
    {
        f(m_teamAI[side], registry::TeamAIInfo::GetBlockName(side), "INFO");
        f(m_order[side], registry::OrderInfo::GetBlockName(key, side), "INFO");
    }
    for (std::uint32_t c = 0; c < registry::kCharacterCount; ++c)
    {
        registry::PlayerBlockName(key, c);
        f(m_anime[c], key, "ANIMEINFO");
        f(m_move[c], key, "MOVE");
    }
    for (std::uint32_t c = 0; c < registry::kPlayerCount; ++c)
    {
        registry::PlayerBlockName(key, c);
        f(m_player[c], key, "INFO");
    }
}

void CommitRegistryListener::AttachAll()
{
    m_env.Attach();
    m_info.Attach();
    m_ball.Attach();
    m_demo.Attach();
    char key[32];
    for (std::uint32_t side = 0; side < 2; ++side)
    {
        m_teamAI[side].Attach(registry::TeamAIInfo::GetBlockName(side), "INFO");
        m_order[side].Attach(registry::OrderInfo::GetBlockName(key, side), "INFO");
    }
    for (std::uint32_t c = 0; c < registry::kCharacterCount; ++c)
    {
        registry::PlayerBlockName(key, c);
        m_anime[c].Attach(key, "ANIMEINFO");
        m_move[c].Attach(key, "MOVE");
    }
    for (std::uint32_t c = 0; c < registry::kPlayerCount; ++c)
    {
        registry::PlayerBlockName(key, c);
        m_player[c].Attach(key, "INFO");
    }
}

void CommitRegistryListener::Run(const vorta::game::Context& context)
{
    m_objects.CallCommitRegistry(context);
    registry::RefTable::ClearCache();
    ForEachBlock(
        [](auto& handle, const char* name, const char* category)
        {
            handle.Attach(name, category);
            handle.CopyWriteToRead();
        });
    registry::RefTable::CacheReadPointers();
}

// ---- collision listener ------------------------------------------------------------------------

CollisionListener::CollisionListener()
{
    SetName(vorta::game::TextRef("MatchCollisionListener"));
}

CollisionListener::~CollisionListener()
{
    vorta::game::impl::DeleteAnyHeap(m_parallel);
}

bool CollisionListener::CreateParallelListener(std::int32_t priority)
{
    if (m_parallel == nullptr)
        m_parallel = vorta::game::impl::NewOnHeap<ParallelListener>(kMatchHeap, priority);
    return m_parallel != nullptr;
}

std::int32_t CollisionListener::Execute(const vorta::game::Context& context, const vorta::game::MessageRecord& message)
{
    if (message.kind == message::kTick)
    {
        const bool running = m_parallel != nullptr ? m_parallel->IsRunning() : ParallelListener::GetRunFlag();
        if (running)
            if (collision::Manager* manager = collision::Manager::GetInstance())
                manager->CollisionPhase();
        return 0;
    }
    return m_parallel != nullptr ? m_parallel->HandleMessage(this, context, message) : 0;
}

// ---- camera listener ---------------------------------------------------------------------------

CameraListener::CameraListener(std::int32_t priority) : m_parallel(priority)
{
    SetName(vorta::game::TextRef("MatchCameraListener"));
    m_director.Start();
    m_camera.Attach();
    m_demo.Attach();
}

bool CameraListener::IsDemoRunning()
{
    // DEMO/INFO's demo flag; the block carries no fields yet, so no demo runs.
    (void)m_demo.Get();
    m_demo.ClearCache();
    return false;
}

void CameraListener::Update(const vorta::game::Context& context)
{
    m_director.Update(context);
    // The CAMERA block takes the render camera and the director's position once the block is laid
    // out; until then the camera is only handed to the sound listener.
    (void)m_camera.GetWrite();
    m_camera.ClearWrite();
    sound::app::SetListenerCamera(m_director.GetPosition(), m_director.GetTarget());
}

std::int32_t CameraListener::Execute(const vorta::game::Context& context, const vorta::game::MessageRecord& message)
{
    switch (message.kind)
    {
    case message::kTick:
        if (IsDemoRunning())
            return 0;
        if (m_parallel.IsRunning())
        {
            Update(context);
            m_countdown = 0;
        }
        if (m_countdown > 0)
        {
            Update(context);
            --m_countdown;
        }
        return 0;
    case message::kReplayStopEnd:
        m_director.ResetCamera();
        Update(context);
        return 0;
    case message::kCameraRedraw:
    case message::kForcedDraw:
        if (!m_parallel.IsRunning())
        {
            m_director.ResetSlot();
            Update(context);
            m_countdown = 6;
        }
        return 0;
    default:
        return m_parallel.HandleMessage(this, context, message);
    }
}

// ---- record listener ---------------------------------------------------------------------------

RecordListener::RecordListener(std::int32_t priority) : m_parallel(priority)
{
    SetName(vorta::game::TextRef("MatchRecordListener"));
}

RecordListener::~RecordListener()
{
    if (m_control != nullptr)
        m_control->Release();
    if (m_ball != nullptr)
        m_ball->Release();
}

void RecordListener::TakeRecordControl(RecordControl* control)
{
    if (m_control == nullptr && control != nullptr)
    {
        control->AddRef();
        m_control = control;
    }
}

void RecordListener::TakeBallControl(match_system::ObjectInterface* ball)
{
    if (m_ball == nullptr && ball != nullptr)
    {
        ball->AddRef();
        m_ball = ball;
    }
}

std::int32_t RecordListener::Execute(const vorta::game::Context& context, const vorta::game::MessageRecord& message)
{
    if (m_control != nullptr)
        m_control->OnMessage(context, message);
    const bool mayRecord = IsOffline() || registry::online::GetInterface()->CanRecord();
    switch (message.kind)
    {
    case message::kTick:
        if (m_control == nullptr)
            return 0;
        if (m_parallel.IsRunning())
            m_control->Run(context);
        else if (mayRecord)
        {
            if (m_recordAll != 0)
                m_control->RecordFull(context);
            else if (m_recording != 0)
                m_control->RecordPartial(context);
        }
        m_control->EndTick();
        return 0;
    case message::kReplayStopFlushed:
        if (mayRecord && m_control != nullptr)
            m_control->Notify105000d();
        m_recording = 1;
        return 0;
    case message::kReplayStopEnd:
        if (mayRecord && m_control != nullptr)
            m_control->Notify105000e();
        m_recording = 0;
        return 0;
    case message::kRecordAllOn:
        m_recordAll = 1;
        return 0;
    case message::kRecordAllOff:
        m_recordAll = 0;
        return 0;
    case message::kStart:
    case message::kPrepare:
        if (m_control != nullptr)
            m_control->OnMessage1050001();
        return m_parallel.HandleMessage(this, context, message);
    default:
        return m_parallel.HandleMessage(this, context, message);
    }
}

// ---- begin and end listeners -------------------------------------------------------------------

BeginListener::BeginListener(std::int32_t priority) : m_parallel(priority)
{
    SetName(vorta::game::TextRef("MatchBeginListener"));
}

std::int32_t BeginListener::Execute(const vorta::game::Context& context, const vorta::game::MessageRecord& message)
{
    if (message.kind == message::kTick)
    {
        registry::RefTable::CacheReadPointers();
        return 0;
    }
    return m_parallel.HandleMessage(this, context, message);
}

EndListener::EndListener(std::int32_t priority) : m_parallel(priority)
{
    SetName(vorta::game::TextRef("MatchEndListener"));
    m_step.Setup();
}

void EndListener::Update()
{
    m_step.Step();
    m_blocks.Acquire();
    if (m_env.Get() != nullptr)
    {
        const float dt = ComputeMatchDt(m_env);
        vorta::rc::SetFrameTime(dt);
        m_time += dt;
        vorta::rc::SetNamedFloat("RenderPlugin/Times", "TimeCurrent", m_time);
    }
    m_env.ClearCache();
    m_blocks.Release();
}

std::int32_t EndListener::Execute(const vorta::game::Context& context, const vorta::game::MessageRecord& message)
{
    switch (message.kind)
    {
    case message::kTick:
        if (m_parallel.IsRunning())
            Update();
        registry::RefTable::ClearCache();
        return 0;
    case message::kReplayStopEnd:
    case message::kForcedDraw:
        if (!m_parallel.IsRunning())
            Update();
        return 0;
    default:
        return m_parallel.HandleMessage(this, context, message);
    }
}
} // namespace match
