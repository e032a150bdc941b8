#pragma once
// zeb::fs::AssetConfiguration: which extensions path resolution places under a target directory or a
// language directory, the directory each extension uses (or the default one), and the level an
// asset is read from. The store lives from file-system start to stop and is then what path
// resolution asks; the language table and the default level are process-wide and outlive it.
#include "zeb/fs/path/FilePath.h"
#include "zeb/fs/path/PathServices.h"
#include "zeb/kernel/text/KernelString.h"

#include <cstdint>
#include <map>
#include <shared_mutex>
#include <string>
#include <vector>

namespace zeb::fs
{
// Default asset levels, by index.
enum DefaultAssetLevelIndex : std::uint32_t
{
    kDefaultLevelNone = 0,
    kDefaultLevelConvert = 1,
    kDefaultLevelDevelop = 2,
    kDefaultLevelRelease = 3,
    kDefaultLevelWorkspace = 4,
    kDefaultLevelPublic = 5,
    kDefaultLevelAll = 6,
    kDefaultLevelCount = 7,
};

// "none", "convert", ... "all"; null past the end.
const char* GetDefaultLevelNameAt(std::uint32_t index);
// The language table: code ("eng") to directory ("#Eng") and back; null for an unknown text.
const char* FindLanguageDirectory(const char* code);
const char* FindLanguageCode(const char* directory);

// The process-wide default level. A name not in the list (compared exactly) selects none.
void SetDefaultAssetLevel(const char* name);
void ResetDefaultAssetLevel();
std::uint32_t GetDefaultAssetLevel();
// Empty for none, else the level's name.
KernelString DefaultLevelName();

class AssetConfiguration : public AssetLookup
{
public:
    AssetConfiguration() = default;
    AssetConfiguration(const AssetConfiguration&) = delete;
    AssetConfiguration& operator=(const AssetConfiguration&) = delete;

    // Setters. Extensions are stored without a leading '.'; an empty directory removes the entry.
    void SetDefaultLanguage(const char* code);
    KernelString GetDefaultLanguage() const;
    void SetLanguage(const char* extension, const char* code);
    KernelString GetLanguage(const char* extension) const;
    void SetDefaultLanguageDirectory(const char* text);
    void SetDefaultTargetDirectory(const char* text);
    void SetLanguageDirectory(const char* extension, const char* text);
    void SetTargetDirectory(const char* extension, const char* text);
    void SetExtensionInfo(const char* extension, std::uint32_t bits);

    // Lookups path resolution calls; an extension may carry one leading '.'.
    std::uint32_t ExtensionInfo(const char* extension) const override;
    KernelString LanguageDirectory(const char* extension) const override;
    KernelString TargetDirectory(const char* extension) const override;
    // The level of an asset path mapped without one: -1 and "release" outside "/Assets"; else 0 with
    // the default level, or the level of the asset's ".state" file, or "release" when that file is
    // missing, too large or malformed.
    PathResult DefaultLevelFor(const char* assetPath, KernelString& level) const;
    KernelString DefaultLevelFor(const char* assetPath) const override;

    // The script library's group forms: only the group "Language" has settings.
    void SetDefaultCategory(const char* group, const char* code);
    KernelString GetDefaultCategory(const char* group) const;
    void SetCategory(const char* group, const char* code, const std::vector<KernelString>& extensions);
    // Categories "Target" (1) and "Language" (2) are or-ed; other names add nothing.
    void RegisterExtensionInfo(const std::vector<KernelString>& categories,
                               const std::vector<KernelString>& extensions);

private:
    using Map = std::map<std::string, std::string>;

    mutable std::shared_mutex m_lock;
    std::string m_defaultLanguageDirectory;
    Map m_languageDirectories;
    std::string m_defaultTargetDirectory;
    Map m_targetDirectories;
    std::map<std::string, std::uint32_t> m_extensionInfo;
};

// File-system start and stop: make the store and install it for
// path resolution; stop removes and deletes it. Start twice keeps the first store.
void StartAssetConfiguration();
void StopAssetConfiguration();
// Null while the file system is stopped.
AssetConfiguration* GetAssetConfiguration();
} // namespace zeb::fs
