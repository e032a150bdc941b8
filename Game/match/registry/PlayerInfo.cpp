#include "Game/match/registry/PlayerInfo.h"

#include "Game/match/registry/MatchClock.h"

namespace match
{
namespace registry
{
PlayerInfo::PlayerInfo()
{
    reserve = static_cast<std::int32_t>(GetLogicFrameRate() * 40u);
}

void PlayerInfo::Reset()
{
    *this = PlayerInfo();
}

void PlayerInfo::SetGauge(std::int32_t value)
{
    gauge = value < gaugeMaximum ? value : gaugeMaximum;
    changed = 1;
}

std::int32_t PlayerInfo::GetGaugePercent() const
{
    return gaugeMaximum != 0 ? gauge * 100 / gaugeMaximum : 0;
}

std::int32_t PlayerInfo::GetReserveCap() const
{
    const std::uint8_t percent = static_cast<std::uint8_t>(GetGaugePercent());
    return static_cast<std::int32_t>(static_cast<std::int64_t>(percent) * GetLogicFrameRate() * 40 / 100);
}

void PlayerInfo::SetReserve(std::int32_t value)
{
    const std::int32_t cap = GetReserveCap();
    reserve = value < cap ? value : cap;
}

std::int32_t PlayerInfo::GetReservePercent() const
{
    const std::int32_t cap = GetReserveCap();
    return cap != 0 ? reserve * 100 / cap : 0;
}
} // namespace registry
} // namespace match
