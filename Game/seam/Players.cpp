#include "Game/seam/Players.h"

#include "Game/match/output/MatchOutputStats.h"
#include "Game/seam/SeamNotice.h"
#include "vorta/game/dispatcher/Allocation.h"

#include <atomic>

namespace match
{
namespace output
{
std::uint32_t GetGoals(const TeamResultData& team, std::uint32_t period)
{
    const auto goals = [&team](std::uint32_t p)
    { return team.periods[p].values[0] > 0 ? static_cast<std::uint32_t>(team.periods[p].values[0]) : 0u; };
    if (period < 5)
        return goals(period);
    return goals(0) + goals(1) + goals(2) + goals(3);
}
} // namespace output

namespace
{
constexpr std::uint8_t kFirstCode[10] = {0, 1, 2, 4, 5, 6, 8, 11, 9, 12};
constexpr std::uint8_t kLastCode[10] = {0, 1, 3, 4, 5, 7, 8, 11, 10, 12};
} // namespace

std::uint32_t FirstPositionCodeOfGroup(std::uint32_t group)
{
    return group < 10 ? kFirstCode[group] : 13;
}

std::uint32_t LastPositionCodeOfGroup(std::uint32_t group)
{
    return group < 10 ? kLastCode[group] : 13;
}

bool PlayerParams::CanPlayPositionGroup(std::uint32_t group) const
{
    if (group > 9)
        return false;
    return aptitude[kFirstCode[group]] != 0 || aptitude[kLastCode[group]] != 0;
}

std::uint32_t FindCharacterEntry(const CharacterEntry (&table)[kCharacterEntries], std::uint32_t player)
{
    if (player > 21)
        return kCharacterEntries;
    for (std::uint32_t i = 0; i < kCharacterEntries; ++i)
        if (table[i].player == player)
            return i;
    return kCharacterEntries;
}

namespace
{
std::atomic<bool> g_playersNoticed{false};
std::atomic<bool> g_officialsNoticed{false};
std::atomic<bool> g_commandNoticed{false};
constexpr vorta::heap::HeapId kMatchHeap{32};

class Official final : public match_system::ObjectInterface
{
};
} // namespace

Player* Player::Create(std::uint32_t side, std::uint32_t slot)
{
    game_seam::NoticeOnce(g_playersNoticed, "match", "players are not built; the 22 players stand still");
    return vorta::game::impl::NewOnHeap<Player>(kMatchHeap, side, slot);
}

void Player::ApplyLoadDescription(const PlayerLoadDescription& description)
{
    m_description = description;
    m_modelKey = {description.modelKeyShort, description.modelKeyWord};
}

namespace referee
{
match_system::ObjectInterface* CreateOfficial(std::uint32_t, const draw::RefereeDescription&)
{
    game_seam::NoticeOnce(g_officialsNoticed, "match", "referees are not built; the officials stand still");
    return vorta::game::impl::NewOnHeap<Official>(kMatchHeap);
}
} // namespace referee

void Command::Build(float, std::int32_t)
{
    game_seam::NoticeOnce(g_commandNoticed, "match", "player commands are not built; pads command nobody");
    // The build starts from cleared entries; without command sources nothing fills them.
    for (registry::CommandSlots& slots : m_block.receivers)
        slots.Reset(registry::CommandSlots::kSlots);
    ++m_builds;
}
} // namespace match
