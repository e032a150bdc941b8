#pragma once
// The process-wide registry of engine module names. Every name gets a dense index the first time it
// is seen (0, 1, 2, ...) and keeps it for the life of the process; dependency arrays are indexed by
// it. Names compare exactly. Module libraries are linked into the program and found by name.
#include "zeb/kernel/ErrorCode.h"

#include <cstdint>

namespace zeb
{
class Module;

struct RegModInfo
{
    std::uint32_t index = 0;
    Module* module = nullptr; // null while the name only has a reserved index
};

// Gives a new name the next index; with a module, stores it under the name and writes the name's
// index into it. A null module only reserves the index. Returns the name's index.
std::uint32_t RegisterModuleName(const char* name, Module* module);
// Registers the name without module and returns its index.
std::uint32_t GetModuleIndex(const char* name);
// The module registered under the name, or null.
Module* FindRegisteredModule(const char* name);
// The name of an index, or "Unknown Module" for an index never given.
const char* GetModuleName(std::uint32_t index);
// The number of names registered so far.
std::uint32_t GetRegisteredModuleNameCount();
// A module going away takes itself out of its entry (the index stays reserved).
void UnregisterModule(Module* module);

// Returned by LoadModuleLibrary when no library of the name is linked in.
constexpr std::uint32_t kModuleLibraryNotFound = 126;

// A linked-in module library: running it constructs and registers the library's modules.
using ModuleLibraryLoader = void (*)();

// Adds (or replaces) the library of a name.
void RegisterModuleLibrary(const char* name, ModuleLibraryLoader loader);
// Runs the library whose name is the module name: 0 on success, kModuleLibraryNotFound when there is
// none. The flag to search the system's library directory as well changes nothing here, since every
// library is linked into the program.
std::uint32_t LoadModuleLibrary(const char* name, bool searchSystemDirectory);

namespace impl
{
// The library of a name among those linked into this program, or null.
ModuleLibraryLoader FindLinkedModuleLibrary(const char* name);
} // namespace impl
} // namespace zeb
