#pragma once
// zeb::fs::FilePath: the file system's path: the source text as given (replaced by the resolved text
// when resolved), a cached native form for the stream layers, the number of the command manager that
// serves it, and one attribute word carried along with copies. Text operations keep portable
// separators.
#include "zeb/fio/PathString.h"
#include "zeb/kernel/text/KernelString.h"

#include <cstdint>
#include <vector>

namespace zeb::fs
{
// Results of the path operations: 0, -1 for the text cases the operations describe, or a negative
// engine result code (as a signed value).
using PathResult = std::int32_t;
constexpr PathResult kPathOk = 0;
constexpr PathResult kPathNotApplicable = -1;

// Asset levels; any other value means the configured default.
enum AssetLevel : std::uint32_t
{
    kLevelDefault = 0,
    kLevelConvert = 1,
    kLevelDevelop = 2,
    kLevelRelease = 3,
    kLevelWorkspace = 4,
    kLevelPublic = 5,
};

class FilePath
{
public:
    FilePath() = default;
    explicit FilePath(const char* text, std::uint16_t managerNumber = 0) { SetText(text, managerNumber); }
    explicit FilePath(const KernelString& text, std::uint16_t managerNumber = 0)
    {
        SetText(text.GetText(), managerNumber);
    }

    const char* CStr() const { return source.CStr(); }
    const KernelString& GetText() const { return source.GetText(); }

    // Replaces the text (null or empty clears it) and the manager number.
    void SetText(const char* text, std::uint16_t managerNumber = 0);
    void AppendText(const char* text);
    // Joins with exactly one separator (none when the path is empty).
    void AppendComponent(const char* component);
    // A leading separator gives "/"; then the texts between separators, empty ones skipped.
    std::vector<KernelString> Split() const;
    void SetFromComponents(const std::vector<KernelString>& components);
    // Drops "." and folds ".." into the component before it; drive letters become upper case.
    void Normalize();
    // Drive letters compare without case; a leading "./" is ignored.
    bool Equals(const FilePath& other) const;

    // Against `base`; an absolute path is left alone.
    PathResult MakeAbsolute(const FilePath& base);
    // -1 (path unchanged) for absolute paths on different roots.
    PathResult MakeRelative(const FilePath& base);
    // Makes a relative path absolute in the current directory (after the alias table's
    // relative-to-absolute step). Refused with kFioAccessDenied when it would climb out of it.
    PathResult ToAbsoluteInWorkingDirectory();

    // The resolution every file-system path goes through (see PathResolution.h).
    PathResult Resolve(std::uint32_t kind);
    PathResult ResolveUpdateFile(std::uint32_t kind);
    PathResult ResolveToNative(std::uint32_t kind);
    FilePath Resolved(std::uint32_t kind) const;

    fio::PathString source;
    fio::PathString resolved;
    std::uint16_t managerNumber = 0;
    std::uint16_t attribute = 0;
};

// Equal texts, or drives ("x:...") with the same letter in any case.
bool SameRoot(const char* a, const char* b);
// The last ".u" ends the text.
bool HasUpdateSuffix(const char* text);
// Starts with "/Assets" (the quick tests compare these 7 characters only).
bool StartsWithAssets(const char* text);
// Absolute and not under "/Assets".
bool IsHostPath(const char* text);
// Absolute, not starting with '/' nor "/Assets", and under a project root of the alias table.
bool IsProjectPath(const char* text);
// No "..", "./", ".\\" and no drive.
bool IsPlainRelative(const char* text);
// Whether the relative text, taken component by component, would climb above where it starts.
bool ClimbsAboveStart(const char* text);
} // namespace zeb::fs
