#include "platform/Time.h"

#include <cerrno>
#include <ctime>
#include <mutex>
#include <sched.h>

namespace platform
{
namespace time
{
namespace
{
std::uint64_t MonotonicNanoseconds()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::uint64_t>(ts.tv_sec) * 1000000000ull + static_cast<std::uint64_t>(ts.tv_nsec);
}

// Outstanding period requests by length (1 to 64 ms covers every period anyone asks for;
// longer ones share the last counter).
constexpr std::uint32_t kPeriodSlots = 65;

struct PeriodRequests
{
    std::mutex lock;
    std::uint32_t counts[kPeriodSlots] = {};
};

PeriodRequests& Periods()
{
    static PeriodRequests periods;
    return periods;
}

std::uint32_t PeriodSlot(std::uint32_t milliseconds)
{
    return milliseconds < kPeriodSlots ? milliseconds : kPeriodSlots - 1;
}
} // namespace

std::uint64_t Counter()
{
    return MonotonicNanoseconds();
}

std::uint64_t CounterFrequency()
{
    return kCounterFrequency;
}

std::uint32_t Milliseconds()
{
    return static_cast<std::uint32_t>(MonotonicNanoseconds() / 1000000ull);
}

bool BeginTimerPeriod(std::uint32_t milliseconds)
{
    if (milliseconds == 0)
        return false;
    PeriodRequests& periods = Periods();
    std::lock_guard<std::mutex> guard(periods.lock);
    ++periods.counts[PeriodSlot(milliseconds)];
    return true;
}

bool EndTimerPeriod(std::uint32_t milliseconds)
{
    if (milliseconds == 0)
        return false;
    PeriodRequests& periods = Periods();
    std::lock_guard<std::mutex> guard(periods.lock);
    std::uint32_t& count = periods.counts[PeriodSlot(milliseconds)];
    if (count == 0)
        return false;
    --count;
    return true;
}

std::uint32_t CurrentTimerPeriod()
{
    PeriodRequests& periods = Periods();
    std::lock_guard<std::mutex> guard(periods.lock);
    for (std::uint32_t i = 1; i < kPeriodSlots; ++i)
        if (periods.counts[i] != 0)
            return i;
    return 0;
}

void SleepMicroseconds(std::uint64_t microseconds)
{
    if (microseconds == 0)
    {
        sched_yield();
        return;
    }
    timespec request{};
    request.tv_sec = static_cast<time_t>(microseconds / 1000000ull);
    request.tv_nsec = static_cast<long>((microseconds % 1000000ull) * 1000ull);
    timespec remaining{};
    while (nanosleep(&request, &remaining) != 0 && errno == EINTR)
        request = remaining;
}

void Sleep(std::uint32_t milliseconds)
{
    SleepMicroseconds(static_cast<std::uint64_t>(milliseconds) * 1000ull);
}
} // namespace time
} // namespace platform
