#include "Game/match/control/MatchControl.h"

#include "Game/match/main/BlockRoles.h"
#include "Game/match/main/DebugSwitches.h"
#include "Game/match/main/MatchInfoRoles.h"
#include "Game/match/main/MatchMessages.h"
#include "Game/seam/MatchCameras.h"
#include "Game/seam/SceneGraph.h"
#include "vorta/game/dispatcher/Allocation.h"

#include <atomic>

namespace match
{
namespace
{
constexpr vorta::heap::HeapId kMatchHeap{32};
std::atomic<MatchControl*> g_control{nullptr};
std::atomic<Main*> g_main{nullptr};
std::atomic<Sub*> g_sub{nullptr};

template <class T> void Forget(std::atomic<T*>& slot, T* self)
{
    T* expected = self;
    slot.compare_exchange_strong(expected, nullptr, std::memory_order_acq_rel);
}

void RaiseCounter(std::uint32_t& counter)
{
    if (counter < 4)
        ++counter;
}
} // namespace

// ---- match control -----------------------------------------------------------------------------

MatchControl::MatchControl()
{
    m_matchInfo.Attach();
    m_cursor.Attach();
    m_clothJudge.Attach();
    char key[32];
    m_order[0].Attach(registry::OrderInfo::GetBlockName(key, 0), "INFO");
    m_order[1].Attach(registry::OrderInfo::GetBlockName(key, 1), "INFO");
    m_demoInfo.Attach();
    m_blocks.need.SetAll();
    m_blocks.AttachFlagged(m_blocks.need);
    g_control.store(this, std::memory_order_release);
}

MatchControl::~MatchControl()
{
    m_blocks.Release();
    if (m_progress != nullptr)
    {
        vorta::heap::ScopedHeap scope(vorta::heap::kAnyHeap);
        delete m_progress;
        m_progress = nullptr;
    }
    Forget(g_control, this);
}

MatchControl* MatchControl::GetCurrent()
{
    return g_control.load(std::memory_order_acquire);
}

bool MatchControl::CreateProgress()
{
    m_progress = vorta::game::impl::NewOnHeap<MatchProgress>(kMatchHeap);
    if (m_progress == nullptr)
        return false;
    m_blocks.Acquire();
    return m_blocks.IsAcquired();
}

void MatchControl::Exec(const match_system::DispatchContext& context, float)
{
    (void)m_matchInfo.GetWrite();
    (void)m_order[0].GetWrite();
    (void)m_order[1].GetWrite();
    (void)m_demoInfo.GetWrite();
    Control(context);
    if (m_matchInfo.GetWrite() != nullptr)
        m_matchInfo.RequestCommit();
    m_matchInfo.ClearWrite();
    for (auto& order : m_order)
    {
        if (order.GetWrite() != nullptr)
            order.RequestCommit();
        order.ClearWrite();
    }
    if (m_demoInfo.GetWrite() != nullptr)
        m_demoInfo.RequestCommit();
    m_demoInfo.ClearWrite();
}

void MatchControl::Receive(const registry::RecordEvent& event)
{
    if (m_progress != nullptr)
        m_progress->OnRecordEvent(event);
    const registry::MatchInfo* info = m_matchInfo.Get();
    if (event.kind == 35 && info != nullptr && info::RestartKind(*info) == info::kCornerKick)
        m_cornerEventSeen = 1;
}

void MatchControl::Control(const match_system::DispatchContext& context)
{
    if (m_progress == nullptr)
        return;
    m_blocks.Acquire();
    ProgressView view;
    view.blocks = &m_blocks;
    view.retry = this;
    view.info = m_matchInfo.Get();
    MatchProgressOutput decision;
    m_progress->BeginFrame(&decision, &view);

    m_cornerEventSeen = 0;
    if (const registry::RecordInfo* record = m_blocks.recordInfo.GetCached())
        record::Receiver::DeliverEvents(*this, *record);

    // The cloth judge's request word waits for that block's layout.
    (void)m_clothJudge.GetWrite();
    m_clothJudge.ClearWrite();

    m_progress->Update(context, m_demoInfo.GetWrite());
    m_progress->EndFrame();

    if (decision.cursorsChanged != 0)
    {
        if (registry::CursorInfo* cursors = m_cursor.GetWrite())
        {
            for (std::uint32_t i = 0; i < registry::CursorInfo::kCursors; ++i)
            {
                const auto player = static_cast<std::uint32_t>(decision.cursorPlayer[i]);
                if (player >= 22)
                    continue;
                registry::CursorInfo::Cursor& cursor = cursors->cursors[i];
                cursor.sideCode = player >= 11 ? 2 : 0;
                if (cursor.requestedPlayer < 22)
                    cursor.requestedPlayer = player;
                cursor.SetPlayer(player);
                roles::TeamFlag(cursor) = 0;
            }
            m_cursor.RequestCommit();
        }
        m_cursor.ClearWrite();
    }

    if (registry::MatchInfo* info = m_matchInfo.GetWrite())
        Publish(decision, *info);
    m_lastDecision = decision;
    m_matchInfo.ClearCache();
    m_blocks.Release();
}

void MatchControl::Publish(MatchProgressOutput& decision, registry::MatchInfo& info)
{
    // The restart, foul and taker records.
    if (decision.playState == info::kInPlay)
    {
        info.kindRecord.Reset();
        info.indexRecord.Reset();
        info.pairRecord.Reset();
        info.characterPair[0] = info.characterPair[1] = 255;
    }
    else if (decision.judgement.restart.kind != info::kNoRestart)
    {
        registry::TrainingWorkRef trainingRef;
        const registry::TrainingWork* trainingBlock = trainingRef.Get();
        const bool keep = roles::TrainingActive(trainingBlock) && info.kindRecord.kind != info::kNoRestart &&
                          m_progress->GetTrainingRestart()->restartSet == 0;
        if (!keep)
        {
            info.kindRecord = decision.judgement.restart;
            info::RestartFrame(info.kindRecord) = static_cast<std::int32_t>(info.tick);
        }
        info.indexRecord = decision.judgement.foul;
        info.pairRecord = decision.judgement.taker;
        const std::int32_t taker = info::TakerPlayer(info.pairRecord);
        const std::int32_t cursorIndex = info::TakerCursor(info.pairRecord);
        if (taker >= 0 && taker <= 21 && cursorIndex >= 0 && cursorIndex < 24 && info::FoulKind(info.indexRecord) != 1)
        {
            if (registry::CursorInfo* cursors = m_cursor.GetWrite())
            {
                cursors->cursors[cursorIndex].mark = 1;
                m_cursor.RequestCommit();
            }
            m_cursor.ClearWrite();
        }
    }
    if (decision.foulUpdate != 0)
        info.indexRecord = decision.judgement.foul;
    if (decision.pendingRestartSlots[0] != 255)
    {
        info.characterPair[0] = decision.pendingRestartSlots[0];
        info.characterPair[1] = decision.pendingRestartSlots[1];
    }

    // The restart position by the quick restart offered.
    if (decision.flags.quickRestart == 2 || decision.flags.quickRestart == 3)
    {
        registry::BallInfoRef ballRef;
        registry::RefTable* table = registry::RefTable::GetInstance();
        const registry::FieldInfo* field = table != nullptr ? table->field.Get() : nullptr;
        if (const registry::BallInfo* ball = ballRef.Get(); ball != nullptr && field != nullptr)
        {
            const float L = field->dimensions.halfLength;
            const float W = field->dimensions.halfWidth;
            const float x = math::Clamp(ball->position.x, -L, L);
            const float z = decision.flags.quickRestart == 2 ? math::Clamp(ball->position.z, -W, W)
                                                             : info.kindRecord.firstPoint.z;
            info.kindRecord.SetFirstPoint({x, 0.0f, z});
        }
    }
    if (m_cornerEventSeen != 0)
        info.kindRecord.secondPoint = decision.judgement.restart.secondPoint;
    if (decision.judgement.restart.subKind == 6)
        info.kindRecord.subKind = 6;

    // The team-emotion values pass through the model.
    std::int32_t (&emotion)[4] = info.words4;
    EmotionRecord record = EmotionRecord::FromWords(emotion);
    m_teamEmotion.Update(m_blocks, record);
    record.ToWords(emotion);

    // The first ten words, the progress flags, the team-state and the two small records.
    info.phase = decision.period;
    info.situation = decision.playState;
    info.clock = decision.clock;
    info.addedTime = decision.addedTime;
    info.tick = decision.counters[0];
    for (std::uint32_t i = 0; i < 5; ++i)
        info.progressWords[i] = decision.counters[i + 1];
    info.state = decision.flags;
    info.characters = decision.teamState;
    for (std::uint32_t i = 0; i < 3; ++i)
        info.sideRecord[i] = decision.sideRecord[i];
    info.idList = decision.optionRecord;
    for (std::uint32_t side = 0; side < 2; ++side)
        for (std::uint32_t i = 0; i < 6; ++i)
            info.exchanges[side][i] = decision.substitutions[side][i];
    info.exchangeFrame = decision.substitutionFrame;
    for (std::uint32_t player = 0; player < 22; ++player)
    {
        info.SetPlayerActive(player, decision.presence[player] != 0);
        info.SetPlayerMarked(player, decision.leaving[player] != 0);
    }

    // The seven event counters, each at most 4.
    if (info::FoulFlag(decision.judgement.foul) != 0)
        RaiseCounter(info.counters[0]);
    if (info::FoulKind(decision.judgement.foul) == 2)
    {
        RaiseCounter(info.counters[1]);
        if (info::CardKind(decision.judgement.foul) == 2)
            RaiseCounter(info.counters[2]);
        else if (info::CardKind(decision.judgement.foul) == 3)
            RaiseCounter(info.counters[3]);
    }
    for (std::uint32_t i = 0; i < 3; ++i)
        if (decision.eventFlags[i] != 0)
            RaiseCounter(info.counters[4 + i]);

    PublishCards(decision);
    // A RECORD event of sixth field 3 clears every member's last flag.
    if (const registry::RecordInfo* record = m_blocks.recordInfo.GetCached())
    {
        const registry::RecordEvent& latest = record->GetRecentEventAny(0);
        if (!latest.IsEmpty() && latest.data[0] == 3)
            for (auto& orderRef : m_order)
                if (registry::OrderInfo* order = orderRef.GetWrite())
                    for (registry::OrderInfo::MemberData& member : order->members)
                        roles::LastFlag(member) = 0;
    }
    PublishLineUp(decision);
}

void MatchControl::PublishCards(const MatchProgressOutput& decision)
{
    MatchProgressOutput& d = const_cast<MatchProgressOutput&>(decision);
    const std::int32_t player = info::FoulingPlayer(d.judgement.foul);
    const std::int32_t card = info::CardKind(d.judgement.foul);
    if (player < 0 || player > 21 || (card != 2 && card != 3))
        return;
    registry::OrderInfo* order = m_order[player < 11 ? 0 : 1].GetWrite();
    if (order == nullptr)
        return;
    const std::uint32_t member = order->PlayerIndexToMember(static_cast<std::uint32_t>(player));
    if (member >= registry::OrderInfo::kMembers)
        return;
    registry::OrderInfo::MemberData& data = order->GetMemberData(member);
    if (card == 2)
    {
        ++roles::YellowCards(data);
        if (roles::YellowCards(data) >= 2)
            ++roles::RedCards(data);
    }
    else
        ++roles::RedCards(data);
}

void MatchControl::PublishLineUp(const MatchProgressOutput& decision)
{
    for (std::uint32_t side = 0; side < 2; ++side)
    {
        registry::OrderInfo* order = nullptr;
        for (const auto& request : decision.lineUpRequests)
        {
            if (request[0] == 255 || request[1] == 255)
                continue;
            if (order == nullptr)
                order = m_order[side].GetWrite();
            if (order == nullptr)
                break;
            order->SetMemberAtSlot(request[1], request[0]);
        }
    }
}

void MatchControl::ExecDraw()
{
    if (m_progress != nullptr && m_progress->GetProgressMode() == 10 && m_progress->GetFixDemo() != nullptr)
        m_progress->GetFixDemo()->DrawStep();
}

void MatchControl::Record(record::Writer* writer)
{
    if (m_progress == nullptr || writer == nullptr)
        return;
    if (m_progress->GetProgressMode() == 10)
        m_progress->ForwardToDemo(writer);
    const registry::MatchInfo* info = m_matchInfo.Get();
    if (info != nullptr)
        writer->WriteMatchState(info->clock, info->phase, info->situation,
                                static_cast<std::uint32_t>(info::RestartKind(*info)));
    m_matchInfo.ClearCache();
}

void MatchControl::RunLessonSlot(bool pre)
{
    if (m_progress == nullptr)
        return;
    ProgressView view;
    view.blocks = &m_blocks;
    view.retry = this;
    view.info = m_matchInfo.Get();
    MatchProgressOutput discarded;
    m_progress->BeginFrame(&discarded, &view);
    if (pre)
        m_progress->LessonSlot14();
    else
        m_progress->LessonSlot15();
    m_progress->EndFrame();
    m_matchInfo.ClearCache();
}

void MatchControl::PreCollision()
{
    RunLessonSlot(true);
}

void MatchControl::PostCollision()
{
    RunLessonSlot(false);
}

void MatchControl::OnMessage(const match_system::DispatchContext& context, const vorta::game::MessageRecord& message)
{
    if (m_progress == nullptr || message.kind >= message::kFirstIgnoredSystem)
        return;
    if (message.kind == message::kAllowStoppageDemo)
        m_progress->AllowStoppageDemo();
    else if (message.kind == message::kLessonMessage)
    {
        registry::StepupTutorialRef tutorialRef;
        if (roles::LessonRunning(tutorialRef.Get()))
        {
            ProgressView view;
            view.blocks = &m_blocks;
            view.retry = this;
            view.info = m_matchInfo.Get();
            MatchProgressOutput fresh;
            m_progress->BeginFrame(&fresh, &view);
            m_progress->LessonMessage(context);
            m_progress->EndFrame();
            m_matchInfo.ClearCache();
        }
    }
}

void MatchControl::OnMessage1ff0001()
{
    m_blocks.Acquire();
    if (const registry::RecordInfo* record = m_blocks.recordInfo.GetCached())
        record::Receiver::DeliverEvents(*this, *record);
    m_blocks.Release();
}

// ---- main ---------------------------------------------------------------------------------------

Main::Main()
{
    g_main.store(this, std::memory_order_release);
}

Main::~Main()
{
    if (m_randomControl != nullptr)
    {
        vorta::heap::ScopedHeap scope(vorta::heap::kAnyHeap);
        delete m_randomControl;
    }
    Forget(g_main, this);
}

Main* Main::GetCurrent()
{
    return g_main.load(std::memory_order_acquire);
}

bool Main::CreateRandomControl()
{
    m_randomControl = vorta::game::impl::NewOnHeap<RandomControl>(kMatchHeap);
    if (m_randomControl == nullptr)
        return false;
    m_randomControl->Update();
    return true;
}

void Main::Exec(const match_system::DispatchContext&, float dt)
{
    if (vorta::scn::UpdateThread::IsStarted(1))
        vorta::scn::UpdateThread::WaitJob(1);
    if (m_randomControl != nullptr)
        m_randomControl->Exec();
    vorta::scn::UpdateThread::StartJob(dt, 0);
}

// ---- sub ----------------------------------------------------------------------------------------

Sub::Sub()
{
    m_blocks.need.SetAll();
    m_blocks.AttachFlagged(m_blocks.need);
    for (std::uint32_t side = 0; side < 2; ++side)
    {
        m_teams[side] = vorta::game::impl::NewOnHeap<ai::Team>(kMatchHeap, side);
        if (m_teams[side] != nullptr)
            m_teams[side]->BindBlocks(m_blocks);
        m_teamAI[side].Attach(registry::TeamAIInfo::GetBlockName(side), "INFO");
    }
    m_blocks.Release();
    m_cursorManager = vorta::game::impl::NewOnHeap<CursorManager>(kMatchHeap);
    m_cursor.Attach();
    g_sub.store(this, std::memory_order_release);
}

Sub::~Sub()
{
    {
        vorta::heap::ScopedHeap scope(vorta::heap::kAnyHeap);
        delete m_cursorManager;
        delete m_teams[0];
        delete m_teams[1];
    }
    Forget(g_sub, this);
}

Sub* Sub::GetCurrent()
{
    return g_sub.load(std::memory_order_acquire);
}

void Sub::Exec(const match_system::DispatchContext&, float)
{
    m_blocks.Acquire();
    registry::MatchInfoRef infoRef;
    const registry::MatchInfo* info = infoRef.Get();
    if (info == nullptr || info::Period(*info) != info::kMatchOver)
    {
        registry::TeamAIInfo* teams[2] = {m_teamAI[0].GetWrite(), m_teamAI[1].GetWrite()};
        for (std::uint32_t side = 0; side < 2; ++side)
            if (m_teams[side] != nullptr)
                m_teams[side]->Tick(m_blocks, teams[side]);
        if (m_cursorManager != nullptr)
        {
            registry::CursorInfo* cursors = m_cursor.GetWrite();
            m_cursorManager->Update(m_blocks, teams[0], teams[1], cursors);
            if (cursors != nullptr)
                m_cursor.RequestCommit();
            m_cursor.ClearWrite();
        }
        for (std::uint32_t side = 0; side < 2; ++side)
        {
            if (teams[side] != nullptr)
                m_teamAI[side].RequestCommit();
            m_teamAI[side].ClearWrite();
        }
    }
    m_blocks.Release();
}
} // namespace match
