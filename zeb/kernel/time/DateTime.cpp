#include "zeb/kernel/time/DateTime.h"

#include <cstdio>
#include <ctime>

namespace zeb
{
namespace
{
std::int64_t FloorDiv(std::int64_t a, std::int64_t b)
{
    std::int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

// Days from 1582-10-15 to the given date at 0 h. The Julian date of the day at 0 h is
// day + (153m - 457) / 5 + 365y + y/4 - y/100 + y/400 + 1721118.5 with January and February
// counted as months 13 and 14 of the year before; the half days cancel against 2299160.5.
std::int64_t DaysSinceGregorianStart(std::int64_t y, std::int64_t m, std::int64_t d)
{
    if (m < 3)
    {
        y -= 1;
        m += 12;
    }
    const std::int64_t jdFloor =
        d + (153 * m - 457) / 5 + 365 * y + FloorDiv(y, 4) - FloorDiv(y, 100) + FloorDiv(y, 400) + 1721118;
    return jdFloor - 2299160;
}
} // namespace

ErrorCode DateTime::SetYear(std::uint16_t v)
{
    year = v;
    return kSuccess;
}
ErrorCode DateTime::SetMonth(std::uint16_t v)
{
    month = v;
    return kSuccess;
}
ErrorCode DateTime::SetDay(std::uint16_t v)
{
    day = v;
    return kSuccess;
}
ErrorCode DateTime::SetHour(std::uint16_t v)
{
    hour = v;
    return kSuccess;
}
ErrorCode DateTime::SetMinute(std::uint16_t v)
{
    minute = v;
    return kSuccess;
}
ErrorCode DateTime::SetSecond(std::uint16_t v)
{
    second = v;
    return kSuccess;
}
ErrorCode DateTime::SetMillisecond(std::uint16_t v)
{
    millisecond = v;
    return kSuccess;
}
ErrorCode DateTime::SetMicrosecond(std::uint16_t v)
{
    microsecond = v;
    return kSuccess;
}

ErrorCode DateTime::Set(std::uint16_t y, std::uint16_t mo, std::uint16_t d, std::uint16_t h, std::uint16_t mi,
                        std::uint16_t s, std::uint16_t ms, std::uint16_t us)
{
    year = y;
    month = mo;
    day = d;
    hour = h;
    minute = mi;
    second = s;
    millisecond = ms;
    microsecond = us;
    const std::int64_t days = DaysSinceGregorianStart(y, mo, d);
    timeStamp = days * 86400000000ll + static_cast<std::int64_t>(h) * 3600000000ll +
                static_cast<std::int64_t>(mi) * 60000000ll + static_cast<std::int64_t>(s) * 1000000ll +
                static_cast<std::int64_t>(ms) * 1000ll + us;
    return kSuccess;
}

ErrorCode DateTime::SetFromSystemTime(const SystemTime& st)
{
    return Set(st.year, st.month, st.day, st.hour, st.minute, st.second, st.milliseconds, 0);
}

ErrorCode DateTime::GetLocalNow()
{
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    std::tm local{};
    const std::time_t secs = ts.tv_sec;
    localtime_r(&secs, &local);
    SystemTime st;
    st.year = static_cast<std::uint16_t>(local.tm_year + 1900);
    st.month = static_cast<std::uint16_t>(local.tm_mon + 1);
    st.dayOfWeek = static_cast<std::uint16_t>(local.tm_wday);
    st.day = static_cast<std::uint16_t>(local.tm_mday);
    st.hour = static_cast<std::uint16_t>(local.tm_hour);
    st.minute = static_cast<std::uint16_t>(local.tm_min);
    // A leap second is folded into the last ordinary one.
    st.second = static_cast<std::uint16_t>(local.tm_sec > 59 ? 59 : local.tm_sec);
    st.milliseconds = static_cast<std::uint16_t>(ts.tv_nsec / 1000000);
    return SetFromSystemTime(st);
}

std::string DateTime::ToIsoText() const
{
    char buffer[64];
    const int n = std::snprintf(buffer, sizeof buffer, "%4d-%02d-%02dT%02d:%02d:%02d.%03dZ", year, month, day,
                                hour, minute, second, millisecond);
    return std::string(buffer, n > 0 ? static_cast<std::size_t>(n) : 0);
}
} // namespace zeb
