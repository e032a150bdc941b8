#include "vorta/timetick/TimeTick.h"

#include "vorta/system/base/CountedStart.h"
#include "vorta/system/base/Time.h"

#include <atomic>
#include <ctime>

namespace vorta
{
namespace timetick
{
namespace
{
CountedStart g_starts;
std::atomic<impl::TimerFactory*> g_factory{nullptr};

bool IsLeapYear(std::uint32_t year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

std::uint32_t DaysInMonth(std::uint32_t year, std::uint32_t month)
{
    static constexpr std::uint8_t kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// The range a calendar conversion accepts: file times start in 1601 and end in 30827.
bool IsValid(const DateTime& r)
{
    if (r.year < 1601 || r.year > 30827 || r.month < 1 || r.month > 12)
        return false;
    if (r.day < 1 || r.day > DaysInMonth(r.year, r.month))
        return false;
    return r.hour < 24 && r.minute < 60 && r.second < 60 && r.milliseconds < 1000;
}
} // namespace

namespace impl
{
Factory* Factory::Get()
{
    static Factory instance;
    return &instance;
}

void Factory::GetLocalDateTime(DateTime* record)
{
    if (record == nullptr)
        return;
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    const time_t seconds = now.tv_sec;
    tm local{};
    if (localtime_r(&seconds, &local) == nullptr)
        return;
    record->year = static_cast<std::uint16_t>(local.tm_year + 1900);
    record->month = static_cast<std::uint8_t>(local.tm_mon + 1);
    record->day = static_cast<std::uint8_t>(local.tm_mday);
    record->hour = static_cast<std::uint8_t>(local.tm_hour);
    record->minute = static_cast<std::uint8_t>(local.tm_min);
    // A leap second reads as the last ordinary one, as the calendar has no 60th second.
    record->second = static_cast<std::uint8_t>(local.tm_sec > 59 ? 59 : local.tm_sec);
    record->milliseconds = static_cast<std::uint16_t>(now.tv_nsec / 1000000);
    record->reserved = 0;
}

std::uint64_t Factory::DateTimeToMicroseconds(const DateTime& record)
{
    // Checked first: the C library would quietly roll month 13 into the next year.
    if (!IsValid(record))
        return 0;
    tm local{};
    local.tm_year = record.year - 1900;
    local.tm_mon = record.month - 1;
    local.tm_mday = record.day;
    local.tm_hour = record.hour;
    local.tm_min = record.minute;
    local.tm_sec = record.second;
    // The zone's own rules for that date decide summer time, not today's.
    local.tm_isdst = -1;
    const time_t utc = mktime(&local);
    if (utc == static_cast<time_t>(-1) || utc < kEpochUnixSeconds)
        return 0;
    return static_cast<std::uint64_t>(utc - kEpochUnixSeconds) * 1000000ull +
           static_cast<std::uint64_t>(record.milliseconds) * 1000ull;
}
} // namespace impl

Result Initialize(impl::FactoryProvider* provider)
{
    return g_starts.Start(
        [provider]
        {
            time::InitializeBase();
            impl::TimerFactory* factory = provider != nullptr ? provider->GetFactory() : nullptr;
            if (factory == nullptr)
                factory = impl::Factory::Get();
            g_factory.store(factory, std::memory_order_release);
            return result::kOk;
        });
}

Result Finalize()
{
    return g_starts.End(
        []
        {
            g_factory.store(nullptr, std::memory_order_release);
            time::FinalizeBase();
            return result::kOk;
        });
}

impl::TimerFactory* GetFactory()
{
    return g_factory.load(std::memory_order_acquire);
}

void GetLocalDateTime(DateTime* record)
{
    if (impl::TimerFactory* factory = GetFactory())
        factory->GetLocalDateTime(record);
}

std::uint64_t DateTimeToMicroseconds(const DateTime& record)
{
    impl::TimerFactory* factory = GetFactory();
    return factory != nullptr ? factory->DateTimeToMicroseconds(record) : 0;
}
} // namespace timetick
} // namespace vorta
