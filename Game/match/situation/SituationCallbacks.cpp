#include "Game/match/situation/SituationCallbacks.h"

#include "Game/match/registry/MoveRoute.h"
#include "Game/match/registry/SituationInfo.h"
#include "Game/match/registry/TeamAIInfo.h"

namespace match
{
namespace
{
constexpr double kSixtiethsPerMinute = 60.0 * 60.0;
constexpr std::int32_t kInPlay = 0;
} // namespace

void SituationDataCallback::Run(const vorta::game::Context&)
{
    registry::SituationInfoRef handle;
    registry::SituationInfo* block = handle.Get();
    if (block == nullptr)
        return;
    const Payload& p = m_payload;
    block->matchTime = static_cast<float>(p.min * kSixtiethsPerMinute);
    block->lossTime = static_cast<float>(p.lossTime * kSixtiethsPerMinute);
    block->mode = static_cast<std::uint8_t>(p.mode);
    block->homeScore = p.homeScore;
    block->awayScore = p.awayScore;
    block->halfKind = p.halfKind;
    block->playState = p.playKind != kInPlay ? 2 : 1;
    // The kinds 0 to 6 map to themselves.
    block->restartKind = p.playKind;
    block->restartPosition = {p.position.x, 0.0f, p.position.z};
    block->restartSide = p.restartSide;
    for (std::uint32_t k = 0; k < 2; ++k)
        block->restartSlot[k] = p.restartMember[k] + 11 * p.restartSide;
    std::uint8_t taking = 0;
    for (std::uint32_t i = 0; i < 22; ++i)
    {
        block->entry[i] = p.entry[i];
        block->entryIndex[i] = p.entry[i] > 0 ? taking++ : 255;
    }
    ++block->settingCount;
}

void SituationBallDataCallback::Run(const vorta::game::Context&)
{
    registry::SituationInfoRef handle;
    registry::SituationInfo* block = handle.Get();
    if (block == nullptr)
        return;
    block->ballPosition = m_position;
    block->ballVelocity = m_velocity;
    ++block->ballCount;
}

void SituationPlayerDataCallback::Run(const vorta::game::Context&)
{
    if (m_name.size() < 3)
        return;
    const char tens = m_name[m_name.size() - 2];
    const char units = m_name[m_name.size() - 1];
    if (tens < '0' || tens > '9' || units < '0' || units > '9')
        return;
    const std::int32_t member = (tens - '0') * 10 + (units - '0') - 1;
    if (member < 0 || member > 10)
        return;

    registry::SituationInfoRef handle;
    registry::SituationInfo* block = handle.Get();
    if (block == nullptr)
        return;
    const bool attacking = m_name[0] == 'A';
    const std::int32_t side = attacking ? block->restartSide : (block->restartSide == 0 ? 1 : 0);
    const std::int32_t slot = side * 11 + member;
    if (slot < 0 || slot >= 22)
        return;

    registry::TeamAIInfoRef team;
    team.Attach(registry::TeamAIInfo::GetBlockName(static_cast<std::uint32_t>(side)), team.GetCategory());
    const registry::TeamAIInfo* read = team.Get();
    const float d = read != nullptr && read->attackDirection < 0 ? -1.0f : 1.0f;

    MoveRoute route;
    route.Clear();

    if (registry::TeamAIInfo* write = team.GetWrite())
    {
        const math::Vector3 mirrored{d * m_position.x, d * m_position.y, d * m_position.z};
        write->SetSlotSnapshot(static_cast<std::uint32_t>(member), mirrored, route, attacking);
        team.RequestCommit();
    }
    team.ClearWrite();

    registry::SituationInfo::Player& entry = block->players[slot];
    entry.position = m_position;
    entry.facing = m_facing;
    entry.route = route;
    ++entry.updateCount;
    entry.animeKind = m_animeKind;
}
} // namespace match
