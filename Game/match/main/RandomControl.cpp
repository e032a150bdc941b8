#include "Game/match/main/RandomControl.h"

namespace match
{
RandomControl::RandomControl()
{
    Attach();
}

void RandomControl::Attach()
{
    m_randomRef.Attach();
    m_envRef.Attach();
}

registry::RandomInfo::Draw RandomControl::Draw()
{
    registry::RandomInfo::Draw draw;
    draw.value = static_cast<std::int32_t>(m_random.NextInChannel(2));
    draw.valueMod100 = static_cast<std::uint8_t>(draw.value % 100);
    draw.parity = static_cast<std::int8_t>(draw.value % 2);
    return draw;
}

void RandomControl::Update()
{
    const registry::RandomInfo::Draw draw = Draw();
    if (registry::RandomInfo* block = m_randomRef.GetWrite())
    {
        block->setup = draw;
        m_randomRef.RequestCommit();
    }
    m_randomRef.ClearWrite();
}

void RandomControl::Exec()
{
    Attach();
    const registry::RandomInfo::Draw draw = Draw();
    m_value = draw.value;
    m_valueMod100 = draw.valueMod100;
    m_parity = draw.parity;
    if (registry::RandomInfo* block = m_randomRef.GetWrite())
    {
        block->current = draw;
        m_randomRef.RequestCommit();
    }
    m_randomRef.ClearWrite();
    m_randomRef.ClearCache();
}
} // namespace match
