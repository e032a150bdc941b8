#include "zeb/fs/path/PathResolution.h"

#include "zeb/fio/File.h"
#include "zeb/fio/PathString.h"
#include "zeb/fs/path/PathServices.h"
#include "zeb/fs/path/SystemDirectories.h"

#include <cstring>
#include <string>

namespace zeb::fs
{
namespace
{
constexpr std::size_t kAssetPrefixLength = 8; // "/Assets/"
constexpr PathResult kRefused = static_cast<PathResult>(kFioAccessDenied);


// Any ".." component, with either separator.
bool HasParentComponent(const char* text)
{
    const char* start = text;
    for (const char* c = text;; ++c)
    {
        if (*c == '\0' || fio::IsSeparator(*c))
        {
            if (c - start == 2 && start[0] == '.' && start[1] == '.')
                return true;
            if (*c == '\0')
                return false;
            start = c + 1;
        }
    }
}

// A level names one directory: no separators and no "..".
bool IsSafeLevel(const char* level)
{
    return std::strchr(level, '/') == nullptr && std::strchr(level, '\\') == nullptr &&
           std::strcmp(level, "..") != 0;
}
} // namespace

const char* GetLevelName(std::uint32_t kind)
{
    switch (kind)
    {
    case kLevelConvert:
        return "convert";
    case kLevelDevelop:
        return "develop";
    case kLevelRelease:
        return "release";
    case kLevelWorkspace:
        return "workspace";
    case kLevelPublic:
        return "public";
    default:
        return "";
    }
}

PathResult MapAssetPath(KernelString& out, const char* path, const char* level, std::uint32_t skipFlags)
{
    if (!StartsWithAssets(path))
    {
        out = path;
        return kPathNotApplicable;
    }
    // Everything below "/Assets/" is relative to the asset root and must stay inside it.
    if (HasParentComponent(path))
        return kRefused;
    const std::string text(path);
    if (text.size() <= kAssetPrefixLength)
    {
        out = GetAssetRootText();
        return kPathOk;
    }
    KernelString result = GetAssetRootText();
    const std::size_t packageEnd = text.find('/', kAssetPrefixLength);
    // Packages have no folder of their own: their contents sit directly under the level.
    if (packageEnd == std::string::npos)
    {
        out = result;
        return kPathOk;
    }
    KernelString levelText(level != nullptr ? level : "");
    if (levelText.IsEmpty())
        levelText = GetAssetLookup().DefaultLevelFor(path);
    if (!IsSafeLevel(levelText.GetText()))
        return kRefused;
    result += '/';
    result += levelText;

    if (text.find('.') == std::string::npos)
    {
        result += text.substr(packageEnd).c_str();
        out = result;
        return kPathOk;
    }
    const std::size_t lastSlash = text.rfind('/');
    result += text.substr(packageEnd, lastSlash + 1 - packageEnd).c_str();
    const std::string extension = text.substr(text.rfind('.') + 1);
    const AssetLookup& assets = GetAssetLookup();
    const std::uint32_t flags = assets.ExtensionInfo(extension.c_str());
    if ((flags & kExtensionTarget) != 0 && (skipFlags & kSkipTargetDirectory) == 0)
    {
        const KernelString directory = assets.TargetDirectory(extension.c_str());
        if (!directory.IsEmpty())
        {
            result += directory;
            result += '/';
        }
    }
    if ((flags & kExtensionLanguage) != 0 && (skipFlags & kSkipLanguageDirectory) == 0)
    {
        const KernelString directory = assets.LanguageDirectory(extension.c_str());
        if (!directory.IsEmpty())
        {
            result += directory;
            result += '/';
        }
    }
    result += text.substr(lastSlash + 1).c_str();
    out = result;
    return kPathOk;
}

PathResult ResolveAsset(FilePath& path, std::uint32_t kind)
{
    const char* level = GetLevelName(kind);
    const std::uint32_t skip = kind == kLevelWorkspace || kind == kLevelPublic ? 0xFFFF : 0;
    KernelString mapped;
    PathResult result = MapAssetPath(mapped, path.CStr(), level, skip);
    if (result < 0)
        return result;

    const KernelString extension = fio::GetExtension(path.CStr());
    const AssetLookup& assets = GetAssetLookup();
    const std::uint32_t flags = assets.ExtensionInfo(extension.GetText());
    if ((flags & kExtensionLanguage) != 0)
    {
        // A missing localised file falls back to the common one.
        if (!fio::Exists(mapped.GetText()))
        {
            result = MapAssetPath(mapped, path.CStr(), level, kSkipLanguageDirectory);
            if (result < 0)
                return result;
        }
    }
    else
    {
        KernelString plain;
        result = MapAssetPath(plain, path.CStr(), level, 0xFFFF);
        if (result < 0)
            return result;
        plain += ".lsub";
        if (fio::Exists(plain.GetText()))
        {
            FilePath candidate(fio::GetDirectory(mapped.GetText()));
            candidate.AppendComponent(assets.LanguageDirectory(extension.GetText()).GetText());
            candidate.AppendComponent(fio::GetFileName(path.CStr()).GetText());
            if (fio::Exists(candidate.CStr()))
                mapped = candidate.GetText();
        }
    }
    path.SetText(mapped.GetText(), 0);
    return kPathOk;
}

PathResult ResolvePath(FilePath& path, std::uint32_t kind)
{
    FilePath working = path;
    const AliasLookup& aliases = GetAliasLookup();
    if (StartsWithAssets(path.CStr()))
    {
        aliases.PreResolve(working);
        const PathResult result = ResolveAsset(working, kind);
        if (result < 0)
            return result;
        aliases.PostResolve(working);
    }
    else
    {
        aliases.PostResolve(working);
        if (!IsProjectPath(working.CStr()))
        {
            // A relative path stays inside the working base.
            if (!fio::IsAbsolute(working.CStr()) && ClimbsAboveStart(working.CStr()))
                return static_cast<PathResult>(kFioAccessDenied);
            working.MakeAbsolute(GetWorkingBasePath());
        }
    }
    path.SetText(working.CStr(), 0);
    return kPathOk;
}

ErrorCode ResolvePathText(const KernelString& source, KernelString& resolved)
{
    FilePath path(source);
    const PathResult result = path.Resolve(kLevelDefault);
    if (result < 0)
    {
        resolved.Clear();
        return result == kPathNotApplicable ? kFioFailure : static_cast<ErrorCode>(result);
    }
    resolved = path.GetText();
    return kSuccess;
}
} // namespace zeb::fs
