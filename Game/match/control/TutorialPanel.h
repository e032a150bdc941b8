#pragma once
// The step-up tutorial's target panels in the corners of the goal: built for the lesson, shown or
// parked, their bodies moved before the collision step, and a hit by the ball recorded in the
// STEPUP_TUTORIAL block with the hit sound.
#include "Game/match/main/ObjectInterface.h"
#include "Game/match/registry/StepupTutorial.h"
#include "Game/seam/StepupTutorials.h"

#include <cstdint>

namespace match
{
class StepupTutorialObjectPanel : public match_system::ObjectInterface
{
public:
    static constexpr std::uint32_t kPanels = 6;

    StepupTutorialObjectPanel();
    ~StepupTutorialObjectPanel() override;

    void ExecDraw() override { DrawPanels(); }
    void PreCollision() override { PushTransforms(); }
    void PostCollision() override { DetectHits(); }
    void OnMessage1050025() override { Prepare(); }
    void ResetContacts();

    void Prepare();
    void DrawPanels();
    void PushTransforms();
    void DetectHits();

    StepupTutorialPanel* GetPanel(std::uint32_t i) const { return i < kPanels ? m_panels[i] : nullptr; }
    bool IsCleared(std::uint32_t i) const { return i < kPanels && m_cleared[i] != 0; }
    // The position of panel i of a layout (3 small, any other big).
    static math::Vector3 PanelPosition(std::int32_t layout, std::uint32_t panel);

private:
    void BuildPanels(const registry::StepupTutorial* tutorial);
    void DeletePanels();

    std::uint8_t m_cleared[kPanels] = {};
    StepupTutorialPanel* m_panels[kPanels] = {};
    registry::StepupTutorialRef m_tutorial;
    std::uint32_t m_lesson = 0;
};
} // namespace match
