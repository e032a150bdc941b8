#include "zeb/fio/File.h"

#include "platform/File.h"

namespace zeb::fio
{
File::File() : m_impl(std::make_unique<impl::File>()) {}

File::File(const char* path) : File()
{
    SetPath(path);
}

File::~File() = default;

void File::SetPath(const char* path)
{
    m_impl->path.SetText(path);
    m_impl->path.ToNativeSeparators();
}

const PathString& File::GetPath() const
{
    return m_impl->path;
}

bool File::Exists() const
{
    if (m_impl == nullptr)
        return false;
    m_impl->path.RefreshWide();
    return platform::file::Exists(m_impl->path.CStr());
}

bool File::IsFile() const
{
    if (m_impl == nullptr)
        return false;
    m_impl->path.RefreshWide();
    platform::file::Attributes attributes;
    return platform::file::GetAttributes(m_impl->path.CStr(), &attributes, nullptr) &&
           !attributes.isDirectory;
}

std::uint64_t File::GetSize() const
{
    if (m_impl == nullptr)
        return 0;
    m_impl->path.RefreshWide();
    const int descriptor = platform::file::Open(m_impl->path.CStr(), platform::file::kOpenRead, nullptr);
    if (descriptor < 0)
        return 0;
    std::uint64_t size = 0;
    if (!platform::file::GetSize(descriptor, &size, nullptr))
        size = 0;
    platform::file::Close(descriptor, nullptr);
    return size;
}

bool Exists(const char* path)
{
    File file(path);
    return file.Exists();
}
} // namespace zeb::fio
