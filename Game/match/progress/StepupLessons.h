#pragma once
// The step-up tutorial lessons the progress controller owns: one object of every lesson class, in
// the order they are built, and the choice of the lesson the STEPUP_TUTORIAL block names.
#include "Game/seam/StepupTutorials.h"

#include <cstdint>

namespace match
{
class StepupLessonSet
{
public:
    static constexpr std::uint32_t kLessons = 24;

    // The lesson of a number: the passing lesson for 2 and for any number not in the table.
    StepupTutorialBase& ForNumber(std::uint32_t number);
    // The lesson object at a position of the build order (0 to 23).
    StepupTutorialBase& At(std::uint32_t position);

    std::int32_t lessonFrames = 0;
    // The ball-placement sub-state of step 62.
    std::int32_t placement = 0;

private:
    StepupTutorialBeginnerNone m_beginnerNone;
    StepupTutorialPassing m_passing;
    StepupTutorialShooting m_shooting;
    StepupTutorialTackling m_tackling;
    StepupTutorialSprint m_sprint;
    StepupTutorialSlidingTackle m_slidingTackle;
    StepupTutorialCrossing m_crossing;
    StepupTutorialControlledShot m_controlledShot;
    StepupTutorialClearingTheBall m_clearingTheBall;
    StepupTutorialDribbling m_dribbling;
    StepupTutorialJinkingRun m_jinkingRun;
    StepupTutorialThroughPass m_throughPass;
    StepupTutorialLobbedThroughPass m_lobbedThroughPass;
    StepupTutorialPassAndMove m_passAndMove;
    StepupTutorialVolley m_volley;
    StepupTutorialChipShot m_chipShot;
    StepupTutorialSwitchSides m_switchSides;
    StepupTutorialTeammateContain m_teammateContain;
    StepupTutorialPenaltyKicks m_penaltyKicks;
    StepupTutorialPenaltyKicksGK m_penaltyKicksGK;
    StepupTutorialFreekick m_freekick;
    StepupTutorialCornerKick m_cornerKick;
    StepupTutorialFeintsAndTricks m_feintsAndTricks;
    StepupTutorialOneVsOne m_oneVsOne;
};
} // namespace match
