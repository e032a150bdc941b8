// Helpers of the virtual file system tests: host files below the booted root, whole-file reads
// and writes through the vfs, and a folder of the root of its own for each test.
#pragma once

#include "sdk/win_lib/ozv2/OzvTestSupport.h"
#include "sdk/win_lib/ozv2/ozv-fs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace vfstest
{

constexpr int32_t Vfs(uint32_t code)
{
    return static_cast<int32_t>(0x80070000u | code);
}

// The host folder behind the vfs root.
inline std::filesystem::path Host(const std::string& vpath = "/")
{
    return std::filesystem::path(ozvtest::BootedLibrary::Root()) / vpath.substr(1);
}

inline void PutHost(const std::string& vpath, const std::string& bytes)
{
    std::filesystem::create_directories(Host(vpath).parent_path());
    std::ofstream(Host(vpath), std::ios::binary) << bytes;
}

inline std::string GetHost(const std::string& vpath)
{
    std::ifstream in(Host(vpath), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline int32_t PutVfs(const std::string& vpath, const std::string& bytes, uint32_t flags = 0x32)
{
    int32_t fd = ozv_fs_open(vpath.c_str(), flags, 0644);
    if (fd <= 0)
        return fd;
    int32_t r = bytes.empty() ? 0 : ozv_fs_write(fd, bytes.data(), static_cast<int32_t>(bytes.size()));
    int32_t c = ozv_fs_close(fd);
    return r < 0 ? r : c;
}

// Reads a whole file through the vfs; the error code as text when it cannot be opened.
inline std::string GetVfs(const std::string& vpath, int32_t* result = nullptr)
{
    int32_t fd = ozv_fs_open_r(vpath.c_str());
    if (result != nullptr)
        *result = fd;
    if (fd <= 0)
        return "<" + std::to_string(fd) + ">";
    std::string out;
    char buffer[1000];
    for (;;)
    {
        int32_t n = ozv_fs_read(fd, buffer, sizeof buffer);
        if (n <= 0)
        {
            if (n < 0 && result != nullptr)
                *result = n;
            break;
        }
        out.append(buffer, static_cast<std::size_t>(n));
    }
    ozv_fs_close(fd);
    return out;
}

inline std::vector<std::string> List(const std::string& vpath)
{
    std::vector<std::string> names;
    int32_t dir = ozv_fs_opendir(vpath.c_str());
    if (dir <= 0)
        return names;
    for (const char* n = ozv_fs_readdir(dir); n != nullptr; n = ozv_fs_readdir(dir))
        names.emplace_back(n);
    ozv_fs_closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

// Registers a driver the small boot of the tests does not add, once for the whole program.
inline void UseDriver(const ozv_filesys& fs)
{
    static std::mutex mutex;
    static std::set<const ozv_filesys*> added;
    std::lock_guard<std::mutex> lock(mutex);
    if (added.insert(&fs).second)
    {
        EXPECT_GT(ozv_fs_addfs(&fs), 0) << fs.name;
    }
}

// A folder of the root for one test: /<name>, made empty first.
inline std::string Fresh(const std::string& name)
{
    std::filesystem::remove_all(Host("/" + name));
    std::filesystem::create_directories(Host("/" + name));
    return "/" + name;
}

} // namespace vfstest
