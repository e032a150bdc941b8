#include "main/seam/Menu.h"

#include "main/spine/Notice.h"

#include <atomic>

namespace menu
{
namespace
{
std::atomic<bool> g_noticed{false};
} // namespace

void Start()
{
    main::NoticeOnce(g_noticed, "menu", "the menu toolkit is not built yet; no menus");
}

void End() {}
} // namespace menu
