#include "Game/match/progress/StepupLessons.h"

namespace match
{
namespace
{
// The lesson number each object of the build order serves.
constexpr std::uint32_t kNumbers[StepupLessonSet::kLessons] = {0,  2,  3, 4,  6,  9,  5,  18, 11, 1,  12, 7,
                                                               13, 21, 19, 20, 10, 16, 8,  17, 15, 14, 23, 22};
constexpr std::uint32_t kPassing = 1;
} // namespace

StepupTutorialBase& StepupLessonSet::At(std::uint32_t position)
{
    StepupTutorialBase* const lessons[kLessons] = {
        &m_beginnerNone,  &m_passing,         &m_shooting,       &m_tackling,          &m_sprint,
        &m_slidingTackle, &m_crossing,        &m_controlledShot, &m_clearingTheBall,   &m_dribbling,
        &m_jinkingRun,    &m_throughPass,     &m_lobbedThroughPass, &m_passAndMove,    &m_volley,
        &m_chipShot,      &m_switchSides,     &m_teammateContain, &m_penaltyKicks,     &m_penaltyKicksGK,
        &m_freekick,      &m_cornerKick,      &m_feintsAndTricks, &m_oneVsOne,
    };
    return *lessons[position < kLessons ? position : kPassing];
}

StepupTutorialBase& StepupLessonSet::ForNumber(std::uint32_t number)
{
    for (std::uint32_t i = 0; i < kLessons; ++i)
        if (kNumbers[i] == number)
            return At(i);
    return At(kPassing);
}
} // namespace match
