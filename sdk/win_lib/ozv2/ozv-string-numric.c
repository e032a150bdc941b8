/* Readers of numbers in text: integers with base detection, doubles and IPv4 addresses. They
   never fail: they return what they read and say through the end pointer how far they got. */
#include "sdk/win_lib/ozv2/ozv-string.h"

#include <string.h>

static const char kUnit[] = "ozv-string-numric";

/* The shared part of the integer readers: sign, base detection and accumulation with
   wrap-around in 64 bits; the 32-bit reader cuts the result. */
static uint64_t read_integer(const char* text, char** end, int base, int assert_line)
{
    const char* p = text;
    while (ozv_isspace(*p))
        ++p;
    int negative = 0;
    if (*p == '+' || *p == '-')
    {
        negative = (*p == '-');
        ++p;
    }
    if (base == 0)
    {
        if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X'))
            base = 16;
        else if (p[0] == '0')
        {
            base = 8;
            ++p;
        }
        else
            base = 10;
    }
    uint64_t value = 0;
    switch (base)
    {
    case 8:
        while (*p >= '0' && *p <= '7')
            value = value * 8u + (uint64_t)(*p++ - '0');
        break;
    case 10:
        while (ozv_isdigit(*p))
            value = value * 10u + (uint64_t)(*p++ - '0');
        break;
    case 16:
        if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X'))
            p += 2;
        while (ozv_xdigit_value(*p) >= 0)
            value = value * 16u + (uint64_t)ozv_xdigit_value(*p++);
        break;
    default:
        ozv_assert_fail(kUnit, assert_line, "ozv_strtol");
    }
    if (end != NULL)
        *end = (char*)p;
    return negative ? (uint64_t)0 - value : value;
}

int32_t ozv_strtol(const char* text, char** end, int base)
{
    return (int32_t)(uint32_t)read_integer(text, end, base, 76);
}

int64_t ozv_strtoll(const char* text, char** end, int base)
{
    return (int64_t)read_integer(text, end, base, 152);
}

uint64_t ozv_strtoull(const char* text, char** end, int base)
{
    return read_integer(text, end, base, 152);
}

/* Decimal mantissa of at most 18 digits scaled by binary powers of ten; exponents are limited
   to 511, so overflow gives infinity and underflow zero. */
double ozv_strtod(const char* text, char** end)
{
    static const double kPowers[] = {10., 100., 1.0e4, 1.0e8, 1.0e16, 1.0e32, 1.0e64, 1.0e128, 1.0e256};
    const char* p = text;
    while (ozv_isspace(*p))
        ++p;
    int negative = 0;
    if (*p == '-')
    {
        negative = 1;
        ++p;
    }
    else if (*p == '+')
        ++p;

    const char* mantissa = p;
    int digits = 0;
    int point = -1;
    for (;; ++p)
    {
        if (ozv_isdigit(*p))
            ++digits;
        else if (*p == '.' && point < 0)
            point = digits;
        else
            break;
    }
    if (digits == 0)
    {
        if (end != NULL)
            *end = (char*)text;
        return 0.0;
    }
    if (point < 0)
        point = digits;
    int kept = digits > 18 ? 18 : digits;
    int exponent = point - kept;

    /* Accumulate the kept digits in two 9-digit halves. */
    int32_t high = 0;
    int32_t low = 0;
    int taken = 0;
    for (const char* q = mantissa; taken < kept; ++q)
    {
        if (*q == '.')
            continue;
        if (taken < kept - 9)
            high = high * 10 + (*q - '0');
        else
            low = low * 10 + (*q - '0');
        ++taken;
    }
    double fraction = kept > 9 ? 1.0e9 * (double)high + (double)low : (double)low;

    if (*p == 'e' || *p == 'E')
    {
        ++p;
        int exp_negative = 0;
        if (*p == '-')
        {
            exp_negative = 1;
            ++p;
        }
        else if (*p == '+')
            ++p;
        uint32_t e = 0;
        while (ozv_isdigit(*p))
            e = e * 10u + (uint32_t)(*p++ - '0');
        exponent = exp_negative ? exponent - (int32_t)e : exponent + (int32_t)e;
    }

    int exp_negative = exponent < 0;
    uint32_t magnitude = exp_negative ? (uint32_t)0 - (uint32_t)exponent : (uint32_t)exponent;
    if (magnitude > 511)
        magnitude = 511;
    double scale = 1.0;
    for (int k = 0; magnitude != 0; magnitude >>= 1, ++k)
    {
        if (magnitude & 1u)
            scale *= kPowers[k];
    }
    fraction = exp_negative ? fraction / scale : fraction * scale;
    if (end != NULL)
        *end = (char*)p;
    return negative ? -fraction : fraction;
}

int ozv_parse_ip4(uint32_t* addr, int32_t* port, const char* text)
{
    if (text == NULL)
        return 0;
    uint8_t bytes[4];
    const char* p = text;
    for (int i = 0; i < 4; ++i)
    {
        char* next;
        uint32_t n = (uint32_t)ozv_strtol(p, &next, 10);
        if (n > 255)
            return 0;
        bytes[i] = (uint8_t)n;
        p = next;
        if (i < 3)
        {
            if (*p != '.')
                return 0;
            ++p;
        }
    }
    int32_t found_port = -1;
    if (*p == ':')
    {
        char* next;
        int32_t n = ozv_strtol(p + 1, &next, 10);
        if (*next != '\0' || n < 0 || n > 65535)
            return 0;
        found_port = n;
    }
    else if (*p != '\0')
        return 0;
    if (addr != NULL)
        memcpy(addr, bytes, sizeof bytes);
    if (port != NULL)
        *port = found_port;
    return 1;
}

int ozv_inet_parse(uint32_t* addr, int32_t* port, const char* text)
{
    return ozv_parse_ip4(addr, port, text);
}
