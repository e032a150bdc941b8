#pragma once
// The framework base library: the first library every framework component starts. Its start
// brings up the heap system and the start-up settings store (vorta/system/base/Info.h).
#include <cstdint>

#include "vorta/system/Result.h"

namespace vorta
{
namespace base
{
// Callers pass zeros; the library does not read it.
struct StartRecord
{
    std::uint32_t reserved0 = 0;
    std::uint32_t reserved1 = 0;
};

// Counted start: the first call starts the heap system and the settings store and returns the
// first failure among them (0x1000002 counts as success); later calls return 0x1000002.
Result Initialize(const StartRecord* record = nullptr);

// 0x1000003 when not started; the last call ends the settings store and the heap system
// reference and returns the first failure.
Result Finalize();

// Starts the library on behalf of a settings lookup when nobody has; each such start is ended
// by a process-exit step. Cheap once started.
void EnsureStarted();

// x to the power n by repeated squaring; the reciprocal for negative n; 1 for n = 0.
float Power(float x, std::int32_t n);

// Set bits among the 64 positions of an affinity mask, at least 1.
std::int32_t CountAffinityProcessors(std::uint64_t mask);

// Processors this process may run on (the first 64), at least 1.
std::int32_t GetProcessorCount();

// Physical processor cores of the machine; 1 when they cannot be determined.
std::int32_t GetProcessorCoreCount();

namespace impl
{
// The start counter and the implicit starts still owed an end (for tests and diagnostics).
std::int32_t GetStartCount();
std::int32_t GetImplicitStartCount();
} // namespace impl
} // namespace base
} // namespace vorta
