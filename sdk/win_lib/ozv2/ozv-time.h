/* Time sources and clocks: four sources over the platform's raw counters ("RTC" wall-clock
   milliseconds, "tick" milliseconds since start, microsecond and nanosecond timers), three clocks
   of wall-clock milliseconds, the gmt and local offsets and the processor detection. */
#ifndef OZV_TIME_H
#define OZV_TIME_H

#include "sdk/win_lib/ozv2/ozv-base.h"

OZV_EXTERN_C_BEGIN

/* Raw counters of the platform. */
typedef struct sysdep_time_info
{
    uint64_t hp_freq;
    uint64_t tick_freq;
    uint64_t rtc_freq;
    uint64_t (*hp_read)(void);
    uint64_t (*tick_read)(void);
    uint64_t (*rtc_read)(void);
    int32_t gmt_offset;
    uint8_t hp_bits;
    uint8_t tick_bits;
    uint8_t rtc_bits;
} sysdep_time_info;

void sysdep_time_boot(sysdep_time_info* info);

struct alarm_record;

/* A raw counter converted into a unit with 64-bit fixed-point arithmetic; a counter narrower than
   64 bits is extended past its wrap-around, refreshed by an alarm at half its wrap period. */
typedef struct time_source
{
    uint64_t base;
    uint64_t last;
    uint64_t modulus;
    uint64_t mult;
    uint32_t shift;
    uint32_t kind;
    uint64_t (*reader)(void);
    uint64_t (*read)(struct time_source* source);
    void (*stop)(struct time_source* source);
    struct alarm_record* alarm;
} time_source;

void time_source_ratio(uint64_t unit, uint64_t frequency, uint64_t* mult, uint32_t* shift, uint32_t* kind);
uint64_t time_source_convert(uint64_t count, uint64_t mult, uint32_t shift, uint32_t kind);
void time_source_init(time_source* source, const char* name, uint64_t unit, uint64_t (*reader)(void),
                      uint64_t frequency, uint8_t bits, uint8_t no_base);

typedef uint64_t (*ozv_clock_fn)(void);

void ozv_time_preboot(uint32_t debug_time_source);
void ozv_time_start(const char* config_file, int32_t gmt_offset, int32_t local_offset, int32_t debug_local_offset);
void ozv_time_shutdown(void);
int set_clock_func(int from, ozv_clock_fn fn);
uint64_t clock_get(int from);
uint64_t ozv_time_tick(void);
uint64_t ozv_time_get_tick(void);

enum
{
    OZV_TIME_GET_GMT_OFFSET = 0,
    OZV_TIME_SET_GMT_OFFSET = 1,
    OZV_TIME_GET_LOCAL_OFFSET = 2,
    OZV_TIME_SET_LOCAL_OFFSET = 3,
    OZV_TIME_SAVE_OFFSETS = 4,
    OZV_TIME_LOAD_OFFSETS = 5,
    OZV_TIME_RESET_OFFSETS = 6,
    OZV_TIME_GET_RTC = 7,
    OZV_TIME_GET_RAW_RTC = 8
};
int32_t ozv_time_ctrl(int command, ...);

/* The clock settings file's record. */
typedef struct ozv_clock_settings
{
    int32_t gmt_offset;
    int32_t local_offset;
} ozv_clock_settings;
int32_t sysdep_time_load_clock(ozv_clock_settings* settings, const char* path, void* buffer, uint32_t size);
int32_t sysdep_time_save_clock(uint32_t option, const ozv_clock_settings* settings, const char* path, void* buffer,
                               uint32_t size);

/* Processor identification. */
typedef struct ozv_cpu_info
{
    uint8_t vendor; /* 0 Intel, 1 AMD, 2 unknown */
    uint8_t family;
    uint8_t model;
    uint8_t stepping;
    char name[64];
    uint32_t extensions;
    uint8_t rdtsc_type;   /* 0 invariant, 1 constant, 2 unreliable, 3 disabled */
    uint8_t rdtsc_method; /* 0 RDTSCP, 1 LFENCE+RDTSC, 2 CPUID+RDTSC, 3 none */
    uint64_t (*cycles)(void);
} ozv_cpu_info;

void x86_detect_cpu(uint32_t debug_time_source);
const ozv_cpu_info* x86_cpu_info(void);

OZV_EXTERN_C_END

#endif
