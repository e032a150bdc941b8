#include "Game/match/progress/MatchProgress.h"

#include "Game/match/collision/CollisionManager.h"
#include "Game/match/main/BlockRoles.h"
#include "Game/match/main/DebugSwitches.h"
#include "Game/match/main/MatchInfoRoles.h"
#include "Game/match/main/MatchMessages.h"
#include "Game/match/registry/MatchClock.h"
#include "Game/seam/ScreenFlow.h"
#include "vorta/game/dispatcher/Queue.h"
#include "vorta/system/heap/Heap.h"

#include <atomic>

namespace match
{
namespace
{
std::atomic<MatchProgress*> g_current{nullptr};
} // namespace

void MatchProgressOutput::ResetSubstitutions()
{
    for (auto& side : substitutions)
        for (auto& entry : side)
            entry = registry::MatchInfo::ExchangeEntry();
    substitutionFrame = 0;
}

MatchProgress::MatchProgress()
{
    // The generators share one seed: the online match's, the seed switch, or the clock.
    m_seed = ChooseProgressSeed();
    m_demoDirector.Seed(m_seed);
    for (std::uint32_t& step : m_steps)
        step = kFiller;
    m_output.ResetSubstitutions();
    m_trainingRestart.restart.Reset();
    for (TeamMemberId& id : m_controlledPlayer)
        id = TeamMemberId();
    m_random.state[2] = m_seed;

    m_demoAnimeRef.Attach();
    m_stepupRef.Attach();
    m_trainingRef.Attach();
    m_pkMatchRef.Attach();
    m_matchInfoRef.Attach();
    m_matchEnvRef.Attach();
    m_cursorRef.Attach();
    m_padInputRef.Attach();
    m_generalSettingsRef.Attach();
    m_ballRef.Attach();
    m_screen2dRef.Attach();
    m_demoRef.Attach();
    m_cameraSettingsRef.Attach();
    m_noOperationLeaveRef.Attach();
    char key[32];
    for (std::uint32_t side = 0; side < 2; ++side)
        m_teamAIRef[side].Attach(registry::TeamAIInfo::GetBlockName(side), "INFO");
    for (std::uint32_t side = 0; side < 2; ++side)
        m_orderRef[side].Attach(registry::OrderInfo::GetBlockName(key, side), "INFO");

    ResetScript(0);
    PushStep(0);
    g_current.store(this, std::memory_order_release);
}

MatchProgress::~MatchProgress()
{
    MatchProgress* self = this;
    g_current.compare_exchange_strong(self, nullptr, std::memory_order_acq_rel);
    if (m_fixDemo != nullptr)
    {
        vorta::heap::ScopedHeap scope(vorta::heap::kAnyHeap);
        delete m_fixDemo;
        m_fixDemo = nullptr;
    }
}

MatchProgress* MatchProgress::GetCurrent()
{
    return g_current.load(std::memory_order_acquire);
}

void MatchProgress::BeginFrame(MatchProgressOutput* output, const ProgressView* view)
{
    m_frameOutput = output;
    m_frameView = view;
    m_output.judgement.Reset();
    m_output.ResetSubstitutions();
    m_output.overlayByte = 0;
    m_output.overlayWord = 0;
    m_output.overlayByte2 = 0;
    m_judge.BeginFrame(&m_output.judgement, view);
}

void MatchProgress::EndFrame()
{
    m_judge.EndFrame();
    m_frameOutput = nullptr;
    m_frameView = nullptr;
}

void MatchProgress::PushStep(std::uint32_t code)
{
    if (code == 32 || code == 33)
        return;
    if (m_stepCount < kMaxSteps)
        m_steps[m_stepCount++] = code;
}

void MatchProgress::ResetScript(std::uint32_t kind)
{
    m_scriptKind = kind;
    for (std::uint32_t& step : m_steps)
        step = kFiller;
    m_stepIndex = 0;
    m_stepCount = 0;
    m_stepPhase = 0;
    m_phaseCountdown = 0;
    m_stepFrames = 0;
    m_phaseCounter = 0;
    m_restartWaitFrames = 0;
    m_secondWaitFrames = 0;
    m_stepTime = 0.0f;
    m_stepCountdown = 0;
    m_stepFlag = 0;

    m_progressSub = 2;
    m_progressMode = 0;
    m_demoId = 0;
    m_demoRequestCount = 0;
    m_demoSkipped = 0;
    m_demoDone = 0;
    m_takerWatch.word = 2;
    m_takerWatch.first = 0;
    m_takerWatch.watching = 0;
    m_takerWatch.wait = 0;
    m_takerWatch.state[0] = m_takerWatch.state[1] = m_takerWatch.state[2] = 0;
    m_restartNotice = RestartNotice();
    m_output.teamState.words[1] = 0;
    m_output.teamState.words[2] = 3;
    m_allowStoppageDemo = 1;

    if (m_fixDemo != nullptr)
    {
        vorta::heap::ScopedHeap scope(vorta::heap::kAnyHeap);
        delete m_fixDemo;
        m_fixDemo = nullptr;
    }
}

bool MatchProgress::WaitSeconds(float seconds)
{
    ++m_stepFrames;
    return GetFramesPerSecond() * seconds < static_cast<float>(m_stepFrames);
}

bool MatchProgress::WaitSecondsSecond(float seconds)
{
    ++m_secondWaitFrames;
    return GetFramesPerSecond() * seconds < static_cast<float>(m_secondWaitFrames);
}

std::uint32_t MatchProgress::Update(const vorta::game::Context& context, registry::DemoInfo* demo)
{
    m_context = &context;
    m_demoRecord = demo;
    const registry::MatchInfo* info = m_frameView != nullptr ? m_frameView->info : nullptr;

    if (info != nullptr)
        for (std::uint32_t i = 0; i < 22; ++i)
        {
            m_output.SetPlayerPresent(i, info->IsPlayerActive(i));
            m_output.SetPlayerLeaving(i, info->IsPlayerMarked(i));
        }

    // The skip signal: a controller's action code in the command block (not laid out yet, so none)
    // or MATCH/INFO's presentation-skip flag.
    m_skipSignal = info != nullptr && info::PresentationSkip(*info);

    registry::StepupTutorial* tutorial = m_stepupRef.Get();
    if (roles::LessonRunning(tutorial) && m_frameView != nullptr)
    {
        StepupTutorialBase& lesson = m_lessons.ForNumber(roles::LessonNumber(*tutorial));
        lesson.Tick(m_output, *m_frameView);
        if (info != nullptr && info::FrameCounter(*info) % 10 == 0)
            vorta::game::impl::Queue::PostMessage(context.output, message::kTenFrames, 0, 0, nullptr, 0);
        if (registry::StepupTutorial* write = m_stepupRef.GetWrite())
        {
            roles::LessonResult(*write) = lesson.GetResult();
            m_stepupRef.RequestCommit();
        }
        m_stepupRef.ClearWrite();
    }
    m_stepupRef.ClearCache();

    const std::uint32_t code = m_stepIndex < kMaxSteps ? m_steps[m_stepIndex] : kFiller;
    m_output.currentStep = code;
    if (code <= 67 && RunStep(code))
    {
        ++m_stepIndex;
        m_stepFrames = 0;
        m_stepPhase = 0;
        m_phaseCounter = 0;
    }

    AfterStep();
    if (m_frameOutput != nullptr)
        *m_frameOutput = m_output;
    m_context = nullptr;
    m_demoRecord = nullptr;
    return code;
}

void MatchProgress::AfterStep()
{
    const registry::MatchInfo* info = m_frameView != nullptr ? m_frameView->info : nullptr;
    registry::TrainingWork* training = m_trainingRef.Get();
    registry::StepupTutorial* tutorial = m_stepupRef.Get();
    const bool trainingActive = roles::TrainingActive(training);
    const bool lessonRunning = roles::LessonRunning(tutorial);

    // 1. Players leaving after an injury.
    if (info != nullptr)
    {
        std::uint32_t minutes = 0;
        std::uint32_t seconds = 0;
        FormatClock(info::Clock(*info), minutes, seconds);
        const std::uint32_t now = minutes * 60 + seconds;
        for (std::uint32_t player = 0; player < 22; ++player)
        {
            if (m_output.presence[player] == 0 || !info->IsPlayerMarked(player))
                continue;
            const std::uint32_t side = player < 11 ? 0 : 1;
            registry::OrderInfo* order = m_orderRef[side].Get();
            if (order == nullptr)
                continue;
            registry::OrderInfo::MemberData member = order->GetMemberDataOfPlayer(player);
            const std::uint32_t memberNumber = order->PlayerIndexToMember(player);
            bool leaves = roles::InjuryPeriod(member) != info::Period(*info);
            for (const registry::MatchInfo::ExchangeEntry& entry : m_output.substitutions[side])
                if (entry.slots[0] != 255 && entry.slots[1] != 255 && entry.slots[1] == memberNumber)
                    leaves = true;
            if (m_output.playState == info::kInPlay)
            {
                const std::uint32_t since = now >= roles::InjuryTime(member) ? now - roles::InjuryTime(member) : 0;
                if (since >= (roles::InjuryValue(member) % 5) * 60 + 60)
                    leaves = true;
            }
            if (!leaves)
                continue;
            m_output.SetPlayerLeaving(player, true);
            m_output.SetPlayerPresent(player, false);
            m_output.flags.flags[progress_flag::kLeavingNotice] = 1;
            // The SCREEN2D notice (kind 3, the side, the member) waits for that block's layout.
            m_noticeSlot[side] = 255;
        }
        for (auto& order : m_orderRef)
            order.ClearCache();
    }

    // 2. The tick counters and the clock.
    m_output.counters[0] += 1;
    m_output.counters[2] += 1;
    switch (m_output.playState)
    {
    case info::kInPlay:
        m_output.counters[1] += 1;
        break;
    case info::kRestartPending:
        m_output.counters[3] += 1;
        if (m_output.flags.handOver[1] != 0)
            m_output.counters[5] += 1;
        break;
    case info::kStopped:
        m_output.counters[4] += 1;
        break;
    default:
        break;
    }
    if (!trainingActive && !lessonRunning)
    {
        if (const registry::MatchEnv* env = m_matchEnvRef.Get())
        {
            // The added time advances by the clock step times MATCH/ENV's added-time factor; the
            // block does not carry that factor yet, so no time is added.
            ClampToTimerLimit(m_output.addedTime);
            if (IsClockRunning(m_output.playState))
                AdvanceClock(m_output.clock, *env);
        }
        m_matchEnvRef.ClearCache();
    }

    // 3. The overlay bytes.
    std::uint8_t* overlay = &m_output.flags.flags[progress_flag::kOverlay0];
    fade::FadeListener* fades = fade::FadeListener::GetInstance();
    collision::Manager* collision = collision::Manager::GetInstance();
    if (lessonRunning)
    {
        overlay[0] = 0;
    }
    else if (info != nullptr)
    {
        overlay[1] = 0;
        if (info::FirstStateByte(*info) == 1)
        {
            if (fades->GetFadeKind(1) != 0)
                overlay[0] = 0;
            if (m_output.playState == info::kStopped &&
                (info::StateCounter(*info) >= GetLogicFrameRate() || m_progressMode == 10))
                overlay[0] = 0;
        }
        else if (fades->GetFadeKind(1) == 0 && m_output.playState == info::kInPlay)
        {
            overlay[0] = overlay[1] = 1;
            if (collision != nullptr)
                collision->SetFilterMode(1);
        }
        if (m_frameView != nullptr && m_frameView->blocks != nullptr)
            if (const registry::RecordInfo* record = m_frameView->blocks->recordInfo.GetCached())
                if (!record->FindRecentEventOfKind(15, 0).IsEmpty())
                {
                    overlay[0] = overlay[1] = 1;
                    if (collision != nullptr)
                        collision->SetFilterMode(1);
                }
        // The third byte follows the DEMO block's display byte, which is not laid out yet (clear).
        overlay[2] = 0;
    }
    m_trainingRef.ClearCache();
    m_stepupRef.ClearCache();
}

void MatchProgress::ForwardToDemo(const void* event)
{
    if (m_fixDemo != nullptr)
        m_fixDemo->Input(event);
}
} // namespace match
