#include "Game/match/registry/ModeBlockFiller.h"

#include <new>

namespace match
{
namespace registry
{
bool ModeBlockFiller::Step()
{
    ModeInfo* mode = m_handle.Get();
    bool done = true;
    if (mode == nullptr)
        done = true;
    else if (m_prepared != nullptr)
    {
        *mode = *m_prepared;
        if (m_steps.finish != nullptr)
            m_steps.finish(*mode);
    }
    else if (m_step < 3)
    {
        if (m_steps.fillPart != nullptr)
            m_steps.fillPart(*mode, m_step);
        ++m_step;
        done = false;
    }
    else
    {
        const std::uint32_t side = m_step - 3;
        const bool complete = m_steps.fillSide == nullptr || m_steps.fillSide(*mode, side);
        done = false;
        if (complete && ++m_step == 5)
        {
            m_prepared.reset(new (std::nothrow) ModeInfo(*mode));
            m_step = 0;
            done = true;
        }
    }
    m_handle.ClearCache();
    return done;
}

void ModeBlockFiller::Clear()
{
    m_prepared.reset();
    m_step = 0;
}
} // namespace registry
} // namespace match
