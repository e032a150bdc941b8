#include "Game/match/control/TutorialPanel.h"

#include "Game/match/main/BlockRoles.h"
#include "Game/seam/MatchSound.h"
#include "vorta/game/dispatcher/Allocation.h"

namespace match
{
namespace
{
constexpr vorta::heap::HeapId kMatchHeap{32};
constexpr const char* kBig01 = "model/game2d/t_goal_panel/goal_panel_big_01.xml";
constexpr const char* kBig02 = "model/game2d/t_goal_panel/goal_panel_big_02.xml";
constexpr const char* kSmall01 = "model/game2d/t_goal_panel/goal_panel_01.xml";
constexpr const char* kSmall02 = "model/game2d/t_goal_panel/goal_panel_02.xml";

// The panels' places: the goal line at x = 52.5, high and low in each corner.
constexpr math::Vector3 kSmall[6] = {{52.5f, 1.99f, -3.09f}, {52.5f, 0.45f, -3.09f}, {52.5f, 1.99f, 3.09f},
                                     {52.5f, 0.45f, 3.09f},  {},                      {}};
constexpr math::Vector3 kBig[6] = {{52.5f, 1.82f, -2.87f}, {52.5f, 0.62f, -2.87f}, {52.5f, 1.82f, 2.87f},
                                   {52.5f, 0.62f, 2.87f},  {},                      {}};

void AddNetBox(collision::Manager& manager, std::uint32_t kind, const math::Vector3& half, const math::Vector3& at)
{
    collision::RequestParam params;
    params.ownerId = kind;
    params.layer = 14;
    params.systemGroup = 1;
    params.shape = collision::kShapeBox;
    params.motionType = 2;
    params.pointA = half;
    manager.AddRequest(params, at, math::Quaternion());
}
} // namespace

StepupTutorialObjectPanel::StepupTutorialObjectPanel()
{
    m_tutorial.Attach();
}

StepupTutorialObjectPanel::~StepupTutorialObjectPanel()
{
    DeletePanels();
}

void StepupTutorialObjectPanel::DeletePanels()
{
    vorta::heap::ScopedHeap scope(vorta::heap::kAnyHeap);
    for (StepupTutorialPanel*& panel : m_panels)
    {
        delete panel;
        panel = nullptr;
    }
}

math::Vector3 StepupTutorialObjectPanel::PanelPosition(std::int32_t layout, std::uint32_t panel)
{
    if (panel >= kPanels)
        return {};
    return layout == 3 ? kSmall[panel] : kBig[panel];
}

void StepupTutorialObjectPanel::BuildPanels(const registry::StepupTutorial* tutorial)
{
    if (tutorial == nullptr)
        return;
    const bool active = roles::LessonRunning(tutorial);
    const std::uint32_t lesson = roles::LessonNumber(*tutorial);
    const std::int32_t layout = roles::PanelLayout(*tutorial);
    if (active && (layout == 0 || layout == 2))
    {
        DeletePanels();
        return;
    }
    if (lesson != m_lesson)
        DeletePanels();
    for (StepupTutorialPanel* panel : m_panels)
        if (panel != nullptr)
            return;
    const char* models[4] = {};
    math::Vector3 half;
    std::uint32_t shape = 0;
    if (layout == 1)
    {
        const char* big[4] = {kBig02, kBig01, kBig02, kBig01};
        std::copy(std::begin(big), std::end(big), models);
        half = {0.01f, 0.57f, 0.74f};
        shape = 15;
    }
    else if (layout == 3)
    {
        const char* small[4] = {kSmall02, kSmall01, kSmall02, kSmall01};
        std::copy(std::begin(small), std::end(small), models);
        half = {0.01f, 0.4f, 0.52f};
        shape = 5;
    }
    for (std::uint32_t slot = 0; slot < 4 && models[slot] != nullptr; ++slot)
    {
        m_panels[slot] = vorta::game::impl::NewOnHeap<StepupTutorialPanel>(kMatchHeap, models[slot], slot);
        if (m_panels[slot] != nullptr)
            m_panels[slot]->SetUpBody(33 + slot, shape, half);
    }
    m_lesson = lesson;
    if (collision::Manager* manager = collision::Manager::GetInstance())
    {
        AddNetBox(*manager, 39, {0.01f, 1.2223f, 3.66f}, {54.32f, 1.2223f, 0.0f});
        AddNetBox(*manager, 40, {0.88f, 1.2223f, 0.01f}, {53.44f, 1.2223f, 3.66f});
        AddNetBox(*manager, 41, {0.88f, 1.2223f, 0.01f}, {53.44f, 1.2223f, -3.66f});
        AddNetBox(*manager, 41, {0.88f, 0.01f, 3.66f}, {53.44f, 2.4446f, 0.0f});
    }
}

void StepupTutorialObjectPanel::Prepare()
{
    const registry::StepupTutorial* tutorial = m_tutorial.Get();
    BuildPanels(tutorial);
    if (tutorial != nullptr)
    {
        const std::int32_t layout = roles::PanelLayout(*tutorial);
        for (std::uint32_t i = 0; i < kPanels; ++i)
        {
            if (m_panels[i] == nullptr)
                continue;
            math::Vector3 at = PanelPosition(layout, i);
            m_cleared[i] = roles::IsTargetCleared(*tutorial, i) ? 1 : 0;
            if (m_cleared[i] != 0)
                at.x = 80.0f;
            m_panels[i]->SetPendingTransform(at, math::Quaternion());
        }
    }
    m_tutorial.ClearCache();
}

void StepupTutorialObjectPanel::DrawPanels()
{
    for (std::uint32_t i = 0; i < kPanels; ++i)
        if (m_panels[i] != nullptr)
            m_panels[i]->SetShown(m_cleared[i] == 0);
}

void StepupTutorialObjectPanel::PushTransforms()
{
    for (StepupTutorialPanel* panel : m_panels)
        if (panel != nullptr)
            panel->PushTransform();
}

void StepupTutorialObjectPanel::DetectHits()
{
    for (std::uint32_t i = 0; i < kPanels; ++i)
    {
        StepupTutorialPanel* panel = m_panels[i];
        if (panel == nullptr)
            continue;
        if (panel->HasContactWith(collision::kLayerBall))
        {
            registry::StepupTutorialRef tutorial;
            if (registry::StepupTutorial* write = tutorial.GetWrite())
            {
                write->SetTargetHit(i, 1);
                tutorial.RequestCommit();
            }
            tutorial.ClearWrite();
            sound::PlayCue("SE_ST_HIT_PANEL", nullptr, 0.0f, 0.0f, 0.0f, 0);
        }
        (void)panel->HasContactWith(7);
        panel->ReadBackTransform();
    }
}

void StepupTutorialObjectPanel::ResetContacts()
{
    for (StepupTutorialPanel* panel : m_panels)
        if (panel != nullptr)
            panel->ResetContactMark();
}
} // namespace match
