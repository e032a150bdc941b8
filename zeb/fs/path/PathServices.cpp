#include "zeb/fs/path/PathServices.h"

#include "zeb/fs/path/FilePath.h"

#include <atomic>

namespace zeb::fs
{
namespace
{
const AssetLookup& DefaultAssetLookup()
{
    static const AssetLookup lookup;
    return lookup;
}

const AliasLookup& DefaultAliasLookup()
{
    static const AliasLookup lookup;
    return lookup;
}

std::atomic<const AssetLookup*> g_assetLookup{nullptr};
std::atomic<const AliasLookup*> g_aliasLookup{nullptr};
} // namespace

std::uint32_t AssetLookup::ExtensionInfo(const char* /*extension*/) const
{
    return 0;
}

KernelString AssetLookup::TargetDirectory(const char* /*extension*/) const
{
    return {};
}

KernelString AssetLookup::LanguageDirectory(const char* /*extension*/) const
{
    return {};
}

KernelString AssetLookup::DefaultLevelFor(const char* /*assetPath*/) const
{
    return KernelString("release");
}

void AliasLookup::PreResolve(FilePath& path) const
{
    path.managerNumber = 0;
}

void AliasLookup::PostResolve(FilePath& path) const
{
    path.managerNumber = 0;
}

void AliasLookup::RelativeToAbsolute(FilePath& path) const
{
    path.managerNumber = 0;
}

bool AliasLookup::IsProjectRoot(const char* /*text*/) const
{
    return false;
}

void SetAssetLookup(const AssetLookup* lookup)
{
    g_assetLookup.store(lookup, std::memory_order_release);
}

const AssetLookup& GetAssetLookup()
{
    const AssetLookup* lookup = g_assetLookup.load(std::memory_order_acquire);
    return lookup != nullptr ? *lookup : DefaultAssetLookup();
}

void SetAliasLookup(const AliasLookup* lookup)
{
    g_aliasLookup.store(lookup, std::memory_order_release);
}

const AliasLookup& GetAliasLookup()
{
    const AliasLookup* lookup = g_aliasLookup.load(std::memory_order_acquire);
    return lookup != nullptr ? *lookup : DefaultAliasLookup();
}
} // namespace zeb::fs
