#pragma once
// The machine facts captured once at kernel start; the processor count sizes the job pool.
#include <cstdint>

namespace zeb
{
struct SystemInformation
{
    std::uint32_t processorCount = 0;
    std::uint32_t pageSize = 0;
    std::uint32_t allocationGranularity = 0;
    std::uint16_t processorArchitecture = 0; // 9 = x86-64
};

constexpr std::uint16_t kProcessorArchitectureAmd64 = 9;

// Fills the process-wide record.
void ReadSystemInformation();
// A copy of the record; all zero before ReadSystemInformation.
SystemInformation GetSystemInformation();
// 0 before ReadSystemInformation has run.
std::uint32_t GetProcessorCount();
} // namespace zeb
