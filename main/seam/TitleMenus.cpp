#include "main/seam/TitleMenus.h"

#include "main/spine/Notice.h"

#include <atomic>

namespace menu
{
namespace
{
std::atomic<bool> g_noticed{false};

void Notice()
{
    main::NoticeOnce(g_noticed, "menu", "the title and match menus are not built; no screen is shown");
}
} // namespace

bool StartTitleLicenseManager(sys::TaskUnit*)
{
    Notice();
    return false;
}

sys::TaskUnit* CreateScreen(sys::TaskUnit*, const char*, std::int32_t)
{
    Notice();
    return nullptr;
}
} // namespace menu
