#include "Game/match/registry/BallInfo.h"
#include "Game/match/registry/LessonData.h"
#include "Game/match/registry/MatchClock.h"
#include "Game/match/registry/PkMatch.h"
#include "Game/match/registry/StepupTutorial.h"
#include "Game/match/registry/TrainingWork.h"
#include "Game/seam/GameServices.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{
namespace mr = match::registry;
using math::Vector3;

// A ball rolling along +x, 0.2 m a step, dropping from 2 m to the ground over the first 20 steps.
std::unique_ptr<mr::BallInfo> RollingBall()
{
    auto ball = std::make_unique<mr::BallInfo>();
    for (std::uint32_t i = 0; i < mr::BallInfo::kSteps; ++i)
    {
        const float height = i < 20 ? 2.0f - 0.1f * static_cast<float>(i) : 0.11f;
        ball->steps[i].position = {0.2f * static_cast<float>(i), height, 0.0f};
    }
    ball->validSteps = 200;
    ball->velocity = {0.2f * match::GetFramesPerSecond(), 0.0f, 0.0f};
    ball->further.travelHeading = 90.0f;
    return ball;
}

TEST(BallInfo, ConstructionResetsAndStepQueries)
{
    match::ResetLogicFrameRate();
    auto ball = std::make_unique<mr::BallInfo>();
    EXPECT_EQ(ball->position.y, mr::BallInfo::kBallRadius);
    EXPECT_EQ(ball->flagsByte, 255);
    EXPECT_EQ(ball->kindByte, 5);
    EXPECT_EQ(ball->status, 1);
    EXPECT_EQ(ball->contact.holder, 255u);
    EXPECT_EQ(ball->dropPoints[2].y, -1.0f);
    EXPECT_EQ(ball->FindStepBelowSpeed(0.0f), 199u) << "no distance is below 0";

    ball->landed = 1;
    ball->topPoint = {3, 4, 5};
    ball->slowTicks = 7;
    ball->dropTicks[1] = 9;
    ball->flagsByte = 0;
    ball->ResetPrediction();
    EXPECT_EQ(ball->topPoint.y, -1.0f);
    EXPECT_EQ(ball->dropTicks[1], 0);
    EXPECT_EQ(ball->slowTicks, 0);
    EXPECT_EQ(ball->landed, 1) << "the landed flag stays";
    EXPECT_EQ(ball->flagsByte, 0);
    ball->ResetPredictionAndFlags();
    EXPECT_EQ(ball->flagsByte, 255);
    ball->contact = {3, 4, 1, 0x14, {5, 6}, 7};
    EXPECT_TRUE(ball->HasStateBit2());
    EXPECT_TRUE(ball->HasStateBit4());
    ball->ResetContactFields();
    EXPECT_EQ(ball->contact.holder, 255u);
    EXPECT_EQ(ball->contact.words[1], 0);
    EXPECT_EQ(ball->contact.flags, 0x14u) << "the flag set stays";

    auto rolling = RollingBall();
    rolling->velocity = {9.6f, 4.8f, 0.0f};
    EXPECT_NEAR(rolling->GetStepDistance(0), std::sqrt(9.6f * 9.6f + 4.8f * 4.8f) / 48.0f, 1e-6f)
        << "step 0 counts the height too";
    EXPECT_NEAR(rolling->GetStepVelocity(0).y, 0.1f, 1e-6f);
    EXPECT_NEAR(rolling->GetStepVelocity(5).y, -0.1f, 1e-6f) << "from step 4 to step 5";
    EXPECT_NEAR(rolling->GetStepDistance(5), 0.2f, 1e-5f) << "from step 5 to step 6, on the ground";
    EXPECT_NEAR(rolling->GetStepDistance(250), 0.2f, 1e-5f);
    EXPECT_EQ(rolling->FindStepBelowHeight(1.0f), 11u);
    EXPECT_EQ(rolling->FindStepBelowHeight(NAN), 199u);
    EXPECT_EQ(rolling->FindStepBelowSpeed(40.0f), 0u) << "step 0 moves 38.6 km/h";
    EXPECT_EQ(rolling->FindStepBelowSpeed(37.0f), 1u) << "0.2 m a tick is 34.56 km/h";
    EXPECT_EQ(rolling->FindStepBelowSpeed(30.0f), 199u);
    EXPECT_EQ(&rolling->GetFutureData(250), &rolling->steps[199]);
    const std::uint32_t words[5] = {0, 0, 0x40400000u, 0x3f800000u, 0x40000000u};
    const Vector3 delta = mr::PositionDelta(words, {1, 1, 1});
    EXPECT_EQ(delta, (Vector3{2, 0, 1}));
}

