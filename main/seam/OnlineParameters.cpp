#include "main/seam/OnlineParameters.h"

#include "main/spine/Notice.h"

#include <atomic>

namespace onlinemode
{
namespace
{
std::atomic<bool> g_noticed{false};

void Notice()
{
    main::NoticeOnce(g_noticed, "onlinemode",
                     "the online parameters and login are not built; nothing is made");
}
} // namespace

bool CreateParameter()
{
    Notice();
    return false;
}

void EndParameter() {}

sys::TaskUnit* CreateAvatarDownloadTask()
{
    Notice();
    return nullptr;
}

sys::TaskUnit* CreateAchievementManager()
{
    Notice();
    return nullptr;
}
} // namespace onlinemode
