#include "main/seam/GameServices.h"

#include "main/spine/Notice.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <new>

namespace sys
{
namespace
{
std::mutex g_rootLock;
std::atomic<std::int32_t> g_onlineAccessLevel{0};
} // namespace

void SetOnlineAccessLevel(std::int32_t level)
{
    g_onlineAccessLevel.store(level, std::memory_order_relaxed);
}

std::int32_t GetOnlineAccessLevel()
{
    return g_onlineAccessLevel.load(std::memory_order_relaxed);
}
} // namespace sys

namespace sys
{
namespace
{
std::atomic<bool> g_servicesNoticed{false};
std::atomic<bool> g_listenersNoticed{false};
std::atomic<std::int32_t> g_frameSleep{0};
std::atomic<std::int32_t> g_localeLanguage{22};
std::atomic<bool> g_movieManager{false};
std::string& DownloadFolder()
{
    static std::string folder;
    return folder;
}
} // namespace

void StartServices()
{
    main::NoticeOnce(g_servicesNoticed, "sys",
                     "the game services are not built yet; no archives, saves or achievements");
}

void EndServices() {}
void FrameStep() {}

void SetDownloadFolder(const char* path)
{
    std::lock_guard<std::mutex> lock(g_rootLock);
    DownloadFolder() = path ? path : "";
}

void BinderBindBase() {}
void BinderSecondStep() {}
void BinderBindRemaining() {}

bool IsBinderIdle()
{
    return true;
}

bool UpdateVersionInfo()
{
    return true;
}

bool StepRegistration()
{
    return true;
}

void StartSaveData() {}

bool IsSaveDataBusy()
{
    return false;
}

void EndSaveData() {}

void SetLocaleLanguage(std::int32_t language)
{
    g_localeLanguage.store(language);
}

std::int32_t GetLocaleLanguage()
{
    return g_localeLanguage.load();
}

void FileThreadsStop(bool) {}

void SetFrameSleep(std::int32_t milliseconds)
{
    g_frameSleep.exchange(milliseconds);
}

std::int32_t GetFrameSleep()
{
    return g_frameSleep.load();
}

void SetMovieManagerEnabled(bool enabled)
{
    g_movieManager.store(enabled);
}

vorta::game::Listener* CreateTaskManager()
{
    main::NoticeOnce(g_listenersNoticed, "sys",
                     "the game services are not built yet; no task manager or reset listener");
    return nullptr;
}

vorta::game::Listener* CreateResetListener()
{
    main::NoticeOnce(g_listenersNoticed, "sys",
                     "the game services are not built yet; no task manager or reset listener");
    return nullptr;
}
} // namespace sys
