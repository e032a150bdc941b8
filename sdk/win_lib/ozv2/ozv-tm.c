/* Seconds to broken-down time and back. The 4-year cycle holds throughout: results are exact up to
   28 February 2100 and follow the cycle after it, which the unsigned 32-bit range reaches. */
#include "sdk/win_lib/ozv2/ozv-tm.h"
#include "sdk/win_lib/ozv2/ozv-time.h"

void ozv_gmtime(ozv_tm* tm, uint32_t seconds)
{
    if (tm == NULL)
        return;
    uint32_t days = seconds / 86400u;
    uint32_t rest = seconds % 86400u;
    tm->gmtoff = 0;
    tm->wday = (uint8_t)((days + 4u) % 7u);
    tm->hour = (uint8_t)(rest / 3600u);
    tm->min = (uint8_t)((rest % 3600u) / 60u);
    tm->sec = (uint8_t)(rest % 60u);

    uint32_t d = days + 306u; /* days since 1 March 1969 */
    uint32_t y = (4u * d + 2u) / 1461u;
    uint32_t r = d - (1461u * y + 1u) / 4u;
    uint32_t m = (5u * r + 2u) / 153u;
    tm->mday = (uint8_t)(r - (153u * m + 2u) / 5u + 1u);
    if (m >= 10u)
        tm->mon = (uint8_t)(m - 10u);
    else
    {
        tm->mon = (uint8_t)(m + 2u);
        y -= 1u;
    }
    tm->year = (uint16_t)(y + 70u);
    tm->yday = (uint16_t)(days - (1461u * (uint32_t)(tm->year - 70u) + 1u) / 4u);
}

int32_t ozv_localtime(ozv_tm* tm, uint32_t seconds)
{
    int32_t offset = ozv_time_ctrl(OZV_TIME_GET_GMT_OFFSET);
    ozv_gmtime(tm, seconds + (uint32_t)offset);
    if (tm != NULL)
        tm->gmtoff = offset;
    return offset;
}

uint32_t ozv_timegm(const ozv_tm* tm)
{
    if (tm == NULL)
        return 0;
    int32_t y;
    int32_t m;
    if (tm->mon < 2)
    {
        y = tm->year - 70;
        m = tm->mon + 10;
    }
    else
    {
        y = tm->year - 69;
        m = tm->mon - 2;
    }
    int32_t days = (1461 * y + 1) / 4 + (153 * m + 2) / 5 + tm->mday - 1 - 306;
    return (((uint32_t)days * 24u + tm->hour) * 60u + tm->min) * 60u + tm->sec;
}

uint32_t ozv_mktime(const ozv_tm* tm)
{
    return ozv_timegm(tm) - (uint32_t)ozv_time_ctrl(OZV_TIME_GET_GMT_OFFSET);
}
