#pragma once
// What the boot listeners need of the title and match menus, and no more: the title and
// legal-notice manager and the "menu" flow factory. The menus are not built yet: there is no
// manager and no screen to make (null), said once in the log. This moves to the menus when they
// are written.
#include <cstdint>

namespace sys
{
class TaskUnit;
}

namespace menu
{
// Creates the title and legal-notice manager under the given root and starts it; false when there
// is none.
bool StartTitleLicenseManager(sys::TaskUnit* root);
// The "menu" factory: the screen at `path` under the parent; null when none can be made.
sys::TaskUnit* CreateScreen(sys::TaskUnit* parent, const char* path, std::int32_t flag);
} // namespace menu
