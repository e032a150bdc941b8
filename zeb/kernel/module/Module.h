#pragma once
// zeb::Module: base of every engine module. A module has a unique name, declares by name the modules
// it depends on, and is started and ended by the engine framework. Modules are static objects of
// their components; the framework never owns them.
#include "zeb/kernel/container/BitArray.h"
#include "zeb/kernel/job/SharedObject.h"
#include "zeb/kernel/text/KernelString.h"

#include <cstdint>
#include <vector>

namespace zeb
{
// An object a module ends when the module ends.
class ModuleObject : public SharedObject
{
public:
    virtual void End() = 0;
};

using ModuleStartCallback = void (*)(std::uint32_t userValue);

class Module
{
public:
    static constexpr std::uint32_t kInitialDependencyBits = 64;

    struct StartCallback
    {
        ModuleStartCallback function = nullptr;
        std::uint32_t userValue = 0;
    };

    // Registers the name with the module itself.
    explicit Module(const char* name);
    virtual ~Module();
    Module(const Module&) = delete;
    Module& operator=(const Module&) = delete;

    virtual void Initialize() {}
    virtual void Start() = 0;
    virtual void End() = 0;
    virtual void ReservedHook() {}
    virtual bool ReservedQuery() const { return true; }

    // Registers the name and marks it as a dependency.
    void AddDependency(const char* name);
    bool DependsOn(const Module& other) const;
    // The name of the n-th dependency in index order; "Unknown Module" past the last one.
    const char* GetDependencyName(std::uint32_t n) const;
    std::uint32_t GetDependencyCount() const { return m_dependencies.Count(); }

    // Called after Start in order, and again before End in reverse order.
    void AddStartCallback(ModuleStartCallback function, std::uint32_t userValue);
    void AddOwnedObject(ModuleObject* object);
    // Ends every owned object in order, then lets all of them go.
    void EndOwnedObjects();

    const KernelString& GetName() const { return m_name; }
    std::uint32_t GetIndex() const { return m_index; }
    const BitArray& GetDependencies() const { return m_dependencies; }
    BitArray& GetDependencies() { return m_dependencies; }
    const std::vector<StartCallback>& GetStartCallbacks() const { return m_startCallbacks; }
    std::uint32_t GetOwnedObjectCount() const { return static_cast<std::uint32_t>(m_ownedObjects.size()); }

private:
    friend std::uint32_t RegisterModuleName(const char* name, Module* module);

    KernelString m_name;
    BitArray m_dependencies;
    std::uint32_t m_index = 0;
    std::vector<StartCallback> m_startCallbacks;
    std::vector<SharedPtr<ModuleObject>> m_ownedObjects;
};
} // namespace zeb
