/* Time sources: a raw counter converted into a unit by a 64-bit multiplier normalised to 64
   significant bits and rounded up; a counter narrower than 64 bits is extended past its
   wrap-around by a compare-and-swap on its last value, refreshed by an alarm at half the wrap
   period so that at most one wrap happens between two reads. */
#include <string.h>

#include "sdk/win_lib/ozv2/ozv-log.h"
#include "sdk/win_lib/ozv2/ozv-time.h"
#include "sdk/win_lib/ozv2/thread-internal.h"

void time_source_ratio(uint64_t unit, uint64_t frequency, uint64_t* mult, uint32_t* shift, uint32_t* kind)
{
    if (unit == frequency)
    {
        *mult = 0;
        *shift = 0;
        *kind = 0;
        return;
    }
    uint32_t n = 0;
    uint64_t u = unit;
    while (u < frequency)
    {
        u *= 2u;
        n += 1;
    }
    uint64_t q = u / frequency;
    uint64_t r = u % frequency;
    while (!(q & ((uint64_t)1 << 63)))
    {
        q <<= 1;
        r <<= 1;
        n += 1;
        if (r >= frequency)
        {
            r -= frequency;
            q += 1;
        }
    }
    if (r != 0)
        q += 1;
    *mult = q;
    if (n < 64)
    {
        *kind = 1;
        *shift = n - 32u;
    }
    else
    {
        *kind = 2;
        *shift = n - 64u;
    }
}

uint64_t time_source_convert(uint64_t count, uint64_t mult, uint32_t shift, uint32_t kind)
{
    if (kind == 0)
        return count;
    unsigned __int128 product = (unsigned __int128)count * mult;
    uint32_t total = (kind == 1 ? 32u : 64u) + shift;
    if (total >= 128)
        return 0;
    return (uint64_t)(product >> total);
}

static uint64_t read_plain(time_source* s)
{
    uint64_t raw = s->reader() - s->base;
    return time_source_convert(raw, s->mult, s->shift, s->kind);
}

static uint64_t extended(time_source* s)
{
    uint64_t mask = s->modulus - 1u;
    for (;;)
    {
        uint64_t old = __atomic_load_n(&s->last, __ATOMIC_ACQUIRE);
        uint64_t current = (s->reader() - s->base) & mask;
        uint64_t high = old & ~mask;
        if (current < (old & mask))
            high += s->modulus;
        uint64_t fresh = high | current;
        if (__atomic_compare_exchange_n(&s->last, &old, fresh, 0, __ATOMIC_ACQ_REL, __ATOMIC_ACQUIRE))
            return fresh;
    }
}

static uint64_t read_tracked(time_source* s)
{
    return time_source_convert(extended(s), s->mult, s->shift, s->kind);
}

static void stop_nothing(time_source* s)
{
    (void)s;
}

static void stop_tracked(time_source* s)
{
    if (s->alarm != NULL)
    {
        alarm_cancel(s->alarm);
        alarm_release(s->alarm);
        s->alarm = NULL;
    }
}

static int refresh(void* arg, uint64_t now)
{
    (void)now;
    extended((time_source*)arg);
    return 1;
}

void time_source_init(time_source* s, const char* name, uint64_t unit, uint64_t (*reader)(void), uint64_t frequency,
                      uint8_t bits, uint8_t no_base)
{
    if (frequency == 0 || bits == 0)
        ozv_log_fatal("boot", "time: %s: %s is 0. check sysdep_time_boot() implementation.", name,
                      frequency == 0 ? "freq" : "bits");
    memset(s, 0, sizeof *s);
    s->reader = reader;
    time_source_ratio(unit, frequency, &s->mult, &s->shift, &s->kind);
    uint64_t wrap;
    if (bits >= 64)
    {
        wrap = UINT64_MAX;
        ozv_log_info("boot", "time: %s: bits=64, freq=%lu/s, no wrap", name, frequency);
    }
    else
    {
        uint64_t mult;
        uint32_t shift, kind;
        time_source_ratio(1000, frequency, &mult, &shift, &kind);
        wrap = time_source_convert((uint64_t)1 << bits, mult, shift, kind);
        ozv_log_info("boot", "time: %s: bits=%u, freq=%lu/s, wrap=%lums", name, (uint32_t)bits, frequency, wrap);
        if (wrap < 100)
            ozv_log_fatal("boot", "time: %s: wraps less than %lums", name, (uint64_t)100);
    }
    s->base = no_base ? 0 : reader();
    if (wrap < 3153600000000ull)
    {
        s->modulus = (uint64_t)1 << bits;
        s->last = 0;
        s->read = read_tracked;
        s->stop = stop_tracked;
        s->alarm = alarm_alloc(refresh, s, 0);
        if (s->alarm == NULL)
            ozv_log_fatal("boot", "time: cannot initialize %s", name);
        alarm_arm(s->alarm, wrap >> 1, 0);
    }
    else
    {
        s->read = read_plain;
        s->stop = stop_nothing;
    }
}
