#include "main/seam/ServerCommands.h"

#include "main/spine/Notice.h"

#include <atomic>

namespace command
{
namespace
{
std::atomic<bool> g_noticed{false};
}

sys::TaskUnit* CreateCommandObject(sys::TaskUnit*, const char*)
{
    main::NoticeOnce(g_noticed, "command", "the server command objects are not built; no command is made");
    return nullptr;
}
} // namespace command
