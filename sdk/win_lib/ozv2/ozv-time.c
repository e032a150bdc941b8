/* The time interface: the four sources, the three clocks (wall-clock milliseconds: the RTC read
   once at start plus the tick, shifted by the local offset and a debug offset), the gmt and local
   offsets and the clock settings file. */
#include <stdarg.h>
#include <stddef.h>
#include <string.h>

#include "sdk/win_lib/ozv2/ozv-log.h"
#include "sdk/win_lib/ozv2/ozv-printf.h"
#include "sdk/win_lib/ozv2/ozv-property.h"
#include "sdk/win_lib/ozv2/ozv-string.h"
#include "sdk/win_lib/ozv2/ozv-time.h"

enum
{
    SOURCE_RTC,
    SOURCE_TICK,
    SOURCE_USEC,
    SOURCE_NSEC,
    NR_SOURCE
};

static struct
{
    sysdep_time_info info;
    time_source sources[NR_SOURCE];
    uint8_t started;
    uint64_t boot_rtc;
    int64_t debug_offset;
    ozv_clock_fn clocks[3];
    char config_file[264];
    ozv_clock_settings current;
    ozv_clock_settings boot_defaults;
} g;

static int valid_gmt(int32_t offset)
{
    return offset >= -86399 && offset <= 86399;
}

void ozv_time_preboot(uint32_t debug_time_source)
{
    (void)debug_time_source;
    memset(&g.info, 0, sizeof g.info);
    g.info.gmt_offset = 2147483647;
    sysdep_time_boot(&g.info);
    if (!valid_gmt(g.info.gmt_offset))
        ozv_log_fatal("boot", "time: gmt_offset(%d) %s86400. check sysdep_time_{pre}boot() implementation.",
                      g.info.gmt_offset, g.info.gmt_offset < 0 ? "<= -" : ">= ");
}

uint64_t ozv_time_tick(void)
{
    if (!g.started)
        return 0;
    time_source* s = &g.sources[SOURCE_TICK];
    return s->read(s);
}

uint64_t ozv_time_get_tick(void)
{
    return ozv_time_tick();
}

static uint64_t default_clock(void)
{
    return g.boot_rtc + ozv_time_tick() + (uint64_t)((int64_t)g.current.local_offset * 1000);
}

void ozv_time_start(const char* config_file, int32_t gmt_offset, int32_t local_offset, int32_t debug_local_offset)
{
    g.started = 0;
    g.debug_offset = 0;
    memset(g.clocks, 0, sizeof g.clocks);
    if (config_file == NULL)
        config_file = "";
    if (strlen(config_file) >= sizeof g.config_file)
        ozv_log_fatal("time", "boot: invalid config_file '%s'", config_file);
    ozv_strlcpy(g.config_file, config_file, sizeof g.config_file);
    if (debug_local_offset != 0)
    {
        ozv_log_warning("time", "boot: using debug_local_offset=%d", debug_local_offset);
        g.debug_offset = (int64_t)debug_local_offset * 1000;
    }
    for (int i = 0; i < 3; ++i)
        g.clocks[i] = default_clock;
    time_source_init(&g.sources[SOURCE_RTC], "RTC", 1000u, g.info.rtc_read, g.info.rtc_freq, g.info.rtc_bits, 1);
    time_source_init(&g.sources[SOURCE_TICK], "tick", 1000u, g.info.tick_read, g.info.tick_freq, g.info.tick_bits, 0);
    g.started = 1;
    time_source_init(&g.sources[SOURCE_USEC], "high precision timer (usec)", 1000000u, g.info.hp_read,
                     g.info.hp_freq, g.info.hp_bits, 0);
    time_source_init(&g.sources[SOURCE_NSEC], "high precision timer (nsec)", 1000000000u, g.info.hp_read,
                     g.info.hp_freq, g.info.hp_bits, 0);
    time_source* rtc = &g.sources[SOURCE_RTC];
    g.boot_rtc = rtc->read(rtc);
    g.boot_defaults.gmt_offset = valid_gmt(gmt_offset) ? gmt_offset : g.info.gmt_offset;
    g.boot_defaults.local_offset = local_offset;
    g.current.gmt_offset = g.info.gmt_offset;
    g.current.local_offset = 0;
}

void ozv_time_shutdown(void)
{
    if (!g.started)
        return;
    static const int kOrder[NR_SOURCE] = {SOURCE_NSEC, SOURCE_USEC, SOURCE_TICK, SOURCE_RTC};
    for (int i = 0; i < NR_SOURCE; ++i)
        g.sources[kOrder[i]].stop(&g.sources[kOrder[i]]);
    g.started = 0;
    memset(g.clocks, 0, sizeof g.clocks);
}

