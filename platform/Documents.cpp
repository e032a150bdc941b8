#include "platform/Documents.h"

#include <cerrno>
#include <cstdlib>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace platform
{
namespace documents
{
namespace
{
std::string HomeFolder()
{
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/')
        return home;
    // A service started without HOME still has a password entry.
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    if (size <= 0)
        size = 16384;
    std::vector<char> buffer(static_cast<std::size_t>(size));
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
        found->pw_dir != nullptr && found->pw_dir[0] == '/')
        return found->pw_dir;
    return {};
}

void TrimTrailingSlashes(std::string& path)
{
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
}
} // namespace

bool GetDocumentsFolder(std::string& folder)
{
    folder.clear();
    // The XDG rules say a relative value is to be ignored: it would move with the working folder.
    const char* data = std::getenv("XDG_DATA_HOME");
    if (data != nullptr && data[0] == '/')
    {
        folder = data;
        TrimTrailingSlashes(folder);
        return true;
    }
    std::string home = HomeFolder();
    if (home.empty())
        return false;
    TrimTrailingSlashes(home);
    folder = home == "/" ? "/.local/share" : home + "/.local/share";
    return true;
}

bool GetProductFolder(const char* company, const char* product, std::string& folder)
{
    if (company == nullptr || product == nullptr || !GetDocumentsFolder(folder))
    {
        folder.clear();
        return false;
    }
    folder += '/';
    folder += company;
    folder += '/';
    folder += product;
    return true;
}

bool CreateFolders(const std::string& folder)
{
    if (folder.empty())
        return false;
    for (std::size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1))
    {
        const std::string part = folder.substr(0, slash);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
        if (slash == std::string::npos)
            break;
    }
    struct stat info
    {
    };
    return stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}
} // namespace documents
} // namespace platform