TEST(BallInfo, TrajectoryStepNearAPoint)
{
    auto ball = RollingBall();
    ball->position = ball->steps[0].position;
    EXPECT_EQ(ball->FindTrajectoryStepNear({10.0f, 0, 0}), 50u);
    EXPECT_EQ(ball->FindTrajectoryStepNear({10.1f, 0, 3.0f}), 53u) << "the first step at least as far as the point";
    EXPECT_EQ(ball->FindTrajectoryStepNear({-5.0f, 0, 0}), 0u) << "behind the travel";
    EXPECT_EQ(ball->FindTrajectoryStepNear({100.0f, 0, 0}), 199u) << "beyond the prediction";
    for (std::uint32_t target = 1; target < 199; target += 7)
    {
        const float x = 0.2f * static_cast<float>(target) - 0.05f;
        std::uint32_t brute = 0;
        for (std::uint32_t s = 0; s < 200; ++s)
            if (ball->steps[s].position.x >= x)
            {
                brute = s;
                break;
            }
        EXPECT_EQ(ball->FindTrajectoryStepNear({x, 0, 0}), brute) << x;
    }
}

TEST(PkMatch, DecisionRules)
{
    struct Case
    {
        std::uint32_t rounds;
        std::int32_t turn, first, second;
        bool decided;
    };
    const Case cases[] = {
        {1, 1, 3, 0, false}, {2, 0, 3, 0, false}, {2, 1, 3, 0, true},  {2, 1, 2, 0, false}, {3, 0, 3, 0, true},
        {3, 0, 0, 2, true},  {3, 0, 2, 0, false}, {3, 1, 2, 0, true},  {3, 1, 1, 0, false}, {4, 0, 2, 0, true},
        {4, 0, 1, 2, true},  {4, 0, 1, 0, false}, {4, 1, 2, 1, true},  {5, 0, 5, 4, false}, {5, 1, 4, 4, false},
        {5, 1, 5, 4, true},  {9, 1, 7, 8, true},
    };
    for (const Case& c : cases)
    {
        mr::PkMatch pk;
        pk.rounds = c.rounds;
        pk.turn = c.turn;
        pk.goals[0] = c.first;
        pk.goals[1] = c.second;
        EXPECT_EQ(pk.IsDecided(), c.decided) << c.rounds << " " << c.turn << " " << c.first << "-" << c.second;
    }
    mr::PkMatch pk;
    pk.rounds = 2;
    pk.turn = 1;
    pk.goals[0] = 3;
    pk.goals[1] = 1;
    EXPECT_FALSE(pk.IsDecided());
    EXPECT_FALSE(pk.IsDecidedIfScored()) << "a goal for the second side narrows the gap";
    pk.turn = 0;
    pk.rounds = 3;
    pk.goals[1] = 0;
    pk.goals[0] = 2;
    EXPECT_TRUE(pk.IsDecidedIfScored());
}

