#pragma once
// What the match core needs of the step-up tutorial lessons, and no more: the lesson base with the
// slots and hooks the progress controller calls, and the 24 lesson classes. The lessons are not
// built: a lesson is ready and loaded at once, sees no lesson event, is never over, scores 0 and
// asks for nothing. This moves to the tutorials, under the same names, when they are written.
#include "Game/match/math/Random.h"
#include "Game/match/registry/Catalogue.h"

#include <cstdint>

namespace match
{
struct MatchProgressOutput;
struct ProgressView;

class StepupTutorialBase
{
public:
    virtual ~StepupTutorialBase() = default;
    // Slots by number.
    virtual void Reset() {}                                                                   // 1
    virtual void Slot2() {}                                                                   // 2
    virtual void Slot3() {}                                                                   // 3
    virtual bool IsReadyToStart(MatchProgressOutput&, const ProgressView&, registry::StepupTutorial*) // 4
    {
        return true;
    }
    virtual void Slot5(registry::StepupTutorial*) {}                                           // 5
    virtual bool IsLoaded() const { return true; }                                            // 6
    virtual void Restart(MatchProgressOutput&, const ProgressView&, registry::StepupTutorial*) {} // 7
    virtual void Slot8(registry::CursorInfo*) {}                                               // 8
    virtual void Slot9(MatchProgressOutput&, const ProgressView&, registry::StepupTutorial*) {}  // 9
    virtual bool Slot10() const { return false; }                                              // 10
    virtual bool LessonEvent(MatchProgressOutput&, const ProgressView&, math::GameRandom&,       // 11
                             registry::StepupTutorial*)
    {
        return false;
    }
    virtual void Slot12(MatchProgressOutput&, const ProgressView&, registry::StepupTutorial*) {} // 12
    virtual void Tick(MatchProgressOutput&, const ProgressView&) {}                            // 13
    virtual void Slot14() {}                                                                   // 14
    virtual void Slot15() {}                                                                   // 15
    virtual void Slot16() {}                                                                   // 16
    virtual bool Slot17() const { return false; }                                              // 17
    virtual std::uint32_t SideValues(std::uint32_t player) const { return player < 11 ? 0 : 1; } // 19
    virtual bool Slot20(std::uint32_t, std::uint32_t) const { return false; }                 // 20
    virtual std::int32_t GetResult() const { return 0; }                                       // 21
    virtual bool IsOver() const { return false; }                                              // 22

