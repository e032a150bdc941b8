#pragma once
// The game's own category table: the seventeen categories of the game loop with the queue each
// reads and writes, then the two tie-breaks ("draw" before "analyze", "collision" before
// "draw_2d").
#include "vorta/game/dispatcher/Dispatcher.h"

namespace vorta::game
{
CategoryRows BuildGameCategoryRows();
} // namespace vorta::game
