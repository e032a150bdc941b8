// Base library helpers that need no started state: the power function and processor counts.
#include <bit>
#include <cstdio>
#include <dirent.h>
#include <sched.h>
#include <set>
#include <utility>

#include "vorta/system/base/Base.h"

namespace vorta
{
namespace base
{
float Power(float x, std::int32_t n)
{
    // The magnitude as unsigned so that the most negative n does not overflow.
    std::uint32_t e = n < 0 ? 0u - static_cast<std::uint32_t>(n) : static_cast<std::uint32_t>(n);
    float result = 1.0f;
    float square = x;
    while (e != 0)
    {
        if (e & 1u)
            result *= square;
        e >>= 1;
        if (e != 0)
            square *= square;
    }
    return n < 0 ? 1.0f / result : result;
}

std::int32_t CountAffinityProcessors(std::uint64_t mask)
{
    const int count = std::popcount(mask);
    return count > 0 ? count : 1;
}

std::int32_t GetProcessorCount()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) != 0)
        return 1;
    std::uint64_t mask = 0;
    for (int cpu = 0; cpu < 64; ++cpu)
        if (CPU_ISSET(cpu, &set))
            mask |= 1ull << cpu;
    return CountAffinityProcessors(mask);
}

namespace
{
bool ReadTopologyNumber(const char* cpu, const char* item, long& value)
{
    char path[256];
    std::snprintf(path, sizeof(path), "/sys/devices/system/cpu/%s/topology/%s", cpu, item);
    std::FILE* file = std::fopen(path, "r");
    if (file == nullptr)
        return false;
    const bool ok = std::fscanf(file, "%ld", &value) == 1;
    std::fclose(file);
    return ok;
}

bool IsCpuEntry(const char* name)
{
    if (name[0] != 'c' || name[1] != 'p' || name[2] != 'u' || name[3] == '\0')
        return false;
    for (const char* p = name + 3; *p != '\0'; ++p)
        if (*p < '0' || *p > '9')
            return false;
    return true;
}
} // namespace

std::int32_t GetProcessorCoreCount()
{
    // A core is one (package, core) pair of the topology: hyper-threads share it.
    DIR* dir = opendir("/sys/devices/system/cpu");
    if (dir == nullptr)
        return 1;
    std::set<std::pair<long, long>> cores;
    while (dirent* entry = readdir(dir))
    {
        if (!IsCpuEntry(entry->d_name))
            continue;
        long package = 0;
        long core = 0;
        if (!ReadTopologyNumber(entry->d_name, "physical_package_id", package) ||
            !ReadTopologyNumber(entry->d_name, "core_id", core))
            continue; // an offline processor has no topology
        cores.emplace(package, core);
    }
    closedir(dir);
    if (cores.empty())
        return 1;
    return static_cast<std::int32_t>(cores.size());
}
} // namespace base
} // namespace vorta
