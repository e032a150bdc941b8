#include "Game/match/input/InputParameters.h"

#include "Game/seam/GameServices.h"

#include <cstring>

namespace match
{
namespace input
{
TeamParameter& TeamParameter::operator=(const TeamParameter& other)
{
    if (this == &other)
        return *this;
    formationSet = other.formationSet;
    std::memcpy(formation, other.formation, sizeof formation);
    captain = other.captain;
    std::memcpy(formationNumbers, other.formationNumbers, sizeof formationNumbers);
    std::memcpy(cornerSettings, other.cornerSettings, sizeof cornerSettings);
    std::memcpy(values, other.values, sizeof values);
    std::memcpy(shorts, other.shorts, sizeof shorts);
    std::memcpy(bytes, other.bytes, sizeof bytes);
    packed14 = other.packed14;
    return *this;
}

std::int32_t TeamParameter::GetFormationValue(std::uint32_t set, std::uint32_t slot, std::uint32_t value) const
{
    if (set >= kSets || slot >= kSlots || value >= kValues)
        return kNoRole;
    return formation[set][slot][value];
}
} // namespace input

std::uint8_t PlayerAbility::Get(const std::uint8_t (&abilities)[kCount], std::uint32_t index)
{
    if (index >= kCount)
        return 0;
    if (index != kModeAbility)
        return abilities[index];
    sys::GameStatusView status;
    if (!sys::ReadGameStatus(status))
        return 99;
    switch (status.gameModeId)
    {
    case 15:
    case 16:
    case 26:
    case 27:
    case 35:
    case 36:
    case 40:
    case 41:
        return abilities[index];
    default:
        return 99;
    }
}
} // namespace match
