// Millisecond sleeps must be accurate for frame pacing: the process asks for a 1 ms timer period
// for its whole life, from static initialisation to exit.
#include "platform/Time.h"

namespace
{
struct ProcessTimerPeriod
{
    static constexpr std::uint32_t kPeriodMs = 1;
    ProcessTimerPeriod() { platform::time::BeginTimerPeriod(kPeriodMs); }
    ~ProcessTimerPeriod() { platform::time::EndTimerPeriod(kPeriodMs); }
};

ProcessTimerPeriod g_processTimerPeriod;
} // namespace
