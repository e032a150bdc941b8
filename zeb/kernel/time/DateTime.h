#pragma once
// A calendar date and time with a microsecond time stamp counted from the first day of the
// Gregorian calendar (1582-10-15 00:00:00). Earlier dates give negative stamps.
#include "zeb/kernel/ErrorCode.h"

#include <cstdint>
#include <string>

namespace zeb
{
// The fields of a system-time record, in its order; the day of the week is not used.
struct SystemTime
{
    std::uint16_t year = 0;
    std::uint16_t month = 0;
    std::uint16_t dayOfWeek = 0;
    std::uint16_t day = 0;
    std::uint16_t hour = 0;
    std::uint16_t minute = 0;
    std::uint16_t second = 0;
    std::uint16_t milliseconds = 0;
};

class DateTime
{
public:
    // Single-field setters store without any check and leave the time stamp as it is.
    ErrorCode SetYear(std::uint16_t v);
    ErrorCode SetMonth(std::uint16_t v);
    ErrorCode SetDay(std::uint16_t v);
    ErrorCode SetHour(std::uint16_t v);
    ErrorCode SetMinute(std::uint16_t v);
    ErrorCode SetSecond(std::uint16_t v);
    ErrorCode SetMillisecond(std::uint16_t v);
    ErrorCode SetMicrosecond(std::uint16_t v);

    ErrorCode Set(std::uint16_t year, std::uint16_t month, std::uint16_t day, std::uint16_t hour,
                  std::uint16_t minute, std::uint16_t second, std::uint16_t millisecond,
                  std::uint16_t microsecond);
    ErrorCode SetFromSystemTime(const SystemTime& st);
    // The current local time, to the millisecond.
    ErrorCode GetLocalNow();
    // Fills a record from the local time (the engine's time utility).
    static void SetNow(DateTime& record) { record.GetLocalNow(); }

    // "YYYY-MM-DDThh:mm:ss.mmmZ"; the Z is literal whatever zone the fields are in.
    std::string ToIsoText() const;

    std::uint16_t year = 0;
    std::uint16_t month = 0;
    std::uint16_t day = 0;
    std::uint16_t hour = 0;
    std::uint16_t minute = 0;
    std::uint16_t second = 0;
    std::uint16_t millisecond = 0;
    std::uint16_t microsecond = 0;
    std::int64_t timeStamp = 0;
};
} // namespace zeb
