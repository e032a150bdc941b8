#pragma once
// What the spine needs of the match overlay, and no more: the match's game-mode listener. The
// overlay is not built yet, so there is no listener to add (null, said once in the log). This
// moves to the overlay, under the same name, when it is written.
#include "vorta/game/dispatcher/Listener.h"

namespace game_mode
{
// The match-mode listener for the category "exec", or null.
vorta::game::Listener* CreateMatchListener();
} // namespace game_mode
