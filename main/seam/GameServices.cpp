#include "main/seam/GameServices.h"

#include "main/data/DataLog.h"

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
