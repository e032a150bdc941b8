#include "zeb/fs/file/File.h"

namespace zeb::fs
{
File::File(const char* path, std::uint32_t options) : m_source(path), m_options(options)
{
    SetPath(m_source.CStr());
}

File::File(const FilePath& path, std::uint32_t options) : m_source(path), m_options(options)
{
    SetPath(m_source.CStr());
}

void File::SetPath(const char* text)
{
    FilePath path(text);
    if (path.GetText().IsEmpty())
    {
        m_resolved = FilePath();
        fio::File::SetPath(nullptr);
        return;
    }
    const PathResult result =
        path.Resolve((m_options & kOptionWorkspace) != 0 ? kLevelWorkspace : kLevelDefault);
    if (result < 0)
    {
        m_resolved = FilePath();
        fio::File::SetPath(nullptr);
        return;
    }
    m_resolved = path;
    fio::File::SetPath(m_resolved.CStr());
}

bool File::Exists() const
{
    if (m_source.GetText().IsEmpty() || m_resolved.GetText().IsEmpty())
        return false;
    return fio::File::Exists();
}

bool File::IsFile() const
{
    if (m_source.GetText().IsEmpty() || m_resolved.GetText().IsEmpty())
        return false;
    return fio::File::IsFile();
}

ErrorCode File::ConvertTo(const char*) const
{
    return kFsNotSupported;
}

bool Exists(const FilePath& path)
{
    return File(path).Exists();
}

ErrorCode CheckPath(const FilePath&)
{
    return kSuccess;
}
} // namespace zeb::fs