int set_clock_func(int from, ozv_clock_fn fn)
{
    if (from < 0 || from > 2)
    {
        ozv_log_warning("time", "%s: unknown `from': %d.", "set_clock_func", from);
        return 0;
    }
    g.clocks[from] = fn != NULL ? fn : default_clock;
    return 1;
}

uint64_t clock_get(int from)
{
    if (from < 0 || from > 2)
    {
        ozv_log_warning("time", "%s: unknown `from': %d.", "clock_get", from);
        return 0;
    }
    if (g.clocks[from] == NULL)
        return 0;
    return g.clocks[from]() + (uint64_t)g.debug_offset;
}

static uint64_t raw_rtc(void)
{
    if (g.info.rtc_read == NULL)
        return 0;
    time_source* rtc = &g.sources[SOURCE_RTC];
    return rtc->read != NULL ? rtc->read(rtc) : 0;
}

int32_t ozv_time_ctrl(int command, ...)
{
    va_list args;
    va_start(args, command);
    int32_t result = 0;
    switch (command)
    {
    case OZV_TIME_GET_GMT_OFFSET:
        result = g.current.gmt_offset;
        break;
    case OZV_TIME_SET_GMT_OFFSET:
    {
        int32_t offset = va_arg(args, int32_t);
        result = g.current.gmt_offset;
        if (valid_gmt(offset))
            g.current.gmt_offset = offset;
        break;
    }
    case OZV_TIME_GET_LOCAL_OFFSET:
        result = g.current.local_offset;
        break;
    case OZV_TIME_SET_LOCAL_OFFSET:
        result = g.current.local_offset;
        g.current.local_offset = va_arg(args, int32_t);
        break;
    case OZV_TIME_SAVE_OFFSETS:
    {
        uint64_t work[1024 / sizeof(uint64_t)];
        result = sysdep_time_save_clock(0, &g.current, g.config_file, work, sizeof work);
        break;
    }
    case OZV_TIME_LOAD_OFFSETS:
    {
        uint64_t work[1024 / sizeof(uint64_t)];
        ozv_clock_settings loaded = g.current;
        result = sysdep_time_load_clock(&loaded, g.config_file, work, sizeof work);
        if (result == 0)
            g.current = loaded;
        break;
    }
    case OZV_TIME_RESET_OFFSETS:
        g.current = g.boot_defaults;
        break;
    case OZV_TIME_GET_RTC:
    case OZV_TIME_GET_RAW_RTC:
    {
        uint64_t* out = va_arg(args, uint64_t*);
        if (out == NULL)
        {
            result = OZV_RESULT(OZV_FAC_THREAD, SC_INVAL);
            break;
        }
        *out = raw_rtc() + (command == OZV_TIME_GET_RTC ? (uint64_t)g.debug_offset : 0u);
        break;
    }
    default:
        ozv_log_warning("time", "ctrl: unknown command %08x", (uint32_t)command);
        result = OZV_RESULT(OZV_FAC_THREAD, SC_INVAL);
        break;
    }
    va_end(args);
    return result;
}

static const property_psmap kClockMap[] = {
    {PROPERTY_PSMAP_S32, 0, offsetof(ozv_clock_settings, gmt_offset), 4, "/opt/clock/gmt_offset", 0},
    {PROPERTY_PSMAP_S32, 0, offsetof(ozv_clock_settings, local_offset), 4, "/opt/clock/local_offset", 0},
    {PROPERTY_PSMAP_END, 0, 0, 0, NULL, 0}};

int32_t sysdep_time_load_clock(ozv_clock_settings* settings, const char* path, void* buffer, uint32_t size)
{
    property* prop = property_load_file(path, 1, buffer, size);
    if (prop == NULL)
        return -1;
    ozv_clock_settings loaded;
    memset(&loaded, 0, sizeof loaded);
    int ok = property_psmap_import(prop, NULL, &loaded, kClockMap);
    property_destroy(prop);
    if (!ok)
        return -1;
    if (valid_gmt(loaded.gmt_offset))
        settings->gmt_offset = loaded.gmt_offset;
    settings->local_offset = loaded.local_offset;
    return 0;
}

int32_t sysdep_time_save_clock(uint32_t option, const ozv_clock_settings* settings, const char* path, void* buffer,
                               uint32_t size)
{
    (void)option;
    property* prop = property_create(14, buffer, size);
    if (prop == NULL)
        return -1;
    if (!property_psmap_export(prop, NULL, settings, kClockMap))
    {
        property_destroy(prop);
        return -1;
    }
    int32_t r = property_save_file(prop, path);
    property_destroy(prop);
    return r;
}
