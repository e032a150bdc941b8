/* Integer conversions in five bases, the pointer form and sizes with a unit letter. */
#include "sdk/win_lib/ozv2/ozv-printf-internal.h"

#include <math.h>

typedef enum int_read
{
    READ_SIGNED,
    READ_UNSIGNED,
    READ_ALTERNATE
} int_read;

typedef struct int_conversion
{
    int_read read;
    unsigned base;
    const char* digits;
    char prefix_letter; /* 0 for none; octal's prefix is just "0" */
} int_conversion;

static const char kLower[] = "0123456789abcdef";
static const char kUpper[] = "0123456789ABCDEF";

static const int_conversion kSigned = {READ_SIGNED, 10, kLower, 0};
static const int_conversion kUnsigned = {READ_UNSIGNED, 10, kLower, 0};
static const int_conversion kOctal = {READ_ALTERNATE, 8, kLower, 0};
static const int_conversion kHex = {READ_ALTERNATE, 16, kLower, 'x'};
static const int_conversion kHEX = {READ_ALTERNATE, 16, kUpper, 'X'};
static const int_conversion kBin = {READ_ALTERNATE, 2, kLower, 'b'};
static const int_conversion kBIN = {READ_ALTERNATE, 2, kLower, 'B'};

static int64_t read_signed(const ozv_format_spec* spec, const ozv_format_arg* arg)
{
    int64_t v = (spec->flags & OZV_FMT_LONG) ? arg->i64 : (int64_t)arg->i32;
    if (spec->flags & OZV_FMT_SHORT)
        v = (int16_t)v;
    return v;
}

static uint64_t read_unsigned(const ozv_format_spec* spec, const ozv_format_arg* arg)
{
    uint64_t v = (spec->flags & OZV_FMT_LONG) ? (uint64_t)arg->i64 : (uint64_t)(uint32_t)arg->i32;
    if (spec->flags & OZV_FMT_SHORT)
        v = (uint16_t)v;
    return v;
}

static int32_t print_integer(ozv_format_out* out, const ozv_format_spec* spec, const ozv_format_arg* arg,
                             const int_conversion* cv)
{
    out->mark = out->total;
    uint32_t flags = spec->flags;
    char prefix[4];
    int32_t prefix_len = 0;
    uint64_t magnitude;
    int read_as_signed;

    switch (cv->read)
    {
    case READ_SIGNED:
        read_as_signed = 1;
        break;
    case READ_UNSIGNED:
        read_as_signed = 0;
        break;
    default:
        read_as_signed = (flags & (OZV_FMT_PLUS | OZV_FMT_BLANK)) != 0;
        break;
    }
    if (read_as_signed)
    {
        int64_t v = read_signed(spec, arg);
        magnitude = v < 0 ? (uint64_t)0 - (uint64_t)v : (uint64_t)v;
        if (v < 0)
            prefix[prefix_len++] = '-';
        else if (flags & OZV_FMT_PLUS)
            prefix[prefix_len++] = '+';
        else if (flags & OZV_FMT_BLANK)
            prefix[prefix_len++] = ' ';
    }
    else
        magnitude = read_unsigned(spec, arg);

    if (cv->read == READ_ALTERNATE && (flags & OZV_FMT_ALT))
    {
        int unsigned_zero = !read_as_signed && magnitude == 0;
        if (!unsigned_zero || (flags & OZV_FMT_POINTER))
        {
            prefix[prefix_len++] = '0';
            if (cv->prefix_letter != 0)
                prefix[prefix_len++] = cv->prefix_letter;
        }
    }

    char digits[64];
    int32_t n = 0;
    do
    {
        digits[sizeof digits - 1 - (size_t)n++] = cv->digits[magnitude % cv->base];
        magnitude /= cv->base;
    } while (magnitude != 0);
    const char* first = digits + sizeof digits - (size_t)n;

    int32_t zeros = spec->precision - n;
    if (zeros < 0)
        zeros = 0;
    int32_t pad = spec->width - prefix_len - n - zeros;
    if (pad < 0)
        pad = 0;

    int left = (flags & OZV_FMT_LEFT) != 0;
    int zero_pad = !left && (flags & OZV_FMT_ZERO);
    if (!left && !zero_pad)
        ozv_format_put_repeat(out, ' ', pad);
    ozv_format_put_text(out, prefix, prefix_len);
    ozv_format_put_repeat(out, '0', zeros + (zero_pad ? pad : 0));
    ozv_format_put_text(out, first, n);
    if (left)
        ozv_format_put_repeat(out, ' ', pad);
    return out->total - out->mark;
}

