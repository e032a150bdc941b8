#pragma once
// zeb::fs::PathMapper: the process-wide path alias table. A path that begins with a registered alias
// directory is rewritten to begin with its target directory, and back. Keys and values are stored
// normalised with a trailing separator, in byte order. Registrations made before the file system
// starts are kept and replayed, in order, when it starts.
//
// Lookups rewrite only the matching prefix. Chains of aliases are followed to a bounded depth: a
// cycle, or a chain that keeps growing the text, stops with kFioInvalidArgument and leaves the text
// as it was given.
#include "zeb/fs/path/PathServices.h"
#include "zeb/kernel/ErrorCode.h"
#include "zeb/kernel/text/KernelString.h"

#include <array>
#include <cstdint>
#include <map>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <vector>

namespace zeb::fs
{
class FilePath;

class PathMapper
{
public:
    enum MapId : std::uint32_t
    {
        kRelativeAliases = 0,        // relative alias -> relative target
        kRelativeAliasesReverse = 1, // relative target -> relative alias
        kAnchoredAliases = 2,        // relative alias -> absolute target
        kAnchoredAliasesReverse = 3, // absolute target -> relative alias
        kAbsoluteAliases = 4,        // absolute alias -> absolute target
        kAbsoluteAliasesReverse = 5, // absolute target -> absolute alias
        kRealPaths = 6,              // absolute alias -> absolute target (real-path pairs)
        kRealPathsReverse = 7,
        kMapCount = 8,
    };
    using Map = std::map<std::string, std::string>;

    // Passes a chain of aliases may take, and the longest text it may build.
    static constexpr std::uint32_t kMaxPasses = 32;
    static constexpr std::size_t kMaxTextLength = 4096;

    // The table, made on first use.
    static PathMapper& Get();

    PathMapper() = default;
    PathMapper(const PathMapper&) = delete;
    PathMapper& operator=(const PathMapper&) = delete;

    // Registration. Identical, empty or unsuitable texts are ignored, as are relative texts that
    // climb above where they start.
    void Register(const char* alias, const char* target);
    void RegisterRealPath(const char* alias, const char* target);
    // A relative path is registered as an alias of directory joined with it.
    void Add(const char* path, const char* directory);
    void Dump();

    // File-system start and stop: start replays the waiting registrations; stop empties the maps.
    void Start();
    void Stop();
    bool IsStarted() const;
    std::size_t GetPendingCount() const;

    // Lookups: each changes text in place; one that finds nothing leaves it alone.
    bool ApplyOnce(MapId map, KernelString& text) const;
    ErrorCode ApplyRepeatedly(MapId map, KernelString& text) const;
    // The first key of map (in order) that the normalised text begins with; empty for none.
    KernelString FindPrefix(MapId map, const char* text) const;

    ErrorCode ResolveAbsolute(KernelString& text) const;
    ErrorCode UnresolveAbsolute(KernelString& text) const;
    ErrorCode ResolveRelative(KernelString& text) const;
    ErrorCode UnresolveRelative(KernelString& text) const;
    ErrorCode ToAlias(KernelString& text) const;
    ErrorCode ToTarget(KernelString& text) const;
    ErrorCode Canonicalize(KernelString& text) const;
    ErrorCode ToRealPath(KernelString& text) const;
    bool IsRealPathAlias(const char* text) const;
    bool IsRealPathTarget(const char* text) const;

    // A copy of one map, for inspection.
    Map GetMap(MapId map) const;

private:
    struct Pending
    {
        std::string alias;
        std::string target;
        std::uint32_t kind; // 0 Register, 1 RegisterRealPath
    };

    void RegisterLocked(const char* alias, const char* target);
    void RegisterRealPathLocked(const char* alias, const char* target);
    bool ApplyOnceLocked(MapId map, std::string& text) const;
    ErrorCode ApplyRepeatedlyLocked(MapId map, std::string& text) const;
    const std::string* FindPrefixLocked(MapId map, const std::string& prefixed) const;
    void ToAliasLocked(std::string& text, ErrorCode& result) const;
    void ToTargetLocked(std::string& text, ErrorCode& result) const;

    // Registrations may come from scripts while file threads look paths up.
    mutable std::shared_mutex m_lock;
    std::array<Map, kMapCount> m_maps;
    std::vector<Pending> m_pending;
    bool m_started = false;
};

// The forms applied to a file-system path: each converts the path's text and resets its manager
// number to 0; a failed conversion leaves the text alone and gives its result.
ErrorCode ApplyPreResolution(FilePath& path);      // ResolveAbsolute
ErrorCode ApplyRelativeAliasForm(FilePath& path);  // UnresolveRelative
ErrorCode ApplyPostResolution(FilePath& path);     // Canonicalize
ErrorCode ApplyAbsoluteToRelative(FilePath& path); // ToAlias, absolute texts only
ErrorCode ApplyRelativeToAbsolute(FilePath& path); // ToTarget, relative texts only

// The table as path resolution sees it.
class PathMapperLookup : public AliasLookup
{
public:
    void PreResolve(FilePath& path) const override;
    void PostResolve(FilePath& path) const override;
    void RelativeToAbsolute(FilePath& path) const override;
    bool IsProjectRoot(const char* text) const override;
};

// Installs (or, with false, removes) the table as path resolution's alias lookup.
void InstallPathMapper(bool install);
// File-system start and stop of the process-wide table: start (replaying waiting registrations) and
// install it; remove it and empty it.
void StartPathMapper();
void StopPathMapper();
} // namespace zeb::fs
