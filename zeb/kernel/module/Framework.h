#pragma once
// zeb::Framework: collects the engine modules, completes the set by following dependencies (loading
// a module's library when no module of a needed name is registered), orders it so that every module
// comes after all modules it depends on, starts the modules in that order and ends them in reverse.
// At most one framework exists at a time; it does not own its modules.
#include "zeb/kernel/ErrorCode.h"
#include "zeb/kernel/container/HashMap.h"
#include "zeb/kernel/text/KernelString.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace zeb
{
class Module;

enum FrameworkState : std::uint32_t
{
    kFrameworkCreated = 0,
    kFrameworkInitialized = 1,
    kFrameworkStarted = 2,
    kFrameworkEnded = 3,
};

class Framework
{
public:
    // Module-name indices from 0 to kOrderedNameLimit - 1 take part in ordering; a dependency on a
    // name with a higher index is invisible to it.
    static constexpr std::uint32_t kOrderedNameLimit = 128;
    static constexpr std::uint32_t kRequiredNameCapacity = 16;

    // Becomes the process-wide framework.
    explicit Framework(const char* name);
    virtual ~Framework();
    Framework(const Framework&) = delete;
    Framework& operator=(const Framework&) = delete;

    // The process-wide framework, or null.
    static Framework* GetCurrent();
    // The first module of the process-wide framework named `name`, or null (also without framework).
    static Module* FindModule(const char* name);

    // Marks a module name that Initialize adds even when nobody added its module.
    void RequireModule(const char* name);
    // kModuleNameInUse when a module of an equal name is already in the framework (nothing changes).
    ErrorCode AddModule(Module* module);

    // Completes, orders, checks and initialises the modules; only in the created state. Leaves the
    // created state when the modules cannot be ordered (a missing or circular dependency).
    void Initialize();
    // Starts every module in order when initialised; the state becomes started in every case.
    void StartModules();
    // Ends every module in reverse order when they were started; the state becomes ended in every case.
    void EndModules();

    std::uint32_t GetState() const { return m_state; }
    const KernelString& GetName() const { return m_name; }
    const std::vector<Module*>& GetModules() const { return m_modules; }
    Module* FindOwnModule(const char* name) const;

private:
    class OrderingBits;

    // Adds the dependencies of every module until no module outside the framework is needed; each
    // module's dependency array then holds its direct and indirect dependencies.
    void CompleteDependencies(std::vector<Module*>& pending);
    void Walk(Module* root, Module* module, HashSet<KernelString>& visited, AddressSet<Module>& discovered,
              bool first);
    bool Order(std::vector<Module*>& pending, std::vector<Module*>& ordered) const;
    bool CheckOrder() const;

    std::uint32_t m_state = kFrameworkCreated;
    bool m_modulesStarted = false;
    KernelString m_name;
    std::vector<Module*> m_modules;
    std::unique_ptr<HashSet<KernelString>> m_requiredNames;
};
} // namespace zeb
