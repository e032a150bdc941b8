#include "Game/seam/StepupTutorials.h"

namespace match
{
StepupTutorialPanel::~StepupTutorialPanel()
{
    if (m_body != nullptr)
    {
        m_body->remove = 1;
        m_body->Release();
    }
}

bool StepupTutorialPanel::SetUpBody(std::uint32_t kind, std::uint32_t shapeValue, const math::Vector3& halfExtents)
{
    collision::Manager* manager = collision::Manager::GetInstance();
    if (manager == nullptr || m_body != nullptr)
        return m_body != nullptr;
    collision::RequestParam params;
    params.ownerId = kind;
    params.layer = 14;
    params.systemGroup = 1;
    params.shape = collision::kShapeBox;
    params.motionType = 0;
    params.partId = static_cast<std::uint8_t>(shapeValue);
    params.pointA = halfExtents;
    m_body = manager->AddRequest(params, m_position, m_rotation);
    if (m_body != nullptr)
        m_body->AddRef();
    return m_body != nullptr;
}

void StepupTutorialPanel::SetPendingTransform(const math::Vector3& position, const math::Quaternion& rotation)
{
    m_position = position;
    m_rotation = rotation;
    m_pending = true;
}

void StepupTutorialPanel::PushTransform()
{
    if (!m_pending)
        return;
    if (m_body != nullptr)
    {
        m_body->position = m_position;
        m_body->rotation = m_rotation;
        m_body->teleport = 1;
        m_body->hasContacts = 0;
    }
    m_pending = false;
}

bool StepupTutorialPanel::HasContactWith(std::uint32_t kind)
{
    if (m_body == nullptr)
        return false;
    for (std::uint32_t i = 0; i < m_body->GetContactCount(); ++i)
        if (m_body->contacts[i].otherLayer == kind)
            return true;
    return false;
}

void StepupTutorialPanel::ReadBackTransform()
{
    if (m_body != nullptr)
    {
        m_position = m_body->position;
        m_rotation = m_body->rotation;
    }
}

void StepupTutorialPanel::ResetContactMark()
{
    if (m_body != nullptr)
        m_body->hasContacts = 0;
}
} // namespace match
