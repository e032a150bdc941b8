#pragma once
// Hands the pad button maps built from the settings file to the game input manager.
#include "main/settings/PadButtonMaps.h"
#include "vorta/game/input/manager/GameHidMan.h"

namespace main
{
class GamePadMapTarget final : public PadMapTarget
{
public:
    explicit GamePadMapTarget(vorta::game::impl::HidMan& manager) : m_manager(manager) {}

    void SetButtonMap(std::int32_t pad, const char* text) override
    {
        if (pad >= 0)
            m_manager.SetButtonMap(static_cast<std::uint32_t>(pad), text);
    }
    void MarkPad(std::int32_t pad) override
    {
        if (pad >= 0)
            m_manager.SetAxisReorder(static_cast<std::uint32_t>(pad));
    }
    void EnableDeviceIdentity() override { m_manager.UseDeviceTable(); }
    void SetDeviceIdentity(std::int32_t pad,
                           const std::uint8_t (&identity)[kInputDeviceIdentitySize]) override
    {
        if (pad >= 0)
            m_manager.SetDeviceIdentity(static_cast<std::uint32_t>(pad), identity);
    }

private:
    vorta::game::impl::HidMan& m_manager;
};
} // namespace main
