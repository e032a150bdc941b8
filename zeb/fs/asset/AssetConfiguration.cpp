#include "zeb/fs/asset/AssetConfiguration.h"

#include "zeb/fs/alias/PathMapper.h"
#include "zeb/fs/asset/StateFile.h"
#include "zeb/fs/path/PathResolution.h"
#include "zeb/fs/path/SystemDirectories.h"

#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>

namespace zeb::fs
{
namespace
{
constexpr const char* kLevelNames[kDefaultLevelCount] = {"none",      "convert", "develop", "release",
                                                         "workspace", "public",  "all"};

struct Language
{
    const char* code;
    const char* directory;
};

constexpr Language kLanguages[] = {
    {"jpn", "#Jap"}, {"eng", "#Eng"}, {"fre", "#Fre"}, {"ita", "#Ita"}, {"deu", "#Ger"},
    {"spa", "#Spa"}, {"por", "#Por"}, {"rus", "#Rus"}, {"ara", "#Ara"},
};

std::atomic<std::uint32_t> g_defaultLevel{kDefaultLevelNone};

std::mutex& StoreLock()
{
    static std::mutex lock;
    return lock;
}

std::unique_ptr<AssetConfiguration>& Store()
{
    static std::unique_ptr<AssetConfiguration> store;
    return store;
}

// Extensions are kept without their dot.
std::string Bare(const char* extension)
{
    if (extension == nullptr)
        return {};
    return extension[0] == '.' ? std::string(extension + 1) : std::string(extension);
}

std::string Text(const char* text)
{
    return text != nullptr ? std::string(text) : std::string();
}

void SetOrRemove(std::map<std::string, std::string>& map, const char* extension, const char* text)
{
    if (extension == nullptr)
        return;
    if (text == nullptr || text[0] == '\0')
        map.erase(Bare(extension));
    else
        map[Bare(extension)] = text;
}

bool IsLanguageGroup(const char* group)
{
    return group != nullptr && std::strcmp(group, "Language") == 0;
}
} // namespace

const char* GetDefaultLevelNameAt(std::uint32_t index)
{
    return index < kDefaultLevelCount ? kLevelNames[index] : nullptr;
}

const char* FindLanguageDirectory(const char* code)
{
    if (code == nullptr)
        return nullptr;
    for (const Language& language : kLanguages)
    {
        if (std::strcmp(language.code, code) == 0)
            return language.directory;
    }
    return nullptr;
}

const char* FindLanguageCode(const char* directory)
{
    if (directory == nullptr)
        return nullptr;
    for (const Language& language : kLanguages)
    {
        if (std::strcmp(language.directory, directory) == 0)
            return language.code;
    }
    return nullptr;
}

void SetDefaultAssetLevel(const char* name)
{
    std::uint32_t index = kDefaultLevelNone;
    for (std::uint32_t i = 0; name != nullptr && i < kDefaultLevelCount; ++i)
    {
        if (std::strcmp(kLevelNames[i], name) == 0)
        {
            index = i;
            break;
        }
    }
    g_defaultLevel.store(index, std::memory_order_relaxed);
}

void ResetDefaultAssetLevel()
{
    g_defaultLevel.store(kDefaultLevelNone, std::memory_order_relaxed);
}

std::uint32_t GetDefaultAssetLevel()
{
    return g_defaultLevel.load(std::memory_order_relaxed);
}

KernelString DefaultLevelName()
{
    const std::uint32_t index = GetDefaultAssetLevel();
    return index == kDefaultLevelNone ? KernelString() : KernelString(kLevelNames[index]);
}

void AssetConfiguration::SetDefaultLanguage(const char* code)
{
    const char* directory = FindLanguageDirectory(code);
    std::unique_lock<std::shared_mutex> hold(m_lock);
    m_defaultLanguageDirectory = directory != nullptr ? directory : Text(code);
}

KernelString AssetConfiguration::GetDefaultLanguage() const
{
    std::shared_lock<std::shared_mutex> hold(m_lock);
    const char* code = FindLanguageCode(m_defaultLanguageDirectory.c_str());
    return KernelString(code != nullptr ? code : m_defaultLanguageDirectory.c_str());
}

void AssetConfiguration::SetLanguage(const char* extension, const char* code)
{
    const char* directory = FindLanguageDirectory(code);
    SetLanguageDirectory(extension, directory != nullptr ? directory : code);
}

KernelString AssetConfiguration::GetLanguage(const char* extension) const
{
    const KernelString directory = LanguageDirectory(extension);
    const char* code = FindLanguageCode(directory.GetText());
    return code != nullptr ? KernelString(code) : directory;
}

void AssetConfiguration::SetDefaultLanguageDirectory(const char* text)
{
    std::unique_lock<std::shared_mutex> hold(m_lock);
    m_defaultLanguageDirectory = Text(text);
}

void AssetConfiguration::SetDefaultTargetDirectory(const char* text)
{
    std::unique_lock<std::shared_mutex> hold(m_lock);
    m_defaultTargetDirectory = Text(text);
}

void AssetConfiguration::SetLanguageDirectory(const char* extension, const char* text)
{
    std::unique_lock<std::shared_mutex> hold(m_lock);
    SetOrRemove(m_languageDirectories, extension, text);
}

void AssetConfiguration::SetTargetDirectory(const char* extension, const char* text)
{
    std::unique_lock<std::shared_mutex> hold(m_lock);
    SetOrRemove(m_targetDirectories, extension, text);
}

void AssetConfiguration::SetExtensionInfo(const char* extension, std::uint32_t bits)
{
    if (extension == nullptr)
        return;
    std::unique_lock<std::shared_mutex> hold(m_lock);
    m_extensionInfo[Bare(extension)] = bits;
}

std::uint32_t AssetConfiguration::ExtensionInfo(const char* extension) const
{
    if (extension == nullptr)
        return 0;
    std::shared_lock<std::shared_mutex> hold(m_lock);
    const auto found = m_extensionInfo.find(Bare(extension));
    return found != m_extensionInfo.end() ? found->second : 0;
}

KernelString AssetConfiguration::LanguageDirectory(const char* extension) const
{
    std::shared_lock<std::shared_mutex> hold(m_lock);
    if (extension != nullptr && extension[0] != '\0')
    {
        const auto found = m_languageDirectories.find(Bare(extension));
        if (found != m_languageDirectories.end())
            return KernelString(found->second);
    }
    return KernelString(m_defaultLanguageDirectory);
}

KernelString AssetConfiguration::TargetDirectory(const char* extension) const
{
    std::shared_lock<std::shared_mutex> hold(m_lock);
    // Stored without the dot, so looked up without it too.
    const auto found = m_targetDirectories.find(Bare(extension));
    return KernelString(found != m_targetDirectories.end() ? found->second : m_defaultTargetDirectory);
}

PathResult AssetConfiguration::DefaultLevelFor(const char* assetPath, KernelString& level) const
{
    if (assetPath == nullptr || std::strncmp(assetPath, "/Assets", 7) != 0)
    {
        level = "release";
        return kPathNotApplicable;
    }
    level = DefaultLevelName();
    if (!level.IsEmpty())
        return kPathOk;

    KernelString statePath;
    // A package or "/Assets" itself maps to the root: its state file would lie beside the root.
    if (MapAssetPath(statePath, assetPath, "state", 0xFF) < 0 || statePath == GetAssetRootText())
    {
        level = "release";
        return kPathOk;
    }
    statePath += ".state";
    KernelString native = statePath;
    KernelString stateLevel;
    if (PathMapper::Get().ToRealPath(native) != kSuccess ||
        ReadStateFile(native.GetText(), stateLevel) != kSuccess)
    {
        level = "release";
        return kPathOk;
    }
    level = stateLevel;
    return kPathOk;
}

KernelString AssetConfiguration::DefaultLevelFor(const char* assetPath) const
{
    KernelString level;
    DefaultLevelFor(assetPath, level);
    return level;
}

void AssetConfiguration::SetDefaultCategory(const char* group, const char* code)
{
    if (IsLanguageGroup(group))
        SetDefaultLanguage(code);
}

KernelString AssetConfiguration::GetDefaultCategory(const char* group) const
{
    return IsLanguageGroup(group) ? GetDefaultLanguage() : KernelString();
}

void AssetConfiguration::SetCategory(const char* group, const char* code,
                                     const std::vector<KernelString>& extensions)
{
    if (!IsLanguageGroup(group))
        return;
    for (const KernelString& extension : extensions)
        SetLanguage(extension.GetText(), code);
}

void AssetConfiguration::RegisterExtensionInfo(const std::vector<KernelString>& categories,
                                               const std::vector<KernelString>& extensions)
{
    std::uint32_t bits = 0;
    for (const KernelString& category : categories)
    {
        if (category == "Target")
            bits |= kExtensionTarget;
        else if (category == "Language")
            bits |= kExtensionLanguage;
    }
    for (const KernelString& extension : extensions)
        SetExtensionInfo(extension.GetText(), bits);
}

void StartAssetConfiguration()
{
    std::lock_guard<std::mutex> hold(StoreLock());
    std::unique_ptr<AssetConfiguration>& store = Store();
    if (store == nullptr)
        store = std::make_unique<AssetConfiguration>();
    SetAssetLookup(store.get());
}

void StopAssetConfiguration()
{
    std::lock_guard<std::mutex> hold(StoreLock());
    SetAssetLookup(nullptr);
    Store().reset();
}

AssetConfiguration* GetAssetConfiguration()
{
    std::lock_guard<std::mutex> hold(StoreLock());
    return Store().get();
}
} // namespace zeb::fs
