#include "main/boot/HidTick.h"

#include "main/seam/BootNeighbours.h"
#include "main/status/GameStatus.h"
#include "vorta/game/util/Game.h"

namespace main
{
void HidTick()
{
    bool padInput = true;
    if (sys::GameStatus* status = sys::GetGameStatus())
        padInput = status->padInput.load(std::memory_order_acquire) != 0;
    input::TickInputManager(padInput);
    if (vorta::registry::Registry* registry = vorta::game::util::GetRegistry())
        (void)registry->Commit();
}
} // namespace main
