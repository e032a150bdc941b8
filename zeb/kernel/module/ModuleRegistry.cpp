#include "zeb/kernel/module/ModuleRegistry.h"

#include "zeb/kernel/container/HashMap.h"
#include "zeb/kernel/module/DebugTrace.h"
#include "zeb/kernel/module/MemoryCategory.h"
#include "zeb/kernel/module/Module.h"

#include <map>
#include <mutex>

namespace zeb
{
namespace
{
constexpr const char* kUnknownModuleName = "Unknown Module";

struct Registry
{
    // Registration normally happens on the main thread at start-up; the lock keeps libraries that
    // construct modules on other threads from tearing the maps.
    std::recursive_mutex lock;
    HashMap<KernelString, RegModInfo> byName{0, 0, 32, kMemoryUnnamedHashMap};
    std::map<std::int32_t, KernelString> names;
    std::map<std::string, ModuleLibraryLoader> libraries;
};

// Never destroyed: static modules may still register or go away during exit.
Registry& GetRegistry()
{
    static Registry* registry = new Registry;
    return *registry;
}

RegModInfo* FindInfo(Registry& registry, const char* name)
{
    return registry.byName.FindValue(KernelString(name));
}
} // namespace

std::uint32_t RegisterModuleName(const char* name, Module* module)
{
    Registry& registry = GetRegistry();
    std::lock_guard<std::recursive_mutex> guard(registry.lock);
    const KernelString key(name);
    RegModInfo* info = registry.byName.FindValue(key);
    if (info == nullptr)
    {
        RegModInfo fresh;
        fresh.index = registry.byName.Size();
        fresh.module = module;
        info = registry.byName.Insert(key, fresh).first;
        registry.names.emplace(static_cast<std::int32_t>(fresh.index), key);
    }
    else if (module != nullptr)
    {
        info->module = module;
    }
    if (module != nullptr)
    {
        module->m_index = info->index;
    }
    return info->index;
}

std::uint32_t GetModuleIndex(const char* name)
{
    return RegisterModuleName(name, nullptr);
}

Module* FindRegisteredModule(const char* name)
{
    Registry& registry = GetRegistry();
    std::lock_guard<std::recursive_mutex> guard(registry.lock);
    const RegModInfo* info = FindInfo(registry, name);
    return info == nullptr ? nullptr : info->module;
}

const char* GetModuleName(std::uint32_t index)
{
    Registry& registry = GetRegistry();
    std::lock_guard<std::recursive_mutex> guard(registry.lock);
    if (index > 0x7fffffffu)
    {
        return kUnknownModuleName;
    }
    auto it = registry.names.find(static_cast<std::int32_t>(index));
    // Entries are never removed, so the text stays where it is.
    return it == registry.names.end() ? kUnknownModuleName : it->second.GetText();
}

std::uint32_t GetRegisteredModuleNameCount()
{
    Registry& registry = GetRegistry();
    std::lock_guard<std::recursive_mutex> guard(registry.lock);
    return registry.byName.Size();
}

void UnregisterModule(Module* module)
{
    if (module == nullptr)
    {
        return;
    }
    Registry& registry = GetRegistry();
    std::lock_guard<std::recursive_mutex> guard(registry.lock);
    RegModInfo* info = FindInfo(registry, module->GetName().GetText());
    if (info != nullptr && info->module == module)
    {
        info->module = nullptr;
    }
}

void RegisterModuleLibrary(const char* name, ModuleLibraryLoader loader)
{
    if (name == nullptr)
    {
        return;
    }
    Registry& registry = GetRegistry();
    std::lock_guard<std::recursive_mutex> guard(registry.lock);
    registry.libraries[name] = loader;
}

std::uint32_t LoadModuleLibrary(const char* name, bool /*searchSystemDirectory*/)
{
    if (name == nullptr)
    {
        return kModuleLibraryNotFound;
    }
    ModuleLibraryLoader loader = nullptr;
    {
        Registry& registry = GetRegistry();
        std::lock_guard<std::recursive_mutex> guard(registry.lock);
        auto it = registry.libraries.find(name);
        if (it != registry.libraries.end())
        {
            loader = it->second;
        }
    }
    if (loader == nullptr)
    {
        loader = impl::FindLinkedModuleLibrary(name);
    }
    if (loader == nullptr)
    {
        DebugTrace("Module library \"%s\" could not be loaded (%u).\n", name, kModuleLibraryNotFound);
        return kModuleLibraryNotFound;
    }
    // Outside the lock: the library's modules register themselves as they are built.
    loader();
    return kSuccess;
}
} // namespace zeb
