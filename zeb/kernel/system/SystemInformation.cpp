#include "zeb/kernel/system/SystemInformation.h"

#include <atomic>
#include <mutex>
#include <unistd.h>

namespace zeb
{
namespace
{
std::mutex g_lock;
SystemInformation g_information;
std::atomic<std::uint32_t> g_processorCount{0};
} // namespace

void ReadSystemInformation()
{
    SystemInformation info;
    const long processors = sysconf(_SC_NPROCESSORS_ONLN);
    const long page = sysconf(_SC_PAGESIZE);
    info.processorCount = processors > 0 ? static_cast<std::uint32_t>(processors) : 1;
    info.pageSize = page > 0 ? static_cast<std::uint32_t>(page) : 4096;
    // Reservations are made in 64 KiB units, as the heaps expect.
    info.allocationGranularity = 65536;
    info.processorArchitecture = kProcessorArchitectureAmd64;
    std::lock_guard<std::mutex> hold(g_lock);
    g_information = info;
    g_processorCount.store(info.processorCount, std::memory_order_release);
}

SystemInformation GetSystemInformation()
{
    std::lock_guard<std::mutex> hold(g_lock);
    return g_information;
}

std::uint32_t GetProcessorCount()
{
    return g_processorCount.load(std::memory_order_acquire);
}
} // namespace zeb