    // Hooks.
    virtual void OnStart() {}
    virtual void OnEnd() {}
    virtual void OnLoaded() {}
    virtual void OnRetry() {}
    virtual void OnFinish() {}
    virtual void OnEvent() {}
    virtual void OnCursor(registry::CursorInfo*) {}
    virtual void SetSideFlag(std::uint8_t) {}
    virtual void FirstUpdate() {}
    virtual void SecondUpdate() {}
    virtual void ThirdUpdate() {}
    virtual void RetryUpdate() {}
    virtual void RestartUpdate() {}
    virtual void Prepare() {}
    bool IsPrepared() const { return m_prepared; }
    void MarkPrepared() { m_prepared = true; }
    void SetLessonNumber(std::uint32_t number) { m_number = number; }
    std::uint32_t GetLessonNumber() const { return m_number; }
    virtual std::int32_t GetCount() const { return 0; }
    virtual void Clear() {}

private:
    std::uint32_t m_number = 0;
    bool m_prepared = false;
};

class StepupTutorialArea : public StepupTutorialBase
{
};

#define SV_STEPUP_LESSON(Name, Base) \
    class Name final : public Base   \
    {                                \
    };
SV_STEPUP_LESSON(StepupTutorialBeginnerNone, StepupTutorialBase)
SV_STEPUP_LESSON(StepupTutorialPassing, StepupTutorialBase)
SV_STEPUP_LESSON(StepupTutorialShooting, StepupTutorialArea)
SV_STEPUP_LESSON(StepupTutorialTackling, StepupTutorialBase)
SV_STEPUP_LESSON(StepupTutorialSprint, StepupTutorialArea)
SV_STEPUP_LESSON(StepupTutorialSlidingTackle, StepupTutorialBase)
SV_STEPUP_LESSON(StepupTutorialCrossing, StepupTutorialArea)
SV_STEPUP_LESSON(StepupTutorialControlledShot, StepupTutorialArea)
SV_STEPUP_LESSON(StepupTutorialClearingTheBall, StepupTutorialBase)
SV_STEPUP_LESSON(StepupTutorialDribbling, StepupTutorialArea)
SV_STEPUP_LESSON(StepupTutorialJinkingRun, StepupTutorialArea)
SV_STEPUP_LESSON(StepupTutorialThroughPass, StepupTutorialBase)
SV_STEPUP_LESSON(StepupTutorialLobbedThroughPass, StepupTutorialBase)
SV_STEPUP_LESSON(StepupTutorialPassAndMove, StepupTutorialBase)
SV_STEPUP_LESSON(StepupTutorialVolley, StepupTutorialArea)
SV_STEPUP_LESSON(StepupTutorialChipShot, StepupTutorialArea)
SV_STEPUP_LESSON(StepupTutorialSwitchSides, StepupTutorialBase)
SV_STEPUP_LESSON(StepupTutorialTeammateContain, StepupTutorialBase)
SV_STEPUP_LESSON(StepupTutorialPenaltyKicks, StepupTutorialArea)
SV_STEPUP_LESSON(StepupTutorialPenaltyKicksGK, StepupTutorialArea)
SV_STEPUP_LESSON(StepupTutorialFreekick, StepupTutorialArea)
SV_STEPUP_LESSON(StepupTutorialCornerKick, StepupTutorialArea)
SV_STEPUP_LESSON(StepupTutorialFeintsAndTricks, StepupTutorialBase)
SV_STEPUP_LESSON(StepupTutorialOneVsOne, StepupTutorialBase)
#undef SV_STEPUP_LESSON
} // namespace match

#include "Game/match/collision/CollisionManager.h"

namespace match
{
// A tutorial target panel: a drawable 2D model and a collision body. Drawing is not built, so the
// model only keeps its path and whether it is shown; the body is a real collision box.
class StepupTutorialPanel
{
public:
    // The panel of a model in a slot 0 to 5.
    StepupTutorialPanel(const char* modelPath, std::uint32_t slot) : m_model(modelPath), m_slot(slot) {}
    ~StepupTutorialPanel();
    StepupTutorialPanel(const StepupTutorialPanel&) = delete;
    StepupTutorialPanel& operator=(const StepupTutorialPanel&) = delete;

    // Files the box body with the collision manager: kind (owner) and shape value as the caller
    // gives them; false when it cannot be made.
    bool SetUpBody(std::uint32_t kind, std::uint32_t shapeValue, const math::Vector3& halfExtents);
    void SetShown(bool shown) { m_shown = shown; }
    bool IsShown() const { return m_shown; }
    void SetPendingTransform(const math::Vector3& position, const math::Quaternion& rotation);
    // Moves the body when a transform is pending (its contact mark cleared).
    void PushTransform();
    // Whether the body touches an object of the kind (its collision layer: 1 the ball).
    bool HasContactWith(std::uint32_t kind);
    void ReadBackTransform();
    void ResetContactMark();
    const math::Vector3& GetPosition() const { return m_position; }
    const char* GetModelPath() const { return m_model; }
    collision::Object* GetBody() const { return m_body; }

private:
    const char* m_model;
    std::uint32_t m_slot;
    bool m_shown = false;
    bool m_pending = false;
    math::Vector3 m_position;
    math::Quaternion m_rotation;
    collision::Object* m_body = nullptr;
};
} // namespace match
