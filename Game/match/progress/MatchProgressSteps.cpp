// The steps of the progress controller's program.
#include "Game/match/collision/CollisionManager.h"
#include "Game/match/main/BlockRoles.h"
#include "Game/match/main/MatchInfoRoles.h"
#include "Game/match/main/MatchMessages.h"
#include "Game/match/main/SharedQueries.h"
#include "Game/match/math/MatchMath.h"
#include "Game/match/progress/MatchProgress.h"
#include "Game/match/registry/MatchClock.h"
#include "Game/seam/GameStatus.h"
#include "Game/seam/MatchAnalysis.h"
#include "Game/seam/MatchCameras.h"
#include "Game/seam/MatchDrawing.h"
#include "Game/match/registry/OnlineInterface.h"
#include "Game/seam/Players.h"
#include "Game/seam/ScreenFlow.h"
#include "vorta/game/dispatcher/Queue.h"

#include <cstring>

namespace match
{
// ---- blocks and messages of the tick ---------------------------------------------------------

void MatchProgress::CommitInfo()
{
    if (m_matchInfoRef.GetWrite() != nullptr)
        m_matchInfoRef.RequestCommit();
    m_matchInfoRef.ClearWrite();
}

registry::RecordInfo* MatchProgress::Record() const
{
    if (m_frameView == nullptr || m_frameView->blocks == nullptr)
        return nullptr;
    return m_frameView->blocks->recordInfo.GetCached();
}

void MatchProgress::Post(std::uint32_t kind)
{
    if (m_context != nullptr && m_context->output != nullptr)
        vorta::game::impl::Queue::PostMessage(m_context->output, kind, 0, 0, nullptr, 0);
}

void MatchProgress::PostRecord(std::uint32_t kind, std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d)
{
    if (m_context == nullptr || m_context->output == nullptr)
        return;
    // The record is prepared whole and copied in; nothing is written when the queue has no room.
    std::uint32_t record[8] = {kind, 32, 0, 0, static_cast<std::uint32_t>(a), static_cast<std::uint32_t>(b),
                               static_cast<std::uint32_t>(c), static_cast<std::uint32_t>(d)};
    if (void* room = m_context->output->Allocate(32))
        std::memcpy(room, record, sizeof record);
}

void MatchProgress::SetFilterSwitch(std::uint8_t value)
{
    if (collision::Manager* manager = collision::Manager::GetInstance())
        manager->SetFilterMode(value);
}

bool MatchProgress::IsTrainingActive()
{
    const bool active = roles::TrainingActive(m_trainingRef.Get());
    m_trainingRef.ClearCache();
    return active;
}

bool MatchProgress::IsLessonRunning()
{
    const bool running = roles::LessonRunning(m_stepupRef.Get());
    m_stepupRef.ClearCache();
    return running;
}

bool MatchProgress::PresentationSkipped() const
{
    const registry::MatchInfo* info = Info();
    return info != nullptr && info::PresentationSkip(*info);
}

bool MatchProgress::SkipTest()
{
    return training::SkipDecision(*this, m_skipSignal);
}

// ---- the step table ----------------------------------------------------------------------------

bool MatchProgress::RunStep(std::uint32_t code)
{
    switch (code)
    {
    case 0:
        return StepBallInPlayFirst();
    case 1:
        return StepChooseScript();
    case 2:
        return WaitSeconds(2.5f);
    case 3:
        return StepRecordStoppage();
    case 4:
        return StepPresentRestart();
    case 5:
        return StepPresentFoul();
    case 6:
        return StepPresentPeriodEnd();
    case 7:
        return StepPresentSetPiece();
    case 8:
    case 9:
        return StepFadeIn(0.5f);
    case 10:
        return StepFadeIn(1.0f);
    case 11:
        return StepFadeOut(6, 0.5f);
    case 12:
        return StepFadeOut(3, 0.1f);
    case 13:
        return StepFadeOut(4, 0.1f);
    case 14:
        return StepRefreshPresence();
    case 15:
        return StepPlayersOnPitch();
    case 16:
        return StepWaitPositions();
    case 17:
        return StepWaitSetup();
    case 18:
        return StepSubstitutions();
    case 19:
        training::PlaceWall(*this);
        return true;
    case 20:
        return StepQuickFreeKick();
    case 21:
        return StepHandOver();
    case 22:
        return StepWaitRestart();
    case 23:
        return StepNextStoppage();
    case 24:
        return StepBallInPlay();
    case 25:
        return StepReplay();
    case 26:
        return StepHighlight();
    case 27:
        Post(message::kMatchOver);
        return true;
    case 28:
        Post(message::kPeriodOver);
        return true;
    case 29:
        return StepTeamTalk();
    case 30:
        return StepStoppageDemo();
    case 31:
        Post(message::kSuspend);
        Post(message::kTeamTalk);
        return true;
    case 32:
    case 33:
    case 51:
        return true;
    case 52:
        return StepQuickThrowIn();
    case 67:
        if (registry::MatchInfo* write = InfoWrite())
            info::HandOverFlag(*write) = 0;
        CommitInfo();
        return true;
    default:
        if (code >= 59 && code <= 66)
            return RunTutorialStep(code);
        // 34 to 50 and 53 to 58: the training, challenge and shoot-out steps.
        return training::RunStep(*this, code, m_skipSignal);
    }
}

// ---- waits and fades ---------------------------------------------------------------------------

void MatchProgress::EndOfFadeSettings(registry::MatchInfo*)
{
    SetFilterSwitch(1);
    if (m_output.playState == info::kRestartPending)
        m_output.playing = 1;
}

void MatchProgress::FadeOutSettings(registry::MatchInfo* write)
{
    if (write != nullptr)
        info::FadedFlag(*write) = 1;
    SetFilterSwitch(0);
    m_output.flags.setupStage = 1;
}

bool MatchProgress::StepFadeIn(float seconds)
{
    registry::MatchInfo* write = InfoWrite();
    registry::online::Interface& online = *registry::online::GetInterface();
    fade::FadeListener* fades = fade::FadeListener::GetInstance();
    bool finished = false;
    if (PresentationSkipped() || m_stepPhase == 0)
    {
        if (!online.KeepsOwnFades())
        {
            menusystem::WaitingSign::RequestDelayedSign(0);
            menusystem::WaitingSign::EnableDelayedSign(0);
            online.OnHandOver();
        }
        if (write != nullptr)
            info::FadedFlag(*write) = 0;
    }
    if (PresentationSkipped())
    {
        m_stepPhase = 0;
        EndOfFadeSettings(write);
        finished = true;
    }
    else if (m_stepPhase == 0)
    {
        if (fades->GetFadeKind(1) == 2)
            fades->EndFade(seconds, 1);
        if (fades->GetFadeKind(0) == 2)
            fades->EndFade(0.0f, 0);
        m_phaseCountdown = static_cast<std::uint8_t>(seconds * static_cast<float>(GetLogicFrameRate()));
        m_stepPhase = 1;
    }
    else
    {
        if (m_phaseCountdown != 0)
            --m_phaseCountdown;
        if (m_phaseCountdown == 0)
        {
            EndOfFadeSettings(write);
            finished = true;
        }
    }
    CommitInfo();
    return finished;
}

bool MatchProgress::StepFadeOut(std::uint32_t kind, float seconds)
{
    fade::FadeListener* fades = fade::FadeListener::GetInstance();
    bool finished = false;
    if (PresentationSkipped())
    {
        m_stepPhase = 0;
        FadeOutSettings(InfoWrite());
        finished = true;
    }
    else if (m_stepPhase == 0)
    {
        if (fades->GetFadeKind(1) == 0)
            fades->StartFade(kind, seconds, 1);
        m_phaseCountdown = static_cast<std::uint8_t>(seconds * static_cast<float>(GetLogicFrameRate()));
        m_stepPhase = 1;
    }
    else
    {
        if (m_phaseCountdown != 0)
            --m_phaseCountdown;
        if (m_phaseCountdown == 0)
        {
            FadeOutSettings(InfoWrite());
            finished = true;
        }
    }
    CommitInfo();
    return finished;
}

// ---- recording and presenting a stoppage -------------------------------------------------------

bool MatchProgress::StepRecordStoppage()
{
    if (m_frameView != nullptr)
        m_demoDirector.RecordStoppage(*m_frameView);
    // The DEMO record's half kind and minute wait for that block's layout.
    m_output.flags.restartChanged = 0;
    PresentationTail(3);
    return true;
}

void MatchProgress::PresentationTail(std::uint32_t)
{
    training::PresentationHook(*this, m_skipSignal);
    // The SCREEN2D presentation record (steps 4 and 7) waits for that block's layout.
}

// The opening every presentation step shares: a special play ends the step at once; otherwise the
// demo director follows the frame. False when the step is over.
bool MatchProgress::OpenPresentationStep(const registry::MatchInfo*& info)
{
    info = Info();
    if (info != nullptr && info::SpecialPlay(*info) != 0)
        return false;
    if (m_frameView != nullptr)
        m_demoDirector.Update(*m_frameView);
    return true;
}

bool MatchProgress::StepPresentRestart()
{
    const registry::MatchInfo* info = nullptr;
    if (!OpenPresentationStep(info))
        return true;
    fade::FadeListener* fades = fade::FadeListener::GetInstance();
    bool finished = false;
    switch (m_stepPhase)
    {
    case 0:
    {
        m_output.flags.flags[progress_flag::kPresentation] = 1;
        // MATCH/ENV's presentation time factor is not laid out yet; it counts as 1.
        m_stepCountdown = GetLogicFrameRate() * 3;
        m_stepTime = m_demoDirector.GetDuration();
        m_stepPhase = 1;
        break;
    }
    case 1:
        if (SkipTest() || m_fixDemo == nullptr)
            m_stepPhase = 2;
        else if (m_demoSkipped != 0)
        {
            if (m_stepCountdown > 0)
                --m_stepCountdown;
        }
        else
            training::DemoTick(*this);
        break;
    default:
        if (m_fixDemo == nullptr)
        {
            if (!PresentationSkipped() && fades->GetFadeKind(1) == 0 && fades->GetFadeKind(0) == 0)
                fades->StartFade(2, 0.0f, 0);
            m_demoDirector.Clear();
            m_output.flags.flags[progress_flag::kPresentation] = 0;
            m_demoDone = 0;
            finished = true;
        }
        break;
    }
    PresentationTail(4);
    return finished;
}

bool MatchProgress::StepPresentFoul()
{
    const registry::MatchInfo* info = nullptr;
    if (!OpenPresentationStep(info))
        return true;
    bool finished = false;
    switch (m_stepPhase)
    {
    case 0:
        m_output.flags.flags[progress_flag::kPresentation] = 1;
        m_stepCountdown = GetLogicFrameRate() * 3;
        m_stepTime = m_demoDirector.GetDuration();
        if (m_fixDemo == nullptr)
            m_stepTime = 2.0f;
        else if (m_demoId > 0x30000 && m_demoId < 0x30005)
            m_stepCountdown = GetLogicFrameRate() * 6;
        m_stepPhase = 1;
        break;
    case 1:
        if (SkipTest() || (WaitSeconds(m_stepTime) && m_fixDemo == nullptr))
            m_stepPhase = 2;
        else if (m_fixDemo != nullptr && m_demoSkipped == 0)
            training::DemoCheck(*this);
        break;
    default:
        if (m_fixDemo == nullptr)
        {
            m_demoDirector.Clear();
            m_output.flags.flags[progress_flag::kPresentation] = 0;
            m_demoDone = 0;
            finished = true;
        }
        break;
    }
    PresentationTail(5);
    return finished;
}

bool MatchProgress::StepPresentPeriodEnd()
{
    const registry::MatchInfo* info = nullptr;
    if (!OpenPresentationStep(info))
        return true;
    const std::uint32_t period = info != nullptr ? info::Period(*info) : 0;
    const std::uint32_t endMessage = period == info::kMatchOver ? message::kMatchOver : message::kPeriodOver;
    bool finished = false;
    switch (m_stepPhase)
    {
    case 0:
        m_output.flags.flags[progress_flag::kPresentation] = 1;
        m_stepPhase = 1;
        if (info != nullptr && info::StoppageCause(*info) == 2)
        {
            m_stepTime = 0.0f;
            m_demoDirector.SetDemoId(m_demoId);
            Post(endMessage);
            m_demoDirector.Clear();
            finished = true;
            break;
        }
        if (registry::online::GetInterface()->IsOnlineMatch())
        {
            m_demoId = 0x80032;
            registry::online::GetInterface()->OnPresentation();
        }
        else
        {
            std::uint32_t absent[2] = {};
            for (std::uint32_t player = 0; player < 22; ++player)
                if (m_output.presence[player] == 0)
                    ++absent[player < 11 ? 0 : 1];
            if (absent[0] >= 4 || absent[1] >= 4)
                m_demoId = 0x80032;
            else
            {
                m_demoId = training::ChooseDemo(*this);
                if (m_demoId == 0x80032 && period == info::kMatchOver)
                {
                    ResetScript(8);
                    Post(message::kPresentationOver);
                }
            }
        }
        m_demoDirector.SetDemoId(m_demoId);
        m_stepTime = m_demoDirector.GetDuration();
        break;
    case 1:
        if (WaitSeconds(2.0f))
            m_stepPhase = 2;
        break;
    case 2:
        if (SkipTest() || (m_fixDemo == nullptr && (WaitSeconds(m_stepTime) || m_demoId != 0x80032)))
            m_stepPhase = 3;
        else if (m_fixDemo != nullptr && WaitSeconds(m_stepTime / 2.0f))
            m_demoSkipped = 1;
        break;
    default:
        if (m_fixDemo == nullptr)
        {
            m_demoDirector.Clear();
            m_output.flags.flags[progress_flag::kPresentation] = 0;
            fade::FadeListener::GetInstance()->StartFade(6, 0.0f, 0);
            m_output.teamState.words[1] = 1;
            Post(endMessage);
            finished = true;
        }
        break;
    }
    PresentationTail(6);
    return finished;
}

bool MatchProgress::StepPresentSetPiece()
{
    const registry::MatchInfo* info = nullptr;
    if (!OpenPresentationStep(info))
        return true;
    bool finished = false;
    switch (m_stepPhase)
    {
    case 0:
        m_output.flags.flags[progress_flag::kPresentation] = 1;
        m_stepTime = m_demoDirector.GetDuration();
        if (m_fixDemo != nullptr)
        {
            if (!PresentationSkipped())
                fade::FadeListener::GetInstance()->StartFade(6, 0.5f, 1);
        }
        // The set-piece taker's watch reads the DEMO_ANIME block, which is not laid out yet: no
        // taker is known, so the step waits only for its time.
        m_stepPhase = 1;
        break;
    case 1:
        if (SkipTest() || (WaitSeconds(m_stepTime) && m_fixDemo == nullptr))
            m_stepPhase = 2;
        else if (m_fixDemo != nullptr && m_fixDemo->GetSceneState() == 4 &&
                 fade::FadeListener::GetInstance()->IsFadeDone(1))
            m_demoSkipped = 1;
        break;
    default:
        if (m_fixDemo == nullptr)
        {
            m_demoDirector.Clear();
            m_output.flags.flags[progress_flag::kPresentation] = 0;
            finished = true;
        }
        break;
    }
    PresentationTail(7);
    return finished;
}

// ---- preparing the restart ---------------------------------------------------------------------

bool MatchProgress::StepRefreshPresence()
{
    const registry::MatchInfo* info = Info();
    if (info == nullptr || info::Period(*info) == info::kShootOut)
        return true;
    registry::TrainingWork* trainingBlock = m_trainingRef.Get();
    registry::StepupTutorial* tutorial = m_stepupRef.Get();
    if (roles::TrainingActive(trainingBlock))
    {
        for (std::uint32_t player = 0; player < 22; ++player)
            m_output.SetPlayerPresent(player, trainingBlock->IsParticipant(player));
    }
    else if (roles::LessonRunning(tutorial))
    {
        if (m_frameView != nullptr)
            GetCurrentLesson().Restart(m_output, *m_frameView, tutorial);
    }
    else if (info::SpecialPlay(*info) == 0)
    {
        for (std::uint32_t side = 0; side < 2; ++side)
        {
            registry::OrderInfo* order = m_orderRef[side].Get();
            for (std::uint32_t slot = 0; slot < 11; ++slot)
            {
                const std::uint32_t player = side * 11 + slot;
                const registry::OrderInfo::MemberData* member =
                    order != nullptr ? &order->GetMemberDataAtSlot(slot) : nullptr;
                const bool valid = member != nullptr && member->playerData.IsValid() &&
                                   (member->status.words[0] & 0xFF) <= 1;
                if (!valid)
                {
                    m_output.SetPlayerPresent(player, false);
                    continue;
                }
                if (info->IsPlayerActive(player) && m_judge.GetInjuredPlayer() == player)
                {
                    m_output.SetPlayerPresent(player, false);
                    m_output.SetPlayerLeaving(player, true);
                    m_judge.ClearInjuredPlayer();
                }
                else if (!info->IsPlayerMarked(player) && !roles::IsAbsent(*member))
                    m_output.SetPlayerPresent(player, true);
            }
            m_orderRef[side].ClearCache();
        }
    }
    m_trainingRef.ClearCache();
    m_stepupRef.ClearCache();
    return true;
}

std::uint32_t MatchProgress::ChoosePlayerToMove(std::uint32_t side)
{
    const registry::MatchInfo* info = Info();
    const registry::TeamAIInfo* team = m_teamAIRef[side].Get();
    const registry::OrderInfo* order = m_orderRef[side].Get();
    if (info == nullptr || team == nullptr)
        return 255;
    std::uint32_t lists[3][11];
    std::uint32_t counts[3] = {};
    for (std::uint32_t slot = 0; slot < 11; ++slot)
    {
        if (!info->IsPlayerActive(side * 11 + slot))
            continue;
        const std::uint32_t group = roles::PositionGroup(*team, slot);
        const int list = group >= 1 && group <= 2 ? 0 : (group >= 3 && group <= 6 ? 1 : (group >= 7 && group <= 9 ? 2 : -1));
        if (list >= 0)
            lists[list][counts[list]++] = slot;
    }
    // The player INFO record's second flag byte is not laid out yet, so no slot is preferred.
    for (std::uint32_t list = 0; list < 3; ++list)
    {
        if (counts[list] == 0 || (list == 0 && counts[list] < 3))
            continue;
        std::uint32_t best = 255;
        std::int32_t bestValue = -1;
        for (std::uint32_t i = 0; i < counts[list]; ++i)
        {
            const std::uint32_t slot = lists[list][i];
            const std::int32_t value = order != nullptr ? order->GetSlotParams(slot).aptitude[0] : 0;
            if (value >= bestValue)
            {
                bestValue = value;
                best = slot;
            }
        }
        if (best != 255)
            return best;
    }
    for (std::uint32_t slot = 0; slot < 11; ++slot)
        if (info->IsPlayerActive(side * 11 + slot) || info->IsPlayerMarked(side * 11 + slot))
            return slot;
    return 255;
}

bool MatchProgress::StepPlayersOnPitchTraining()
{
    switch (m_stepPhase)
    {
    case 0:
        // The ready flags of the players' INFO blocks are not laid out yet: nobody needs loading.
        m_stepPhase = 5;
        return false;
    case 1:
        Post(message::kSuspend);
        Post(message::kPlayersChanged);
        m_stepPhase = 2;
        return false;
    case 2:
        m_stepPhase = 3;
        return false;
    case 3:
        if (draw::load::GetListManager().AreAllLoaded())
            m_stepPhase = 4;
        return false;
    case 4:
        training::PlaceRestart(*this);
        m_stepPhase = 5;
        return false;
    default:
        return true;
    }
}

bool MatchProgress::StepPlayersOnPitch()
{
    const registry::MatchInfo* info = Info();
    bool finished = false;
    if (info == nullptr || info::SpecialPlay(*info) != 0 || IsLessonRunning())
        return true;
    if (IsTrainingActive())
        finished = StepPlayersOnPitchTraining();
    else
    {
        switch (m_stepPhase)
        {
        case 0:
        {
            m_output.flags.flags[progress_flag::kCursorSnapshot] = 1;
            const registry::CursorInfo* cursors = m_cursorRef.Get();
            for (std::uint32_t i = 0; i < 24; ++i)
            {
                m_controlledPlayer[i] = TeamMemberId();
                if (cursors == nullptr)
                    continue;
                const std::uint32_t player = cursors->cursors[i].player;
                if (player > 21 || roles::IsFreeCursor(cursors->cursors[i]))
                    continue;
                const std::uint32_t side = player < 11 ? 0 : 1;
                if (const registry::OrderInfo* order = m_orderRef[side].Get())
                    m_controlledPlayer[i] = {side, order->PlayerIndexToMember(player)};
            }
            m_cursorRef.ClearCache();
            m_stepPhase = 1;
            break;
        }
        case 1:
            m_output.flags.flags[progress_flag::kCursorSnapshot] = 0;
            m_stepPhase = 2;
            break;
        case 2:
        {
            bool changed = false;
            for (std::uint32_t side = 0; side < 2; ++side)
            {
                const registry::TeamAIInfo* team = m_teamAIRef[side].Get();
                if (roles::FindFirstActiveSlot(side, *info, team) == 255 && team != nullptr)
                {
                    const std::uint32_t chosen = ChoosePlayerToMove(side);
                    std::uint32_t found = 255;
                    for (std::uint32_t slot = 0; slot < 11 && found == 255; ++slot)
                        if (roles::PositionGroup(*team, slot) == 0)
                            found = slot;
                    if (chosen < 11 && found < 11)
                    {
                        m_output.substitutions[side][0] = {{chosen, found}, 0};
                        m_output.SetPlayerPresent(side * 11 + found, true);
                        m_output.SetPlayerPresent(side * 11 + chosen, false);
                        changed = true;
                    }
                }
                // The ready and model-ready flags of the players' INFO blocks are not laid out yet.
            }
            m_stepPhase = changed ? 3 : 6;
            break;
        }
        case 3:
            Post(message::kSuspend);
            Post(message::kPlayersChanged);
            m_stepPhase = 4;
            break;
        case 4:
            m_stepPhase = 5;
            break;
        case 5:
            if (draw::load::GetListManager().AreAllLoaded())
                m_stepPhase = 6;
            break;
        case 6:
            // A side with fewer players on the pitch than MATCH/ENV's minimum loses; the block
            // does not carry the minimum yet, so no side is short.
            m_stepPhase = 7;
            break;
        case 7:
            training::PlaceRestart(*this);
            m_stepPhase = 8;
            break;
        case 8:
        {
            m_output.flags.flags[progress_flag::kCursorUpdate] = 1;
            const registry::CursorInfo* cursors = m_cursorRef.Get();
            for (std::uint32_t i = 0; i < 24; ++i)
            {
                std::uint32_t player = 255;
                const TeamMemberId id = m_controlledPlayer[i];
                if (id.IsValid())
                    if (const registry::OrderInfo* order = m_orderRef[id.side].Get())
                    {
                        const std::uint32_t index = order->MemberToPlayerIndex(id.member);
                        if (index <= 21 && m_output.presence[index] != 0)
                            player = index;
                    }
                m_output.cursorPlayer[i] = static_cast<std::int32_t>(player);
                if (cursors != nullptr && cursors->cursors[i].player != player)
                    m_output.cursorsChanged = 1;
            }
            m_cursorRef.ClearCache();
            m_stepPhase = 9;
            break;
        }
        default:
        {
            m_output.flags.flags[progress_flag::kCursorUpdate] = 0;
            m_output.cursorsChanged = 0;
            const std::uint32_t category = sys::GetModeCategory();
            if (category == 13 || category == 10)
            {
                // The team-change modes' camera settings (CAMERASETTINGS, MATCH/ENV's kind byte)
                // wait for those blocks' layouts.
            }
            if (info::LowRateFlag(*info))
                SetLogicFrameRate(30);
            finished = true;
            break;
        }
        }
    }
    for (auto& team : m_teamAIRef)
        team.ClearCache();
    for (auto& order : m_orderRef)
        order.ClearCache();
    if (info::StoppageCause(*info) == 2)
    {
        fade::FadeListener::GetInstance()->StartFade(6, 0.0f, 0);
        StartEndOfPeriodScript();
        return false;
    }
    return finished;
}

bool MatchProgress::StepWaitPositions()
{
    const registry::MatchInfo* info = Info();
    if (m_stepPhase == 0)
    {
        m_output.flags.setupStage = 1;
        m_output.flags.flags[progress_flag::kSetupWait] = 1;
        Post(message::kSuspend);
        Post(message::kRestartSetUp);
        m_stepPhase = 1;
        return false;
    }
    if (info != nullptr && info::SetupStage(*info) == 20)
    {
        m_output.flags.flags[progress_flag::kSetupWait] = 0;
        m_output.flags.flags[progress_flag::kSetupReady] = 1;
        SetFilterSwitch(1);
        return true;
    }
    ++m_output.flags.setupStage;
    return false;
}

bool MatchProgress::StepWaitSetup()
{
    const registry::MatchInfo* info = Info();
    const std::uint8_t stage = info != nullptr ? info::SetupStage(*info) : 0;
    if (stage == 22)
    {
        m_replayFlag = 0;
        Post(message::kNotice);
        if (registry::MatchInfo* write = InfoWrite())
            info::Notice(*write).Clear();
        CommitInfo();
        m_output.teamState.words[0] = 0;
        m_takerWatch.watching = 0;
        return true;
    }
    if (stage == 21)
        m_output.playState = info::kRestartPending;
    if (info != nullptr && info::RestartKind(*info) == info::kKickOff)
        ++m_output.flags.setupStage;
    else
    {
        ++m_phaseCounter;
        if (m_phaseCounter == 1 || m_phaseCounter >= 20)
            ++m_output.flags.setupStage;
    }
    return false;
}

bool MatchProgress::StepSubstitutions()
{
    const registry::MatchInfo* info = Info();
    if (IsTrainingActive())
        m_output.playing = 0;
    switch (m_stepPhase)
    {
    case 0:
        if (info == nullptr || info::PendingSubstitution(*info) == -1)
        {
            m_output.flags.flags[progress_flag::kSubstitution] = 1;
            m_stepPhase = 1;
        }
        return false;
    case 1:
        m_output.flags.flags[progress_flag::kSubstitution] = 0;
        m_stepPhase = 2;
        return false;
    case 2:
        m_stepPhase = 3;
        return false;
    case 3:
        // Each side's change list of its TEAMAI block fills the substitution table; the team AI
        // keeps no change list yet, so nothing is copied.
        m_stepPhase = 7;
        return false;
    case 4:
        Post(message::kSuspend);
        Post(message::kPlayersChanged);
        m_stepPhase = 5;
        return false;
    case 5:
        m_stepPhase = 6;
        return false;
    case 6:
        if (!draw::load::GetListManager().AreAllLoaded())
            return false;
        [[fallthrough]];
    case 7:
        m_output.flags.flags[progress_flag::kSubstitutionDone] = 1;
        m_stepPhase = 8;
        return false;
    default:
        m_output.flags.flags[progress_flag::kSubstitutionDone] = 0;
        return true;
    }
}

// ---- handing over and playing on ---------------------------------------------------------------

bool MatchProgress::StepBallInPlayFirst()
{
    registry::TrainingWork* trainingBlock = m_trainingRef.GetWrite();
    if (roles::TrainingActive(trainingBlock) && roles::TrainingStarted(trainingBlock))
    {
        roles::ClearTrainingStarted(*trainingBlock);
        m_trainingRef.RequestCommit();
        m_trainingRef.ClearWrite();
        ResetScript(14);
        PushStep(54);
        return false;
    }
    m_trainingRef.ClearWrite();
    std::int32_t value = m_judge.GetModeValue();
    if (registry::StepupTutorial* tutorial = m_stepupRef.Get(); roles::LessonRunning(tutorial))
        value = tutorial->lesson.GetLevelA();
    m_stepupRef.ClearCache();
    m_judge.Run(ai::Judge::Mode::kFirst, value);
    if (m_output.judgement.restart.kind != info::kNoRestart)
        StartStoppage();
    return false;
}

bool MatchProgress::StepHandOver()
{
    const registry::MatchInfo* info = Info();
    registry::online::Interface& online = *registry::online::GetInterface();
    bool finished = false;
    switch (m_stepPhase)
    {
    case 0:
    {
        if (info != nullptr && info::LowRateFlag(*info))
        {
            Post(message::kPeriodChange);
            if (info::PresentationSkip(*info))
                Post(message::kSkipRequest);
        }
        online.OnHandOver();
        // The SCREEN2D notice of a booking or of a player leaving waits for that block's layout:
        // the pending booking notice is taken and nothing is shown.
        bool shown = false;
        if (m_bookingNotice.shown != 0)
            m_bookingNotice = BookingNotice();
        for (std::uint32_t side = 0; side < 2 && info != nullptr; ++side)
        {
            if (m_noticeSlot[side] != 255)
                continue;
            for (std::uint32_t slot = 0; slot < 11; ++slot)
                if (info->IsPlayerMarked(side * 11 + slot))
                {
                    m_noticeSlot[side] = side * 11 + slot;
                    break;
                }
        }
        if (registry::MatchInfo* write = InfoWrite())
            info::HandOverFlag(*write) = 1;
        CommitInfo();
        m_stepPhase = shown ? 1 : 2;
        break;
    }
    case 1:
        if (static_cast<float>(m_stepFrames) > 2.0f * GetFramesPerSecond())
            m_stepPhase = 2;
        ++m_stepFrames;
        break;
    default:
        ++m_stepFrames;
        if (static_cast<float>(m_stepFrames) > 0.25f * GetFramesPerSecond())
        {
            if (registry::RecordInfo* record = Record())
                UpdateStadiumScoreboard(*record);
            m_output.flags.handOver[0] = 1;
            m_output.flags.handOver[1] = 1;
            if (online.IsOnlineMatch() && online.UsesOwnPacing())
                sys::SetPacingMode(0);
            finished = true;
        }
        break;
    }
    fade::FadeListener* fades = fade::FadeListener::GetInstance();
    if (fades->GetFadeKind(1) != 0)
        fades->EndFade(0.1f, 1);
    return finished;
}

bool MatchProgress::StepWaitRestart()
{
    const registry::MatchInfo* info = Info();
    m_judge.Run(ai::Judge::Mode::kRestartWait);
    registry::TrainingWork* trainingBlock = m_trainingRef.Get();
    if (roles::TrainingActive(trainingBlock))
    {
        if (roles::TrainingStarted(trainingBlock))
        {
            m_trainingRef.ClearCache();
            StartPlay();
            return false;
        }
        std::uint32_t values[2];
        roles::TrainingValues(*trainingBlock, values);
        if (values[0] != m_lastDemoValues[0] || values[1] != m_lastDemoValues[1])
        {
            for (std::uint32_t player = 0; player < 22; ++player)
                m_output.SetPlayerPresent(player, trainingBlock->IsParticipant(player));
            m_lastDemoValues[0] = values[0];
            m_lastDemoValues[1] = values[1];
        }
    }
    m_trainingRef.ClearCache();

    if (IsLessonRunning() && m_frameView != nullptr)
    {
        registry::StepupTutorial* tutorial = m_stepupRef.GetWrite();
        StepupTutorialBase& lesson = GetCurrentLesson();
        bool started = false;
        if (tutorial != nullptr)
        {
            roles::LessonInputSeen(*tutorial) = 0;
            lesson.Slot12(m_output, *m_frameView, tutorial);
            roles::LessonResult(*tutorial) = lesson.GetResult();
            roles::LessonCounter(*tutorial) = lesson.GetCount();
            // The pads' input records (PADINPUT) are not laid out yet; the block may report the
            // start itself.
            started = roles::LessonStartReported(*tutorial);
            if (started)
                roles::LessonInputSeen(*tutorial) = 1;
            m_stepupRef.RequestCommit();
        }
        const bool finishedLesson = tutorial != nullptr && roles::LessonFinished(*tutorial);
        m_stepupRef.ClearWrite();
        if (started)
        {
            StartPlay();
            return false;
        }
        if (finishedLesson)
        {
            StartTutorialScript();
            return false;
        }
    }

    if (m_output.judgement.restart.kind != info::kNoRestart)
    {
        StartStoppage();
        return false;
    }
    // The restart taker's command entry (COMMAND/PLAYER) is not laid out yet, so no taker asks for
    // a retry; nor does the team AI keep a change list.
    CheckPadLoss();

    // The five-second rule of throw-ins and goal kicks.
    const registry::RecordInfo* record = Record();
    if (info != nullptr && record != nullptr)
    {
        const std::int32_t kind = info::RestartKind(*info);
        if (kind == info::kThrowIn)
        {
            for (std::uint32_t n = 1; n < record->GetRecentEventCount(); ++n)
            {
                const std::int32_t eventKind = record->GetRecentEventAny(n).kind;
                if (eventKind == 8 || eventKind == 17)
                {
                    ++m_restartWaitFrames;
                    break;
                }
            }
        }
        if (m_restartWaitFrames >= 5 * GetLogicFrameRate())
        {
            ResetScript(1);
            m_output.playState = info::kStopped;
            PushStep(12);
            PushStep(14);
            PushStep(15);
            AppendRestartTail(9);
            m_output.pendingRestartSlots[0] = m_output.flags.pendingRestartSlot;
            if (kind == info::kThrowIn)
            {
                m_output.flags.quickRestart = 0;
                m_output.flags.thrower = 255;
            }
        }
    }
    return false;
}

bool MatchProgress::StepNextStoppage()
{
    const registry::MatchInfo* info = Info();
    if (info == nullptr || info::RestartKind(*info) != info::kEndOfPeriod)
        return false;
    registry::MatchInfo::KindRecord& restart = m_output.judgement.restart;
    restart.Reset();
    restart.kind = info::kKickOff;
    restart.side = info::RestartSide(*info);
    restart.SetPoints(info::RestartPosition(*info));
    restart.subKind = 0;
    StartStoppage();
    return false;
}

std::uint32_t MatchProgress::NextPeriodAfter(std::uint32_t period)
{
    switch (period)
    {
    case info::kFirstHalf:
        return info::kHalfTime;
    case info::kExtraFirst:
        return info::kExtraSecond;
    case info::kSecondHalf:
    case info::kExtraSecond:
    {
        // The goals of the match (and, after the second half, the first leg's) decide whether
        // the match goes on; without the team records the decision gives 1.
        const registry::RecordInfo* record = Record();
        if (record == nullptr)
            return info::kFirstHalf;
        const output::StatsMatchInfo& stats = record->GetTeamRecords();
        if (period == info::kSecondHalf)
        {
            const std::uint32_t goals0 = output::GetGoals(stats.teams[0], 5);
            const std::uint32_t goals1 = output::GetGoals(stats.teams[1], 5);
            // MATCH/ENV's first-leg goals and competition rules are not laid out yet: a single
            // match without extra time or a shoot-out.
            (void)goals0;
            (void)goals1;
            return info::kMatchOver;
        }
        return info::kMatchOver;
    }
    default:
        return period;
    }
}

bool MatchProgress::StepBallInPlay()
{
    const registry::MatchInfo* info = Info();
    if (info == nullptr || info::SpecialPlay(*info) != 0)
        return false;
    collision::Manager* collision = collision::Manager::GetInstance();
    if (collision != nullptr && collision->GetFilterMode() != 1)
        collision->SetFilterMode(1);
    if (info::FrameCounter(*info) % 10 == 0)
        Post(message::kTenFrames);
    m_judge.Run(ai::Judge::Mode::kInPlay);
    if (m_judge.HasNotice())
    {
        Post(message::kNotice);
        m_replayFlag = 1;
        m_judge.ClearNotice();
    }
    if (m_judge.HasNoticeEnd())
    {
        m_replayFlag = 0;
        Post(message::kNotice);
        if (registry::MatchInfo* write = InfoWrite())
            info::Notice(*write).Clear();
        CommitInfo();
        m_judge.ClearNoticeEnd();
        m_output.overlayByte = 1;
    }
    const std::int32_t kind = m_output.judgement.restart.kind;
    if (kind == info::kNoRestart)
    {
        CheckPadLoss();
        CheckPauseButtons();
        // The in-play demo triggers read the analysis block and DEMO_ANIME, which are not laid out
        // yet.
        return false;
    }
    if (kind == info::kEndOfPeriod)
    {
        m_output.period = NextPeriodAfter(info::Period(*info));
        m_output.clock = 0.0f;
        m_output.addedTime = 0.0f;
        m_output.kickOffClock = 0.0f;
        Post(message::kPeriodChange);
    }
    StartStoppage();
    return false;
}

bool MatchProgress::StepReplay()
{
    DataManagerReplay* replay = DataManagerReplay::GetCurrent();
    if (replay != nullptr && replay->CanShowReplay(0) && m_context != nullptr)
    {
        Post(message::kAnnounceHighlight);
        Post(message::kSuspend);
        Post(message::kReplayPresent);
    }
    return true;
}

bool MatchProgress::StepHighlight()
{
    if (m_stepPhase == 0)
    {
        HighlightManager* highlights = HighlightManager::GetCurrent();
        if (m_replayFlag != 0 && highlights != nullptr && highlights->FindFirstOfKind(7) < 6)
        {
            const registry::MatchInfo* info = Info();
            if (info != nullptr && info::HighlightPlayer(*info, 0) < 22 && info::HighlightPlayer(*info, 1) < 22 &&
                info::HighlightFlag(*info))
            {
                m_output.flags.flags[progress_flag::kHighlight] = 1;
                registry::MatchInfo::IndexRecord& foul = m_output.judgement.foul;
                foul.Reset();
                info::FoulKind(foul) = 2;
                info::CardKind(foul) = 2;
                foul.indices[0] = static_cast<std::int32_t>(info::HighlightPlayer(*info, 0));
                foul.indices[1] = static_cast<std::int32_t>(info::HighlightPlayer(*info, 1));
                foul.flags[0] = 1;
            }
            m_stepPhase = 1;
            return false;
        }
        return true;
    }
    m_output.flags.flags[progress_flag::kHighlight] = 0;
    Post(message::kSuspend);
    Post(message::kHighlightPresent);
    return true;
}

bool MatchProgress::StepTeamTalk()
{
    const registry::MatchInfo* info = Info();
    const std::uint32_t category = sys::GetModeCategory();
    if ((info != nullptr && info::SpecialPlay(*info) != 0) || IsTrainingActive() || IsLessonRunning() ||
        category == 13 || category == 10)
        return true;
    fade::FadeListener* fades = fade::FadeListener::GetInstance();
    switch (m_stepPhase)
    {
    case 0:
        if (TeamTalkSide() == 2)
            return true;
        fades->EndFade(1.0f, 1);
        m_phaseCountdown = static_cast<std::uint8_t>(GetLogicFrameRate() > 255 ? 255 : GetLogicFrameRate());
        m_stepPhase = 1;
        return false;
    case 1:
    {
        if (m_phaseCountdown != 0)
        {
            --m_phaseCountdown;
            return false;
        }
        const std::uint32_t side = TeamTalkSide();
        if (side != 2)
        {
            registry::online::Interface& online = *registry::online::GetInterface();
            Post(message::kSuspend);
            registry::CursorInfo* cursors = m_cursorRef.GetWrite();
            if (cursors != nullptr)
                roles::SaveCursors(*cursors);
            online.OnPresentation();
            std::int32_t local = 0;
            if (online.IsOnlineMatch() && cursors != nullptr)
                for (const auto& cursor : cursors->cursors)
                    if (cursor.SideIndex() == side && cursor.HasUser() &&
                        static_cast<std::uint32_t>(roles::OnlineOwnerId(cursor)) == online.GetLocalSide())
                        local = 1;
            if (cursors != nullptr)
                m_cursorRef.RequestCommit();
            m_cursorRef.ClearWrite();
            PostRecord(message::kTeamTalk, static_cast<std::int32_t>(side), -1, local, 0);
            m_output.flags.flags[progress_flag::kTeamTalk] = 1;
        }
        m_stepPhase = 2;
        return false;
    }
    case 2:
        m_output.flags.flags[progress_flag::kTeamTalk] = 0;
        fades->StartFade(6, 0.5f, 1);
        m_stepPhase = 3;
        return false;
    default:
        return fades->IsFadeDone(1);
    }
}

bool MatchProgress::StepStoppageDemo()
{
    if (m_allowStoppageDemo == 0)
        return false;
    for (std::int32_t& word : m_output.teamState.kinds)
        word = 3;
    return true;
}

bool MatchProgress::StepQuickFreeKick()
{
    const registry::MatchInfo* info = Info();
    if (m_stepPhase == 0)
    {
        if (registry::MatchInfo* write = InfoWrite())
            info::HandOverFlag(*write) = 1;
        CommitInfo();
        m_stepPhase = 1;
        m_output.flags.quickRestart = 2;
        m_output.flags.quickRestartPlayer = 255;
        return false;
    }
    if (m_output.flags.quickRestartPlayer == 255 && info != nullptr)
    {
        const std::int32_t side = info::RestartSide(*info);
        if (side == 0 || side == 1)
        {
            if (const registry::TeamAIInfo* team = m_teamAIRef[side].Get())
                if (roles::SetPieceTaker(*team) <= 21)
                    m_output.flags.quickRestartPlayer = roles::SetPieceTaker(*team);
            m_teamAIRef[side].ClearCache();
        }
    }
    if (info != nullptr && info::PlayState(*info) == info::kInPlay)
    {
        m_output.flags.quickRestart = 0;
        return true;
    }
    if (QuickFreeKickAbandoned())
    {
        PushStep(12);
        PushStep(67);
        AppendRestartTail(9);
        m_output.flags.quickRestart = 0;
        registry::online::GetInterface()->OnQuickRestart(1);
        return true;
    }
    return false;
}

bool MatchProgress::StepQuickThrowIn()
{
    const registry::MatchInfo* info = Info();
    const auto abandon = [this]
    {
        m_output.playState = info::kStopped;
        for (std::uint32_t code : {12u, 67u, 18u, 14u, 15u})
            PushStep(code);
        AppendRestartTail(9);
        m_output.flags.quickRestart = 0;
        m_secondWaitFrames = 0;
        m_output.flags.thrower = 255;
        m_output.pendingRestartSlots[0] = m_output.flags.pendingRestartSlot;
        return true;
    };
    switch (m_stepPhase)
    {
    case 0:
        if (registry::MatchInfo* write = InfoWrite())
            info::HandOverFlag(*write) = 1;
        CommitInfo();
        m_output.flags.quickRestart = 3;
        if (m_output.flags.thrower > 21 && info != nullptr)
            m_output.flags.thrower = ChooseThrower(static_cast<std::uint32_t>(info::RestartSide(*info)));
        m_output.flags.pendingRestartSlot = m_output.pendingRestartSlots[0];
        m_output.pendingRestartSlots[0] = m_output.flags.thrower;
        m_stepPhase = 1;
        return false;
    case 1:
        if (QuickThrowInAbandoned(true))
            return abandon();
        // The seamless throw-in byte is DEMO_ANIME's, which is not laid out yet: the throw waits.
        return false;
    default:
        if (QuickThrowInAbandoned(false))
            return abandon();
        if (info != nullptr && info::RestartTaker(*info) <= 21)
        {
            // The taker's animation kind 25 (ANIMEINFO) would hand over here.
        }
        return false;
    }
}
} // namespace match