int32_t ozv_fmt_signed(ozv_format_out* out, ozv_format_spec* spec, const ozv_format_arg* arg)
{
    return print_integer(out, spec, arg, &kSigned);
}

int32_t ozv_fmt_unsigned(ozv_format_out* out, ozv_format_spec* spec, const ozv_format_arg* arg)
{
    return print_integer(out, spec, arg, &kUnsigned);
}

int32_t ozv_fmt_octal(ozv_format_out* out, ozv_format_spec* spec, const ozv_format_arg* arg)
{
    return print_integer(out, spec, arg, &kOctal);
}

int32_t ozv_fmt_hex(ozv_format_out* out, ozv_format_spec* spec, const ozv_format_arg* arg)
{
    return print_integer(out, spec, arg, &kHex);
}

int32_t ozv_fmt_HEX(ozv_format_out* out, ozv_format_spec* spec, const ozv_format_arg* arg)
{
    return print_integer(out, spec, arg, &kHEX);
}

int32_t ozv_fmt_bin(ozv_format_out* out, ozv_format_spec* spec, const ozv_format_arg* arg)
{
    return print_integer(out, spec, arg, &kBin);
}

int32_t ozv_fmt_BIN(ozv_format_out* out, ozv_format_spec* spec, const ozv_format_arg* arg)
{
    return print_integer(out, spec, arg, &kBIN);
}

/* "0x" and at least eight digits: the whole 64-bit address when its high half is in use. */
int32_t ozv_fmt_pointer(ozv_format_out* out, ozv_format_spec* spec, const ozv_format_arg* arg)
{
    spec->precision = 8;
    spec->flags = (spec->flags & OZV_FMT_LEFT) | OZV_FMT_ALT | OZV_FMT_POINTER | OZV_FMT_LONG;
    ozv_format_arg value;
    value.i64 = (int64_t)(uintptr_t)arg->p;
    return print_integer(out, spec, &value, &kHex);
}

/* value / divisor as a double cut (not rounded) to the double's 53 significant bits. */
static double truncated_quotient(uint64_t value, uint64_t divisor)
{
    uint64_t q = value / divisor;
    uint64_t r = value % divisor;
    int bits = 0;
    for (uint64_t t = q; t != 0; t >>= 1)
        ++bits;
    uint64_t mantissa = q;
    int fraction_bits = 53 - bits;
    for (int i = 0; i < fraction_bits; ++i)
    {
        r <<= 1;
        mantissa <<= 1;
        if (r >= divisor)
        {
            mantissa |= 1u;
            r -= divisor;
        }
    }
    return ldexp((double)mantissa, -fraction_bits);
}

static int32_t print_size(ozv_format_out* out, ozv_format_spec* spec, const ozv_format_arg* arg, uint64_t base)
{
    int32_t start = out->total;
    uint64_t value = (spec->flags & OZV_FMT_LONG) ? (uint64_t)arg->i64 : (uint64_t)(int64_t)arg->i32;
    int steps = 0;
    double shown = 0.0;
    if (value != 0)
    {
        uint64_t divisor = 1;
        while (steps < 6 && value / base >= divisor)
        {
            divisor *= base;
            ++steps;
        }
        shown = truncated_quotient(value, divisor);
    }
    int32_t r = ozv_fmt_size_value(out, spec, shown);
    if (r < 0)
        return r;
    if (steps > 0)
        ozv_format_putc(out, "KMGTPE"[steps - 1]);
    out->mark = start;
    return out->total - start;
}

int32_t ozv_fmt_size(ozv_format_out* out, ozv_format_spec* spec, const ozv_format_arg* arg)
{
    return print_size(out, spec, arg, 1000);
}

int32_t ozv_fmt_sizeb(ozv_format_out* out, ozv_format_spec* spec, const ozv_format_arg* arg)
{
    return print_size(out, spec, arg, 1024);
}
