#pragma once
// What the boot listeners need of the online parameters and login, and no more: the online mode's
// parameter record, the avatar download task and the achievement manager. None is built yet:
// nothing is made (false / null), said once in the log. This moves to the online parameters when
// they are written.
namespace sys
{
class TaskUnit;
}

namespace onlinemode
{
bool CreateParameter();
void EndParameter();
// Made once; the task unit to attach under task root 0, or null.
sys::TaskUnit* CreateAvatarDownloadTask();
// Made once, named "GPAchievementManager"; the task unit to attach under task root 0, or null.
sys::TaskUnit* CreateAchievementManager();
} // namespace onlinemode