TEST(PkMatch, KickPhasesFlagsAndTheRoundCycle)
{
    mr::PkMatch pk;
    pk.kickerCount = 9;
    pk.SetKickPhase(2);
    EXPECT_EQ(pk.kickPhase, 0) << "2 only follows 1";
    pk.SetKickPhase(1);
    EXPECT_EQ(pk.changed, 1);
    pk.SetKickPhase(4);
    EXPECT_EQ(pk.kickPhase, 1);
    pk.SetFlagB(true);
    pk.SetFlagA(true);
    EXPECT_EQ(pk.current.aAfterB, 0) << "flag A came last";
    pk.SetOutcome5(true);
    pk.SetKickResult(true);
    EXPECT_EQ(pk.lastFive[0][0], 1);
    pk.SetKickFinished(1);
    EXPECT_EQ(pk.kickPhase, 2);
    pk.SetFlagA(false);
    EXPECT_EQ(pk.GetFlagA(), 1) << "a finished kick is frozen";
    pk.StoreKickRecord();
    mr::PkMatch::Kick record;
    ASSERT_TRUE(pk.GetKickRecord(record, 0, 0));
    EXPECT_EQ(record.outcomes[4], 1);
    EXPECT_FALSE(pk.GetKickRecord(record, 2, 0));
    pk.AddGoal();
    EXPECT_EQ(pk.GetGoals(0), 1);
    EXPECT_FALSE(pk.GetPreviousKick(record, 0)) << "nothing before the first kick";

    for (std::uint32_t kick = 0; kick < 19; ++kick)
        pk.NextKick();
    EXPECT_EQ(pk.rounds, 9u);
    EXPECT_EQ(pk.turn, 1);
    EXPECT_EQ(pk.orderIndex, 0u) << "the tenth round starts again with the first kicker";
    EXPECT_EQ(pk.current.finished, 0);
    EXPECT_EQ(pk.GetKickNumber(), 19u);

    mr::PkMatch five;
    five.kickerCount = 11;
    five.lastFive[1][3] = 2;
    for (std::uint32_t kick = 0; kick < 10; ++kick)
        five.NextKick();
    EXPECT_EQ(five.rounds, 5u);
    EXPECT_EQ(five.lastFive[1][3], 0) << "cleared at every fifth round";

    mr::PkMatch order;
    EXPECT_EQ(order.GetKickerMember(0, 11), 255u);
    order.SetKickerMember(0, 0, 7);
    order.SetKickerMember(1, 11, 3);
    EXPECT_EQ(order.GetKickerMember(1, 15), 7u) << "the first entry out of range";
    order.SetFirstSide(2);
    EXPECT_EQ(order.GetFirstSide(), 0);
    order.firstSide = 5;
    EXPECT_TRUE(order.IsAwayKicking()) << "an unknown first side counts as away kicking";
    order.StartWaitTicks();
    order.StartWaitTicks();
    order.CountWaitTicks();
    EXPECT_EQ(order.GetWaitTicks(), 2);
    EXPECT_EQ(mr::PkGoalPoint(nullptr), Vector3{});
}

TEST(PkMatch, SeatsForTheKickerAndTheKeeper)
{
    auto cursors = std::make_unique<mr::CursorInfo>();
    cursors->cursors[2].sideCode = 0;
    cursors->cursors[5].sideCode = 0;
    cursors->cursors[7].sideCode = 2;
    cursors->cursors[9].sideCode = 2;
    cursors->cursors[9].settings.rules[0] = 3;
    mr::PkMatch pk;
    // Without line-ups there is no kicker, and a fixed seat without a request is not his.
    pk.UpdateCursorSlots(*cursors, false);
    EXPECT_EQ(pk.sideCursors[0], 2u);
    EXPECT_EQ(pk.sideCursors[1], 7u) << "a fixed seat is not a team seat";
    pk.AssignCursors(*cursors, false);
    EXPECT_EQ(pk.kickerCursor, 2u);
    EXPECT_EQ(pk.keeperCursor, 7u);
    pk.AssignCursors(*cursors, true);
    EXPECT_EQ(pk.kickerCursor, 5u) << "the next home seat";
    EXPECT_EQ(pk.sideCursors[0], 5u);
    EXPECT_EQ(pk.keeperCursor, 7u) << "the only away team seat, found again after wrapping";
    cursors->cursors[7].disabled = 1;
    pk.AssignCursors(*cursors, false);
    EXPECT_EQ(pk.keeperCursor, 24u);
    pk.sideCursors[1] = 24;
    pk.UpdateCursorSlots(*cursors, true);
    EXPECT_EQ(pk.sideCursors[1], 24u);
    EXPECT_EQ(pk.sideCursors[0], 5u) << "the recomputing form keeps a set slot";
}

