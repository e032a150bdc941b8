#include "main/seam/FlowProcesses.h"

#include "main/spine/Notice.h"

#include <atomic>

namespace process
{
namespace
{
std::atomic<bool> g_noticed{false};

void Notice()
{
    main::NoticeOnce(g_noticed, "process", "the game flow processes are not built; no process manager runs");
}
} // namespace

bool CreateProcessManager()
{
    Notice();
    return false;
}

void EndProcessManager() {}

bool HasProcessManager()
{
    return false;
}

sys::TaskUnit* CreateProcess(sys::TaskUnit*, const char*, const void*)
{
    Notice();
    return nullptr;
}

sys::TaskUnit* Disconnect(bool)
{
    Notice();
    return nullptr;
}
} // namespace process
