#include "zeb/kernel/module/Module.h"

#include "zeb/kernel/module/ModuleRegistry.h"

namespace zeb
{
Module::Module(const char* name) : m_name(name), m_dependencies(kInitialDependencyBits)
{
    RegisterModuleName(name, this);
}

Module::~Module()
{
    // Modules normally live until exit; one that goes earlier must not be found afterwards.
    UnregisterModule(this);
}

void Module::AddDependency(const char* name)
{
    const std::uint32_t index = GetModuleIndex(name);
    if (index >= m_dependencies.Length())
    {
        m_dependencies.Resize((index / 32 + 1) * 32);
    }
    m_dependencies.Set(index);
}

bool Module::DependsOn(const Module& other) const
{
    return m_dependencies.Test(other.m_index);
}

const char* Module::GetDependencyName(std::uint32_t n) const
{
    return GetModuleName(m_dependencies.FindNthSet(n));
}

void Module::AddStartCallback(ModuleStartCallback function, std::uint32_t userValue)
{
    if (function != nullptr)
    {
        m_startCallbacks.push_back({function, userValue});
    }
}

void Module::AddOwnedObject(ModuleObject* object)
{
    if (object != nullptr)
    {
        m_ownedObjects.emplace_back(object);
    }
}

void Module::EndOwnedObjects()
{
    // Taken out first, so an object that hands the module a new one while ending cannot disturb
    // the walk; such a newcomer waits for the next end.
    std::vector<SharedPtr<ModuleObject>> objects;
    objects.swap(m_ownedObjects);
    for (SharedPtr<ModuleObject>& object : objects)
    {
        object->End();
    }
    objects.clear();
}
} // namespace zeb