TEST(StepupTutorial, QueuesCountsAndSlots)
{
    auto tutorial = std::make_unique<mr::StepupTutorial>();
    EXPECT_FALSE(tutorial->HasScore());
    for (std::int32_t i = 0; i < 11; ++i)
        tutorial->PushScore(i * 10, i);
    EXPECT_EQ(tutorial->PeekScore(9).kind, 9) << "the eleventh push is dropped";
    EXPECT_EQ(tutorial->PopScore().points, 0);
    EXPECT_EQ(tutorial->PeekScore(0).kind, 1);
    EXPECT_EQ(tutorial->PeekScore(9).kind, -1);
    mr::StepupTutorial empty;
    EXPECT_EQ(empty.PopScore().kind, -1);
    EXPECT_EQ(empty.PopScore().points, 0);
    tutorial->PushNotice(4);
    EXPECT_TRUE(tutorial->HasNotice());
    EXPECT_EQ(tutorial->PopNotice(), 4);
    EXPECT_EQ(tutorial->PopNotice(), -1);

    tutorial->SetRequiredCount(3);
    tutorial->SetAchievedCount(2);
    tutorial->SetAchievedCount(4);
    EXPECT_EQ(tutorial->achievedCount, 2);
    tutorial->RequestLesson(12);
    tutorial->RequestLesson(30);
    tutorial->StartRequestedLesson();
    EXPECT_EQ(tutorial->lessonKind, 12);
    tutorial->SetSlotMode(3, 2);
    tutorial->SetSlotMode(3, 3);
    tutorial->SetSlotMode(11, 1);
    EXPECT_EQ(tutorial->GetSlotMode(3), 2);
    EXPECT_EQ(tutorial->GetSlotMode(11), 0);
    tutorial->SetSlotCounter(4, 9);
    tutorial->valueB = 5;
    tutorial->ClearSlotData();
    EXPECT_EQ(tutorial->GetSlotCounter(4), 0);
    EXPECT_EQ(tutorial->achievedCount, 0);
    EXPECT_EQ(tutorial->valueB, 0);
    EXPECT_EQ(tutorial->GetPanelFlag(6), 0);
    EXPECT_EQ(mr::StepupTutorial::LessonDescription(19), 136);
    EXPECT_EQ(mr::StepupTutorial::LessonDescription(24), 134);
    EXPECT_EQ(tutorial->valueK, 2);
    EXPECT_EQ(tutorial->valueL, 4);
    EXPECT_EQ(tutorial->indexA, 255u);
}

TEST(StepupTutorial, TheWaitCountsTwoSecondsAtTheProcessFrameRate)
{
    static float rate = 60.0f;
    sys::SetGameStatusReader([](sys::GameStatusView& out) {
        out.frameRate = rate;
        return true;
    });
    mr::StepupTutorial tutorial;
    tutorial.lessonKind = 9;
    std::uint32_t calls = 0;
    while (!tutorial.CountWait() && calls < 1000)
        ++calls;
    EXPECT_EQ(calls + 1, 121u) << "2,016 ms on the 121st call";
    tutorial.lessonKind = 5;
    tutorial.waitTicks = 0;
    EXPECT_FALSE(tutorial.CountWait());
    EXPECT_EQ(tutorial.waitTicks, 0) << "other lessons do not count";
    sys::SetGameStatusReader(nullptr);
    tutorial.lessonKind = 4;
    EXPECT_FALSE(tutorial.CountWait()) << "no status record";
}

TEST(StepupTutorial, LessonPointsAndAreas)
{
    auto tutorial = std::make_unique<mr::StepupTutorial>();
    for (std::uint32_t i = 0; i < 3; ++i)
        tutorial->lesson.props[i].position = {static_cast<float>(i), 0, 0};
    tutorial->lessonKind = 7;
    EXPECT_EQ(tutorial->GetLessonPoint(105.0f).x, 1.0f);
    EXPECT_EQ(tutorial->GetLessonPoint(180.0f).x, 1.0f);
    EXPECT_EQ(tutorial->GetLessonPoint(74.9f).x, 0.0f);
    EXPECT_EQ(tutorial->GetLessonPoint(120.0f).x, 2.0f);
    EXPECT_FALSE(tutorial->IsTargetLesson());
    tutorial->lesson.propFlag = 1;
    EXPECT_TRUE(tutorial->IsTargetLesson());
    tutorial->lessonKind = 5;
    tutorial->lesson.currentStep = 9;
    tutorial->lesson.props[2].stepMask[1] = 0x02;
    tutorial->lesson.props[2].enabled = 1;
    tutorial->lesson.parameters.values[0] = 0.5f;
    EXPECT_EQ(tutorial->GetLessonPoint(0.0f).x, 2.5f);

    const mr::StepupTutorial::Area area{10.0f, 8.0f, 30.0f, 3.0f};
    EXPECT_FALSE(mr::StepupTutorial::IsInsideArea({5, 0, 0}, nullptr, 0.0f));
    EXPECT_TRUE(mr::StepupTutorial::IsInsideArea({5, 0, 0}, &area, 0.0f));
    EXPECT_FALSE(mr::StepupTutorial::IsInsideArea({-1, 0, 0}, &area, 0.0f));
    EXPECT_FALSE(mr::StepupTutorial::IsInsideArea({29.5f, 0, 0}, &area, 1.0f));
    EXPECT_FALSE(mr::StepupTutorial::IsInsideArea({5, 0, 7.5f}, &area, 1.0f));
    Vector3 point{40, 0, -20};
    EXPECT_TRUE(mr::StepupTutorial::ClampIntoArea(point, &area, 0.0f));
    EXPECT_EQ(point.x, 30.0f);
    EXPECT_EQ(point.z, -3.0f) << "pulled into the mouth";
    Vector3 behind{-20, 0, 0};
    mr::StepupTutorial::ClampIntoArea(behind, &area, 0.0f);
    EXPECT_EQ(behind.x, 0.0f) << "never behind x 0";
}

