#include "zeb/fio/PathString.h"

#include <cstring>

namespace zeb::fio
{
bool IsSeparator(char c)
{
    return c == '/' || c == '\\';
}

bool IsNetworkPath(const char* path)
{
    return path != nullptr && IsSeparator(path[0]) && IsSeparator(path[1]);
}

bool IsCurrentDirectory(const char* path)
{
    return path != nullptr && (std::strcmp(path, ".") == 0 || std::strcmp(path, "./") == 0);
}

bool IsParentDirectory(const char* path)
{
    return path != nullptr && (std::strcmp(path, "..") == 0 || std::strcmp(path, "../") == 0);
}

bool StartsWithSeparator(const char* path)
{
    return path != nullptr && IsSeparator(path[0]);
}

bool EndsWithSeparator(const char* path)
{
    if (path == nullptr || path[0] == '\0')
        return false;
    return IsSeparator(path[std::strlen(path) - 1]);
}

bool IsAbsolute(const char* path)
{
    if (path == nullptr || path[0] == '\0' || path[0] == '.')
        return false;
    if (IsSeparator(path[0]))
        return true;
    if (path[1] == '\0')
        return false;
    if (path[1] == ':' && (path[2] == '\0' || IsSeparator(path[2])))
        return true;
    return std::strchr(path, ':') != nullptr;
}

void PathString::SetText(const char* text)
{
    m_text = text;
    m_dirty = 1;
}

void PathString::SetText(const KernelString& text)
{
    m_text = text;
    m_dirty = 1;
}

void PathString::Append(const char* text)
{
    if (text != nullptr)
        m_text += text;
    m_dirty = 1;
}

void PathString::Append(const KernelString& text)
{
    m_text += text;
    m_dirty = 1;
}

void PathString::Clear()
{
    m_text.Clear();
    m_wide.clear();
    m_dirty = 1;
}

void PathString::ToNativeSeparators()
{
    m_text.Replace('/', '\\');
    m_backslashStyle = 1;
}

void PathString::ToPortableSeparators()
{
    m_text.Replace('\\', '/');
    m_backslashStyle = 0;
}

void PathString::ToBackslashesPortableStyle()
{
    m_text.Replace('/', '\\');
    m_backslashStyle = 0;
}

void PathString::AppendSeparator()
{
    if (EndsWithSeparator(m_text.GetText()))
        return;
    m_text += m_backslashStyle == 1 ? '\\' : '/';
    m_dirty = 1;
}

void PathString::RemoveTrailingSeparator()
{
    if (EndsWithSeparator(m_text.GetText()))
    {
        m_text.Erase(m_text.GetLength() - 1);
        m_dirty = 1;
    }
}

void PathString::RemoveLastComponent()
{
    const KernelString::Position last = m_text.FindLastOf("/\\");
    if (last != KernelString::kNotFound)
    {
        m_text.Erase(static_cast<std::size_t>(last));
        m_dirty = 1;
    }
}

void PathString::RefreshWide()
{
    if (m_text.ToWide(m_wide) != 0)
        m_wide.clear();
}

void PathString::SetFromWide()
{
    if (KernelString::FromWide(m_wide, m_text) != 0)
        m_text.Clear();
    m_dirty = 1;
}

void PathString::AppendWide(const char16_t* wide)
{
    if (wide == nullptr || wide[0] == u'\0')
        return;
    m_wide += wide;
    SetFromWide();
    ToPortableSeparators();
}

namespace
{
// The position just after the last '/', or after the last '\\' when there is no '/'; 0 without either.
std::size_t FileNameStart(const std::string& text, bool* hasSeparator)
{
    std::size_t slash = text.rfind('/');
    if (slash == std::string::npos)
        slash = text.rfind('\\');
    *hasSeparator = slash != std::string::npos;
    return slash == std::string::npos ? 0 : slash + 1;
}

PathString AsPath(const KernelString& text)
{
    PathString path(text);
    return path;
}
} // namespace

KernelString GetExtension(const char* path)
{
    if (path == nullptr)
        return {};
    const char* dot = std::strrchr(path, '.');
    return dot != nullptr ? KernelString(dot) : KernelString();
}

KernelString GetFileName(const char* path)
{
    if (path == nullptr)
        return {};
    const std::string text(path);
    bool hasSeparator = false;
    return KernelString(text.substr(FileNameStart(text, &hasSeparator)));
}

KernelString GetDirectory(const char* path)
{
    if (path == nullptr)
        return {};
    const std::string text(path);
    bool hasSeparator = false;
    const std::size_t start = FileNameStart(text, &hasSeparator);
    if (!hasSeparator || start <= 1)
        return {};
    return KernelString(text.substr(0, start - 1));
}

KernelString GetStem(const char* path)
{
    const KernelString name = GetFileName(path);
    const KernelString::Position dot = name.Find('.');
    return dot == KernelString::kNotFound ? name : name.SubString(0, static_cast<std::size_t>(dot));
}

KernelString GetFullExtension(const char* path)
{
    const KernelString name = GetFileName(path);
    const KernelString::Position dot = name.Find('.');
    return dot == KernelString::kNotFound ? KernelString() : name.SubString(static_cast<std::size_t>(dot));
}

PathString GetExtension(const PathString& path)
{
    return AsPath(GetExtension(path.CStr()));
}

PathString GetFileName(const PathString& path)
{
    return AsPath(GetFileName(path.CStr()));
}

PathString GetDirectory(const PathString& path)
{
    return AsPath(GetDirectory(path.CStr()));
}

PathString GetStem(const PathString& path)
{
    return AsPath(GetStem(path.CStr()));
}

PathString GetFullExtension(const PathString& path)
{
    return AsPath(GetFullExtension(path.CStr()));
}
} // namespace zeb::fio
