#include "zeb/fs/path/FilePath.h"

#include "zeb/fs/path/PathResolution.h"
#include "zeb/fs/path/PathServices.h"
#include "zeb/fs/path/SystemDirectories.h"
#include "zeb/kernel/ErrorCode.h"

#include <cctype>
#include <cstring>

namespace zeb::fs
{
namespace
{
bool HasDriveColon(const char* text)
{
    return text != nullptr && text[0] != '\0' && text[1] == ':';
}

bool NeedsNormalizing(const char* text)
{
    return std::strstr(text, "..") != nullptr || std::strstr(text, "./") != nullptr ||
           std::strstr(text, ".\\") != nullptr || HasDriveColon(text);
}

bool IsDriveComponent(const KernelString& component)
{
    return component.GetLength() <= 2 && component.Find(':') != KernelString::kNotFound;
}

bool SameComponent(const KernelString& a, const KernelString& b)
{
    return SameRoot(a.GetText(), b.GetText());
}

std::vector<KernelString> SplitText(const char* text)
{
    std::vector<KernelString> components;
    if (text == nullptr)
        return components;
    if (fio::IsSeparator(text[0]))
        components.emplace_back("/");
    const char* start = text;
    for (const char* c = text;; ++c)
    {
        if (*c == '\0' || fio::IsSeparator(*c))
        {
            if (c > start)
                components.emplace_back(start, static_cast<std::size_t>(c - start));
            if (*c == '\0')
                break;
            start = c + 1;
        }
    }
    return components;
}
} // namespace

void FilePath::SetText(const char* text, std::uint16_t number)
{
    source.Clear();
    if (text != nullptr && text[0] != '\0')
        source.Append(text);
    source.ToPortableSeparators();
    managerNumber = number;
}

void FilePath::AppendText(const char* text)
{
    if (text == nullptr || text[0] == '\0')
        return;
    source.Append(text);
    source.ToPortableSeparators();
}

void FilePath::AppendComponent(const char* component)
{
    if (component == nullptr)
        return;
    if (!source.IsEmpty())
    {
        if (fio::EndsWithSeparator(source.CStr()))
        {
            if (fio::StartsWithSeparator(component))
                source.RemoveTrailingSeparator();
        }
        else if (!fio::StartsWithSeparator(component))
        {
            source.AppendSeparator();
        }
    }
    source.Append(component);
}

std::vector<KernelString> FilePath::Split() const
{
    return SplitText(source.CStr());
}

void FilePath::SetFromComponents(const std::vector<KernelString>& components)
{
    source.Clear();
    managerNumber = 0;
    for (const KernelString& component : components)
        AppendComponent(component.GetText());
    source.ToPortableSeparators();
}

void FilePath::Normalize()
{
    if (!NeedsNormalizing(source.CStr()))
        return;
    std::vector<KernelString> kept;
    for (KernelString& component : Split())
    {
        if (component == "..")
        {
            if (kept.empty() || kept.back() == "..")
                kept.push_back(component);
            else
                kept.pop_back();
        }
        else if (component == ".")
        {
        }
        else if (IsDriveComponent(component))
        {
            component.ToUpper();
            kept.push_back(component);
        }
        else
        {
            kept.push_back(component);
        }
    }
    SetFromComponents(kept);
}

bool SameRoot(const char* a, const char* b)
{
    if (a == nullptr || b == nullptr)
        return a == b;
    if (std::strcmp(a, b) == 0)
        return true;
    return std::strlen(a) >= 2 && std::strlen(b) >= 2 && a[1] == ':' && b[1] == ':' &&
           std::tolower(static_cast<unsigned char>(a[0])) == std::tolower(static_cast<unsigned char>(b[0]));
}

bool FilePath::Equals(const FilePath& other) const
{
    const char* a = source.CStr();
    const char* b = other.source.CStr();
    if (std::strlen(a) < 2)
        return std::strcmp(a, b) == 0;
    if (HasDriveColon(a) && HasDriveColon(b))
    {
        if (std::tolower(static_cast<unsigned char>(a[0])) != std::tolower(static_cast<unsigned char>(b[0])))
            return false;
        a += 2;
        b += 2;
    }
    else
    {
        if (a[0] == '.' && fio::IsSeparator(a[1]))
            a += 2;
        if (b[0] == '.' && b[1] != '\0' && fio::IsSeparator(b[1]))
            b += 2;
    }
    return std::strcmp(a, b) == 0;
}

PathResult FilePath::MakeAbsolute(const FilePath& base)
{
    if (fio::IsAbsolute(source.CStr()))
        return kPathOk;
    std::vector<KernelString> components = base.Split();
    for (const KernelString& component : Split())
    {
        if (component == "..")
        {
            if (components.size() > 1)
                components.pop_back();
        }
        else if (!(component == "."))
        {
            components.push_back(component);
        }
    }
    SetFromComponents(components);
    return kPathOk;
}

PathResult FilePath::MakeRelative(const FilePath& base)
{
    const std::vector<KernelString> mine = Split();
    const std::vector<KernelString> theirs = base.Split();
    if (fio::IsAbsolute(source.CStr()) && fio::IsAbsolute(base.source.CStr()) && !mine.empty() &&
        !theirs.empty() && !SameComponent(mine[0], theirs[0]))
        return kPathNotApplicable;
    std::size_t shared = 0;
    while (shared < mine.size() && shared < theirs.size() && SameComponent(mine[shared], theirs[shared]))
        ++shared;
    std::vector<KernelString> components;
    if (shared == mine.size() && shared == theirs.size())
    {
        components.emplace_back(".");
    }
    else
    {
        for (std::size_t i = shared; i < theirs.size(); ++i)
            components.emplace_back("..");
        for (std::size_t i = shared; i < mine.size(); ++i)
            components.push_back(mine[i]);
    }
    SetFromComponents(components);
    return kPathOk;
}

bool ClimbsAboveStart(const char* text)
{
    long depth = 0;
    for (const KernelString& component : SplitText(text))
    {
        if (component == "..")
        {
            if (--depth < 0)
                return true;
        }
        else if (!(component == ".") && !(component == "/"))
        {
            ++depth;
        }
    }
    return false;
}

PathResult FilePath::ToAbsoluteInWorkingDirectory()
{
    if (fio::IsAbsolute(source.CStr()))
        return kPathOk;
    FilePath copy = *this;
    GetAliasLookup().RelativeToAbsolute(copy);
    if (fio::IsAbsolute(copy.CStr()))
    {
        *this = copy;
        return kPathOk;
    }
    if (ClimbsAboveStart(source.CStr()))
        return static_cast<PathResult>(kFioAccessDenied);
    return MakeAbsolute(GetCurrentDirectoryPath());
}

bool HasUpdateSuffix(const char* text)
{
    if (text == nullptr)
        return false;
    const std::size_t length = std::strlen(text);
    return length >= 2 && text[length - 2] == '.' && text[length - 1] == 'u';
}

bool StartsWithAssets(const char* text)
{
    return text != nullptr && std::strncmp(text, "/Assets", 7) == 0;
}

bool IsHostPath(const char* text)
{
    return fio::IsAbsolute(text) && !StartsWithAssets(text);
}

bool IsProjectPath(const char* text)
{
    return text != nullptr && text[0] != '\0' && text[0] != '/' && fio::IsAbsolute(text) &&
           !StartsWithAssets(text) && GetAliasLookup().IsProjectRoot(text);
}

bool IsPlainRelative(const char* text)
{
    return text != nullptr && !NeedsNormalizing(text);
}

PathResult FilePath::Resolve(std::uint32_t kind)
{
    return ResolvePath(*this, kind);
}

PathResult FilePath::ResolveUpdateFile(std::uint32_t kind)
{
    FilePath copy = *this;
    const KernelString& text = copy.GetText();
    const KernelString::Position suffix = text.RFind(".u");
    if (suffix != KernelString::kNotFound && HasUpdateSuffix(text.GetText()))
    {
        KernelString cut = text.SubString(0, static_cast<std::size_t>(suffix));
        copy.source.SetText(cut);
    }
    const PathResult result = copy.Resolve(kind);
    if (result < 0)
        return result;
    copy.source.Append(".u");
    *this = copy;
    return kPathOk;
}

PathResult FilePath::ResolveToNative(std::uint32_t kind)
{
    const PathResult result = Resolve(kind);
    if (result < 0)
        return result;
    source.ToNativeSeparators();
    return kPathOk;
}

FilePath FilePath::Resolved(std::uint32_t kind) const
{
    FilePath copy = *this;
    copy.Resolve(kind);
    return copy;
}
} // namespace zeb::fs
