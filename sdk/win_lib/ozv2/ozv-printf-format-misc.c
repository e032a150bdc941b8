/* Diagnostic conversions: result codes, descriptor ids, IPv4 and MAC addresses, digests, small
   vectors and times. Each builds its text on the stack and prints it through the string printer,
   so width, precision and the abbreviation modes apply to the whole text. */
#include "sdk/win_lib/ozv2/ozv-printf-internal.h"
#include "sdk/win_lib/ozv2/ozv-tm.h"

#include <string.h>

static const char kHexLower[] = "0123456789abcdef";
static const char kHexUpper[] = "0123456789ABCDEF";

static void err_text(char text[16], int32_t value)
{
    uint32_t facility = OZV_RESULT_FACILITY(value);
    uint32_t code = OZV_RESULT_CODE(value);
    size_t n = 0;
    memcpy(text, "[ERR ", 5);
    n = 5;
    text[n++] = facility < 10 ? ' ' : (char)('0' + (facility / 10) % 10);
    text[n++] = (char)('0' + facility % 10);
    text[n++] = ':';
    for (int shift = 12; shift >= 0; shift -= 4)
        text[n++] = kHexLower[(code >> shift) & 0xF];
    text[n++] = ']';
    text[n] = '\0';
}

int32_t ozv_fmt_err(ozv_format_out* out, ozv_format_spec* spec, const ozv_format_arg* arg)
{
    char text[16];
    if (arg->i32 >= 0)
        strcpy(text, "[--:----]");
    else
        err_text(text, arg->i32);
    return ozv_format_print_string(out, spec, text);
}

int32_t ozv_fmt_desc(ozv_format_out* out, ozv_format_spec* spec, const ozv_format_arg* arg)
{
    char text[16];
    int32_t value = arg->i32;
    if (value < 0)
        err_text(text, value);
    else
    {
        uint32_t id = (uint32_t)value;
        uint32_t type = (id >> 17) & 63u;
        uint32_t sequence = (id >> 23) & 0xFFu;
        size_t n = 0;
        text[n++] = '[';
        text[n++] = type < 10 ? ' ' : (char)('0' + type / 10);
        text[n++] = (char)('0' + type % 10);
        text[n++] = ':';
        text[n++] = kHexLower[sequence >> 4];
        text[n++] = kHexLower[sequence & 0xF];
        text[n++] = ':';
        text[n++] = (char)('0' + ((id >> 16) & 1u));
        for (int shift = 12; shift >= 0; shift -= 4)
            text[n++] = kHexLower[(id >> shift) & 0xF];
        text[n++] = ']';
        text[n] = '\0';
    }
    return ozv_format_print_string(out, spec, text);
}

int32_t ozv_fmt_ip4(ozv_format_out* out, ozv_format_spec* spec, const ozv_format_arg* arg)
{
    char text[16];
    size_t n = 0;
    for (int i = 0; i < 4; ++i)
    {
        unsigned v = arg->b4[i];
        if (v >= 100)
            text[n++] = (char)('0' + v / 100);
        if (v >= 10)
            text[n++] = (char)('0' + (v / 10) % 10);
        text[n++] = (char)('0' + v % 10);
        if (i < 3)
            text[n++] = '.';
    }
    text[n] = '\0';
    return ozv_format_print_string(out, spec, text);
}

/* Bytes as hexadecimal pairs after the pointer check of the first and the last byte. */
static int32_t print_bytes(ozv_format_out* out, ozv_format_spec* spec, const void* p, size_t count, char separator,
                           const char* digits)
{
    uintptr_t first = (uintptr_t)p;
    if (first <= 4095u || first + count - 1 <= 4095u)
        return ozv_fmt_invalid_pointer(out, spec, p);
    const uint8_t* bytes = (const uint8_t*)p;
    char text[160];
    size_t n = 0;
    for (size_t i = 0; i < count; ++i)
    {
        if (i > 0 && separator != 0)
            text[n++] = separator;
        text[n++] = digits[bytes[i] >> 4];
        text[n++] = digits[bytes[i] & 0xF];
    }
    text[n] = '\0';
    return ozv_format_print_string(out, spec, text);
}

int32_t ozv_fmt_mac(ozv_format_out* out, ozv_format_spec* spec, const ozv_format_arg* arg)
{
    return print_bytes(out, spec, arg->p, 6, ':', kHexLower);
}

int32_t ozv_fmt_MAC(ozv_format_out* out, ozv_format_spec* spec, const ozv_format_arg* arg)
{
    return print_bytes(out, spec, arg->p, 6, ':', kHexUpper);
}

static int32_t print_digest(ozv_format_out* out, ozv_format_spec* spec, const ozv_format_arg* arg, size_t count,
                            const char* digits)
{
    spec->flags |= OZV_FMT_ABBR_MIDDLE | OZV_FMT_ABBR_EVEN;
    return print_bytes(out, spec, arg->p, count, 0, digits);
}

