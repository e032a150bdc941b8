#include "platform/File.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace platform
{
namespace file
{
namespace
{
void SetError(int* error, int value)
{
    if (error != nullptr)
        *error = value;
}

// Keeps each transfer within what one system call moves for certain.
constexpr std::uint64_t kMaxTransfer = 0x40000000;
} // namespace

std::string ToSystemPath(const char* path)
{
    std::string result = path != nullptr ? path : "";
    for (char& c : result)
    {
        if (c == '\\')
            c = '/';
    }
    return result;
}

int Open(const char* path, std::uint32_t flags, int* error)
{
    SetError(error, 0);
    const bool read = (flags & kOpenRead) != 0;
    const bool write = (flags & kOpenWrite) != 0;
    if (path == nullptr || path[0] == '\0' || (!read && !write))
    {
        SetError(error, path == nullptr || path[0] == '\0' ? ENOENT : EINVAL);
        return -1;
    }
    int mode = read && write ? O_RDWR : (write ? O_WRONLY : O_RDONLY);
    mode |= O_CLOEXEC;
    if ((flags & kOpenCreate) != 0)
        mode |= O_CREAT;
    const std::string systemPath = ToSystemPath(path);
    int descriptor;
    do
    {
        descriptor = ::open(systemPath.c_str(), mode, 0666);
    } while (descriptor < 0 && errno == EINTR);
    if (descriptor < 0)
    {
        SetError(error, errno);
        return -1;
    }
    struct stat info
    {
    };
    if (::fstat(descriptor, &info) != 0 || S_ISDIR(info.st_mode))
    {
        const int failure = S_ISDIR(info.st_mode) ? EISDIR : errno;
        ::close(descriptor);
        SetError(error, failure);
        return -1;
    }
    if ((flags & kOpenShareLock) != 0)
    {
        int locked;
        do
        {
            locked = ::flock(descriptor, (write ? LOCK_EX : LOCK_SH) | LOCK_NB);
        } while (locked != 0 && errno == EINTR);
        if (locked != 0)
        {
            const int failure = errno;
            ::close(descriptor);
            SetError(error, failure);
            return -1;
        }
    }
    if ((flags & kOpenTruncate) != 0 && write && ::ftruncate(descriptor, 0) != 0)
    {
        const int failure = errno;
        ::close(descriptor);
        SetError(error, failure);
        return -1;
    }
    if ((flags & kOpenRandomAccess) != 0)
        ::posix_fadvise(descriptor, 0, 0, POSIX_FADV_RANDOM);
    if ((flags & kOpenSequential) != 0)
        ::posix_fadvise(descriptor, 0, 0, POSIX_FADV_SEQUENTIAL);
    return descriptor;
}

bool Close(int descriptor, int* error)
{
    SetError(error, 0);
    if (descriptor < 0)
    {
        SetError(error, EBADF);
        return false;
    }
    // The descriptor is gone even when close reports a failure; never retry it.
    if (::close(descriptor) != 0 && errno != EINTR)
    {
        SetError(error, errno);
        return false;
    }
    return true;
}

bool ReadAt(int descriptor, void* buffer, std::uint64_t size, std::uint64_t offset, std::uint64_t* done,
            int* error)
{
    SetError(error, 0);
    std::uint64_t total = 0;
    bool ok = true;
    if (buffer == nullptr && size != 0)
    {
        SetError(error, EFAULT);
        ok = false;
        size = 0;
    }
    auto* bytes = static_cast<unsigned char*>(buffer);
    while (total < size)
    {
        if (offset + total > static_cast<std::uint64_t>(LLONG_MAX))
        {
            SetError(error, EINVAL);
            ok = false;
            break;
        }
        const std::uint64_t step = size - total < kMaxTransfer ? size - total : kMaxTransfer;
        const ssize_t got = ::pread(descriptor, bytes + total, step, static_cast<off_t>(offset + total));
        if (got < 0)
        {
            if (errno == EINTR)
                continue;
            SetError(error, errno);
            ok = false;
            break;
        }
        if (got == 0)
            break;
        total += static_cast<std::uint64_t>(got);
    }
    if (done != nullptr)
        *done = total;
    return ok;
}

bool WriteAt(int descriptor, const void* buffer, std::uint64_t size, std::uint64_t offset,
             std::uint64_t* done, int* error)
{
    SetError(error, 0);
    std::uint64_t total = 0;
    bool ok = true;
    if (buffer == nullptr && size != 0)
    {
        SetError(error, EFAULT);
        ok = false;
        size = 0;
    }
    const auto* bytes = static_cast<const unsigned char*>(buffer);
    while (total < size)
    {
        if (offset + total > static_cast<std::uint64_t>(LLONG_MAX))
        {
            SetError(error, EFBIG);
            ok = false;
            break;
        }
        const std::uint64_t step = size - total < kMaxTransfer ? size - total : kMaxTransfer;
        const ssize_t put = ::pwrite(descriptor, bytes + total, step, static_cast<off_t>(offset + total));
        if (put < 0)
        {
            if (errno == EINTR)
                continue;
            SetError(error, errno);
            ok = false;
            break;
        }
        if (put == 0)
        {
            SetError(error, ENOSPC);
            ok = false;
            break;
        }
        total += static_cast<std::uint64_t>(put);
    }
    if (done != nullptr)
        *done = total;
    return ok;
}

bool GetSize(int descriptor, std::uint64_t* size, int* error)
{
    SetError(error, 0);
    struct stat info
    {
    };
    if (::fstat(descriptor, &info) != 0)
    {
        SetError(error, errno);
        return false;
    }
    if (size != nullptr)
        *size = info.st_size > 0 ? static_cast<std::uint64_t>(info.st_size) : 0;
    return true;
}

bool GetAttributes(const char* path, Attributes* attributes, int* error)
{
    SetError(error, 0);
    if (path == nullptr || path[0] == '\0')
    {
        SetError(error, ENOENT);
        return false;
    }
    struct stat info
    {
    };
    if (::stat(ToSystemPath(path).c_str(), &info) != 0)
    {
        SetError(error, errno);
        return false;
    }
    if (attributes != nullptr)
    {
        attributes->isDirectory = S_ISDIR(info.st_mode);
        attributes->isRegular = S_ISREG(info.st_mode);
        attributes->size = info.st_size > 0 ? static_cast<std::uint64_t>(info.st_size) : 0;
    }
    return true;
}

namespace
{
std::uint64_t ToNanoseconds(const struct timespec& stamp)
{
    if (stamp.tv_sec < 0)
        return 0;
    return static_cast<std::uint64_t>(stamp.tv_sec) * 1000000000u + static_cast<std::uint64_t>(stamp.tv_nsec);
}

void FillTimes(const struct stat& info, Times* times)
{
    if (times == nullptr)
        return;
    times->modifiedNs = ToNanoseconds(info.st_mtim);
    times->changedNs = ToNanoseconds(info.st_ctim);
}
} // namespace

bool GetTimes(int descriptor, Times* times, int* error, std::uint64_t* size)
{
    SetError(error, 0);
    struct stat info
    {
    };
    if (::fstat(descriptor, &info) != 0)
    {
        SetError(error, errno);
        return false;
    }
    FillTimes(info, times);
    if (size != nullptr)
        *size = info.st_size > 0 ? static_cast<std::uint64_t>(info.st_size) : 0;
    return true;
}

bool GetPathTimes(const char* path, Times* times, int* error)
{
    SetError(error, 0);
    if (path == nullptr || path[0] == '\0')
    {
        SetError(error, ENOENT);
        return false;
    }
    struct stat info
    {
    };
    if (::stat(ToSystemPath(path).c_str(), &info) != 0)
    {
        SetError(error, errno);
        return false;
    }
    FillTimes(info, times);
    return true;
}

bool ListDirectory(const char* path, std::vector<DirectoryEntry>* entries, int* error)
{
    SetError(error, 0);
    if (path == nullptr || entries == nullptr)
    {
        SetError(error, EINVAL);
        return false;
    }
    std::string folder = ToSystemPath(path);
    if (folder.empty())
        folder = ".";
    DIR* directory = ::opendir(folder.c_str());
    if (directory == nullptr)
    {
        SetError(error, errno);
        return false;
    }
    entries->clear();
    if (folder.back() != '/')
        folder += '/';
    while (struct dirent* found = ::readdir(directory))
    {
        std::string name = found->d_name;
        if (name == "." || name == "..")
            continue;
        DirectoryEntry entry;
        struct stat info
        {
        };
        if (::stat((folder + name).c_str(), &info) == 0)
        {
            entry.isDirectory = S_ISDIR(info.st_mode);
            entry.isRegular = S_ISREG(info.st_mode);
        }
        entry.name = std::move(name);
        entries->push_back(std::move(entry));
    }
    ::closedir(directory);
    std::sort(entries->begin(), entries->end(),
              [](const DirectoryEntry& a, const DirectoryEntry& b) { return a.name < b.name; });
    return true;
}

bool Exists(const char* path)
{
    return GetAttributes(path, nullptr, nullptr);
}

bool IsDirectory(const char* path)
{
    Attributes attributes;
    return GetAttributes(path, &attributes, nullptr) && attributes.isDirectory;
}

bool ParentDirectoryExists(const char* path)
{
    std::string systemPath = ToSystemPath(path);
    while (systemPath.size() > 1 && systemPath.back() == '/')
        systemPath.pop_back();
    const std::size_t slash = systemPath.rfind('/');
    if (slash == std::string::npos)
        return IsDirectory(".");
    if (slash == 0)
        return true;
    return IsDirectory(systemPath.substr(0, slash).c_str());
}

bool GetCurrentDirectory(std::string& folder)
{
    std::vector<char> buffer(4096);
    while (::getcwd(buffer.data(), buffer.size()) == nullptr)
    {
        if (errno != ERANGE || buffer.size() >= (1u << 20))
            return false;
        buffer.resize(buffer.size() * 2);
    }
    folder = buffer.data();
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    return true;
}

std::string GetTemporaryDirectory()
{
    const char* value = std::getenv("TMPDIR");
    std::string folder = value != nullptr && value[0] == '/' ? value : "/tmp";
    if (folder.back() != '/')
        folder += '/';
    return folder;
}
} // namespace file
} // namespace platform