TEST(LessonData, PlacementsConesAreasAndRanks)
{
    auto lesson = std::make_unique<mr::LessonData>();
    EXPECT_EQ(lesson->GetPlacementValueA(3), 118);
    EXPECT_EQ(lesson->GetPlacementValueB(3), 89);
    EXPECT_EQ(lesson->timing.second, 2000);
    EXPECT_EQ(lesson->valueR, 1);
    lesson->SetPlacementPlayer(4, 3);
    lesson->SetPlacementStep(4, 2);
    lesson->placements[4].valueA = 12;
    lesson->SetPlacementPosition(4, {1, 2, 3});
    EXPECT_EQ(lesson->placements[4].placed, 1);
    EXPECT_FALSE(lesson->HasPlacement(3)) << "another step";
    lesson->SetCurrentStep(2);
    lesson->SetCurrentStep(20);
    EXPECT_EQ(lesson->GetCurrentStep(), 2);
    EXPECT_EQ(lesson->GetPlacementValueA(3), 12);
    Vector3 position;
    EXPECT_TRUE(lesson->GetPlacementPosition(3, position));
    EXPECT_EQ(position, (Vector3{1, 2, 3}));
    lesson->SetPlacementPlayer(40, 3);

    lesson->SetConeCount(2);
    EXPECT_TRUE(lesson->SetConePosition(1, 0, 1, 1));
    EXPECT_FALSE(lesson->SetConePosition(1, 0, 1, 2)) << "beyond the count";
    EXPECT_FALSE(lesson->SetConeKind(2, 0));
    EXPECT_TRUE(lesson->SetConeKind(1, 1));
    EXPECT_EQ(&lesson->GetCone(60), &lesson->cones[0]);
    EXPECT_EQ(&lesson->GetCone(2), &lesson->cones[0]);
    EXPECT_EQ(lesson->GetCone(1).kind, 1);
    lesson->SetAreaCount(1);
    EXPECT_TRUE(lesson->SetAreaPosition(10, 20, 0, 0));
    EXPECT_TRUE(lesson->SetAreaExtent1(4, 0));
    EXPECT_FALSE(lesson->SetAreaExtent2(4, 1));
    mr::ScaleArea(lesson->areas[0], 50.0f, 200.0f);
    EXPECT_EQ(lesson->areas[0].x, 5.0f);
    EXPECT_EQ(lesson->areas[0].extent1, 2.0f);
    EXPECT_EQ(lesson->areas[0].z, 40.0f);

    lesson->SetRankThreshold1(10);
    lesson->SetRankThreshold2(20);
    lesson->SetRankThreshold3(30);
    EXPECT_FALSE(lesson->RankResult(9));
    EXPECT_EQ(lesson->GetRank(), 0);
    EXPECT_EQ(lesson->result, 9);
    EXPECT_TRUE(lesson->RankResult(10));
    EXPECT_EQ(lesson->GetRank(), 1);
    lesson->RankResult(29);
    EXPECT_EQ(lesson->GetRank(), 2);
    lesson->RankResult(30);
    EXPECT_EQ(lesson->GetRank(), 3);
    EXPECT_EQ(lesson->GetRankThreshold(4), 0);
    lesson->SetRestartKind(4);
    EXPECT_EQ(lesson->GetRestartScene(), 5);
    lesson->SetRestartKind(0);
    EXPECT_EQ(lesson->GetRestartScene(), 1);
    EXPECT_EQ(lesson->GetBallPlayerUnlessSet(true), 255u);
    lesson->ClearCones();
    EXPECT_EQ(lesson->GetConeCount(), 0);
}

