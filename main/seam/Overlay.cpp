#include "main/seam/Overlay.h"

#include "main/spine/Notice.h"

#include <atomic>

namespace game_mode
{
namespace
{
std::atomic<bool> g_noticed{false};
} // namespace

vorta::game::Listener* CreateMatchListener()
{
    main::NoticeOnce(g_noticed, "overlay", "the match overlay is not built yet; no match-mode listener");
    return nullptr;
}
} // namespace game_mode
