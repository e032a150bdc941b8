#include "main/input/InputTick.h"

#include "main/spine/Rows.h"
#include "vorta/game/input/manager/GameHidMan.h"

namespace input
{
void TickInputManager(bool)
{
    // The manager has no input-mode word yet, so the pad-input flag only reaches it through the
    // pads it updates.
    if (vorta::game::impl::HidMan* manager = main::rows::GetGameInputManager())
        manager->Update();
}

bool PadExists(std::uint32_t pad)
{
    vorta::game::impl::HidMan* manager = main::rows::GetGameInputManager();
    return manager != nullptr && manager->GetPad(pad) != nullptr;
}

bool IsPadConnected(std::uint32_t pad)
{
    vorta::game::impl::HidMan* manager = main::rows::GetGameInputManager();
    const vorta::game::Pad* device = manager != nullptr ? manager->GetPad(pad) : nullptr;
    return device != nullptr && device->IsConnected();
}
} // namespace input
