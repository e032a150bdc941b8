/* Processor identification through CPUID, and the choice of how the cycle counter would be read
   (nothing in the system reads it). */
#include <cpuid.h>
#include <string.h>
#include <x86intrin.h>

#include "sdk/win_lib/ozv2/ozv-log.h"
#include "sdk/win_lib/ozv2/ozv-printf.h"
#include "sdk/win_lib/ozv2/ozv-time.h"

static ozv_cpu_info g_cpu;

static const char* const kVendors[3] = {"Intel", "AMD", "Unknown"};
static const char* const kTypes[4] = {"Invariant", "Constant", "Unreliable", "DISABLED"};
static const char* const kMethods[4] = {", RDTSCP", ", LFENCE+RDTSC", ", CPUID+RDTSC", ""};
static const char* const kExtensions[8] = {"SSE ", "SSE2 ", "SSE3 ", "SSSE3 ", "SSE4.1 ", "SSE4.2 ", "SSE4A ", "AVX "};

static uint64_t read_rdtscp(void)
{
    unsigned int processor;
    return __rdtscp(&processor);
}

static uint64_t read_lfence(void)
{
    _mm_lfence();
    return __rdtsc();
}

static uint64_t read_cpuid(void)
{
    unsigned a, b, c, d;
    __cpuid(0, a, b, c, d);
    return __rdtsc();
}

static uint64_t read_disabled(void)
{
    ozv_log_fatal("time", "CPU does not have RDTSC");
}

const ozv_cpu_info* x86_cpu_info(void)
{
    return &g_cpu;
}

void x86_detect_cpu(uint32_t debug_time_source)
{
    memset(&g_cpu, 0, sizeof g_cpu);
    ozv_log_info("boot", "x86: detect CPU");
    unsigned a = 0, b = 0, c = 0, d = 0;
    __cpuid(0, a, b, c, d);
    char vendor[13];
    memcpy(vendor, &b, 4);
    memcpy(vendor + 4, &d, 4);
    memcpy(vendor + 8, &c, 4);
    vendor[12] = '\0';
    g_cpu.vendor = strcmp(vendor, "GenuineIntel") == 0 ? 0 : strcmp(vendor, "AuthenticAMD") == 0 ? 1 : 2;

    unsigned l1a = 0, l1b = 0, l1c = 0, l1d = 0;
    __cpuid(1, l1a, l1b, l1c, l1d);
    unsigned xa = 0, xb = 0, xc = 0, xd = 0;
    unsigned highest = __get_cpuid_max(0x80000000u, NULL);
    if (highest >= 0x80000001u)
        __cpuid(0x80000001u, xa, xb, xc, xd);
    if (!(l1d & (1u << 8)))
        ozv_log_fatal("boot", "x86: this CPU does not have CMPXCHG8, cannot implement atomic_*_u64()");

    unsigned base_family = (l1a >> 8) & 0xF;
    unsigned ext_family = (l1a >> 20) & 0xFF;
    unsigned model = (l1a >> 4) & 0xF;
    unsigned ext_model = (l1a >> 16) & 0xF;
    if (g_cpu.vendor == 1 && base_family != 15)
    {
        ext_family = 0;
        ext_model = 0;
    }
    g_cpu.family = (uint8_t)(base_family + ext_family);
    g_cpu.model = (uint8_t)(model + 16u * ext_model);
    g_cpu.stepping = (uint8_t)(l1a & 0xF);

    if (highest >= 0x80000004u)
    {
        unsigned brand[12];
        for (unsigned i = 0; i < 3; ++i)
            __cpuid(0x80000002u + i, brand[4 * i], brand[4 * i + 1], brand[4 * i + 2], brand[4 * i + 3]);
        char text[49];
        memcpy(text, brand, 48);
        text[48] = '\0';
        ozv_snprintf(g_cpu.name, sizeof g_cpu.name, "%s", text);
    }

    uint32_t ext = 0;
    if (l1d & (1u << 25))
        ext |= 1u << 0;
    if (l1d & (1u << 26))
        ext |= 1u << 1;
    if (l1c & (1u << 0))
        ext |= 1u << 2;
    if (l1c & (1u << 9))
        ext |= 1u << 3;
    if (l1c & (1u << 19))
        ext |= 1u << 4;
    if (l1c & (1u << 20))
        ext |= 1u << 5;
    if (xc & (1u << 6))
        ext |= 1u << 6;
    if (l1c & (1u << 28))
        ext |= 1u << 7;
    g_cpu.extensions = ext;

    ozv_log_info("boot", "x86: - vendor    : %s", kVendors[g_cpu.vendor]);
    ozv_log_info("boot", "x86: - family    : %2u", (uint32_t)g_cpu.family);
    ozv_log_info("boot", "x86: - model     : %2u", (uint32_t)g_cpu.model);
    ozv_log_info("boot", "x86: - stepping  : %2u", (uint32_t)g_cpu.stepping);
    ozv_log_info("boot", "x86: - name      : %s", g_cpu.name);
    char names[256] = "";
    for (int i = 0; i < 8; ++i)
        if (ext & (1u << i))
            strncat(names, kExtensions[i], sizeof names - strlen(names) - 1);
    ozv_log_info("boot", "x86: - extension : %s", names);

    if (debug_time_source > 4)
        ozv_log_fatal("boot", "invalid /config/time/debug_time_source:%08x", debug_time_source);
    if (debug_time_source == 0)
        g_cpu.rdtsc_type = 2;
    else if (debug_time_source <= 3)
    {
        g_cpu.rdtsc_type = (uint8_t)(debug_time_source - 1u);
        ozv_log_warning("boot", "RDTSC type forced to %s", kTypes[g_cpu.rdtsc_type]);
    }
    else
    {
        ozv_log_warning("boot", "RDTSC type forced to %s", "DISABLED");
        g_cpu.rdtsc_type = 3;
        g_cpu.rdtsc_method = 3;
        g_cpu.cycles = read_disabled;
    }
    if (g_cpu.rdtsc_type <= 2)
    {
        if (xd & (1u << 27))
        {
            g_cpu.rdtsc_method = 0;
            g_cpu.cycles = read_rdtscp;
        }
        else if (ext & (1u << 1))
        {
            g_cpu.rdtsc_method = 1;
            g_cpu.cycles = read_lfence;
        }
        else
        {
            g_cpu.rdtsc_method = 2;
            g_cpu.cycles = read_cpuid;
        }
    }
    ozv_log_info("boot", "x86: - RDTSC     : %s%s", kTypes[g_cpu.rdtsc_type], kMethods[g_cpu.rdtsc_method]);
}
