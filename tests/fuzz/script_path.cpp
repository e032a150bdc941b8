// Paths that scripts hand to the engine's file callbacks, resolved as the callbacks resolve them, at
// every level: a refused path is left as given, an "/Assets" path ends in the asset root and a
// relative one under the working base, and neither keeps a ".." that would climb out of it.
#include "zeb/fs/path/FilePath.h"
#include "zeb/fs/path/PathResolution.h"
#include "zeb/fs/path/PathServices.h"
#include "zeb/fs/path/SystemDirectories.h"
#include "zeb/fs/script/ScriptFileCallbacks.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace
{
using namespace zeb::fs;

// "tex" files under a target directory, "txt" under a language directory, "loc" under both.
class Assets final : public AssetLookup
{
public:
    std::uint32_t ExtensionInfo(const char* extension) const override
    {
        const std::string_view name = extension[0] == '.' ? extension + 1 : extension;
        return name == "tex" ? kExtensionTarget
               : name == "txt" ? kExtensionLanguage
               : name == "loc" ? kExtensionTarget | kExtensionLanguage
                               : 0;
    }
    zeb::KernelString TargetDirectory(const char*) const override { return zeb::KernelString("win"); }
    zeb::KernelString LanguageDirectory(const char*) const override { return zeb::KernelString("#Eng"); }
    zeb::KernelString DefaultLevelFor(const char*) const override { return zeb::KernelString("release"); }
};

constexpr char kRoot[] = "/nonexistent/strikevale-fuzz-assets";

bool Climbs(std::string_view text)
{
    for (std::size_t at = 0; at <= text.size();)
    {
        const std::size_t end = std::min(text.find('/', at), text.size());
        if (text.substr(at, end - at) == "..")
            return true;
        at = end + 1;
    }
    return false;
}

// Inside the folder `base` (given with its trailing separator), or the folder itself.
bool Under(std::string_view text, std::string_view base)
{
    if (text == base.substr(0, base.size() - 1))
        return true;
    return text.starts_with(base) && !Climbs(text.substr(base.size()));
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    static Assets assets;
    SetAssetLookup(&assets);
    SetAssetRoot(kRoot);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Scripts pass C texts: a zero ends the path.
    std::string text(reinterpret_cast<const char*>(data), size);
    text.resize(text.find('\0') == std::string::npos ? text.size() : text.find('\0'));
    const std::string base = GetWorkingBasePath().GetText().GetString();
    for (std::uint32_t kind = kLevelDefault; kind <= kLevelPublic; ++kind)
    {
        FilePath path(text.c_str());
        const std::string given = path.GetText().GetString();
        const PathResult result = path.Resolve(kind);
        const std::string resolved = path.GetText().GetString();
        if (result < 0)
        {
            if (resolved != given)
                std::abort();
            continue;
        }
        // A package alone ("/Assets/<package>") names the root itself.
        if (given.starts_with("/Assets/") && !resolved.empty() && !Under(resolved, std::string(kRoot) + "/"))
            std::abort();
        if (!given.empty() && given[0] != '/' && given.find(':') == std::string::npos && !Under(resolved, base))
            std::abort();
    }
    FilePath native(text.c_str());
    native.ResolveToNative(kLevelDefault);
    IsValidFileMode(text.c_str());
    return 0;
}
