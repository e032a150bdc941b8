#pragma once
// Memory categories tag engine allocations and containers for diagnostics only; no allocation
// behaves differently by category. An id is (number within the group << 16) | group.
#include <cstdint>

namespace zeb
{
constexpr std::uint32_t MakeMemoryCategory(std::uint32_t group, std::uint32_t number)
{
    return (number << 16) | group;
}

enum MemoryCategory : std::uint32_t
{
    kMemoryUnnamed = MakeMemoryCategory(1, 0),
    kMemoryUnnamedObject = MakeMemoryCategory(1, 1),
    kMemoryUnnamedHashMap = MakeMemoryCategory(1, 2),
    kMemoryUnnamedStringMap = MakeMemoryCategory(1, 3),
    kMemoryUnnamedSharedObject = MakeMemoryCategory(1, 4),
    kMemoryUnnamedStl = MakeMemoryCategory(1, 5),
    kMemoryUnnamedSpContainer = MakeMemoryCategory(1, 6),
    kMemoryUnnamedMemoryAnalyzer = MakeMemoryCategory(1, 7),
    kMemoryUnnamedOthers = MakeMemoryCategory(1, 8),

    kMemoryString = MakeMemoryCategory(2, 0),
    kMemoryCStringData = MakeMemoryCategory(2, 1),
    kMemoryCStringDataConst = MakeMemoryCategory(2, 2),
    kMemoryCStringDataPath = MakeMemoryCategory(2, 3),
    kMemoryKernelString = MakeMemoryCategory(2, 4),
    kMemorySharedString = MakeMemoryCategory(2, 5),
    kMemorySharedStringPool = MakeMemoryCategory(2, 6),
    kMemorySharedPathPool = MakeMemoryCategory(2, 7),
    kMemorySharedPathPoolSub = MakeMemoryCategory(2, 8),
    kMemorySharedPathPoolBin = MakeMemoryCategory(2, 9),

    kMemoryJobTask = MakeMemoryCategory(3, 0),
    kMemoryJob = MakeMemoryCategory(3, 1),
    kMemoryTask = MakeMemoryCategory(3, 2),
    kMemoryPerf = MakeMemoryCategory(3, 3),
    kMemoryScratch = MakeMemoryCategory(3, 4),

    kMemoryKernelCore = MakeMemoryCategory(4, 0),
    kMemoryKernel = MakeMemoryCategory(4, 1),
    kMemoryLog = MakeMemoryCategory(4, 2),
    kMemoryHid = MakeMemoryCategory(4, 3),
};

struct MemoryCategoryDeclaration
{
    const char* name;
    std::uint32_t id;
};

// The kernel's categories in declaration order.
constexpr MemoryCategoryDeclaration kKernelMemoryCategories[] = {
    {"Unnamed", kMemoryUnnamed},
    {"Unnamed Object", kMemoryUnnamedObject},
    {"Unnamed HashMap", kMemoryUnnamedHashMap},
    {"Unnamed StringMap", kMemoryUnnamedStringMap},
    {"Unnamed SharedObject", kMemoryUnnamedSharedObject},
    {"Unnamed STL", kMemoryUnnamedStl},
    {"Unnamed SPContainer", kMemoryUnnamedSpContainer},
    {"Unnamed MemoryAnalyzer", kMemoryUnnamedMemoryAnalyzer},
    {"Unnamed Others", kMemoryUnnamedOthers},
    {"String", kMemoryString},
    {"CString Data(String)", kMemoryCStringData},
    {"CString Data(Const String)", kMemoryCStringDataConst},
    {"CString Data(Path)", kMemoryCStringDataPath},
    {"KernelString", kMemoryKernelString},
    {"SharedString", kMemorySharedString},
    {"SharedStringPool", kMemorySharedStringPool},
    {"SharedPathPool", kMemorySharedPathPool},
    {"SharedPathPoolSub", kMemorySharedPathPoolSub},
    {"SharedPathPoolBin", kMemorySharedPathPoolBin},
    {"JobTask", kMemoryJobTask},
    {"Job", kMemoryJob},
    {"Task", kMemoryTask},
    {"Perf", kMemoryPerf},
    {"Scratch", kMemoryScratch},
    {"Kernel Core", kMemoryKernelCore},
    {"Kernel", kMemoryKernel},
    {"Log", kMemoryLog},
    {"Hid", kMemoryHid},
};

// Hands one (name, id) pair to the debug trace.
void DeclareMemoryCategory(const char* name, std::uint32_t id);
} // namespace zeb
