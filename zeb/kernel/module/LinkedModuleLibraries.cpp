// The module libraries linked into this program, found by module name when the framework needs a
// module that nobody has registered yet. Running one builds its static module.
#include "zeb/kernel/module/KernelModule.h"
#include "zeb/kernel/module/ModuleRegistry.h"
#include "zeb/kernel/module/PendingSubsystemSeams.h"

#include <cstring>

namespace zeb
{
namespace
{
struct LinkedLibrary
{
    const char* name;
    ModuleLibraryLoader loader;
};

const LinkedLibrary kLinkedLibraries[] = {
    {"ZebKernel", [] { KernelModule::GetInstance(); }},
    {"Fio", [] { FioModule::GetInstance(); }},
    {"Fs", [] { FsModule::GetInstance(); }},
    {"ZebCore", [] { CoreModule::GetInstance(); }},
    {"Nio", [] { NioModule::GetInstance(); }},
    {"Ncl", [] { NclModule::GetInstance(); }},
    {"Graphx", [] { GraphxModule::GetInstance(); }},
};
} // namespace

ModuleLibraryLoader impl::FindLinkedModuleLibrary(const char* name)
{
    for (const LinkedLibrary& library : kLinkedLibraries)
    {
        if (std::strcmp(library.name, name) == 0)
        {
            return library.loader;
        }
    }
    return nullptr;
}
} // namespace zeb
