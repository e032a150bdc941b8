#include "main/seam/GameServices.h"

#include "main/data/DataLog.h"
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
std::string& Root()
{
    static std::string root = "./Data/";
    return root;
}
std::atomic<std::int32_t> g_onlineAccessLevel{0};
std::once_flag g_notice;
} // namespace

void SetDataRoot(const char* path)
{
    std::lock_guard<std::mutex> lock(g_rootLock);
    Root() = path ? path : "";
}

void GetDataRootPath(std::string& out)
{
    std::lock_guard<std::mutex> lock(g_rootLock);
    out = Root();
}

File* File::Create(const char* path, std::uint32_t flags)
{
    if (!path || !*path)
        return nullptr;
    std::string full;
    GetDataRootPath(full);
    full += path;
    return new (std::nothrow) File(std::move(full), flags);
}

bool File::StartRead()
{
    std::call_once(g_notice,
                   []
                   {
                       main::data::Log("sys",
                                       "the game services' file service is not built yet; files are read "
                                       "directly from the data root");
                   });
    m_data.clear();
    std::FILE* file = std::fopen(m_path.c_str(), "rb");
    if (!file)
    {
        main::data::Log("sys", "cannot open \"%s\": %s", m_path.c_str(), std::strerror(errno));
        return false;
    }
    bool ok = std::fseek(file, 0, SEEK_END) == 0;
    const long length = ok ? std::ftell(file) : -1;
    ok = length >= 0 && std::fseek(file, 0, SEEK_SET) == 0;
    if (ok)
    {
        try
        {
            m_data.resize(static_cast<std::size_t>(length));
        }
        catch (const std::bad_alloc&)
        {
            ok = false;
        }
        ok = ok && (length == 0 || std::fread(m_data.data(), 1, m_data.size(), file) == m_data.size());
    }
    std::fclose(file);
    if (!ok)
    {
        m_data.clear();
        main::data::Log("sys", "cannot read \"%s\"", m_path.c_str());
    }
    return ok;
}

void File::Release()
{
    delete this;
}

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