#define DIGEST_HANDLERS(lower, upper, count)                                                        \
    int32_t ozv_fmt_##lower(ozv_format_out* out, ozv_format_spec* spec, const ozv_format_arg* arg) \
    {                                                                                               \
        return print_digest(out, spec, arg, count, kHexLower);                                      \
    }                                                                                               \
    int32_t ozv_fmt_##upper(ozv_format_out* out, ozv_format_spec* spec, const ozv_format_arg* arg) \
    {                                                                                               \
        return print_digest(out, spec, arg, count, kHexUpper);                                      \
    }

DIGEST_HANDLERS(md5, MD5, 16)
DIGEST_HANDLERS(sha1, SHA1, 20)
DIGEST_HANDLERS(sha224, SHA224, 28)
DIGEST_HANDLERS(sha256, SHA256, 32)
DIGEST_HANDLERS(sha384, SHA384, 48)
DIGEST_HANDLERS(sha512, SHA512, 64)

/* Each element printed with the full format (flags, width, precision), one blank between them. */
static int32_t print_float_vector(ozv_format_out* out, const ozv_format_spec* spec, const float* values, int count)
{
    int32_t sum = 0;
    for (int i = 0; i < count; ++i)
    {
        if (i > 0)
        {
            ozv_format_putc(out, ' ');
            sum += 1;
        }
        ozv_format_spec each = *spec;
        ozv_format_arg arg;
        arg.d = (double)values[i];
        int32_t r = ozv_fmt_fixed(out, &each, &arg);
        if (r < 0)
            return r;
        sum += r;
    }
    return sum;
}

static int32_t print_byte_vector(ozv_format_out* out, const ozv_format_spec* spec, const uint8_t* values, int count,
                                 ozv_format_handler handler)
{
    int32_t sum = 0;
    for (int i = 0; i < count; ++i)
    {
        if (i > 0)
        {
            ozv_format_putc(out, ' ');
            sum += 1;
        }
        ozv_format_spec each = *spec;
        each.flags = (each.flags | OZV_FMT_SHORT) & ~(uint32_t)OZV_FMT_LONG;
        ozv_format_arg arg;
        arg.i32 = values[i];
        int32_t r = handler(out, &each, &arg);
        if (r < 0)
            return r;
        sum += r;
    }
    return sum;
}

int32_t ozv_fmt_vec_3f(ozv_format_out* out, ozv_format_spec* spec, const ozv_format_arg* arg)
{
    return print_float_vector(out, spec, (const float*)arg->p, 3);
}

int32_t ozv_fmt_vec_4f(ozv_format_out* out, ozv_format_spec* spec, const ozv_format_arg* arg)
{
    return print_float_vector(out, spec, (const float*)arg->p, 4);
}

int32_t ozv_fmt_vec_3u8(ozv_format_out* out, ozv_format_spec* spec, const ozv_format_arg* arg)
{
    return print_byte_vector(out, spec, (const uint8_t*)arg->p, 3, ozv_fmt_unsigned);
}

int32_t ozv_fmt_vec_4u8(ozv_format_out* out, ozv_format_spec* spec, const ozv_format_arg* arg)
{
    return print_byte_vector(out, spec, (const uint8_t*)arg->p, 4, ozv_fmt_unsigned);
}

int32_t ozv_fmt_vec_3u8x(ozv_format_out* out, ozv_format_spec* spec, const ozv_format_arg* arg)
{
    return print_byte_vector(out, spec, (const uint8_t*)arg->p, 3, ozv_fmt_hex);
}

int32_t ozv_fmt_vec_4u8x(ozv_format_out* out, ozv_format_spec* spec, const ozv_format_arg* arg)
{
    return print_byte_vector(out, spec, (const uint8_t*)arg->p, 4, ozv_fmt_hex);
}

int32_t ozv_fmt_gmttime(ozv_format_out* out, ozv_format_spec* spec, const ozv_format_arg* arg)
{
    char text[32];
    ozv_format_iso8601(text, sizeof text, (uint32_t)arg->i32, 1);
    return ozv_format_print_string(out, spec, text);
}

int32_t ozv_fmt_localtime(ozv_format_out* out, ozv_format_spec* spec, const ozv_format_arg* arg)
{
    char text[32];
    ozv_format_iso8601(text, sizeof text, (uint32_t)arg->i32, 0);
    return ozv_format_print_string(out, spec, text);
}

int32_t ozv_fmt_rfc1123(ozv_format_out* out, ozv_format_spec* spec, const ozv_format_arg* arg)
{
    char text[32];
    ozv_format_rfc1123(text, sizeof text, (uint32_t)arg->i32);
    return ozv_format_print_string(out, spec, text);
}

int32_t ozv_fmt_timestamp(ozv_format_out* out, ozv_format_spec* spec, const ozv_format_arg* arg)
{
    char text[16];
    ozv_format_timestamp(text, sizeof text, (uint32_t)arg->i32);
    return ozv_format_print_string(out, spec, text);
}
