#pragma once
// zeb::fio::File: questions about one path on disk (does it exist, is it a file, how large is it).
// It holds no open handle between calls.
#include "zeb/fio/PathString.h"

#include <cstdint>
#include <memory>

namespace zeb::fio
{
namespace impl
{
class File
{
public:
    virtual ~File() = default;

    // The path in native separator style (the platform layer reads backslashes as slashes).
    PathString path;
};
} // namespace impl

class File
{
public:
    File();
    explicit File(const char* path);
    virtual ~File();
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    // Null is the empty path.
    void SetPath(const char* path);
    const PathString& GetPath() const;

    bool Exists() const;
    // Exists and is not a folder.
    bool IsFile() const;
    // 0 on any failure (missing, unreadable, a folder).
    std::uint64_t GetSize() const;

private:
    std::unique_ptr<impl::File> m_impl;
};

bool Exists(const char* path);
} // namespace zeb::fio
