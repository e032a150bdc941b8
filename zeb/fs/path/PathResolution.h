#pragma once
// Path resolution. A logical path "/Assets/<package>/<dirs>/<name>" maps under the asset root to
// "<root>/<level>/<dirs>/[<target dir>/][<language dir>/]<name>", the level chosen by kind (or the
// configured default), the target and language directories by the extension; ".lsub" marker files
// switch a directory to language sub-folders. Other paths are made absolute against the working base.
// Asset paths and relative paths that would climb out of their root with ".." are refused with
// kFioAccessDenied and left unchanged.
#include "zeb/fs/path/FilePath.h"
#include "zeb/kernel/ErrorCode.h"
#include "zeb/kernel/text/KernelString.h"

#include <cstdint>

namespace zeb::fs
{
// skipFlags of MapAssetPath.
constexpr std::uint32_t kSkipTargetDirectory = 0x1;
constexpr std::uint32_t kSkipLanguageDirectory = 0x2;

// The level directory of a kind; empty for the default.
const char* GetLevelName(std::uint32_t kind);

// -1 (out = path) for a text outside "/Assets"; kFioAccessDenied for a path or level that climbs.
PathResult MapAssetPath(KernelString& out, const char* path, const char* level, std::uint32_t skipFlags);
// Maps an "/Assets" path in place, with the language fall-backs; a negative result leaves it alone.
PathResult ResolveAsset(FilePath& path, std::uint32_t kind);
// The resolution of FilePath::Resolve.
PathResult ResolvePath(FilePath& path, std::uint32_t kind);

// The path pool's resolver: the source text resolved with the default level.
ErrorCode ResolvePathText(const KernelString& source, KernelString& resolved);
} // namespace zeb::fs
