#include "Game/seam/ScreenFlow.h"

#include "Game/seam/SeamNotice.h"

#include <atomic>

namespace fade
{
namespace
{
std::atomic<bool> g_noticed{false};
} // namespace

FadeListener* FadeListener::GetInstance()
{
    static FadeListener instance;
    return &instance;
}

void FadeListener::StartFade(std::uint32_t kind, float, std::uint32_t layer)
{
    game_seam::NoticeOnce(g_noticed, "flow", "the screen flow is not built; fades are done as they start");
    if (layer < kLayers && kind != 0)
        m_kind[layer] = kHold;
}

std::uint32_t FadeListener::GetFadeKind(std::uint32_t layer) const
{
    return layer < kLayers ? m_kind[layer] : 0;
}

bool FadeListener::IsFadeDone(std::uint32_t) const
{
    return true;
}

void FadeListener::EndFade(float, std::uint32_t layer, bool force)
{
    if (layer < kLayers && (force || m_kind[layer] == 2))
        m_kind[layer] = 0;
}
} // namespace fade

namespace menusystem
{
void WaitingSign::RequestDelayedSign(std::uint32_t) {}
void WaitingSign::EnableDelayedSign(std::uint32_t) {}
} // namespace menusystem
