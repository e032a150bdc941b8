#include "Game/match/registry/Catalogue.h"

#include <cstdio>

namespace match
{
namespace registry
{
const char* InfoCategory()
{
    return "INFO";
}

const char* WorkCategory()
{
    return "WORK";
}

const char* PlayerBlockName(char (&buffer)[32], std::uint32_t character)
{
    if (character < kPlayerCount)
        std::snprintf(buffer, sizeof buffer, "PLAYER_%s%02u", character < 11 ? "H" : "A", character % 11);
    else
        std::snprintf(buffer, sizeof buffer, "PLAYER_R%02u", character < kCharacterCount ? character - 22 : 4u);
    return buffer;
}

const char* TeamAIInfo::GetBlockName(std::uint32_t side)
{
    return side == 0 ? "TEAMAI_H" : "TEAMAI_A";
}

const char* OrderInfo::GetBlockName(char (&buffer)[32], std::uint32_t side)
{
    std::snprintf(buffer, sizeof buffer, "ORDER_%s", side == 0 ? "H" : "A");
    return buffer;
}

void CameraTargetInfoRef::SetTarget(std::uint32_t group, std::uint32_t index)
{
    std::snprintf(m_name, sizeof m_name, "CAMERA_TARGET_%02u%02u", group % 100, index % 100);
}

void CameraTargetGroup::Select(std::uint32_t group)
{
    if (m_groupSet && m_group == group)
        return;
    m_group = group;
    m_groupSet = true;
    for (std::uint32_t i = 0; i < CameraTargetInfoRef::kTargetsPerGroup; ++i)
    {
        m_targets[i].SetTarget(group, i);
        if (!m_targets[i].IsAttached())
            m_targets[i].Attach();
    }
}
} // namespace registry
} // namespace match