TEST(TutorialNames, LevelsRestartsConesAndProps)
{
    EXPECT_EQ(mr::MatchLevelFromName("MATCH_LEVEL_TOPPLAYER"), 4);
    EXPECT_EQ(mr::MatchLevelFromName("MATCH_LEVEL_SUPERSTARS"), 5) << "a longer text still begins with the name";
    EXPECT_EQ(mr::MatchLevelFromName("MATCH_LEVEL"), 0);
    EXPECT_EQ(mr::RestartKindFromName("TUTORIAL_RESTART_KIND_PENALTY_KICK_2"), 5);
    EXPECT_EQ(mr::RestartKindFromName("TUTORIAL_RESTART_KIND_CORNER_KICK"), 3);
    EXPECT_EQ(mr::RestartKindFromName(""), 6);
    EXPECT_EQ(mr::RestartKindFromName("KICK"), 6);
    EXPECT_EQ(mr::ConeKindFromName("TUTORIAL_CONE_KIND_DASH"), 1);
    EXPECT_EQ(mr::ConeKindFromName("TUTORIAL_CONE_KIND"), 0);
    EXPECT_EQ(mr::ObjectKindFromName("TUTORIAL_OBJECT_KIND_DUMMY_RACK"), 9) << "the start of names 9 to 11";
    EXPECT_EQ(mr::ObjectKindFromName("TUTORIAL_OBJECT_KIND_"), 0);
    EXPECT_EQ(mr::ObjectKindFromName("TUTORIAL_OBJECT_KIND_DUMMY_RACK_X5"), 11);
    EXPECT_EQ(mr::ObjectKindFromName("TUTORIAL_OBJECT_KIND_END_AREA_POINT"), 4);
    EXPECT_EQ(mr::ObjectKindFromName("TUTORIAL_OBJECT_KIND_DUMMY_RACK_X5_BIG"), 0) << "longer than any name";
    EXPECT_EQ(mr::MatchLevelFromName(nullptr), 0);
    EXPECT_EQ(mr::RestartKindFromName(nullptr), 6);
    EXPECT_EQ(mr::ConeKindFromName(nullptr), 0);
    EXPECT_EQ(mr::ObjectKindFromName(nullptr), 0);
}

TEST(TrainingWork, SettersAndParticipantLimits)
{
    mr::TrainingWork training;
    EXPECT_EQ(training.GetParticipants(0), 11);
    EXPECT_EQ(training.GetParticipants(1), 1);
    EXPECT_EQ(training.GetParticipants(2), 0);
    training.SetMode(7);
    EXPECT_EQ(training.mode, 0);
    training.SetValueC(6);
    EXPECT_EQ(training.valueC, 2);
    training.SetFlagA(2);
    EXPECT_EQ(training.flagA, 0);
    training.SetControlByte(7);
    EXPECT_EQ(training.control, 0x0700);
    EXPECT_FALSE(training.IsActive());

    EXPECT_EQ(training.SetParticipants(0, 1), 11) << "mode 0 needs two on the home side";
    EXPECT_EQ(training.GetParticipants(0), 11);
    EXPECT_EQ(training.SetParticipants(0, 3), 11);
    EXPECT_EQ(training.GetParticipants(0), 3);
    EXPECT_EQ(training.SetParticipants(1, 12), 11);
    EXPECT_EQ(training.GetParticipants(1), 1) << "above the limit";
    training.SetMode(1);
    EXPECT_EQ(training.SetParticipants(1, 4), 11) << "the other side needs five in mode 1";
    training.SetMode(5);
    EXPECT_EQ(training.SetParticipants(0, 3), 0);
    EXPECT_EQ(training.GetParticipants(0), 3);
    EXPECT_EQ(training.SetParticipants(0, 0), 0);
    EXPECT_EQ(training.GetParticipants(0), 0) << "mode 5 stores only 0 or less";
    EXPECT_TRUE(mr::TrainingWork::IsModeOneFiveOrSix(6));
    EXPECT_FALSE(mr::TrainingWork::IsModeOneFiveOrSix(2));
    Vector3 point;
    EXPECT_FALSE(mr::TrainingWork::BreakPoint(point, 3)) << "no FIELD block without a match";
}
} // namespace
