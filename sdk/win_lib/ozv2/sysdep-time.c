/* The platform's raw counters: the wall clock in 100 ns units since 1970, a 32-bit millisecond
   tick and a nanosecond high-precision timer, all from clock_gettime, and the zone's standard
   offset (daylight saving is never applied). */
#define _GNU_SOURCE
#include <time.h>

#include "sdk/win_lib/ozv2/ozv-log.h"
#include "sdk/win_lib/ozv2/ozv-time.h"

static uint64_t rtc_read(void)
{
    struct timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    return (uint64_t)ts.tv_sec * 10000000u + (uint64_t)ts.tv_nsec / 100u;
}

/* Milliseconds cut to 32 bits, like the multimedia timer it replaces. */
static uint64_t tick_read(void)
{
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ((uint64_t)ts.tv_sec * 1000u + (uint64_t)ts.tv_nsec / 1000000u) & 0xFFFFFFFFu;
}

static uint64_t hp_read(void)
{
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (uint64_t)ts.tv_sec * 1000000000u + (uint64_t)ts.tv_nsec;
}

void sysdep_time_boot(sysdep_time_info* info)
{
    info->rtc_read = rtc_read;
    info->rtc_freq = 10000000u;
    info->rtc_bits = 64;
    ozv_log_info("boot", "time: use clock_gettime(CLOCK_MONOTONIC) as tick");
    info->tick_read = tick_read;
    info->tick_freq = 1000u;
    info->tick_bits = 32;
    info->hp_read = hp_read;
    info->hp_freq = 1000000000u;
    info->hp_bits = 64;
    ozv_log_info("boot", "time: use %s as high precision timer", "clock_gettime(CLOCK_MONOTONIC)");
    tzset();
    info->gmt_offset = (int32_t)-timezone;
}
