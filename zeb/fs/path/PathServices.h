#pragma once
// What path resolution asks of the asset configuration and of the path alias table. Each is an
// interface with a process-wide installed instance; until one is installed the built-in default
// answers as the empty store does: no extension settings, no directories, level "release", and no
// aliases (every substitution leaves the text alone).
#include "zeb/kernel/text/KernelString.h"

#include <cstdint>

namespace zeb::fs
{
class FilePath;

// Extension flags of the asset configuration.
enum ExtensionFlags : std::uint32_t
{
    kExtensionTarget = 0x1,   // files go under a target directory
    kExtensionLanguage = 0x2, // files go under a language directory
};

class AssetLookup
{
public:
    virtual ~AssetLookup() = default;
    // The extension may carry a leading '.'.
    virtual std::uint32_t ExtensionInfo(const char* extension) const;
    virtual KernelString TargetDirectory(const char* extension) const;
    virtual KernelString LanguageDirectory(const char* extension) const;
    // The level used for an asset path mapped without one.
    virtual KernelString DefaultLevelFor(const char* assetPath) const;
};

class AliasLookup
{
public:
    virtual ~AliasLookup() = default;
    // Applied to "/Assets" paths before they are mapped.
    virtual void PreResolve(FilePath& path) const;
    // Applied to every path after it is mapped (or, outside "/Assets", before it is made absolute).
    virtual void PostResolve(FilePath& path) const;
    // Turns a relative path into the absolute one it stands for, when an alias says so.
    virtual void RelativeToAbsolute(FilePath& path) const;
    // Whether the absolute text lies under a project root.
    virtual bool IsProjectRoot(const char* text) const;
};

// Install null to return to the default. The instance must outlive its use; installing is meant
// for start-up and tests, not while paths are being resolved on other threads.
void SetAssetLookup(const AssetLookup* lookup);
const AssetLookup& GetAssetLookup();
void SetAliasLookup(const AliasLookup* lookup);
const AliasLookup& GetAliasLookup();
} // namespace zeb::fs
