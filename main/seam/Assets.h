#pragma once
// What the spine needs of asset loading, and no more: the draw list manager's life and its lists.
// Asset loading is not built yet: the manager holds no lists (its creation says so once in the
// log), so loading and unloading a list have nothing to do. This moves to asset loading, under the
// same names, when it is written.
#include <cstdint>

namespace assets
{
void CreateDrawListManager();
bool HasDrawListManager();
void LoadDrawList(std::int32_t list);
void UnloadDrawList(std::int32_t list, bool wait);
void ReleaseDrawLists();
void DestroyDrawListManager();
} // namespace assets
