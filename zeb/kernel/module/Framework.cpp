#include "zeb/kernel/module/Framework.h"

#include "zeb/kernel/container/BitArray.h"
#include "zeb/kernel/module/DebugTrace.h"
#include "zeb/kernel/module/MemoryCategory.h"
#include "zeb/kernel/module/Module.h"
#include "zeb/kernel/module/ModuleRegistry.h"

#include <algorithm>
#include <atomic>
#include <bit>

namespace zeb
{
namespace
{
std::atomic<Framework*> g_current{nullptr};
} // namespace

// The modules not yet placed by the ordering, by name index; indices from kOrderedNameLimit on are
// outside it (setting them does nothing, testing them yields 0).
class Framework::OrderingBits
{
public:
    OrderingBits() : m_bits(kOrderedNameLimit) { m_bits.SetAll(true); }

    void Place(std::uint32_t index) { m_bits.Reset(index); }

    // How many of the dependencies are still waiting to be placed.
    std::uint32_t CountUnplaced(const BitArray& dependencies) const
    {
        const std::uint32_t words = std::min(dependencies.WordCount(), m_bits.WordCount());
        std::uint32_t count = 0;
        for (std::uint32_t i = 0; i < words; ++i)
        {
            count += static_cast<std::uint32_t>(std::popcount(dependencies.Words()[i] & m_bits.Words()[i]));
        }
        return count;
    }

private:
    BitArray m_bits;
};

Framework::Framework(const char* name) : m_name(name)
{
    g_current.store(this, std::memory_order_release);
}

Framework::~Framework()
{
    Framework* self = this;
    g_current.compare_exchange_strong(self, nullptr, std::memory_order_acq_rel);
}

Framework* Framework::GetCurrent()
{
    return g_current.load(std::memory_order_acquire);
}

Module* Framework::FindModule(const char* name)
{
    Framework* framework = GetCurrent();
    return framework == nullptr ? nullptr : framework->FindOwnModule(name);
}

Module* Framework::FindOwnModule(const char* name) const
{
    for (Module* module : m_modules)
    {
        if (module->GetName() == name)
        {
            return module;
        }
    }
    return nullptr;
}

void Framework::RequireModule(const char* name)
{
    if (!m_requiredNames)
    {
        m_requiredNames =
            std::make_unique<HashSet<KernelString>>(kRequiredNameCapacity, 0, 32, kMemoryUnnamedHashMap);
    }
    m_requiredNames->Insert(KernelString(name));
}

ErrorCode Framework::AddModule(Module* module)
{
    if (module == nullptr)
    {
        return kSuccess;
    }
    if (FindOwnModule(module->GetName().GetText()) != nullptr)
    {
        return kModuleNameInUse;
    }
    m_modules.push_back(module);
    return kSuccess;
}

void Framework::Initialize()
{
    if (m_state != kFrameworkCreated)
    {
        return;
    }

    if (m_requiredNames)
    {
        for (auto it = m_requiredNames->begin(); it != m_requiredNames->end(); ++it)
        {
            const char* name = it.Key().GetText();
            Module* module = FindRegisteredModule(name);
            if (module == nullptr)
            {
                LoadModuleLibrary(name, false);
                module = FindRegisteredModule(name);
            }
            if (module != nullptr && FindOwnModule(name) == nullptr)
            {
                AddModule(module);
            }
        }
    }

    std::vector<Module*> pending = m_modules;
    CompleteDependencies(pending);

    std::vector<Module*> ordered;
    if (!Order(pending, ordered))
    {
        DebugTrace("Framework \"%s\": the modules cannot be ordered.\n", m_name.GetText());
        return;
    }
    m_modules = std::move(ordered);

    if (!CheckOrder())
    {
        DebugTrace("Framework \"%s\": a module comes before one it depends on.\n", m_name.GetText());
        return;
    }

    for (Module* module : m_modules)
    {
        module->Initialize();
    }
    m_state = kFrameworkInitialized;
}

void Framework::CompleteDependencies(std::vector<Module*>& pending)
{
    for (;;)
    {
        AddressSet<Module> discovered(0, 0, 32, kMemoryUnnamedHashMap);
        // Modules discovered in this pass join the framework after it, and are walked in the next.
        const std::vector<Module*> roots = m_modules;
        for (Module* root : roots)
        {
            HashSet<KernelString> visited(0, 0, 32, kMemoryUnnamedHashMap);
            Walk(root, root, visited, discovered, true);
        }
        if (discovered.IsEmpty())
        {
            return;
        }
        for (auto it = discovered.begin(); it != discovered.end(); ++it)
        {
            Module* module = it.Key();
            if (AddModule(module) == kSuccess)
            {
                pending.push_back(module);
            }
        }
    }
}

void Framework::Walk(Module* root, Module* module, HashSet<KernelString>& visited,
                     AddressSet<Module>& discovered, bool first)
{
    // Every walk but the root's first one stops at a name already seen, so a module that depends on
    // itself ends the walk instead of recursing for ever.
    if (!visited.Insert(module->GetName()) && !first)
    {
        return;
    }

    std::vector<Module*> collected;
    const std::uint32_t count = module->GetDependencyCount();
    for (std::uint32_t n = 0; n < count; ++n)
    {
        const char* name = module->GetDependencyName(n);
        Module* dependency = FindOwnModule(name);
        if (dependency == nullptr)
        {
            dependency = FindRegisteredModule(name);
            if (dependency == nullptr)
            {
                LoadModuleLibrary(name, false);
                dependency = FindRegisteredModule(name);
            }
            if (dependency == nullptr)
            {
                // Its bit stays set, so ordering finds no place for the module that needs it.
                continue;
            }
            discovered.Insert(dependency);
        }
        collected.push_back(dependency);
    }

    for (Module* dependency : collected)
    {
        root->GetDependencies().Merge(dependency->GetDependencies());
        Walk(root, dependency, visited, discovered, false);
    }
}

bool Framework::Order(std::vector<Module*>& pending, std::vector<Module*>& ordered) const
{
    OrderingBits unplaced;
    while (!pending.empty())
    {
        std::vector<std::pair<std::uint32_t, Module*>> counted;
        counted.reserve(pending.size());
        for (Module* module : pending)
        {
            counted.emplace_back(unplaced.CountUnplaced(module->GetDependencies()), module);
        }
        // Stable, so modules that become ready together keep the order they were added in.
        std::stable_sort(counted.begin(), counted.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        if (counted.front().first != 0)
        {
            return false;
        }
        pending.clear();
        for (const auto& [unplacedCount, module] : counted)
        {
            if (unplacedCount == 0)
            {
                ordered.push_back(module);
            }
            else
            {
                pending.push_back(module);
            }
        }
        for (Module* module : ordered)
        {
            unplaced.Place(module->GetIndex());
        }
    }
    return true;
}

bool Framework::CheckOrder() const
{
    for (std::size_t i = 0; i < m_modules.size(); ++i)
    {
        const BitArray& dependencies = m_modules[i]->GetDependencies();
        std::uint32_t before = 0;
        for (std::size_t j = 0; j < i; ++j)
        {
            if (dependencies.Test(m_modules[j]->GetIndex()))
            {
                ++before;
            }
        }
        if (before != dependencies.Count())
        {
            return false;
        }
    }
    return true;
}

void Framework::StartModules()
{
    if (m_state == kFrameworkInitialized)
    {
        for (Module* module : m_modules)
        {
            module->Start();
            // A copy: a callback may register further callbacks.
            const std::vector<Module::StartCallback> callbacks = module->GetStartCallbacks();
            for (const Module::StartCallback& callback : callbacks)
            {
                callback.function(callback.userValue);
            }
        }
        m_modulesStarted = true;
    }
    m_state = kFrameworkStarted;
}

void Framework::EndModules()
{
    // After a failed Initialize the state still reaches "started", but nothing was started, so
    // nothing may be ended either.
    if (m_state == kFrameworkStarted && m_modulesStarted)
    {
        for (auto it = m_modules.rbegin(); it != m_modules.rend(); ++it)
        {
            Module* module = *it;
            DebugTrace("End module \"%s\".\n", module->GetName().GetText());
            const std::vector<Module::StartCallback> callbacks = module->GetStartCallbacks();
            for (auto callback = callbacks.rbegin(); callback != callbacks.rend(); ++callback)
            {
                callback->function(callback->userValue);
            }
            module->End();
            module->EndOwnedObjects();
        }
    }
    m_state = kFrameworkEnded;
}
} // namespace zeb
