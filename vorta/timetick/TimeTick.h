#pragma once
// The framework's calendar: local date and time, and local date-times as microseconds since
// 2010-01-01 00:00:00 UTC. The timer library installs one factory when it starts; the front-end
// functions forward to whichever factory is installed.
#include "vorta/system/Result.h"

#include <cstdint>

namespace vorta
{
namespace timetick
{
// A calendar date and time; an in-memory record only.
struct DateTime
{
    std::uint16_t year = 0;
    std::uint8_t month = 0; // 1-12
    std::uint8_t day = 0;   // of the month
    std::uint8_t hour = 0;
    std::uint8_t minute = 0;
    std::uint8_t second = 0;
    std::uint8_t unused = 0;
    std::uint16_t milliseconds = 0;
    std::uint16_t reserved = 0; // 0 when filled by a factory
};
static_assert(sizeof(DateTime) == 12, "the date-time record is twelve bytes");

// The epoch of DateTimeToMicroseconds as a Windows file time (100 ns units since 1601).
constexpr std::uint64_t kEpochFileTime = 129067776000000000ull;
// The same moment as seconds since 1970-01-01 UTC.
constexpr std::int64_t kEpochUnixSeconds = 1262304000;

namespace impl
{
class TimerFactory
{
public:
    TimerFactory() = default;
    TimerFactory(const TimerFactory&) = delete;
    TimerFactory& operator=(const TimerFactory&) = delete;
    virtual ~TimerFactory() = default;

    // Fills year to seconds and milliseconds from the local clock; leaves `unused` as it was
    // and writes 0 into `reserved`.
    virtual void GetLocalDateTime(DateTime* record) = 0;
    // The local date-time as microseconds since the epoch; 0 for an invalid record, a failed
    // conversion or a moment before the epoch.
    virtual std::uint64_t DateTimeToMicroseconds(const DateTime& record) = 0;
};

// The default factory: stateless, one static instance built on first use.
class Factory final : public TimerFactory
{
public:
    static Factory* Get();

    void GetLocalDateTime(DateTime* record) override;
    std::uint64_t DateTimeToMicroseconds(const DateTime& record) override;
};

// What a caller of the timer library's start may hand in to choose the factory.
class FactoryProvider
{
public:
    virtual ~FactoryProvider() = default;
    // The factory to install, or null for the default one. Not owned by the library.
    virtual TimerFactory* GetFactory() = 0;
};
} // namespace impl

// Counted start of the timer library: the first start brings up the time base and installs the
// provider's factory (or the default one); later starts answer 0x1000002.
Result Initialize(impl::FactoryProvider* provider = nullptr);
// 0x1000003 without a start; the last end uninstalls the factory and ends the time base.
Result Finalize();

// The installed factory, null while the library is not started.
impl::TimerFactory* GetFactory();

// Front-ends to the installed factory. Without one, GetLocalDateTime leaves the record as it was
// and DateTimeToMicroseconds answers 0.
void GetLocalDateTime(DateTime* record);
std::uint64_t DateTimeToMicroseconds(const DateTime& record);
} // namespace timetick
} // namespace vorta
