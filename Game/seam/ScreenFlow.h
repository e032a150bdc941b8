#pragma once
// What the match core needs of the screen flow's fades and the menu toolkit's waiting sign, and no
// more. Neither is built: a fade has nothing to draw, so it is done as soon as it starts and its
// layer holds (kind 2) until the fade is ended; the waiting sign is never shown. This moves to the
// screen flow and the menu toolkit, under the same names, when they are written.
#include <cstdint>

namespace fade
{
class FadeListener
{
public:
    static constexpr std::uint32_t kLayers = 2;
    static FadeListener* GetInstance();

    // Kinds 2, 3, 4 and 6 are the match's; seconds the fade's length.
    void StartFade(std::uint32_t kind, float seconds, std::uint32_t layer);
    // 0 when the layer has no fade, 2 while a finished fade holds the layer.
    std::uint32_t GetFadeKind(std::uint32_t layer) const;
    bool IsFadeDone(std::uint32_t layer) const;
    // Ends the layer's fade over the given time: only a fade of kind 2 unless forced.
    void EndFade(float seconds, std::uint32_t layer, bool force = false);

private:
    static constexpr std::uint32_t kHold = 2;
    std::uint32_t m_kind[kLayers] = {};
};
} // namespace fade

namespace menusystem
{
class WaitingSign
{
public:
    static void RequestDelayedSign(std::uint32_t on);
    static void EnableDelayedSign(std::uint32_t on);
};
} // namespace menusystem
