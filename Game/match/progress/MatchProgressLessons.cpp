// The step-up tutorial steps of the progress controller: choosing the lesson, setting it up,
// placing its ball, starting and playing it.
#include "Game/match/main/BlockRoles.h"
#include "Game/match/main/MatchInfoRoles.h"
#include "Game/match/main/MatchMessages.h"
#include "Game/match/main/SharedQueries.h"
#include "Game/match/progress/MatchProgress.h"
#include "Game/match/registry/MatchClock.h"
#include "Game/seam/MatchDrawing.h"
#include "Game/seam/ScreenFlow.h"

namespace match
{
namespace
{
// The lesson record's roles in the STEPUP_TUTORIAL block: the restart (kind, side, position,
// player), the settings value, the two team values and the placed ball's point.
std::int32_t LessonRestartKind(const registry::StepupTutorial& s) { return s.valueC; }
std::int32_t LessonRestartSide(const registry::StepupTutorial& s) { return s.valueD; }
const math::Vector3& LessonRestartPosition(const registry::StepupTutorial& s) { return s.pointA; }
std::uint32_t LessonPlayer(const registry::StepupTutorial& s) { return s.indexA; }
} // namespace

StepupTutorialBase& MatchProgress::GetCurrentLesson()
{
    std::uint32_t number = 0;
    if (m_frameView != nullptr)
        if (const registry::StepupTutorial* tutorial = m_stepupRef.Get())
            number = roles::LessonNumber(*tutorial);
    m_stepupRef.ClearCache();
    StepupTutorialBase& lesson = m_lessons.ForNumber(number);
    lesson.SetLessonNumber(number);
    return lesson;
}

void MatchProgress::StartTutorialScript()
{
    StepupTutorialBase& lesson = GetCurrentLesson();
    lesson.OnStart();
    lesson.Reset();
    m_output.playing = 0;
    ResetScript(15);
    for (std::uint32_t step : {11u, 67u, 61u, 62u, 63u, 18u, 14u, 16u, 17u, 8u, 21u, 22u})
        PushStep(step);
}

void MatchProgress::FillRestartFromLesson(const registry::StepupTutorial& tutorial)
{
    registry::MatchInfo::KindRecord& restart = m_output.judgement.restart;
    restart.Reset();
    restart.subKind = 8;
    restart.side = LessonRestartSide(tutorial);
    restart.SetPoints(LessonRestartPosition(tutorial));
    restart.kind = LessonRestartKind(tutorial);
}

bool MatchProgress::RunTutorialStep(std::uint32_t code)
{
    switch (code)
    {
    case 59:
        m_output.playing = 0;
        ResetScript(15);
        PushStep(11);
        PushStep(8);
        PushStep(60);
        m_output.flags.restartChanged = 1;
        return true;
    case 60:
    {
        StepupTutorialBase& lesson = GetCurrentLesson();
        lesson.OnStart();
        lesson.Reset();
        ResetScript(15);
        for (std::uint32_t step : {11u, 61u, 62u, 63u, 18u, 14u, 16u, 17u, 8u, 21u, 22u})
            PushStep(step);
        m_output.playing = 0;
        return false;
    }
    case 61:
        return StepLessonSetUp();
    case 62:
        return StepLessonBall();
    case 63:
        return StepLessonStart();
    case 64:
        return StepLessonPlay();
    case 65:
    {
        if (m_stepPhase == 0)
        {
            Post(message::kMatchOver);
            m_stepPhase = 1;
            return false;
        }
        const registry::StepupTutorial* tutorial = m_stepupRef.Get();
        const bool finished = tutorial != nullptr && roles::LessonFinished(*tutorial);
        m_stepupRef.ClearCache();
        if (finished)
        {
            m_output.playing = 0;
            StartStoppage();
        }
        return false;
    }
    default:
    {
        StepupTutorialBase& lesson = GetCurrentLesson();
        lesson.OnEnd();
        lesson.Slot3();
        lesson.Clear();
        return true;
    }
    }
}

bool MatchProgress::StepLessonSetUp()
{
    m_output.playing = 0;
    registry::StepupTutorial* tutorial = m_stepupRef.GetWrite();
    StepupTutorialBase& lesson = GetCurrentLesson();
    bool finished = false;
    switch (m_stepPhase)
    {
    case 0:
        if (tutorial != nullptr)
        {
            lesson.OnEnd();
            lesson.Slot3();
            lesson.Clear();
            tutorial->ClearSlotData();
            tutorial->flagA = 0;
            roles::LessonResult(*tutorial) = 0;
            tutorial->ClearTargetHits();
            roles::LessonReady(*tutorial) = 1;
            m_stepPhase = 1;
        }
        break;
    case 1:
        lesson.OnStart();
        lesson.Reset();
        if (m_frameView != nullptr && lesson.IsReadyToStart(m_output, *m_frameView, tutorial))
        {
            if (!lesson.IsPrepared())
            {
                lesson.Slot5(tutorial);
                lesson.Prepare();
                lesson.MarkPrepared();
                draw::load::GetListManager().ReleaseUnused(4);
                draw::load::GetListManager().ReleaseUnused(18);
                if (!lesson.IsLoaded())
                {
                    menusystem::WaitingSign::RequestDelayedSign(1);
                    menusystem::WaitingSign::EnableDelayedSign(1);
                }
            }
            if (tutorial != nullptr && roles::LessonWantsAbilities(*tutorial))
            {
                for (std::uint32_t side = 0; side < 2; ++side)
                {
                    registry::OrderInfo* order = m_orderRef[side].GetWrite();
                    if (order == nullptr)
                        continue;
                    for (std::uint32_t slot = 0; slot < 11; ++slot)
                    {
                        const std::uint32_t member = order->GetMemberAtSlot(slot);
                        if (member >= registry::OrderInfo::kMembers)
                            continue;
                        registry::OrderInfo::MemberData& data = order->GetMemberData(member);
                        roles::LessonByte(data) = 1;
                    }
                    m_orderRef[side].RequestCommit();
                    m_orderRef[side].ClearWrite();
                }
            }
            if (tutorial != nullptr)
                roles::LessonResult(*tutorial) = 0;
            m_stepPhase = 2;
        }
        break;
    case 2:
        Post(message::kSuspend);
        Post(message::kPlayersChanged);
        m_stepPhase = 3;
        break;
    case 3:
        m_stepPhase = 4;
        break;
    case 4:
        if (draw::load::GetListManager().AreAllLoaded())
            m_stepPhase = 5;
        break;
    default:
        if (lesson.IsLoaded())
        {
            menusystem::WaitingSign::RequestDelayedSign(0);
            menusystem::WaitingSign::EnableDelayedSign(0);
            lesson.OnLoaded();
            Post(message::kLessonLoaded);
            finished = true;
        }
        break;
    }
    if (tutorial != nullptr)
        m_stepupRef.RequestCommit();
    m_stepupRef.ClearWrite();
    return finished;
}

bool MatchProgress::StepLessonBall()
{
    m_output.playing = 0;
    registry::StepupTutorial* tutorial = m_stepupRef.GetWrite();
    if (tutorial == nullptr)
    {
        m_stepupRef.ClearWrite();
        return false;
    }
    bool finished = false;
    if (!roles::LessonNeedsBall(*tutorial))
        finished = true;
    else
    {
        switch (m_lessons.placement)
        {
        case 0:
            if (registry::BallInfo* ball = m_ballRef.GetWrite())
            {
                ball->position = tutorial->lesson.GetCurrentBallStart();
                m_ballRef.RequestCommit();
            }
            m_ballRef.ClearWrite();
            roles::LessonPlaced(*tutorial) = 1;
            m_lessons.placement = 1;
            break;
        case 1:
            if (roles::LessonPlaced(*tutorial) == 0 || StepFadeIn(0.5f))
            {
                SetFilterSwitch(0);
                m_lessons.placement = 2;
                m_stepPhase = 0;
            }
            break;
        case 2:
        {
            registry::RefTable* table = registry::RefTable::GetInstance();
            const registry::FieldInfo* field = table != nullptr ? table->field.Get() : nullptr;
            math::Vector3 point = tutorial->pointB;
            if (field != nullptr)
            {
                const float margin = 0.3f;
                point.x = math::Clamp(point.x, -field->dimensions.halfLength + margin, field->dimensions.halfLength - margin);
                point.z = math::Clamp(point.z, -field->dimensions.halfWidth + margin, field->dimensions.halfWidth - margin);
            }
            tutorial->pointB = point;
            m_lessons.placement = 3;
            break;
        }
        case 3:
            if (roles::LessonPlaced(*tutorial) == 0 || StepFadeOut(6, 0.5f))
            {
                m_lessons.placement = 4;
                m_stepPhase = 0;
            }
            break;
        default:
            tutorial->pointA = tutorial->pointB;
            roles::LessonPlaced(*tutorial) = 0;
            roles::LessonReady(*tutorial) = 1;
            m_lessons.placement = 0;
            finished = true;
            break;
        }
    }
    m_stepupRef.RequestCommit();
    m_stepupRef.ClearWrite();
    return finished;
}

bool MatchProgress::StepLessonStart()
{
    registry::StepupTutorial* tutorial = m_stepupRef.GetWrite();
    StepupTutorialBase& lesson = GetCurrentLesson();
    bool finished = false;
    switch (m_stepPhase)
    {
    case 0:
        m_judge.Run(ai::Judge::Mode::kFirst);
        if (tutorial != nullptr)
        {
            tutorial->valueE = 0;
            tutorial->valueF = 0;
            for (std::uint32_t player = 0; player < 22; ++player)
                tutorial->SetPlayerExcluded(player, 0);
            if (roles::LessonReady(*tutorial) < 2)
                roles::LessonReady(*tutorial) = 0;
            if (!lesson.IsOver())
            {
                lesson.OnRetry();
                lesson.Slot2();
                lesson.RetryUpdate();
                roles::LessonReady(*tutorial) = 1;
            }
        }
        m_stepPhase = 1;
        break;
    case 1:
        if (tutorial != nullptr && m_frameView != nullptr)
        {
            tutorial->lesson.SetCurrentStep(0);
            lesson.Restart(m_output, *m_frameView, tutorial);
            m_output.playing = 0;
            m_output.playState = info::kStopped;
            m_output.flags.restartChanged = 1;
            FillRestartFromLesson(*tutorial);
            // The free cursor of the lesson's player waits for the cursor accessors.
            (void)LessonPlayer(*tutorial);
            lesson.Slot9(m_output, *m_frameView, tutorial);
            lesson.Slot12(m_output, *m_frameView, tutorial);
            registry::CursorInfo* cursors = m_cursorRef.GetWrite();
            lesson.OnCursor(cursors);
            lesson.Slot8(cursors);
            if (cursors != nullptr)
                m_cursorRef.RequestCommit();
            m_cursorRef.ClearWrite();
        }
        m_stepPhase = 2;
        break;
    default:
        if (tutorial != nullptr && m_frameView != nullptr)
        {
            lesson.Slot9(m_output, *m_frameView, tutorial);
            lesson.Slot12(m_output, *m_frameView, tutorial);
            roles::LessonCounter(*tutorial) = lesson.GetCount();
        }
        m_stepPhase = 0;
        finished = true;
        break;
    }
    if (tutorial != nullptr)
        m_stepupRef.RequestCommit();
    m_stepupRef.ClearWrite();
    return finished;
}

bool MatchProgress::StepLessonPlay()
{
    registry::StepupTutorial* tutorial = m_stepupRef.GetWrite();
    StepupTutorialBase& lesson = GetCurrentLesson();
    if (tutorial == nullptr || m_frameView == nullptr)
    {
        m_stepupRef.ClearWrite();
        return false;
    }
    if (m_stepPhase == 0)
    {
        if (lesson.LessonEvent(m_output, *m_frameView, m_random, tutorial))
        {
            m_output.playing = 0;
            lesson.OnEvent();
            if (lesson.Slot17())
            {
                m_output.playState = info::kStopped;
                m_output.flags.restartChanged = 1;
            }
            FillRestartFromLesson(*tutorial);
            if (lesson.IsOver())
            {
                m_lessons.lessonFrames = 0;
                lesson.OnFinish();
                m_stepPhase = lesson.Slot10() ? 3 : 2;
            }
            else
            {
                ResetScript(15);
                for (std::uint32_t step : {11u, 63u, 18u, 14u, 16u, 17u, 8u, 21u, 22u})
                    PushStep(step);
            }
        }
        else if (m_output.playState == info::kInPlay)
        {
            if (lesson.Slot17())
            {
                m_output.playState = info::kStopped;
                m_output.flags.restartChanged = 1;
            }
            else
            {
                m_judge.Run(ai::Judge::Mode::kInPlay);
                const registry::MatchInfo::KindRecord& restart = m_output.judgement.restart;
                if (restart.kind != info::kNoRestart)
                {
                    if (restart.subKind == 3)
                    {
                        lesson.SetSideFlag(restart.side == 0 ? 1 : 0);
                        lesson.FirstUpdate();
                    }
                    else if (restart.subKind == 4)
                        lesson.SecondUpdate();
                    else if (restart.subKind == 5)
                        lesson.ThirdUpdate();
                    FillRestartFromLesson(*tutorial);
                }
            }
        }
        roles::LessonCounter(*tutorial) = lesson.GetCount();
    }
    else if (m_stepPhase == 2 || m_stepPhase == 3)
    {
        ++m_lessons.lessonFrames;
        registry::CursorInfo* cursors = m_cursorRef.GetWrite();
        if (m_lessons.lessonFrames > 9 && cursors != nullptr && !roles::IsPaused(*cursors))
        {
            Post(message::kSuspend);
            if (m_stepPhase == 2)
            {
                Post(message::kTenFrames);
                Post(message::kStoppage);
            }
            roles::SaveCursors(*cursors);
            const std::uint32_t pad = GetFirstConnectedPad();
            PostRecord(message::kPauseRequest, 0, static_cast<std::int32_t>(pad < 4 ? pad : 0), 1, 4);
            m_stepPhase = 1;
            m_cursorRef.RequestCommit();
        }
        m_cursorRef.ClearWrite();
    }
    const bool finished = roles::LessonFinished(*tutorial);
    m_stepupRef.RequestCommit();
    m_stepupRef.ClearWrite();
    if (finished)
    {
        m_output.playing = 0;
        StartStoppage();
    }
    return false;
}

void MatchProgress::LessonMessage(const vorta::game::Context& context)
{
    const vorta::game::Context* previous = m_context;
    m_context = &context;
    StepupTutorialBase& lesson = GetCurrentLesson();
    lesson.OnEnd();
    lesson.Slot3();
    lesson.Clear();
    m_context = previous;
}

void MatchProgress::LessonSlot14()
{
    if (m_output.currentStep >= 59 && m_output.currentStep <= 66)
        GetCurrentLesson().Slot14();
}

void MatchProgress::LessonSlot15()
{
    if (m_output.currentStep >= 59 && m_output.currentStep <= 66)
        GetCurrentLesson().Slot15();
}
} // namespace match
