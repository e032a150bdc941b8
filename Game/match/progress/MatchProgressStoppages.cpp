// How the progress controller reacts when play stops and when it starts again: the scripts of the
// stoppages, the record events, the quick restarts and the inputs during play.
#include "Game/match/main/BlockRoles.h"
#include "Game/match/main/MatchInfoRoles.h"
#include "Game/match/main/MatchMessages.h"
#include "Game/match/main/SharedQueries.h"
#include "Game/match/math/MatchMath.h"
#include "Game/match/progress/MatchProgress.h"
#include "Game/match/registry/MatchClock.h"
#include "Game/match/registry/SituationInfo.h"
#include "Game/seam/CutScenes.h"
#include "Game/seam/GameStatus.h"
#include "Game/seam/MatchAnalysis.h"
#include "Game/match/registry/OnlineInterface.h"
#include "Game/seam/Players.h"
#include "vorta/game/input/InputDevicesSeam.h"

#include <cmath>

namespace match
{
namespace
{
// The FIELD block through the reference table; null without the table.
const registry::FieldInfo* FieldRead()
{
    registry::RefTable* table = registry::RefTable::GetInstance();
    return table != nullptr ? table->field.Get() : nullptr;
}

// The restart position of a kind, from the pitch and the position a situation gives: a throw-in
// on the touch line, a free kick where it is, the others on their marks at that end and side.
math::Vector3 RestartPositionForKind(const registry::PitchDimensions& d, std::int32_t kind, const math::Vector3& at)
{
    const float sx = at.x < 0.0f ? -1.0f : 1.0f;
    const float sz = at.z < 0.0f ? -1.0f : 1.0f;
    switch (kind)
    {
    case info::kKickOff:
        return {};
    case info::kThrowIn:
        return {at.x, at.y, sz * d.halfWidth};
    case info::kGoalKick:
        return {sx * d.goalAreaLine, 0.0f, sz * d.goalAreaHalfWidth};
    case info::kCornerKick:
        return {sx * d.halfLength, 0.0f, sz * d.halfWidth};
    case info::kPenaltyKick:
        return {sx * d.penaltyMark, 0.0f, 0.0f};
    default:
        return at;
    }
}

constexpr std::int32_t kCauseGoal = 3;
constexpr std::int32_t kCauseFoul = 5;
constexpr std::int32_t kCauseRetry = 6;
constexpr std::int32_t kCauseRestartOnly = 7;
constexpr std::int32_t kCauseLesson = 8;
constexpr std::int32_t kCauseDecided = 2;
constexpr std::int32_t kCauseNoQuick = 10;
} // namespace

// ---- starting a stoppage and choosing its script -----------------------------------------------

void MatchProgress::StartStoppage()
{
    registry::MatchInfo::KindRecord& restart = m_output.judgement.restart;
    registry::MatchInfo::IndexRecord& foul = m_output.judgement.foul;
    if (!info::AdvantageFlag(foul) &&
        (restart.kind == info::kThrowIn || (restart.kind == info::kFreeKick && info::FoulKind(foul) != 1)))
    {
        const registry::TrainingWork* trainingBlock = m_trainingRef.Get();
        m_output.flags.quickRestart =
            roles::TrainingActive(trainingBlock) && roles::TrainingSecondWord(*trainingBlock) != 0 ? 0 : 1;
        m_trainingRef.ClearCache();
    }
    m_output.pendingRestartSlots[0] = 255;
    m_output.pendingRestartSlots[1] = 255;
    ResetScript(1);
    PushStep(1);
    m_output.playState = info::kStopped;
    m_output.playing = 0;
}

void MatchProgress::AppendRestartTail(std::uint32_t code)
{
    m_output.playing = 0;
    for (std::uint32_t step : {29u, 18u, 14u, 15u})
        PushStep(step);
    const registry::MatchInfo* info = Info();
    if (info != nullptr && info::RestartKind(*info) == info::kFreeKick)
        PushStep(19);
    PushStep(16);
    PushStep(17);
    if (IsLessonRunning())
    {
        PushStep(60);
        return;
    }
    RecordBookingNotice();
    PushStep(code);
    PushStep(21);
    PushStep(22);
}

void MatchProgress::AppendPresentation(std::uint32_t type, bool withHandOver)
{
    m_demoDirector.SetDemoType(type);
    PushStep(3);
    if (withHandOver)
    {
        PushStep(8);
        PushStep(67);
    }
    if (IsTrainingActive())
        m_output.playing = 0;
    const registry::MatchInfo* info = Info();
    if (info != nullptr && info::StoppageCause(*info) != 0)
    {
        const std::int32_t cause = info::StoppageCause(*info);
        registry::MatchInfo::IndexRecord foul = info->indexRecord;
        if (cause == kCauseGoal)
            PushStep(4);
        else if (cause == kCauseFoul)
            PushStep(info::AdvantageFlag(foul) ? 4 : 5);
        else
            PushStep(info::RestartKind(*info) == info::kEndOfPeriod ? 6 : 7);
    }
    if (!withHandOver)
        PushStep(67);
}

bool MatchProgress::StepChooseScript()
{
    const registry::MatchInfo* info = Info();
    if (info == nullptr)
        return false;
    registry::TrainingWork* trainingBlock = m_trainingRef.Get();
    const bool trainingActive = roles::TrainingActive(trainingBlock);
    const bool started = roles::TrainingStarted(trainingBlock);
    m_trainingRef.ClearCache();

    if (IsLessonRunning())
        StartTutorialScript();
    else
    {
        if (trainingActive && started && m_stepPhase == 0)
        {
            training::StartHook(*this);
            m_stepPhase = 1;
            return false;
        }
        // Special-play byte 8 (a constant of row 7 for player 0's presence) is not met here:
        // the special plays belong to the training and demo code.
        const std::uint8_t special = info::SpecialPlay(*info);
        if (special >= 10 && special <= 15)
        {
            ResetScript(12);
            for (std::uint32_t step : {11u, 67u, 51u, 11u})
                PushStep(step);
            AppendRestartTail(8);
            if (special == 15)
                m_output.playState = info::kStopped;
        }
        else
            ScriptForCause(info::StoppageCause(*info), info::RestartKind(*info));
    }

    const std::int32_t kind = info::RestartKind(*info);
    if (kind == info::kFreeKick)
        DecideFreeKickOption();
    if (kind == info::kGoalKick)
    {
        const std::int32_t side = info::RestartSide(*info);
        m_output.goalKickFlag = 0;
        if (side == 0 || side == 1)
        {
            if (const registry::TeamAIInfo* team = m_teamAIRef[side].Get())
                m_output.goalKickFlag = roles::GoalKickChoice(*team) == 1 ? 1 : 0;
            m_teamAIRef[side].ClearCache();
        }
    }
    m_output.pendingRestartSlots[0] = 255;
    m_output.pendingRestartSlots[1] = 255;
    training::PlaceRestart(*this);
    m_output.flags.restartChanged = 1;
    m_output.flags.handOver[0] = 0;
    m_output.flags.handOver[1] = 0;
    if (info::Period(*info) != info::kBeforeKickOff)
        Post(message::kStoppage);
    return false;
}

void MatchProgress::ScriptForCause(std::int32_t cause, std::int32_t kind)
{
    const registry::MatchInfo* info = Info();
    const bool advantage = info != nullptr && info::AdvantageFlag(info->indexRecord);
    if (cause == 0)
    {
        ResetScript(2);
        PushStep(11);
        PushStep(67);
        AppendRestartTail(8);
        return;
    }
    if (cause == kCauseGoal || (cause == kCauseFoul && advantage))
    {
        ScriptGoalOrAdvantage();
        return;
    }
    if (cause == kCauseRestartOnly)
    {
        static const std::uint32_t kKinds[7] = {0, 3, 6, 5, 4, 7, 7};
        if (kind < 1 || kind > 6)
            return;
        ResetScript(kKinds[kind]);
        for (std::uint32_t step : {11u, 67u, 18u, 14u, 15u})
            PushStep(step);
        if (kind == info::kFreeKick)
            PushStep(19);
        for (std::uint32_t step : {16u, 17u, 8u, 21u, 22u})
            PushStep(step);
        return;
    }
    if (cause == kCauseLesson)
    {
        StartTutorialScript();
        return;
    }
    switch (kind)
    {
    case info::kKickOff:
        ResetScript(3);
        PushStep(11);
        PushStep(67);
        AppendRestartTail(8);
        break;
    case info::kThrowIn:
        ScriptThrowIn();
        break;
    case info::kGoalKick:
        ScriptGoalKick();
        break;
    case info::kCornerKick:
        ScriptCornerKick();
        break;
    case info::kFreeKick:
    case info::kPenaltyKick:
        ScriptFreeKick();
        break;
    case info::kEndOfPeriod:
        StartEndOfPeriodScript();
        break;
    default:
        break;
    }
}

void MatchProgress::ScriptGoalOrAdvantage()
{
    const registry::MatchInfo* info = Info();
    ResetScript(10);
    m_output.playing = 0;
    training::GoalHook(*this);
    m_demoDirector.SetDemoId(m_demoId);
    AppendPresentation(3, false);
    if (!PresentationSkipped())
        PushStep(25);
    for (std::uint32_t step : {29u, 18u, 14u, 15u})
        PushStep(step);
    if (info != nullptr && info::StoppageCause(*info) == kCauseFoul)
        PushStep(19);
    for (std::uint32_t step : {16u, 17u, 8u, 21u, 22u})
        PushStep(step);
}

void MatchProgress::ScriptThrowIn()
{
    ResetScript(6);
    bool changePending = false;
    // Neither TEAMAI block keeps a change list yet, so no change is pending.
    const registry::MatchInfo* info = Info();
    const bool anyS = info != nullptr && AnyPresentPlayerInAnimeKindS(*info);
    if (!changePending && !anyS && QuickThrowInAllowed())
    {
        PushStep(52);
        return;
    }
    AppendPresentation(1, false);
    if (training::WantsReplay(*this))
    {
        training::RequestReplay(*this);
        if (m_replayFlag != 0)
            PushStep(26);
        PushStep(12);
    }
    else if (!training::OwnRestartHook(*this))
        PushStep(12);
    AppendRestartTail(9);
    m_output.flags.quickRestart = 0;
}

void MatchProgress::ScriptGoalKick()
{
    const registry::MatchInfo* info = Info();
    ResetScript(5);
    AppendPresentation(1, false);
    const bool noReplayDetail =
        info != nullptr && const_cast<registry::MatchInfo::KindRecord&>(info->kindRecord).value == 8;
    bool appended13 = false;
    if (!PresentationSkipped() && !noReplayDetail)
    {
        PushStep(13);
        PushStep(25);
        appended13 = true;
        if (training::WantsReplay(*this))
        {
            training::RequestReplay(*this);
            if (m_replayFlag != 0)
                PushStep(26);
        }
    }
    if (!appended13)
    {
        PushStep(12);
        training::SecondReplayHook(*this);
    }
    AppendRestartTail(10);
}

void MatchProgress::ScriptCornerKick()
{
    const registry::MatchInfo* info = Info();
    ResetScript(4);
    AppendPresentation(1, false);
    const bool noReplayDetail = info != nullptr && info->kindRecord.value == 8;
    if (!noReplayDetail)
    {
        if (PresentationSkipped())
            PushStep(12);
        else
        {
            if (training::WantsReplay(*this))
            {
                training::RequestReplay(*this);
                if (m_replayFlag != 0)
                    PushStep(26);
            }
            PushStep(13);
            PushStep(25);
        }
    }
    else
    {
        if (training::WantsReplay(*this))
            training::RequestReplay(*this);
        PushStep(12);
    }
    AppendRestartTail(10);
}

void MatchProgress::ScriptFreeKick()
{
    const registry::MatchInfo* info = Info();
    ResetScript(7);
    const std::int32_t cause = info != nullptr ? info::StoppageCause(*info) : 0;
    if ((info != nullptr && info::SpecialPlay(*info) != 0) || cause == kCauseNoQuick)
    {
        PushStep(12);
        PushStep(67);
        AppendRestartTail(9);
    }
    else if (info != nullptr && info::FoulKind(info->indexRecord) == 1)
    {
        AppendPresentation(5, false);
        PushStep(13);
        if (!PresentationSkipped())
            PushStep(25);
        AppendRestartTail(10);
    }
    else if (QuickFreeKickAllowed())
    {
        m_output.flags.quickRestartFrame = info != nullptr ? info::FrameCounter(*info) : 0;
        PushStep(20);
        registry::online::GetInterface()->OnQuickRestart(0);
    }
    else
    {
        training::SetupDemoRequests(*this, false);
        m_demoDirector.SetDemoId(m_demoId);
        AppendPresentation(4, false);
        PushStep(13);
        if (!PresentationSkipped())
            PushStep(25);
        if (cause != kCauseDecided)
            AppendRestartTail(10);
    }
    m_output.flags.quickRestart = 0;
}

void MatchProgress::StartEndOfPeriodScript()
{
    const registry::MatchInfo* info = Info();
    registry::online::Interface& online = *registry::online::GetInterface();
    ResetScript(8);
    m_output.playing = 0;
    online.OnPeriodEnd();
    m_allowStoppageDemo = 0;
    if (info != nullptr && info::Period(*info) == info::kMatchOver)
    {
        if (info::StoppageCause(*info) == kCauseDecided)
            PushStep(11);
        else
            online.OnMatchEnd();
        Post(message::kFinalWhistle);
        online.OnMatchOver();
        AppendPresentation(2, false);
        PushStep(31);
        PushStep(30);
        return;
    }
    AppendPresentation(2, false);
    for (std::uint32_t step : {67u, 31u, 30u, 11u})
        PushStep(step);
    PushStep(info != nullptr && info::Period(*info) == info::kBeforeShootOut ? 34 : 23);
}

void MatchProgress::StartRetryScript()
{
    m_output.playing = 0;
    ResetScript(1);
    for (std::uint32_t step : {11u, 18u, 14u, 15u, 16u, 17u, 8u, 21u, 22u})
        PushStep(step);
    m_output.playState = info::kStopped;
    m_output.judgement.restart.subKind = kCauseRetry;
    m_output.flags.restartChanged = 1;
}

void MatchProgress::RecordBookingNotice()
{
    const registry::MatchInfo* info = Info();
    if (info == nullptr)
        return;
    const std::uint32_t period = info::Period(*info);
    for (std::uint32_t side = 0; side < 2; ++side)
    {
        registry::OrderInfo* order = m_orderRef[side].Get();
        if (order == nullptr)
            continue;
        for (std::uint32_t slot = 0; slot < 11; ++slot)
        {
            registry::OrderInfo::MemberData member = order->GetMemberDataAtSlot(slot);
            if (roles::BookingKind(member) != 1 || roles::BookingPeriod(member) != period)
                continue;
            std::int32_t minute = static_cast<std::int32_t>(SecondsToHours(static_cast<float>(roles::BookingTime(member))));
            if (period == 2 || period == 3)
                minute += 45;
            else if (period == 5)
                minute += 90;
            else if (period == 4 || period == 6)
                minute += 105;
            if (m_lastNoticeMinute[side] < 0 || m_lastNoticeMinute[side] < minute)
            {
                m_bookingNotice = {1, 1, side, order->GetMemberAtSlot(slot)};
                m_lastNoticeMinute[side] = minute;
            }
        }
        m_orderRef[side].ClearCache();
    }
}

// ---- starting play -----------------------------------------------------------------------------

void MatchProgress::StartPlay()
{
    const registry::MatchInfo* info = Info();
    m_output.flags.quickRestart = 0;
    m_output.flags.thrower = 255;
    m_output.playing = 1;
    if (m_output.currentStep == 43)
    {
        m_stepPhase = 1;
        m_output.playState = info::kInPlay;
        return;
    }
    m_output.flags.flags[progress_flag::kLeavingNotice] = 0;
    if (IsTrainingActive())
    {
        m_output.kickOffClock = 0.0f;
        m_output.period = info::kFirstHalf;
        m_output.playState = info::kInPlay;
        ResetScript(14);
        PushStep(57);
        PushStep(58);
        m_trainingRestart.restartSet = 0;
        training::PlayHook(*this);
        return;
    }
    if (IsLessonRunning())
    {
        registry::StepupTutorial* tutorial = m_stepupRef.Get();
        if (m_frameView != nullptr)
        {
            StepupTutorialBase& lesson = GetCurrentLesson();
            lesson.Restart(m_output, *m_frameView, tutorial);
            lesson.RestartUpdate();
        }
        m_stepupRef.ClearCache();
        m_output.kickOffClock = 0.0f;
        m_output.period = info::kFirstHalf;
        m_output.playState = info::kInPlay;
        ResetScript(15);
        PushStep(64);
        return;
    }
    std::uint32_t period = info != nullptr ? info::Period(*info) : m_output.period;
    if (info != nullptr && info::RestartKind(*info) == info::kKickOff)
    {
        if (period == info::kBeforeKickOff || period == info::kHalfTime || period == info::kBeforeExtraTime)
            ++period;
        m_output.kickOffClock = m_output.clock;
        fixdemo::OnKickOff();
    }
    if (period == 10)
        return;
    m_output.period = period;
    m_output.playState = info::kInPlay;
    ResetScript(9);
    PushStep(24);
}

// ---- record events -----------------------------------------------------------------------------

void MatchProgress::OnRecordEvent(const registry::RecordEvent& event)
{
    const registry::MatchInfo* info = Info();
    if (m_frameView == nullptr || info == nullptr)
        return;
    const registry::RecordInfo* record = Record();
    const std::uint32_t playState = info::PlayState(*info);
    const std::int32_t restartKind = info::RestartKind(*info);
    const BallTouchRecord touch = event.GetTouch();
    switch (event.kind)
    {
    case 0:
        switch (touch.touchKind)
        {
        case 1:
            m_output.counters[1] = m_output.counters[4] = m_output.counters[5] = 0;
            break;
        case 2:
            m_output.counters[4] = 0;
            break;
        case 3:
            m_output.counters[1] = m_output.counters[3] = m_output.counters[4] = 0;
            break;
        default:
            break;
        }
        break;
    case 6:
        if (playState == info::kRestartPending)
        {
            if (restartKind == info::kThrowIn)
            {
                const bool ballFlag = m_ballRef.Get() != nullptr && roles::BallFirstFlag(*m_ballRef.Get());
                m_ballRef.ClearCache();
                const BallTouchRecord latest = record != nullptr ? record->GetRecentEventData(0) : BallTouchRecord();
                const bool namesPlayer = latest.side >= 0 && latest.side <= 1 && latest.member >= 0 && latest.member <= 31;
                if (ballFlag && !namesPlayer)
                    StartPlay();
            }
            else if (restartKind != info::kGoalKick)
                StartPlay();
        }
        else if (playState == info::kStopped && info::RestartState(const_cast<registry::MatchInfo&>(*info).kindRecord) == 2)
        {
            // The maker's animation kind 40 to 42 (ANIMEINFO) is what restarts play here.
            if (record != nullptr)
            {
                const registry::RecordEvent& latest = record->GetRecentEventAny(0);
                if ((latest.kind >= 1 && latest.kind <= 3) || latest.kind == 5)
                {
                    const TeamMemberId actor = record->GetRecentEventActor(0);
                    registry::RefTable* table = registry::RefTable::GetInstance();
                    if (actor.IsValid() && table != nullptr)
                    {
                        const std::uint32_t player = registry::PlayerIndexOfMember(actor.side, actor.member);
                        const registry::AnimeInfo* anime = table->GetAnimeInfo(player);
                        if (anime != nullptr && anime->kind >= 40 && anime->kind <= 42)
                            StartPlay();
                    }
                }
            }
        }
        break;
    case 9:
        if (playState == info::kRestartPending)
        {
            if (restartKind == info::kThrowIn)
            {
                const BallTouchRecord latest = record != nullptr ? record->GetRecentEventData(0) : BallTouchRecord();
                const bool namesPlayer = latest.side >= 0 && latest.side <= 1 && latest.member >= 0 && latest.member <= 31;
                if ((event.data[0] & 1u) != 0 && latest.word6 != 0 && !namesPlayer)
                    StartPlay();
            }
            else if (restartKind == info::kGoalKick)
            {
                if ((event.data[0] & ((1u << 10) | (1u << 11))) == 0)
                    StartPlay();
            }
        }
        break;
    case 10:
        m_output.counters[2] = 0;
        break;
    case 15:
        if (info::Period(*info) != info::kShootOut && !IsLessonRunning())
            m_output.playing = 0;
        break;
    case 16:
    {
        const std::uint32_t player = static_cast<std::uint32_t>(touch.member);
        if (player <= 21 && player != info::RestartTaker(*info))
        {
            m_output.pendingRestartSlots[0] = player;
            m_output.pendingRestartSlots[1] = 255;
            training::PlaceRestart(*this);
            StartRetryScript();
        }
        break;
    }
    case 17:
        if (playState == info::kRestartPending && info::Period(*info) != info::kShootOut && !IsLessonRunning() &&
            !IsTrainingActive())
        {
            std::uint32_t slots[2] = {m_output.pendingRestartSlots[0], m_output.pendingRestartSlots[1]};
            if (training::RecomputeRestartSlots(*this, slots) &&
                (slots[0] != info->characterPair[0] || slots[1] != info->characterPair[1]))
            {
                m_output.pendingRestartSlots[0] = slots[0];
                m_output.pendingRestartSlots[1] = slots[1];
                StartRetryScript();
            }
        }
        break;
    case 18:
    {
        // The situation observer's event: data word 2 the setting flag, word 3 the flag of
        // changeCountA changing alone, word 4 the flag of both changing.
        const bool atWait = m_output.currentStep == 22;
        if (event.data[3] != 0 && atWait)
            ResetScript(16);
        else if (event.data[4] != 0 && atWait)
        {
            ResetScript(13);
            PushStep(11);
            PushStep(67);
            AppendRestartTail(8);
        }
        registry::RefTable* table = registry::RefTable::GetInstance();
        const registry::SituationInfo* situation = table != nullptr ? table->situation.Get() : nullptr;
        if (event.data[2] != 0 && situation != nullptr)
        {
            m_output.clock = situation->matchTime;
            m_output.addedTime = situation->lossTime;
            m_output.period = situation->halfKind == 0 ? 1u : static_cast<std::uint32_t>(situation->halfKind);
            m_output.playState = static_cast<std::uint32_t>(situation->playState);
            registry::MatchInfo::KindRecord& restart = m_output.judgement.restart;
            if (situation->restartKind >= 1 && situation->restartKind <= 6)
            {
                const registry::FieldInfo* field = table->field.Get();
                const math::Vector3 position =
                    field != nullptr ? RestartPositionForKind(field->dimensions, situation->restartKind,
                                                              situation->restartPosition)
                                     : situation->restartPosition;
                restart.SetPoints(position);
            }
            restart.kind = situation->restartKind;
            restart.side = situation->restartSide;
            m_output.pendingRestartSlots[0] = static_cast<std::uint32_t>(situation->restartSlot[0]);
            m_output.pendingRestartSlots[1] = static_cast<std::uint32_t>(situation->restartSlot[1]);
            for (std::uint32_t player = 0; player < 22; ++player)
                m_output.SetPlayerPresent(player, situation->entry[player] != 0);
            ResetScript(13);
        }
        break;
    }
    case 35:
        if (restartKind == info::kCornerKick)
        {
            registry::RefTable* table = registry::RefTable::GetInstance();
            const registry::FieldInfo* field = table != nullptr ? table->field.Get() : nullptr;
            const math::Vector3 corner =
                field != nullptr ? RestartPositionForKind(field->dimensions, info::kCornerKick, info::RestartPosition(*info))
                                 : info::RestartPosition(*info);
            m_output.judgement.restart.SetPoints(corner);
            if (registry::TrainingWork* trainingBlock = m_trainingRef.GetWrite())
            {
                roles::SetTrainingRestartPoint(*trainingBlock, corner);
                m_trainingRef.RequestCommit();
            }
            m_trainingRef.ClearWrite();
        }
        break;
    default:
        break;
    }
    m_judge.BeginFrame(&m_output.judgement, m_frameView);
    m_judge.HandleRecordEvent(event);
}

// ---- quick restarts ----------------------------------------------------------------------------

bool MatchProgress::QuickFreeKickAllowed()
{
    const registry::MatchInfo* info = Info();
    const registry::BallInfo* ball = m_ballRef.Get();
    const registry::FieldInfo* field = FieldRead();
    bool allowed = info != nullptr && ball != nullptr && field != nullptr && !info::NoQuickRestart(*info);
    if (allowed)
    {
        const registry::PitchDimensions& d = field->dimensions;
        const math::Vector3& p = ball->position;
        const registry::MatchInfo::IndexRecord& foul = info->indexRecord;
        const bool inBox = std::fabs(p.x) >= d.penaltyAreaLine && std::fabs(p.z) <= d.penaltyAreaHalfWidth;
        const bool outside = std::fabs(p.x) > d.halfLength || std::fabs(p.z) > d.halfWidth;
        const float speed = math::Length3(ball->velocity) * 3.6f;
        const math::Vector3 ahead = ball->GetFutureData(2 * GetLogicFrameRate()).position;
        if (inBox || outside || info::CardKind(foul) >= 2 || info::FoulKind(foul) == 1 ||
            training::NamesTaker(*this) || speed > 30.0f ||
            math::DistanceXZ(ahead, info::RestartPosition(*info)) > 7.0f)
            allowed = false;
        // The analysis block's two state flags (ball state 4) are not laid out yet.
    }
    m_ballRef.ClearCache();
    return allowed;
}

bool MatchProgress::QuickFreeKickAbandoned()
{
    const registry::MatchInfo* info = Info();
    const registry::BallInfo* ball = m_ballRef.Get();
    const registry::FieldInfo* field = FieldRead();
    bool abandon = false;
    if (info != nullptr && ball != nullptr && field != nullptr)
    {
        const registry::PitchDimensions& d = field->dimensions;
        const math::Vector3& p = ball->position;
        const bool inBox = std::fabs(p.x) >= d.penaltyAreaLine && std::fabs(p.z) <= d.penaltyAreaHalfWidth;
        const bool outside = std::fabs(p.x) > d.halfLength || std::fabs(p.z) > d.halfWidth;
        const std::uint32_t taker = m_output.flags.quickRestartPlayer;
        const registry::RecordInfo* record = Record();
        bool otherMadeLast = false;
        if (record != nullptr && record->GetRecentEventCount() > 0)
        {
            const registry::RecordEvent& latest = record->GetRecentEventAny(0);
            const TeamMemberId actor = record->GetRecentEventActor(0);
            if (static_cast<std::int32_t>(info::FrameCounter(*info)) >= 0 && latest.stamp1 >= 0 &&
                static_cast<std::uint32_t>(latest.stamp1) >= m_output.flags.quickRestartFrame && actor.IsValid() &&
                (taker > 21 || registry::PlayerIndexOfMember(actor.side, actor.member) != taker))
                otherMadeLast = true;
        }
        if (otherMadeLast || inBox || outside)
            abandon = true;
        else if (taker <= 21)
        {
            const math::Vector3 ahead = ball->GetFutureData(2 * GetLogicFrameRate()).position;
            if (math::DistanceXZ(ahead, info::RestartPosition(*info)) > 7.0f ||
                math::Length3(ball->velocity) * 3.6f > 30.0f || WaitSeconds(8.0f))
                abandon = true;
        }
    }
    m_ballRef.ClearCache();
    return abandon;
}

std::uint32_t MatchProgress::ChooseThrower(std::uint32_t side)
{
    if (side > 1)
        return 255;
    const registry::TeamAIInfo* team = m_teamAIRef[side].Get();
    const registry::OrderInfo* order = m_orderRef[side].Get();
    std::uint32_t thrower = 255;
    if (team != nullptr)
    {
        const registry::TeamAIInfo::SlotList& list = roles::ThrowInList(*team);
        if (list.Count() > 0)
        {
            thrower = list.players[0];
            const bool inLineUp = order != nullptr && order->PlayerIndexToMember(thrower) != 255;
            if (!inLineUp && list.Count() > 1)
                thrower = list.players[1];
        }
    }
    m_teamAIRef[side].ClearCache();
    m_orderRef[side].ClearCache();
    return thrower;
}

bool MatchProgress::QuickThrowInAllowed()
{
    const registry::MatchInfo* info = Info();
    const registry::BallInfo* ball = m_ballRef.Get();
    const registry::FieldInfo* field = FieldRead();
    registry::online::Interface& online = *registry::online::GetInterface();
    bool allowed = info != nullptr && ball != nullptr && field != nullptr && !info::NoQuickRestart(*info) &&
                   !online.IsRestartHeld(0) && !online.IsRestartHeld(1);
    if (allowed)
    {
        const registry::PitchDimensions& d = field->dimensions;
        const math::Vector3& p = ball->position;
        const math::Vector3& restart = info::RestartPosition(*info);
        const float speed = math::Length3(ball->velocity) * 3.6f;
        if (ball->velocity.y * 3.6f > 10.0f || p.y > 0.75f || speed > 60.0f || std::fabs(p.x - restart.x) > 15.0f ||
            d.halfWidth - std::fabs(p.z) > 15.0f)
            allowed = false;
    }
    if (allowed)
    {
        m_output.flags.thrower = ChooseThrower(static_cast<std::uint32_t>(info::RestartSide(*info)));
        // The thrower's relation and distance (analysis block) and his MOVE kind are not laid
        // out or filled yet; without a thrower there is no quick throw-in.
        if (m_output.flags.thrower > 21)
            allowed = false;
    }
    m_ballRef.ClearCache();
    return allowed;
}

bool MatchProgress::QuickThrowInAbandoned(bool firstPhase)
{
    const registry::MatchInfo* info = Info();
    const registry::BallInfo* ball = m_ballRef.Get();
    const registry::FieldInfo* field = FieldRead();
    bool abandon = false;
    if (info != nullptr && ball != nullptr && field != nullptr)
    {
        const registry::PitchDimensions& d = field->dimensions;
        const math::Vector3& p = ball->position;
        const math::Vector3& restart = info::RestartPosition(*info);
        const bool beyond = std::fabs(p.z) > d.halfWidth + 4.5f || std::fabs(p.x) > d.halfLength;
        if (firstPhase)
        {
            if (info::RestartTaker(*info) > 21)
                abandon = false;
            else
            {
                const float speed = math::Length3(ball->velocity) * 3.6f;
                const registry::RecordInfo* record = Record();
                bool otherMadeLast = false;
                if (record != nullptr && record->GetRecentEventCount() > 0)
                {
                    const TeamMemberId actor = record->GetRecentEventActor(0);
                    otherMadeLast = actor.IsValid() &&
                                    registry::PlayerIndexOfMember(actor.side, actor.member) != info::RestartTaker(*info);
                }
                abandon = beyond || ball->velocity.y * 3.6f > 10.0f || p.y > 0.75f || speed > 60.0f ||
                          std::fabs(p.x - restart.x) > 15.0f || d.halfWidth - std::fabs(p.z) > 15.0f || otherMadeLast ||
                          WaitSecondsSecond(4.0f);
            }
        }
        else
            abandon = beyond || WaitSecondsSecond(6.0f) || math::DistanceXZ(p, restart) > 15.0f;
    }
    m_ballRef.ClearCache();
    return abandon;
}

void MatchProgress::DecideFreeKickOption()
{
    const registry::MatchInfo* info = Info();
    registry::RefTable* table = registry::RefTable::GetInstance();
    const registry::FieldInfo* field = table != nullptr ? table->field.Get() : nullptr;
    std::int32_t option = 0;
    const std::int32_t side = info != nullptr ? info::RestartSide(*info) : 2;
    if (info != nullptr && field != nullptr && (side == 0 || side == 1))
    {
        const registry::TeamAIInfo* team = m_teamAIRef[side].Get();
        const float direction = team != nullptr ? static_cast<float>(team->attackDirection) : 1.0f;
        const math::Vector3 goal{field->dimensions.halfLength * direction, 0.0f, 0.0f};
        const math::Vector3& spot = info::RestartPosition(*info);
        const float d = math::DistanceXZ(spot, goal);
        float heading = 0.0f;
        math::DirectionDegXZ(heading, spot, goal);
        // The analysis block's reference heading of the attack direction is not laid out yet: the
        // straight line to the goal stands in for it.
        const float reference = direction > 0.0f ? 90.0f : 270.0f;
        const float alpha = math::AbsAngleDiff(reference, heading);
        std::uint32_t present = 0;
        for (std::uint32_t slot = 0; slot < 11; ++slot)
            if (info->IsPlayerActive(static_cast<std::uint32_t>(side) * 11 + slot))
                ++present;
        const registry::CursorInfo* cursors = m_cursorRef.Get();
        bool userControls = false;
        if (cursors != nullptr)
            for (const auto& cursor : cursors->cursors)
                if (cursor.player <= 21 && cursor.SideIndex() == static_cast<std::uint32_t>(side) && cursor.HasUser())
                    userControls = true;
        m_cursorRef.ClearCache();
        if (userControls)
        {
            const std::int32_t foulKind = info::FoulKind(info->indexRecord);
            option = (foulKind == 1 || foulKind == 3) && d < 40.0f && alpha != 0.0f ? 1 : 0;
        }
        else if (present >= 2 && d < 40.0f && alpha < 45.0f)
        {
            const std::uint32_t r = info::FrameCounter(*info) % 100;
            option = r < 20 ? 1 : (r < 40 ? 2 : (r < 60 ? 3 : 0));
        }
        m_teamAIRef[side].ClearCache();
    }
    m_output.optionRecord.word = option;
}

// ---- inputs during play ------------------------------------------------------------------------

void MatchProgress::CheckPadLoss()
{
    if (registry::online::GetInterface()->IsOnlineMatch())
        return;
    registry::CursorInfo* cursors = m_cursorRef.Get();
    if (cursors == nullptr)
        return;
    for (std::uint32_t i = 0; i < registry::CursorInfo::kCursors; ++i)
    {
        const roles::Cursor& cursor = cursors->cursors[i];
        // Cursor entries of kind 1 (no user) are skipped.
        if (!cursor.HasUser() || roles::PadIndex(cursor) >= 24)
            continue;
        vorta::game::Pad* pad = vorta::game::HidMan::GetPad(roles::PadIndex(cursor));
        if (pad != nullptr || roles::IsPaused(*cursors))
            continue;
        Post(message::kSuspend);
        if (registry::CursorInfo* write = m_cursorRef.GetWrite())
        {
            roles::SaveCursors(*write);
            m_cursorRef.RequestCommit();
        }
        m_cursorRef.ClearWrite();
        PostRecord(message::kPauseRequest, 2, static_cast<std::int32_t>(roles::PadIndex(cursor)), 1, 2);
        break;
    }
    m_cursorRef.ClearCache();
}

void MatchProgress::CheckPauseButtons()
{
    // Only at the low logic rate; the pad buttons are read through the game input manager, whose
    // pads report no presses while no device layer is installed.
    const registry::MatchInfo* info = Info();
    if (info == nullptr || !info::LowRateFlag(*info))
        return;
}

std::uint32_t MatchProgress::TeamTalkSide()
{
    const registry::MatchInfo* info = Info();
    if (info == nullptr)
        return 2;
    bool shortSide[2] = {};
    bool anyShort = false;
    for (std::uint32_t side = 0; side < 2; ++side)
    {
        const registry::TeamAIInfo* team = m_teamAIRef[side].Get();
        const registry::OrderInfo* order = m_orderRef[side].Get();
        const std::uint32_t first = roles::GetFirstActivePlayerIndex(side, *info, team);
        if (first > 21)
            shortSide[side] = true;
        else if (order != nullptr)
        {
            const roles::MemberData& member = order->GetMemberDataOfPlayer(first);
            shortSide[side] = roles::IsAbsent(member) || roles::IsInactive(member) || roles::MemberState(member) > 1;
        }
        anyShort = anyShort || shortSide[side];
    }
    std::uint32_t answer = 2;
    if (anyShort)
    {
        const std::uint32_t category = sys::GetModeCategory();
        const registry::CursorInfo* cursors = m_cursorRef.Get();
        for (std::uint32_t side = 0; side < 2 && answer == 2; ++side)
        {
            if (!shortSide[side] || cursors == nullptr || category == 13 || category == 10)
                continue;
            bool userOnSide = false;
            for (const auto& cursor : cursors->cursors)
                if (cursor.SideIndex() == side && cursor.HasUser())
                    userOnSide = true;
            const registry::TeamAIInfo* team = m_teamAIRef[side].Get();
            std::uint32_t present = 0;
            for (std::uint32_t slot = 0; slot < 11; ++slot)
                if (m_output.presence[side * 11 + slot] != 0)
                    ++present;
            // MATCH/ENV's minimum number of players is not laid out yet (no minimum).
            if (userOnSide && (team == nullptr || !roles::TeamRecordExcludes(*team)) && present > 0)
                answer = side;
        }
        m_cursorRef.ClearCache();
    }
    for (auto& team : m_teamAIRef)
        team.ClearCache();
    for (auto& order : m_orderRef)
        order.ClearCache();
    return answer;
}
} // namespace match
